/*
 * Tests of the file-area panel, which manages the item list of the selected area. It adds,
 * deletes, clears, moves, edits and selects items, applies one item's settings to the rest, and
 * answers render messages. The fixture builds a panel per test over a temporary program folder.
 * The fixture's services answer dialogs, editors and media probes and record effect, output and
 * render requests. Each case refreshes the panel before acting so its rows and selection mirror
 * the area, then checks the records, the files under the folder, the logs and the saved flag.
 */
#include "PanelTestSupport.h"

#include "platform/rtf/RtfReader.h"
#include "program/FileAreaPanel.h"

using namespace vx;
using vx::test::ReadBytes;
using vx::test::WriteBytes;

namespace {

class FileAreaPanelTest : public vx::test::PanelFixture {
protected:
    void SetUp() override
    {
        PanelFixture::SetUp();
        // The panel takes the program folder when it is built, so it is made here, after the
        // fixture's own setup, rather than as a member initialiser.
        panel = std::make_unique<FileAreaPanel>(services, dir.Folder());
    }

    // A file area holding media items of the given kinds (by extension).
    AreaRecord& FileArea(std::initializer_list<const char*> names)
    {
        AreaRecord& a = SelectNewArea(AREA_FILE);
        int n = 0;
        for (const char* name : names) {
            // Each item's GUID carries its 1-based position in its first group, giving
            // 00000001-..., 00000002-... and so on. The render tests below match these values.
            FileItem it = MakeFileItem(QStringLiteral("/media/%1").arg(QString::fromLatin1(name)),
                                       QStringLiteral("0000000%1-0000-0000-0000-000000000000").arg(++n));
            a.FileItems()->push_back(it);
        }
        return a;
    }

    std::unique_ptr<FileAreaPanel> panel;
};

} // namespace

TEST_F(FileAreaPanelTest, AddingALineNamesItWritesItsTextAndOpensTheEditor)
{
    AreaRecord& a = SelectNewArea(AREA_SINGLE_LINE_TEXT);
    int edits = 0;
    // The editor call is counted and then cancelled, so the new line keeps its default name.
    services.editText = [&](const QString&, const QString&) -> std::optional<QString> {
        ++edits;
        return std::nullopt;
    };
    panel->OnRefreshPanel();
    panel->AddItem();
    ASSERT_EQ(a.SingleLineItems()->size(), 1u);
    const SingleLineTextItem& it = a.SingleLineItems()->front();
    EXPECT_EQ(it.FileName.q(), "Text 1");
    // The expected bytes are a fixed two-byte prefix followed by Utf16TextFileBytes of the name,
    // minus that result's own first two bytes.
    EXPECT_EQ(ReadBytes(ItemPath(it.Guid.q(), "txt")), QByteArray("\xFF\xFE", 2) + Utf16TextFileBytes("Text 1").mid(2));
    EXPECT_EQ(panel->SelectedRow(), 0);
    EXPECT_EQ(edits, 1);
    // Adding selects the new row and logs exactly one effect request. It also clears the saved
    // flag.
    EXPECT_EQ(effectLog, QStringList{"0 0"});
    EXPECT_EQ(g_projectSaved, 0);
}

TEST_F(FileAreaPanelTest, AddingFilesSkipsAVideoThatCannotOpenAndAPathTooLong)
{
    AreaRecord& a = SelectNewArea(AREA_FILE);
    const QString longPath = "/m/" + QString(300, u'x') + ".png";
    // Of four chosen files, the video whose probe fails and the 300-character path are each
    // refused with one message. That leaves a.png and c.gif, and the last added row is selected.
    services.openFiles = [&](const QString&) { return QStringList{"/m/a.png", "/m/broken.avi", longPath, "/m/c.gif"}; };
    services.probeMedia = [](const QString&) { return MediaProbe{false, {}}; };
    panel->OnRefreshPanel();
    panel->AddItem();
    ASSERT_EQ(a.FileItems()->size(), 2u);
    EXPECT_EQ((*a.FileItems())[1].FileName.q(), "/m/c.gif");
    ASSERT_EQ(messages.size(), 2);
    EXPECT_TRUE(messages[0].startsWith("\"/m/broken.avi\"\n"));
    EXPECT_TRUE(messages[1].contains(longPath));
    EXPECT_EQ(panel->SelectedRow(), 1);
}

