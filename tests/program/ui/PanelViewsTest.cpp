// Each panel view refreshed from a record through its window, edited through its controls,
// and the record and the requests checked.
#include "../PanelTestSupport.h"
#include "PictureChecks.h"

#include "platform/ini/LangText.h"
#include "platform/win/ui/DlgItem.h"
#include "program/ui/CAreaSetDialog.h"
#include "program/ui/CClockAreaDialog.h"
#include "program/ui/CEffectDialog.h"
#include "program/ui/CFileAreaDialog.h"
#include "program/ui/CMirrorAreaDialog.h"
#include "program/ui/CProgramPageDlg.h"
#include "program/ui/CTimeDialog.h"
#include "program/FontChoiceFont.h"
#include "program/ProgramFile.h"
#include "tests/support/AppBootstrap.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFontInfo>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeEdit>

#include <map>

using namespace vx;

namespace {

class PanelViewsTest : public vx::test::PanelFixture {
protected:
    // The QApplication is made ready before the base fixture's set-up runs, because Qt widgets
    // cannot be created without one.
    void SetUp() override
    {
        vx::test::EnsureQtApp<QApplication>();
        PanelFixture::SetUp();
    }

    // Chooses entry `index` of a combo as the user would.
    static void Choose(QComboBox* combo, int index)
    {
        combo->setCurrentIndex(index);
        // setCurrentIndex only emits currentIndexChanged, and Qt emits activated only on user
        // interaction, so it is emitted here by hand for views that listen to activated.
        emit combo->activated(index);
    }
};

} // namespace

TEST_F(PanelViewsTest, ItemListShowsTheItemsAndEditsTheSelectedOne)
{
    // Two single-line items are added, with file names "00000001" and "00000002", the first eight
    // characters of their GUIDs.
    AreaRecord& a = SelectNewArea(AREA_SINGLE_LINE_TEXT);
    for (const char* g : {"00000001-0000-0000-0000-000000000000", "00000002-0000-0000-0000-000000000000"}) {
        SingleLineTextItem it;
        it.Guid = QString::fromLatin1(g);
        it.FileName = QString::fromLatin1(g).left(8);
        a.SingleLineItems()->push_back(it);
    }
    CFileAreaDialog view(services, dir.Folder());
    view.show();
    // A refresh with wParam 0 fills the list from the area's items and selects the first row.
    SendMessage(view.Handle(), WM_REFRESH_PANEL, 0, 0);
    ASSERT_EQ(view.List()->count(), 2);
    EXPECT_EQ(view.List()->currentRow(), 0);
    // Control 1056 is the font box that the font test reads, and it is shown once a row is
    // selected.
    EXPECT_TRUE(GetDlgItem(&view, 1056)->isVisible());

    // The logs are emptied so that the checks below see only what the click causes.
    renderer.calls.clear();
    outputLog.clear();
    QTest::mouseClick(GetDlgItem<QPushButton>(&view, 1052), Qt::LeftButton);
    EXPECT_EQ(a.SingleLineItems()->front().Bold, 1);
    EXPECT_FALSE(renderer.calls.filter("line 00000001").isEmpty());
    EXPECT_EQ(outputLog, (QStringList{"0 0", "1 0"}));

    // Selecting the second row leaves "1 0" as the last entry in the effect log.
    view.List()->setCurrentRow(1);
    EXPECT_EQ(effectLog.last(), "1 0");
    // W moves the selected second item to the front, so the front item's file name becomes
    // "00000002".
    QTest::keyClick(view.List(), Qt::Key_W);
    EXPECT_EQ(a.SingleLineItems()->front().FileName.q(), "00000002");
    // Delete removes the selected item from both the record and the list, leaving one of each.
    QTest::keyClick(view.List(), Qt::Key_Delete);
    EXPECT_EQ(a.SingleLineItems()->size(), 1u);
    EXPECT_EQ(view.List()->count(), 1);
}

