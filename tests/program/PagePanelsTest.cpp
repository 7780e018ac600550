/*
 * Drives the program-page, clock, time and mirror panels through their public setters and checks
 * the records they edit, the control state they show, the messages they send and g_projectSaved.
 * The shared fixture scripts the dialogs and records the windows the panels message. Each panel
 * test calls OnRefreshPanel before editing, so the panel has read the selected node first. Area
 * tests select a fresh area with SelectNewArea, and the program fixture selects its program node
 * in SetUp.
 */
#include "PanelTestSupport.h"

#include "program/ClockAreaPanel.h"
#include "program/MirrorAreaPanel.h"
#include "program/ProgramPagePanel.h"
#include "program/TimePanel.h"

using namespace vx;

namespace {

class ProgramPanelTest : public vx::test::PanelFixture {
protected:
    void SetUp() override
    {
        PanelFixture::SetUp();
        // The program page reads whichever node g_curNode points at, so it is pointed at the
        // program the base SetUp just built; p aliases that program's record for the assertions.
        g_curNode = program;
        p = program->Program();
    }
    ProgramPagePanel panel{services};
    ProgramRecord* p = nullptr;
};

class ClockPanelTest : public vx::test::PanelFixture {
protected:
    ClockAreaPanel panel{services};
};

class TimePanelTest : public vx::test::PanelFixture {
protected:
    TimePanel panel{services};
};

class MirrorPanelTest : public vx::test::PanelFixture {
protected:
    MirrorAreaPanel panel{services};
};

} // namespace

TEST_F(ProgramPanelTest, FixedTimeStartsFromTheContentsDuration)
{
    // A StopType of 5 is out of range, so the refresh resets it to 0 and disables the play-time
    // control. Choosing stop type 1 then derives PlayTime 12 from the RealTime of 125, shows it,
    // and drops g_projectSaved to 0.
    p->RealTime = 125;
    p->StopType = 5;
    panel.OnRefreshPanel();
    EXPECT_EQ(p->StopType, 0);
    EXPECT_FALSE(panel.Controls().playTimeEnabled);
    panel.SetStopType(1);
    EXPECT_EQ(p->PlayTime, 12);
    EXPECT_EQ(panel.Controls().playTime, "12");
    EXPECT_EQ(g_projectSaved, 0);
}

TEST_F(ProgramPanelTest, PicturesReplaceEachOtherAndNoneClears)
{
    // Each SelectPicture(1) asks services.openFile, so changing next between calls scripts a new
    // answer. The second pick replaces the first and the list shows index 2, and index 0 clears
    // the picture. Every selection, the clearing one too, sends the same "2 0" to the output
    // window.
    QString next = "/pics/one.png";
    services.openFile = [&](const QString&) { return next; };
    panel.OnRefreshPanel();
    panel.SelectPicture(1);
    next = "/pics/two.png";
    panel.SelectPicture(1);
    EXPECT_EQ(p->BackPicture.q(), "/pics/two.png");
    EXPECT_EQ(panel.Controls().pictureIndex, 2);
    panel.SelectPicture(0);
    EXPECT_TRUE(p->BackPicture.empty());
    EXPECT_EQ(outputLog, (QStringList{"2 0", "2 0", "2 0"}));

    // A path of 1 + 300 + 4 = 305 characters is refused: the picture stays empty and one message
    // box is shown.
    next = "/" + QString(300, u'p') + ".png";
    panel.SelectPicture(1);
    EXPECT_TRUE(p->BackPicture.empty());
    EXPECT_EQ(messages.size(), 1);
}

TEST_F(ProgramPanelTest, MusicListAndRecordChangeTogether)
{
    // The scripted dialog returns three files; AddMusic appends all of them and selects the last
    // one, index 2.
    services.openFiles = [](const QString&) { return QStringList{"/m/a.mp3", "/m/b.mp3", "/m/c.mp3"}; };
    panel.OnRefreshPanel();
    panel.AddMusic();
    EXPECT_EQ(p->Musics.size(), 3u);
    EXPECT_EQ(panel.Controls().musicSelected, 2);
    // Moving the last entry down, the first entry up, or nothing selected (-1) down changes
    // nothing, so the order stays a, b, c until DeleteMusic removes the selected b from both the
    // record and the list control.
    panel.MoveMusicDown();
    EXPECT_EQ(QString::fromStdU16String(p->Musics[2]), "/m/c.mp3");
    panel.SelectMusic(0);
    panel.MoveMusicUp();
    panel.SelectMusic(-1);
    panel.MoveMusicDown();
    EXPECT_EQ(QString::fromStdU16String(p->Musics[0]), "/m/a.mp3");
    panel.SelectMusic(1);
    panel.DeleteMusic();
    EXPECT_EQ(p->Musics.size(), 2u);
    EXPECT_EQ(panel.Controls().musics, (QStringList{"/m/a.mp3", "/m/c.mp3"}));
}