TEST_F(FileAreaPanelTest, AShortVideoGetsNoNegativeStay)
{
    AreaRecord& a = SelectNewArea(AREA_FILE);
    services.openFiles = [](const QString&) { return QStringList{"/m/clip.mp4", "/m/long.mp4"}; };
    // A probed length of 125 gives a stay of 120. A length of 3 gives a stay of 0 rather than a
    // negative one, and that item's entry style and time are also zeroed.
    services.probeMedia = [](const QString& p) { return MediaProbe{true, p.contains("clip") ? 3 : 125}; };
    panel->AddItem();
    const auto& items = *a.FileItems();
    EXPECT_EQ(items[0].DelayTime, 0);
    EXPECT_EQ(items[0].InStyle, 0);
    EXPECT_EQ(items[0].InTime, 0);
    EXPECT_EQ(items[1].DelayTime, 120);
}

TEST_F(FileAreaPanelTest, DeletingSelectsAgainAndAnnouncesTheItem)
{
    AreaRecord& a = FileArea({"a.png", "b.png", "c.png"});
    panel->OnRefreshPanel();
    effectLog.clear();
    outputLog.clear();
    // Deleting the selected first row selects row 0 again. It logs one effect request and, first,
    // the output request "1 -2". Once the last item is gone the selection is -1.
    panel->DeleteItem();
    EXPECT_EQ(a.FileItems()->size(), 2u);
    EXPECT_EQ(panel->SelectedRow(), 0);
    EXPECT_EQ(effectLog, QStringList{"0 0"});
    EXPECT_EQ(outputLog.first(), "1 -2");

    panel->DeleteItem();
    panel->DeleteItem();
    EXPECT_TRUE(a.FileItems()->empty());
    EXPECT_EQ(panel->SelectedRow(), -1);
}

TEST_F(FileAreaPanelTest, DeletingRemovesOnlyTheItemsOwnFiles)
{
    AreaRecord& a = FileArea({"pic.png", "doc.doc"});
    const QString picGuid = (*a.FileItems())[0].Guid.q();
    const QString docGuid = (*a.FileItems())[1].Guid.q();
    const QStringList files = {ItemPath(picGuid, "rtf"), dir.Folder().PakPath(picGuid), ItemPath(docGuid, "rtf"),
                               dir.Folder().PakPath(docGuid)};
    for (const QString& f : files)
        ASSERT_TRUE(WriteBytes(f, "x"));
    panel->OnRefreshPanel();
    // Deleting the picture leaves all four files in place. Deleting the Word document removes only
    // its own rtf and page cache, and the picture's rtf stays.
    panel->DeleteItem(); // the picture
    for (const QString& f : files)
        EXPECT_TRUE(QFile::exists(f)) << f.toStdString();
    panel->DeleteItem(); // the Word document
    EXPECT_TRUE(QFile::exists(files[0]));
    EXPECT_FALSE(QFile::exists(files[2]));
    EXPECT_FALSE(QFile::exists(files[3]));
}

TEST_F(FileAreaPanelTest, ClearAsksOnlyWhenThereIsSomethingAndCancelKeepsAll)
{
    AreaRecord& a = FileArea({});
    panel->OnRefreshPanel();
    // Clearing an empty list shows no question. With items, a cancelled question keeps them and OK
    // empties both the area and the rows.
    panel->ClearItems();
    EXPECT_TRUE(messages.isEmpty());

    a.FileItems()->push_back(MakeFileItem("/m/a.png", "00000001-0000-0000-0000-000000000000"));
    panel->OnRefreshPanel();
    messageAnswer = IDCANCEL;
    panel->ClearItems();
    EXPECT_EQ(messages.size(), 1);
    EXPECT_EQ(a.FileItems()->size(), 1u);
    messageAnswer = IDOK;
    panel->ClearItems();
    EXPECT_TRUE(a.FileItems()->empty());
    EXPECT_TRUE(panel->Rows().empty());
}

// --- the editors of text, rich-text and table items ---