TEST_F(PanelViewsTest, ItemListButtonsArePicturesAndRowsShowTheirFilesType)
{
    CFileAreaDialog view(services, dir.Folder());
    view.show();
    // The seven command buttons: pictures in colour, their names in tooltips. No two look alike:
    // each has a tile colour of its own, but for the two moves, whose glyphs are one arrow turned
    // over.
    const std::pair<int, int> buttons[] = {{1000, 1007}, {1001, 1008}, {1002, 1009}, {1006, 1010},
                                           {1003, 1011}, {1004, 1012}, {1007, 1017}};
    // These are the two move buttons, the only pair exempt from the tile-colour distance check.
    const int moveUp = 1003, moveDown = 1004;
    std::map<int, QImage> pictures;
    // Each button id is paired with the key of its tooltip text in the DIALOG_FILEAREA section.
    for (const auto& [id, tooltipKey] : buttons) {
        auto* b = GetDlgItem<QPushButton>(&view, id);
        ASSERT_NE(b, nullptr) << id;
        EXPECT_TRUE(b->text().isEmpty()) << id;
        ASSERT_FALSE(b->icon().isNull()) << id;
        // The icon is rendered at the button's own iconSize, so the comparison uses the picture as
        // shown.
        const QImage picture = b->icon().pixmap(b->iconSize()).toImage();
        EXPECT_TRUE(vx::test::HasColour(picture)) << id;
        // Every picture is compared with each earlier one: they must differ pixel for pixel, and
        // their tile colours must be at least 60 apart on the 0 to 441 scale.
        for (const auto& [otherId, other] : pictures) {
            EXPECT_NE(picture, other) << id << " " << otherId;
            // Pairs are visited once, with the later id against the earlier one, and 1003 comes
            // before 1004 in the table, so only the (moveDown, moveUp) order needs the exemption.
            if (id != moveDown || otherId != moveUp) {
                EXPECT_GE(vx::test::ColourDistance(vx::test::TileColour(picture), vx::test::TileColour(other)), 60)
                    << id << " and " << otherId << " share their colour";
            }
        }
        pictures[id] = picture;
        EXPECT_FALSE(b->toolTip().isEmpty()) << id;
        EXPECT_EQ(b->toolTip(), LoadLangText(g_langText, QStringLiteral("DIALOG_FILEAREA"), tooltipKey)) << id;
    }
    // The up picture turned upside down must share at least 90% of the down glyph's white pixels,
    // while unturned the two share at most 60%.
    EXPECT_GE(vx::test::GlyphOverlap(pictures[moveUp].mirrored(false, true), pictures[moveDown]), 0.9);
    EXPECT_LE(vx::test::GlyphOverlap(pictures[moveUp], pictures[moveDown]), 0.6);

    // Each row carries the icon of its file's type: the content file of a text or rich-text
    // item, a spreadsheet for a table, the file itself in a file area.
    const auto kinds = [&view] {
        QStringList k;
        for (int i = 0; i < view.List()->count(); ++i) {
            EXPECT_FALSE(view.List()->item(i)->icon().isNull()) << i;
            k << view.List()->item(i)->data(CFileAreaDialog::kIconNameRole).toString();
        }
        return k.join(QLatin1Char(' '));
    };
    const QString guid = QStringLiteral("00000001-0000-0000-0000-000000000000");
    // Each new area replaces the one the view shows, and the next refresh lists that area's items.
    SelectNewArea(AREA_SINGLE_LINE_TEXT).SingleLineItems()->emplace_back().Guid = guid;
    SendMessage(view.Handle(), WM_REFRESH_PANEL, 0, 0);
    EXPECT_EQ(kinds(), "text-x-generic");
    // A single-line item's icon comes from its content file, ItemPath(guid, "txt").
    EXPECT_EQ(view.List()->item(0)->data(CFileAreaDialog::kIconFileRole).toString(), ItemPath(guid, "txt"));
    SelectNewArea(AREA_MULTI_TEXT).MultiTextItems()->emplace_back().Guid = guid;
    SendMessage(view.Handle(), WM_REFRESH_PANEL, 0, 0);
    EXPECT_EQ(kinds(), "x-office-document");
    SelectNewArea(AREA_GRID).GridItems()->emplace_back().Guid = guid;
    SendMessage(view.Handle(), WM_REFRESH_PANEL, 0, 0);
    EXPECT_EQ(kinds(), "x-office-spreadsheet");
    AreaRecord& files = SelectNewArea(AREA_FILE);
    // The four extensions give four different kinds of icon.
    for (const char* name : {"/media/a.png", "/media/b.mp4", "/media/c.mp3", "/media/d.txt"})
        files.FileItems()->emplace_back().FileName = QString::fromLatin1(name);
    SendMessage(view.Handle(), WM_REFRESH_PANEL, 0, 0);
    EXPECT_EQ(kinds(), "image-x-generic video-x-generic audio-x-generic text-x-generic");
    // A moved row keeps its icon.
    view.List()->setCurrentRow(1);
    // With row 1 current, command 32949 moves it above row 0. The names swap with the rows, which
    // shows that icons travel with their items and are not assigned by position.
    view.OnCommand(32949);
    EXPECT_EQ(kinds(), "video-x-generic image-x-generic audio-x-generic text-x-generic");
}