TEST_F(ProgramPanelTest, RenamingPostsTheNoticeAndMarksTheProject)
{
    panel.OnRefreshPanel();
    // Of the 31 characters given, only the first 30 are kept. The main window's notice is posted,
    // so mainLog stays empty until processEvents delivers it, logged as its offset from WM_USER
    // and its wParam.
    const QString thirty(30, u'n');
    panel.SetName(thirty + "x");
    EXPECT_EQ(p->Name.q(), thirty);
    EXPECT_TRUE(mainLog.isEmpty()); // posted, not sent
    QCoreApplication::processEvents();
    EXPECT_EQ(mainLog, QStringList{"5 0"});
    EXPECT_EQ(g_projectSaved, 0);
}

TEST(ClockFont, HeightAt96Dpi)
{
    // Heights are minus the point size scaled by dpi / 72: 12 pt gives 12 × 96 / 72 = 16, 11 pt
    // gives 14.67, rounded to 15, and 72 pt at 120 dpi gives 120.
    EXPECT_EQ(FontHeightForPoints(12), -16);
    EXPECT_EQ(FontHeightForPoints(9), -12);
    EXPECT_EQ(FontHeightForPoints(11), -15); // 14.67 rounds up
    EXPECT_EQ(FontHeightForPoints(72, 120), -120);
}

TEST_F(ClockPanelTest, SelectingShowsTheClockWithoutMarkingTheProject)
{
    // The refresh sends "1 -2" to the output window, shows the page that ShowType names and leaves
    // g_projectSaved at 1. Show type 2 disables the common controls, turns to page 2 and drops
    // g_projectSaved to 0.
    AreaRecord& a = SelectNewArea(AREA_CLOCK);
    a.Clock()->ShowType = 1;
    panel.OnRefreshPanel();
    EXPECT_EQ(outputLog, QStringList{"1 -2"});
    EXPECT_EQ(g_projectSaved, 1);
    EXPECT_EQ(panel.Controls().page, 1);

    panel.SetShowType(2);
    EXPECT_FALSE(panel.Controls().commonEnabled);
    EXPECT_EQ(panel.Controls().page, 2);
    EXPECT_EQ(g_projectSaved, 0);
}

TEST_F(ClockPanelTest, MarksAreClampedAndFontsFollowTheRule)
{
    AreaRecord& a = SelectNewArea(AREA_CLOCK);
    panel.OnRefreshPanel();
    // Mark widths are clamped: "20" is stored as 16 and "-3" as 0, and the control text is
    // rewritten to "0".
    panel.SetMarkWidthText(&ClockRecord::MiniteMarkWidth, "20");
    EXPECT_EQ(a.Clock()->MiniteMarkWidth, 16);
    panel.SetMarkWidthText(&ClockRecord::HourMarkWidth, "-3");
    EXPECT_EQ(a.Clock()->HourMarkWidth, 0);
    EXPECT_EQ(panel.Controls().hourMarkWidth, "0");

    FontChoice seen;
    // The dialog opens with weight 700 because DateFont_FontBold is 1. Its answer of weight 600 is
    // stored as not bold, and the size, italic flag and name are taken as given.
    services.chooseFont = [&](const FontChoice& start) -> std::optional<FontChoice> {
        seen = start;
        return FontChoice{"Serif", 20, 600, true, false};
    };
    a.Clock()->DateFont_FontBold = 1;
    panel.ChooseFont(ClockFont::Date);
    EXPECT_EQ(seen.weight, 700);
    EXPECT_EQ(a.Clock()->DateFont_FontBold, 0);
    EXPECT_EQ(a.Clock()->DateFont_FontSize, 20);
    EXPECT_EQ(a.Clock()->DateFont_FontItalic, 1);
    EXPECT_EQ(a.Clock()->DateFont_FontName.q(), "Serif");
}

TEST_F(ClockPanelTest, TimeDifferenceOnlyWhileShownAndOnlyValid)
{
    AreaRecord& a = SelectNewArea(AREA_CLOCK);
    // A time lag is ignored while the panel is hidden, and a cleared time (nullopt) is ignored
    // while it is shown; only a valid time on a visible panel is stored, here second 5.
    a.Clock()->HourNum = 1;
    panel.OnRefreshPanel();
    panel.SetTimeLag(QTime(3, 4, 5));
    EXPECT_EQ(a.Clock()->HourNum, 1);
    panel.SetVisible(true);
    panel.SetTimeLag(std::nullopt);
    EXPECT_EQ(a.Clock()->HourNum, 1);
    panel.SetTimeLag(QTime(3, 4, 5));
    EXPECT_EQ(a.Clock()->SecondNum, 5);
}