namespace {

// One GUID shared by every editable item, so each test can build its content and page-cache paths
// directly.
constexpr char kGuid[] = "0000000A-0000-0000-0000-000000000000";

// One item of the area's type named "old", with its content file and page cache on disk.
void AddEditableItem(AreaRecord& a, const vx::test::TempProgramFolder& dir)
{
    const ProgramFolder folder = dir.Folder();
    // Gives the item the shared GUID and the name "old", and writes a content file with the
    // extension of its kind.
    auto add = [&](auto item, const char* ext) {
        item.Guid = QString::fromLatin1(kGuid);
        item.FileName = QStringLiteral("old");
        EXPECT_TRUE(WriteBytes(folder.ContentPath(QString::fromLatin1(kGuid), ext), "content"));
        return item;
    };
    // The first non-null item list decides the kind; this relies on the other list accessors
    // returning null for this area's type.
    if (auto* items = a.SingleLineItems())
        items->push_back(add(SingleLineTextItem{}, "txt"));
    else if (auto* rich = a.MultiTextItems())
        rich->push_back(add(MultiTextItem{}, "rtf"));
    else if (auto* grid = a.GridItems())
        grid->push_back(add(GridItem{}, "qng"));
    // A page cache is written for every kind, so clearing can be checked to remove it.
    EXPECT_TRUE(WriteBytes(folder.PakPath(QString::fromLatin1(kGuid)), "pages"));
}

template <class Items>
QString NameOf(const Items* items)
{
    // A null or empty list gives an empty name, which the clear test expects after all items are
    // gone.
    return items && !items->empty() ? items->front().FileName.q() : QString();
}

QString ItemName(const AreaRecord& a)
{
    // The lists are tried in the same order as AddEditableItem, with the table list as the last
    // resort.
    if (a.SingleLineItems())
        return NameOf(a.SingleLineItems());
    if (a.MultiTextItems())
        return NameOf(a.MultiTextItems());
    return NameOf(a.GridItems());
}

} // namespace

TEST_F(FileAreaPanelTest, TheEditorsNameIsStoredAfterItsOk)
{
    // Each editor hands back the name it holds; the item and its row take it and the project is
    // left unsaved. A text editor cancelled changes nothing.
    std::optional<QString> textAnswer;
    // The three editors return their result differently. The text editor returns an optional name,
    // the rich-text editor returns the name, and the table editor writes the name into the item
    // itself.
    services.editText = [&](const QString&, const QString&) { return textAnswer; };
    services.editRichText = [](MultiTextItem&, const QString&, const QString&, int, int, HWND) {
        return QStringLiteral("new");
    };
    services.editGrid = [](GridItem& item, int, int, HWND) { item.FileName = QStringLiteral("new"); };
    for (const int type : {AREA_SINGLE_LINE_TEXT, AREA_MULTI_TEXT, AREA_GRID}) {
        SCOPED_TRACE(type);
        AreaRecord& a = SelectNewArea(type);
        AddEditableItem(a, dir);
        panel->OnRefreshPanel();
        if (type == AREA_SINGLE_LINE_TEXT) {
            g_projectSaved = 1;
            // A cancelled text edit comes first: the name stays "old" and the saved flag stays
            // set.
            textAnswer.reset();
            panel->EditItem();
            EXPECT_EQ(ItemName(a), "old");
            EXPECT_EQ(g_projectSaved, 1);
            textAnswer = QStringLiteral("new");
        }
        g_projectSaved = 1;
        panel->EditItem();
        EXPECT_EQ(ItemName(a), "new");
        EXPECT_EQ(panel->Rows(), std::vector<QString>{"new"});
        EXPECT_EQ(g_projectSaved, 0);
    }
}

TEST_F(FileAreaPanelTest, ClearDeletesTheFilesOfEveryItem)
{
    for (const int type : {AREA_SINGLE_LINE_TEXT, AREA_MULTI_TEXT, AREA_GRID}) {
        SCOPED_TRACE(type);
        AreaRecord& a = SelectNewArea(type);
        AddEditableItem(a, dir);
        // The content extension matches the one AddEditableItem wrote for this kind.
        const char* ext = type == AREA_SINGLE_LINE_TEXT ? "txt" : type == AREA_MULTI_TEXT ? "rtf" : "qng";
        const QString content = ItemPath(QString::fromLatin1(kGuid), ext);
        const QString pages = dir.Folder().PakPath(QString::fromLatin1(kGuid));
        ASSERT_TRUE(QFile::exists(content));
        panel->OnRefreshPanel();
        messageAnswer = IDOK;
        // With OK, clearing removes the item together with its content file and its page cache.
        panel->ClearItems();
        EXPECT_TRUE(ItemName(a).isEmpty());
        EXPECT_FALSE(QFile::exists(content));
        EXPECT_FALSE(QFile::exists(pages));
    }
}