TEST_F(PanelViewsTest, AreaPanelTypesAndClamps)
{
    // The width field shows 100, the first size given here.
    AreaRecord& a = SelectNewArea(AREA_FILE, 100, 20);
    CAreaSetDialog view(services);
    view.show();
    SendMessage(view.Handle(), WM_REFRESH_PANEL, 1, 0);
    auto* width = GetDlgItem<QLineEdit>(&view, 1007);
    EXPECT_EQ(width->text(), "100");
    width->clear();
    // Each key edits the record in turn ("9", "99", "999"). The last value is capped at 256, in
    // the record's Right - Left and in the field alike.
    QTest::keyClicks(width, "999");
    EXPECT_EQ(a.Right - a.Left, 256);
    EXPECT_EQ(width->text(), "256");
    // The name field is not cleared first, so "Top" is added to the end of the existing name.
    QTest::keyClicks(GetDlgItem<QLineEdit>(&view, 1004), "Top");
    EXPECT_TRUE(a.Name.q().endsWith("Top"));
    EXPECT_FALSE(mainLog.filter("5 ").isEmpty()); // WM_NODE_RENAMED
}

TEST_F(PanelViewsTest, EffectPanelFollowsTheItem)
{
    AreaRecord& a = SelectNewArea(AREA_MULTI_TEXT);
    a.MultiTextItems()->push_back(MultiTextItem{});
    CEffectDialog view(services);
    // A refresh with WPARAM(-1) leaves the panel hidden, and a refresh with 0 shows it.
    SendMessage(view.Handle(), WM_REFRESH_PANEL, WPARAM(-1), 0);
    EXPECT_FALSE(view.isVisible());
    SendMessage(view.Handle(), WM_REFRESH_PANEL, 0, 0);
    EXPECT_TRUE(view.isVisible());
    // Entry 0 of combo 1050 sets InTime to 0, disables field 1004 with "0" in it, and logs a
    // render request that begins with "19 ".
    Choose(GetDlgItem<QComboBox>(&view, 1050), 0);
    EXPECT_EQ(a.MultiTextItems()->front().InTime, 0);
    EXPECT_FALSE(GetDlgItem(&view, 1004)->isEnabled());
    EXPECT_EQ(GetDlgItem<QLineEdit>(&view, 1004)->text(), "0");
    EXPECT_FALSE(renderLog.filter("19 ").isEmpty());
}

TEST_F(PanelViewsTest, ProgramPanelNameAndPlayTime)
{
    g_curNode = program;
    // With RealTime 125, picking radio 1036 stores PlayTime 12, enables field 1037 and shows 12 in
    // it.
    program->Program()->RealTime = 125;
    CProgramPageDlg view(services);
    view.show();
    SendMessage(view.Handle(), WM_REFRESH_PANEL, 1, 0);
    auto* name = GetDlgItem<QLineEdit>(&view, 1027);
    name->clear();
    // The field is cleared first, so each key rewrites Name and it ends up as exactly "Morning".
    QTest::keyClicks(name, "Morning");
    EXPECT_EQ(program->Program()->Name.q(), "Morning");
    QTest::mouseClick(GetDlgItem<QRadioButton>(&view, 1036), Qt::LeftButton);
    EXPECT_EQ(program->Program()->PlayTime, 12);
    EXPECT_TRUE(GetDlgItem(&view, 1037)->isEnabled());
    EXPECT_EQ(GetDlgItem<QLineEdit>(&view, 1037)->text(), "12");
}

TEST_F(PanelViewsTest, ClockPanelSwitchesItsPages)
{
    AreaRecord& a = SelectNewArea(AREA_CLOCK);
    CClockAreaDialog view(services);
    view.show();
    SendMessage(view.Handle(), WM_REFRESH_PANEL, 0, 0);
    EXPECT_TRUE(view.Page(0)->isVisible());
    // Entry 2 stores ShowType 2, shows page 2 and hides page 0.
    Choose(view.findChild<QComboBox*>(DlgItemName(1389)), 2);
    EXPECT_EQ(a.Clock()->ShowType, 2);
    EXPECT_TRUE(view.Page(2)->isVisible());
    EXPECT_FALSE(view.Page(0)->isVisible());
    // The search is limited to the dialog's direct children, so only control 1004 at that level is
    // checked.
    EXPECT_FALSE(view.findChild<QWidget*>(DlgItemName(1004), Qt::FindDirectChildrenOnly)->isEnabled());
    EXPECT_EQ(outputLog.last(), "1 -2");
}