TEST_F(TimePanelTest, ValidationAndEdits)
{
    AreaRecord& a = SelectNewArea(AREA_TIME);
    TimeRecord& r = *a.Time();
    // A year of 0 makes the refresh show one message and mark the date control invalid.
    r.nYear = 0;
    panel.OnRefreshPanel();
    EXPECT_EQ(messages.size(), 1);
    EXPECT_FALSE(panel.Controls().dateValid);

    // The year 1899, month 13 and 31 February are rejected; 29 February 2028, a leap year, is
    // accepted.
    struct Date {
        int y, m, d;
        bool ok;
    } dates[] = {
        {2026, 12, 15, true}, {1899, 1, 1, false}, {2026, 13, 1, false}, {2026, 2, 31, false}, {2028, 2, 29, true}};
    for (const Date& d : dates)
        EXPECT_EQ(IsValidTargetDate(d.y, d.m, d.d), d.ok) << d.y << "-" << d.m << "-" << d.d;

    // On the shown panel a time is stored field by field; clearing the time or the date afterwards
    // leaves hour 10 and year 0 as they were.
    panel.SetVisible(true);
    panel.SetTime(QTime(10, 20, 30));
    EXPECT_EQ(r.nHour, 10);
    EXPECT_EQ(r.nMinute, 20);
    EXPECT_EQ(r.nSecond, 30);
    panel.SetTime(std::nullopt);
    panel.SetDate(std::nullopt);
    EXPECT_EQ(r.nHour, 10);
    EXPECT_EQ(r.nYear, 0);

    // Text that is not a number gives a font size of 9; "36" is stored as is.
    panel.SetFontSizeText("abc");
    EXPECT_EQ(r.ShowStrFont_FontSize, 9);
    panel.SetFontSizeText("36");
    EXPECT_EQ(r.ShowStrFont_FontSize, 36);

    // Setting a colour to the value it already holds leaves g_projectSaved at 1.
    g_projectSaved = 1;
    panel.SetColour(&TimeRecord::TimeStrColor, r.TimeStrColor);
    EXPECT_EQ(g_projectSaved, 1);
}

TEST_F(MirrorPanelTest, SourcesGroupsAndRectangle)
{
    // The source list comes from the main window's answer to WM_GET_MIRROR_SOURCES, which the
    // fixture points at mirrorSources; while that is empty the list stays empty, though area 7
    // exists.
    AreaRecord& text = SelectNewArea(AREA_SINGLE_LINE_TEXT);
    text.ID = 7;
    text.Name = u"Headline";
    AreaRecord& a = SelectNewArea(AREA_MIRROR);
    MirrorRecord& r = *a.Mirror();
    r.MirrorAreaNo = 7;
    panel.OnRefreshPanel();
    EXPECT_TRUE(panel.Controls().sources.isEmpty());

    // Once area 7 is offered, its name is listed, and it is selected because MirrorAreaNo is 7.
    mirrorSources = {&text};
    panel.OnRefreshPanel();
    EXPECT_EQ(panel.Controls().sources, QStringList{"Headline"});
    EXPECT_EQ(panel.Controls().sourceSelected, 0);

    panel.SetMirrorType(2);
    EXPECT_EQ(panel.Controls().group, 2);
    // Mirror type 9 is not taken, so group 2 stays shown.
    panel.SetMirrorType(9);
    EXPECT_EQ(panel.Controls().group, 2);
    panel.SetMirrorType(1);
    EXPECT_EQ(panel.Controls().group, 1);

    // Right is kept as Left plus width: 100 + 50 = 150, and a new width of 80 with the same Left
    // gives 180.
    panel.SetXText("100");
    panel.SetWidthText("50");
    EXPECT_EQ(r.Left, 100);
    EXPECT_EQ(r.Right, 150);
    panel.SetWidthText("80");
    EXPECT_EQ(r.Right, 180);
}

TEST_F(MirrorPanelTest, PickersStoreOnlyWhatWasPicked)
{
    AreaRecord& a = SelectNewArea(AREA_MIRROR);
    MirrorRecord& r = *a.Mirror();
    panel.OnRefreshPanel();
    // A cancelled pick stores nothing although it wrote -1 to every side, so the rectangle keeps
    // Left 0 and Right 128; an accepted pick with negative sides is discarded too.
    services.pickRectangle = [](int& l, int& t, int& ri, int& b) {
        l = t = ri = b = -1;
        return IDCANCEL;
    };
    panel.PickRectangle();
    EXPECT_EQ(r.Left, 0);
    EXPECT_EQ(r.Right, 128);
    services.pickRectangle = [](int& l, int& t, int& ri, int& b) {
        l = -200, t = ri = b = -10;
        return IDOK;
    };
    panel.PickRectangle();
    EXPECT_EQ(r.Right, 128);
    // A valid rectangle is stored, and the width control shows 105 - 5 = 100.
    services.pickRectangle = [](int& l, int& t, int& ri, int& b) {
        l = 5, t = 6, ri = 105, b = 56;
        return IDOK;
    };
    panel.PickRectangle();
    EXPECT_EQ(r.Bottom, 56);
    EXPECT_EQ(panel.Controls().width, "100");

    // The picked window's handle and title are stored as given.
    services.pickWindow = [](uint32_t& w, QString& title) {
        w = 0x1234;
        title = "Clock - Viewer";
        return IDOK;
    };
    panel.PickWindow();
    EXPECT_EQ(r.WindowText.q(), "Clock - Viewer");
    EXPECT_EQ(r.hWnd, 0x1234);
}