TEST_F(FileAreaPanelTest, MovingStopsAtTheEndsAndSwapsRecords)
{
    AreaRecord& a = FileArea({"a.png", "b.png"});
    panel->OnRefreshPanel();
    g_projectSaved = 1;
    // Moving the top row up is a no-op that leaves the saved flag set. Down then swaps the two
    // records and their row texts, and the selection follows. Down again at the bottom does
    // nothing.
    panel->MoveItemUp();
    EXPECT_EQ(g_projectSaved, 1);
    panel->MoveItemDown();
    EXPECT_EQ((*a.FileItems())[1].FileName.q(), "/media/a.png");
    EXPECT_EQ(panel->SelectedRow(), 1);
    EXPECT_EQ(panel->Rows()[1], "/media/a.png");
    g_projectSaved = 1;
    panel->MoveItemDown();
    EXPECT_EQ(g_projectSaved, 1);
}

TEST_F(FileAreaPanelTest, TheOutputWindowFollowsAMovedItem)
{
    // The preview plays the moved item at its new place, not the neighbour now at its old one.
    FileArea({"a.png", "b.png", "c.png"});
    panel->OnRefreshPanel();
    // Row 1 moved down lands at 2, and the output request names 2. Two moves up then log rows 1
    // and 0 in that order.
    panel->SelectRow(1);
    outputLog.clear();
    panel->MoveItemDown();
    EXPECT_EQ(outputLog, QStringList{"1 2"});
    outputLog.clear();
    panel->MoveItemUp();
    panel->MoveItemUp();
    EXPECT_EQ(outputLog, (QStringList{"1 1", "1 0"}));
    outputLog.clear();
    panel->MoveItemUp(); // at the top: nothing moves, nothing is asked
    EXPECT_TRUE(outputLog.isEmpty());
}

TEST_F(FileAreaPanelTest, ANewRichTextItemWithoutTheTemplateReadsBackInItsFont)
{
    // The text written when the template is missing names its font's character set, so the
    // face reads back as the Chinese name it is.
    ProgramFolder folder = dir.Folder();
    // With the template path pointing at an absent file, the panel writes the new item's rich text
    // itself.
    folder.SetRichTextTemplatePath(dir.Path("missing.rtf"));
    FileAreaPanel bare(services, folder);
    AreaRecord& a = SelectNewArea(AREA_MULTI_TEXT);
    // This editor hands back the default name it was given, so the run text can be compared with
    // the stored name.
    services.editRichText = [](MultiTextItem&, const QString&, const QString& name, int, int, HWND) { return name; };
    bare.OnRefreshPanel();
    bare.AddItem();
    ASSERT_EQ(a.MultiTextItems()->size(), 1u);
    const MultiTextItem& it = a.MultiTextItems()->front();
    RtfDocument doc;
    ASSERT_TRUE(ReadRtf(ReadBytes(ItemPath(it.Guid.q(), "rtf")), doc));
    ASSERT_FALSE(doc.paragraphs.front().runs.empty());
    const RtfRun& run = doc.paragraphs.front().runs.front();
    EXPECT_EQ(run.text, it.FileName.q());
    // The face is checked together with the charset the writer recorded. The size is 240 twips,
    // which is 12 points at 20 twips per point, and the colour is explicit white rather than
    // automatic.
    EXPECT_EQ(run.format.face, QString::fromUtf8("宋体"));
    EXPECT_EQ(run.format.charset, 134);
    EXPECT_EQ(run.format.sizeTwips, 240);
    EXPECT_FALSE(run.format.autoColor);
    EXPECT_EQ(run.format.color, 0xFFFFFFu);
}