TEST_F(PanelViewsTest, TimerPanelTakesTheTargetTime)
{
    AreaRecord& a = SelectNewArea(AREA_TIME);
    // Only the date is set here; the time comes from the time edit below.
    a.Time()->nYear = 2026;
    a.Time()->nMonth = 12;
    a.Time()->nDay = 31;
    CTimeDialog view(services);
    view.show();
    SendMessage(view.Handle(), WM_REFRESH_PANEL, 0, 0);
    // setTime emits the edit's change signal, and the view copies hour, minute and second into the
    // record.
    GetDlgItem<QTimeEdit>(&view, 1219)->setTime(QTime(10, 20, 30));
    EXPECT_EQ(a.Time()->nHour, 10);
    EXPECT_EQ(a.Time()->nMinute, 20);
    EXPECT_EQ(a.Time()->nSecond, 30);
    auto* size = GetDlgItem<QComboBox>(&view, 1259);
    size->lineEdit()->clear();
    // Text that is not a number leaves ShowStrFont_FontSize at 9.
    QTest::keyClicks(size->lineEdit(), "xy");
    EXPECT_EQ(a.Time()->ShowStrFont_FontSize, 9);
}

TEST_F(PanelViewsTest, MirrorPanelGroupsAndPicker)
{
    AreaRecord& a = SelectNewArea(AREA_MIRROR);
    // The rectangle picker is replaced so that it returns (10, 20)-(110, 70) and IDOK without any
    // user interaction.
    services.pickRectangle = [](int& l, int& t, int& r, int& b) {
        l = 10, t = 20, r = 110, b = 70;
        return IDOK;
    };
    CMirrorAreaDialog view(services);
    view.show();
    SendMessage(view.Handle(), WM_REFRESH_PANEL, 0, 0);
    // Entry 2 of combo 1407 shows the picker button 1079 and hides controls 1408 and 1078.
    Choose(GetDlgItem<QComboBox>(&view, 1407), 2);
    EXPECT_TRUE(GetDlgItem(&view, 1079)->isVisible());
    EXPECT_FALSE(GetDlgItem(&view, 1408)->isVisible());
    EXPECT_FALSE(GetDlgItem(&view, 1078)->isVisible());
    // The picked rectangle goes into the record, and width field 1007 shows 110 - 10 = 100.
    QTest::mouseClick(GetDlgItem<QPushButton>(&view, 1079), Qt::LeftButton);
    EXPECT_EQ(a.Mirror()->Right, 110);
    EXPECT_EQ(GetDlgItem<QLineEdit>(&view, 1007)->text(), "100");
}