TEST_F(FileAreaPanelTest, ApplyToAllByTheSourcesKind)
{
    AreaRecord& a = FileArea({"v.mp4", "p.png", "q.png", "g.gif", "v2.mp4"});
    auto& items = *a.FileItems();
    items[0].InTime = 33;
    items[0].FontSize = 40;
    panel->OnRefreshPanel(); // row 0: the video
    // From the video row, the other video's entry time stays 5 and does not take the source's 33.
    panel->ApplyToAll();
    EXPECT_EQ(items[4].InTime, 5);

    items[1].InTime = 17;
    items[1].OutStyle = 9;
    items[1].ColorStyle = 4;
    panel->SelectRow(1);
    // From a picture, only the other PNG takes the entry time and exit style, and its colour style
    // stays 0. The GIF and the video keep an entry time of 5.
    panel->ApplyToAll();
    EXPECT_EQ(items[2].InTime, 17);
    EXPECT_EQ(items[2].OutStyle, 9);
    EXPECT_EQ(items[2].ColorStyle, 0);
    EXPECT_EQ(items[3].InTime, 5);
    EXPECT_EQ(items[4].InTime, 5);
}

TEST_F(FileAreaPanelTest, ApplyToAllRendersTheReceivingRichTextItems)
{
    AreaRecord& a = SelectNewArea(AREA_MULTI_TEXT);
    for (const char* g : {"00000001-0000-0000-0000-000000000000", "00000002-0000-0000-0000-000000000000"}) {
        MultiTextItem it;
        it.Guid = QString::fromLatin1(g);
        a.MultiTextItems()->push_back(it);
    }
    (*a.MultiTextItems())[0].WordStyle = 2;
    (*a.MultiTextItems())[0].StyleColor = 0x123456;
    // Both caches are reported fresh, yet the item that receives the style is rendered once. The
    // source item is not rendered.
    renderer.fresh = QStringList{"00000001-0000-0000-0000-000000000000", "00000002-0000-0000-0000-000000000000"};
    panel->OnRefreshPanel();
    renderer.calls.clear();
    panel->ApplyToAll();
    EXPECT_EQ((*a.MultiTextItems())[1].StyleColor, 0x123456u);
    ASSERT_EQ(renderer.calls.size(), 1);
    EXPECT_TRUE(renderer.calls[0].startsWith("rtf UserData/00000002"));
}

TEST_F(FileAreaPanelTest, SelectionAnnouncesOnceAndChangesNothing)
{
    FileArea({"a.png", "b.png"});
    panel->OnRefreshPanel();
    g_projectSaved = 1;
    // Selecting the same row twice logs only one new effect request, and selecting does not clear
    // the saved flag.
    panel->SelectRow(1);
    panel->SelectRow(1);
    EXPECT_EQ(effectLog, (QStringList{"0 0", "1 0"}));
    EXPECT_EQ(g_projectSaved, 1);
}

TEST_F(FileAreaPanelTest, TextAttributesFollowTheirRules)
{
    AreaRecord& a = SelectNewArea(AREA_SINGLE_LINE_TEXT);
    SingleLineTextItem line;
    line.Guid = u"00000001-0000-0000-0000-000000000000";
    a.SingleLineItems()->push_back(line);
    panel->OnRefreshPanel();
    // A single-line item puts the attribute controls in mode 1.
    EXPECT_EQ(panel->Controls().attributeMode, 1);

    // Colour styles 22 and 16 show six colour pickers, while style 1 shows two.
    panel->SetColorStyle(22);
    EXPECT_EQ(panel->Controls().colourPickersShown, 6);
    panel->SetColorStyle(16);
    EXPECT_EQ(panel->Controls().colourPickersShown, 6);
    panel->SetColorStyle(1);
    EXPECT_EQ(panel->Controls().colourPickersShown, 2);

    // Zero, non-numeric, empty and oversized texts all leave the font size at 12, while 36 is
    // stored.
    for (const char* text : {"0", "abc", "", "5000"}) {
        panel->SetFontSizeText(QString::fromLatin1(text));
        EXPECT_EQ(a.SingleLineItems()->front().FontSize, 12) << text;
    }
    panel->SetFontSizeText("36");
    EXPECT_EQ(a.SingleLineItems()->front().FontSize, 36);

    g_projectSaved = 1;
    // Setting the colour the item already has leaves the saved flag set.
    panel->SetFontColor(a.SingleLineItems()->front().FontColor);
    EXPECT_EQ(g_projectSaved, 1);
    // Word style 2 shows the style colour, and style 4 hides it.
    panel->SetWordStyle(2);
    EXPECT_TRUE(panel->Controls().styleColourShown);
    panel->SetWordStyle(4);
    EXPECT_FALSE(panel->Controls().styleColourShown);
}

// --- the render requests ---

TEST_F(FileAreaPanelTest, AFreshCacheIsNotRenderedButThePreviewRestarts)
{
    AreaRecord& a = SelectNewArea(AREA_SINGLE_LINE_TEXT);
    a.BackMode = 0;
    a.BackColor = 0;
    for (int i = 0; i < 2; ++i) {
        SingleLineTextItem it;
        it.Guid = QStringLiteral("0000000%1-0000-0000-0000-000000000000").arg(i);
        a.SingleLineItems()->push_back(it);
    }
    renderer.fresh = QStringList{"00000000-0000-0000-0000-000000000000", "00000001-0000-0000-0000-000000000000"};
    panel->OnRefreshPanel();
    panel->SelectRow(1);
    renderer.calls.clear();
    outputLog.clear();
    // With both caches fresh, only a staleness check runs for row 1. It passes the area size, key
    // colour 0 and the row, and the output log records "0 0" and then "1 1".
    panel->HandleMessage(WM_RENDER_TEXT_ITEM, 1, 0);
    EXPECT_EQ(outputLog, (QStringList{"0 0", "1 1"}));
    EXPECT_EQ(renderer.calls, QStringList{"stale 00000001-0000-0000-0000-000000000000 128x32 0 1"});

    renderer.pages = 7;
    // Once the renderer reports 7 pages, the next text render message stores 7 in the selected
    // item's PageCount.
    panel->HandleMessage(WM_RENDER_TEXT_ITEM, 0, 0);
    EXPECT_EQ((*a.SingleLineItems())[1].PageCount, 7);
}

TEST_F(FileAreaPanelTest, RenderRequestsByItemKind)
{
    AreaRecord& a = FileArea({"p.png", "t.txt", "d.doc"});
    a.BackMode = 3;
    a.BackColor = 0x00FF00;
    panel->OnRefreshPanel();
    renderer.calls.clear();
    outputLog.clear();
    panel->HandleMessage(WM_RENDER_ITEM, 0, 0); // a picture: nothing to render
    EXPECT_TRUE(renderer.calls.filter("textfile").isEmpty());
    // A picture logs only the two output requests and no text-file render.
    EXPECT_EQ(outputLog, (QStringList{"0 0", "1 0"}));

    panel->SelectRow(1);
    // A file item's key is the area's colour whatever its background mode.
    EXPECT_TRUE(renderer.calls.contains("stale 00000002-0000-0000-0000-000000000000 128x32 ff00 0"));
    // A Word document is converted into an rtf under UserData named by the item's GUID.
    panel->SelectRow(2);
    EXPECT_TRUE(renderer.calls.contains("word /media/d.doc -> UserData/00000003-0000-0000-0000-000000000000.rtf"));
}

TEST_F(FileAreaPanelTest, AnEditedTableIsRenderedEvenWhenFresh)
{
    AreaRecord& a = SelectNewArea(AREA_GRID);
    GridItem g;
    g.Guid = u"00000009-0000-0000-0000-000000000000";
    a.GridItems()->push_back(g);
    renderer.fresh = QStringList{"00000009-0000-0000-0000-000000000000"};
    panel->OnRefreshPanel();
    renderer.calls.clear();
    // WM_ITEM_EDITED makes the table render at the area size even though its cache is reported
    // fresh.
    panel->HandleMessage(WM_ITEM_EDITED, 1, 0);
    EXPECT_EQ(renderer.calls, QStringList{"table 00000009-0000-0000-0000-000000000000 128x32"});
}

TEST_F(FileAreaPanelTest, NoSelectionLeavesTheOutputWindowAlone)
{
    FileArea({});
    panel->OnRefreshPanel();
    // With no rows and no selection, none of the four messages adds anything to the output log.
    for (UINT m : {WM_RENDER_ITEM, WM_RENDER_TEXT_ITEM, WM_RENDER_GRID_ITEM, WM_ITEM_EDITED})
        panel->HandleMessage(m, 0, 0);
    EXPECT_TRUE(outputLog.isEmpty());
}