// A project naming faces no installed font carries (Arial, 宋体: drawn through the font
// aliases) shows those names in the item's font box, as the project names them.
TEST_F(PanelViewsTest, FontBoxesShowTheFaceTheProjectNames)
{
    AreaRecord& line = SelectNewArea(AREA_SINGLE_LINE_TEXT);
    for (const char16_t* face : {u"Arial", u"宋体"}) {
        SingleLineTextItem it;
        // The GUIDs are numbered from the list size, which gives "00000001-…" and then
        // "00000002-…".
        it.Guid = QStringLiteral("0000000%1-0000-0000-0000-000000000000").arg(line.SingleLineItems()->size() + 1);
        it.FontName = face;
        line.SingleLineItems()->push_back(it);
    }
    AreaRecord& timer = SelectNewArea(AREA_TIME);
    timer.Time()->ShowStrFont_FontName = u"宋体";
    const QString path = dir.Folder().Root() + QStringLiteral("fonts.qnprj");
    // The project is saved and loaded again, so the face names the panels get have passed through
    // the project file.
    ASSERT_TRUE(SaveProject(*tree, path));

    ProgramTree loaded(dir.Folder());
    ASSERT_TRUE(LoadProject(loaded, path));
    const TreeNode* program = loaded.ProgramAt(0);
    ASSERT_EQ(program->Children().size(), 2u);
    // The loaded screen is given the fixture's output window for the panels' output requests.
    loaded.Screen().OutputWnd = output;

    // g_curNode chooses which node the panels built next will show.
    g_curNode = program->Children()[0].get();
    CFileAreaDialog items(services, dir.Folder());
    items.show();
    SendMessage(items.Handle(), WM_REFRESH_PANEL, 0, 0);
    auto* font = GetDlgItem<QComboBox>(&items, 1056);
    EXPECT_EQ(font->currentText(), "Arial");
    items.List()->setCurrentRow(1);
    EXPECT_EQ(font->currentText(), QString::fromUtf8("宋体"));
    items.List()->setCurrentRow(0);
    // Refreshing while row 0 is selected shows that row's face again.
    SendMessage(items.Handle(), WM_REFRESH_PANEL, 0, 0);
    EXPECT_EQ(font->currentText(), "Arial");
    // The case-insensitive search finds its first match at the same index as the exact one, so no
    // differently cased "arial" is listed before it.
    EXPECT_EQ(font->findText("Arial"), font->findText("arial", Qt::MatchFixedString)); // listed once

    g_curNode = program->Children()[1].get();
    CTimeDialog timerView(services);
    timerView.show();
    SendMessage(timerView.Handle(), WM_REFRESH_PANEL, 0, 0);
    // Combo 1258 of the timer panel is its font box.
    EXPECT_EQ(GetDlgItem<QComboBox>(&timerView, 1258)->currentText(), QString::fromUtf8("宋体"));
}

// The area panel's particle pictures come from the delivered program folder, with the mask
// colour made transparent.
TEST_F(PanelViewsTest, AreaPanelShowsTheDeliveredParticlePictures)
{
    QTemporaryDir home;
    ASSERT_TRUE(CopyDeliveredFolder(home.path()));
    // VEXALO_HOME is set only while the view is constructed, because that is when the pictures are
    // loaded from the copied folder.
    qputenv("VEXALO_HOME", QFile::encodeName(home.path()));
    SelectNewArea(AREA_SINGLE_LINE_TEXT);
    CAreaSetDialog view(services);
    qunsetenv("VEXALO_HOME");
    auto* pictures = GetDlgItem<QComboBox>(&view, 1464);
    ASSERT_EQ(pictures->count(), 15);
    for (int i = 0; i < pictures->count(); ++i) {
        // Each entry's icon is drawn at 16 by 16 pixels.
        const QImage icon = pictures->itemIcon(i).pixmap(16, 16).toImage();
        ASSERT_FALSE(icon.isNull()) << i;
        EXPECT_EQ(qAlpha(icon.pixel(0, 0)), 0) << i; // the corner is mask colour: clear
        // More than 8 of the 256 pixels must be fully opaque, so the picture is not cleared along
        // with its mask colour.
        int shown = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                shown += qAlpha(icon.pixel(x, y)) == 255;
        EXPECT_GT(shown, 8) << i;
    }
}

// The clock's font dialog shows an alias face (Arial) as the font it resolves to; taking that
// font back, bolder or larger, keeps the face the clock names. Another family is taken as chosen.
TEST_F(PanelViewsTest, FontDialogKeepsTheAliasFaceTheItemNames)
{
    // The start choice is Arial at 12 points with weight 400, and its last flag is the underline
    // checked below.
    const FontChoice start{QStringLiteral("Arial"), 12, 400, false, true};
    QFont shown = FontOfChoice(start);
    // This is the family the font system actually uses for Arial.
    const QString resolved = QFontInfo(shown).family();
    shown.setFamily(resolved);
    shown.setPointSize(20);
    shown.setBold(true);
    // The shown font's family equals the resolved one, so the face stays "Arial", while the size
    // 20 and the bold weight 700 are taken from the font and the underline from the start choice.
    const FontChoice kept = ChoiceOfFont(start, shown);
    EXPECT_EQ(kept.face, "Arial");
    EXPECT_EQ(kept.pointSize, 20);
    EXPECT_EQ(kept.weight, 700);
    EXPECT_TRUE(kept.underline);

    QFont other(QStringLiteral("DejaVu Serif"));
    // The other family must resolve to something else, otherwise the next check could not tell the
    // two cases apart.
    ASSERT_NE(QFontInfo(other).family(), resolved);
    EXPECT_EQ(ChoiceOfFont(start, other).face, "DejaVu Serif");
}
