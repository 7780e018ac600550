/*
 * Tests the walks over a PlayList, which is a list of programs, each with its area pointers. They
 * cover play-time totals with rounding and saturation, checks that report a message key for areas
 * that cannot be sent or for mirrors without a source, flash detection, and page rendering through
 * a recording renderer that logs each call as a string. They also cover the per-program pixel
 * total that decides which areas are drawn. Areas are built directly with MakeArea and Named
 * instead of through a ProgramTree, so most tests need no folder.
 */
#include "ProgramTestSupport.h"

#include "program/ModelWalks.h"

#include <QStringList>

using namespace vx;
using vx::test::RecordingRenderer;
using vx::test::TempProgramFolder;

namespace {

// Builds a bare area of the given type whose Right and Bottom are the size and whose content is
// the empty one for that type, so items can be pushed through the typed accessors.
AreaRecord MakeArea(int type, int w = 256, int h = 64)
{
    AreaRecord a;
    a.Type = type;
    a.Right = w;
    a.Bottom = h;
    a.Content = MakeEmptyContent(type);
    return a;
}

// Makes an item of any kind with only its GUID set. The recording renderer logs items by this
// GUID.
template <class Item>
Item Named(const char* guid)
{
    Item it;
    it.Guid = QString::fromLatin1(guid);
    return it;
}

} // namespace

TEST(ComputePlayTimes, ScrollingAndPagedItems)
{
    struct Case {
        const char* name;
        int isLeftMove, stopType, isContinue, rotate, inStyle;
        float step;
        int fps;
        int32_t expected;
    };
    // PageCount 600 (strip length) or 3 pages, PlayCount 2, area 256 x 64, LeftMoveTime 70.
    const Case cases[] = {
        {"scroll with gap", 1, 1, 0, 0, 1, 2.0f, 30, 285},
        {"scroll continuous", 1, 1, 1, 0, 1, 2.0f, 30, 200},
        {"scroll rotated uses height", 1, 1, 0, 1, 1, 2.0f, 30, 221},
        {"step 0 counts as 0.5", 1, 1, 1, 0, 1, 0.0f, 30, 800},
        {"fps 0 counts as 1", 1, 1, 1, 0, 1, 2.0f, 0, 6000},
        {"scroll for a time", 1, 0, 0, 0, 1, 2.0f, 30, 70},
        {"paged without entry effect", 0, 1, 0, 0, 0, 1.0f, 30, 150},
        {"paged with entry effect", 0, 1, 0, 0, 1, 1.0f, 30, 165},
    };
    // The expectations fit frames times 10 over fps. A continuous scroll is 600 / 2 = 300 frames,
    // x 2 plays = 600, / 30 x 10 = 200. With a gap the strip also crosses the 256-wide area: (600
    // + 256) / 2 x 2 / 30 x 10 = 285 after truncation. Rotated uses height 64 and gives 221; step
    // 0.5 gives 800; fps 1 gives 6000. StopType 0 takes LeftMoveTime 70. An entry effect adds 15
    // to the paged 150.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProgramRecord program;
        AreaRecord area = MakeArea(AREA_SINGLE_LINE_TEXT);
        SingleLineTextItem it;
        it.IsLeftMove = c.isLeftMove;
        it.StopType = c.stopType;
        it.IsContinue = c.isContinue;
        it.RotateValue = c.rotate;
        it.InStyle = c.inStyle;
        it.StepPixel = c.step;
        it.PageCount = c.isLeftMove ? 600 : 3;
        it.PlayCount = 2;
        it.LeftMoveTime = 70;
        area.SingleLineItems()->push_back(it);
        PlayList list{{&program, {&area}}};
        // With one item, one area and one program, the total, the area's PlayTime and the
        // program's RealTime all equal that item's time.
        EXPECT_EQ(ComputePlayTimes(list, c.fps), c.expected);
        EXPECT_EQ(area.PlayTime, c.expected);
        EXPECT_EQ(program.RealTime, c.expected);
    }
}

TEST(ComputePlayTimes, ProgramsAreasAndMirrors)
{
    // StopType 1 gives a fixed program time that counts as PlayTime x 10 = 120 in the total, and
    // the walk resets RealTime to 0.
    ProgramRecord fixed;
    fixed.StopType = 1;
    fixed.PlayTime = 12;
    fixed.RealTime = 99;

    ProgramRecord byContent;
    AreaRecord files = MakeArea(AREA_FILE);
    FileItem video;
    video.FileType = 1;
    video.PageCount = 9; // ignored for media
    FileItem text;
    text.FileType = 5;
    text.PageCount = 4;
    files.FileItems()->assign({video, text}); // 55 + 4 x 55 = 275
    AreaRecord grid = MakeArea(AREA_GRID);
    GridItem table;
    table.PageCount = 2;
    grid.GridItems()->push_back(table); // 110
    AreaRecord clock = MakeArea(AREA_CLOCK);
    AreaRecord mirrorArea = MakeArea(AREA_MIRROR);
    AreaRecord mirrorWindow = MakeArea(AREA_MIRROR);
    mirrorWindow.Mirror()->MirrorType = 1;

    ProgramRecord mirrorsOnly;
    AreaRecord lonelyMirror = MakeArea(AREA_MIRROR);

    // A content-timed program lasts as long as its longest area, here the file area's 275. A
    // mirror of an area takes 0, a window mirror takes the same 50 as the clock, and a program of
    // area mirrors alone adds 0.
    PlayList list{{&fixed, {&clock}},
                  {&byContent, {&files, &grid, &clock, &mirrorArea, &mirrorWindow}},
                  {&mirrorsOnly, {&lonelyMirror}}};
    EXPECT_EQ(ComputePlayTimes(list, 30), 120 + 275);
    EXPECT_EQ(fixed.RealTime, 0);
    EXPECT_EQ(files.FileItems()->at(0).Playtime, 55);
    EXPECT_EQ(files.FileItems()->at(1).Playtime, 220);
    EXPECT_EQ(grid.PlayTime, 110);
    EXPECT_EQ(clock.PlayTime, 50);
    EXPECT_EQ(mirrorArea.PlayTime, 0);
    EXPECT_EQ(mirrorWindow.PlayTime, 50);
    EXPECT_EQ(byContent.RealTime, 275);
    EXPECT_EQ(mirrorsOnly.RealTime, 0);

    PlayList onlyMirrors{{&mirrorsOnly, {&lonelyMirror}}};
    EXPECT_EQ(ComputePlayTimes(onlyMirrors, 30), 0);
}

TEST(ComputePlayTimes, HugeValuesSaturate)
{
    ProgramRecord a, b;
    a.StopType = b.StopType = 1;
    // Two fixed programs at INT32_MAX plus an area with two items of maximal pages and delay: each
    // sum stops at INT32_MAX instead of wrapping.
    a.PlayTime = b.PlayTime = INT32_MAX;
    ProgramRecord c;
    AreaRecord area = MakeArea(AREA_MULTI_TEXT);
    MultiTextItem it;
    it.DelayTime = INT32_MAX;
    it.PageCount = INT32_MAX;
    area.MultiTextItems()->assign({it, it});
    PlayList list{{&a, {}}, {&b, {}}, {&c, {&area}}};
    EXPECT_EQ(ComputePlayTimes(list, 30), INT32_MAX);
    EXPECT_EQ(area.PlayTime, INT32_MAX);

    // A scroll over the widest area, as long and as often as the fields allow.
    ProgramRecord d;
    AreaRecord wide = MakeArea(AREA_SINGLE_LINE_TEXT);
    // Left INT32_MIN and Right INT32_MAX make the width itself exceed int32_t. With fps 1 the
    // scroll time saturates as well.
    wide.Left = INT32_MIN;
    wide.Right = INT32_MAX;
    SingleLineTextItem scroll;
    scroll.PageCount = INT32_MAX;
    scroll.PlayCount = INT32_MAX;
    wide.SingleLineItems()->push_back(scroll);
    PlayList scrolling{{&d, {&wide}}};
    EXPECT_EQ(ComputePlayTimes(scrolling, 1), INT32_MAX);
    EXPECT_EQ(wide.SingleLineItems()->at(0).Playtime, INT32_MAX);
}

TEST(CheckUnsendableAreas, StopsAtTheFirstWithOneMessage)
{
    ProgramRecord p;
    AreaRecord text = MakeArea(AREA_SINGLE_LINE_TEXT);
    AreaRecord mirrorArea = MakeArea(AREA_MIRROR);
    AreaRecord mirrorWindow = MakeArea(AREA_MIRROR);
    mirrorWindow.Mirror()->MirrorType = 2;
    AreaRecord clock = MakeArea(AREA_CLOCK);
    AreaRecord timer = MakeArea(AREA_TIME);
    std::vector<int> shown;
    // show records each message key passed to it.
    auto show = [&](int key) { shown.push_back(key); };

    // A text area and an area mirror can be sent, giving 0 and no message. A MirrorType 2 mirror
    // or a timer stops the walk with one message and result 1. In the last list the timer comes
    // first, so its key is the one shown.
    EXPECT_EQ(CheckUnsendableAreas({{&p, {&text, &mirrorArea}}}, show), 0);
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(CheckUnsendableAreas({{&p, {&text, &mirrorWindow, &clock}}}, show), 1);
    EXPECT_EQ(shown, std::vector<int>{1049});
    shown.clear();
    EXPECT_EQ(CheckUnsendableAreas({{&p, {&timer, &mirrorWindow}}}, show), 1);
    EXPECT_EQ(shown, std::vector<int>{1046});
}

TEST(CheckMirrorAreas, AMirrorNeedsItsSourceAreaOrPickedWindow)
{
    ProgramRecord p;
    AreaRecord text = MakeArea(AREA_SINGLE_LINE_TEXT);
    text.ID = 4;
    AreaRecord ofArea = MakeArea(AREA_MIRROR);
    ofArea.ID = 5;
    ofArea.Mirror()->MirrorAreaNo = 4;
    AreaRecord ofItself = MakeArea(AREA_MIRROR); // a mirror's own ID is no source
    ofItself.ID = 6;
    ofItself.Mirror()->MirrorAreaNo = 6;
    AreaRecord ofWindow = MakeArea(AREA_MIRROR);
    ofWindow.Mirror()->MirrorType = 1;
    AreaRecord ofDesktop = MakeArea(AREA_MIRROR);
    ofDesktop.Mirror()->MirrorType = 2;

    // An area mirror passes here with a source of that ID in the same program. A source in another
    // program or the mirror itself fails. MirrorType 2 needs nothing, and MirrorType 1 fails until
    // hWnd is nonzero. The result is a message key, or 0 when every mirror passes.
    EXPECT_EQ(CheckMirrorAreas({{&p, {&text, &ofArea, &ofDesktop}}}), 0);
    EXPECT_EQ(CheckMirrorAreas({{&p, {&ofArea}}, {&p, {&text}}}), 1052); // the source is in another program
    EXPECT_EQ(CheckMirrorAreas({{&p, {&text, &ofItself}}}), 1052);
    EXPECT_EQ(CheckMirrorAreas({{&p, {&text, &ofWindow}}}), 1053);
    ofWindow.Mirror()->hWnd = 42;
    EXPECT_EQ(CheckMirrorAreas({{&p, {&text, &ofWindow}}}), 0);
}

TEST(HasFlashContent, BackgroundOrFile)
{
    ProgramRecord p;
    AreaRecord plain = MakeArea(AREA_CLOCK);
    // BackMode 75 counts as flash content and 74 does not. A file item of FileType 2 counts too.
    // The result is 1 or 0.
    plain.BackMode = 74;
    AreaRecord flashBack = MakeArea(AREA_CLOCK);
    flashBack.BackMode = 75;
    AreaRecord files = MakeArea(AREA_FILE);
    FileItem swf;
    swf.FileType = 2;
    EXPECT_EQ(HasFlashContent({{&p, {&plain}}}), 0);
    EXPECT_EQ(HasFlashContent({{&p, {&plain, &flashBack}}}), 1);
    files.FileItems()->push_back(swf);
    EXPECT_EQ(HasFlashContent({{&p, {&files}}}), 1);
}

TEST(RebuildTextPages, RendersOnlyStaleCachesWithTheAreaKeys)
{
    TempProgramFolder dir;
    const ProgramFolder folder = dir.Folder();
    ProgramRecord p;
    AreaRecord line = MakeArea(AREA_SINGLE_LINE_TEXT, 200, 32);
    line.BackColor = 0x123456;
    line.SingleLineItems()->assign({Named<SingleLineTextItem>("L1"), Named<SingleLineTextItem>("L2")});
    AreaRecord rich = MakeArea(AREA_MULTI_TEXT, 100, 50);
    rich.BackMode = 3; // animated ground: pages keyed on 0x010101
    rich.MultiTextItems()->push_back(Named<MultiTextItem>("M1"));
    AreaRecord files = MakeArea(AREA_FILE, 64, 32);
    files.BackColor = 0xABCDEF;
    FileItem txt = Named<FileItem>("F5");
    txt.FileType = 5;
    txt.AlignStyle = 1;
    FileItem rtf = Named<FileItem>("F6");
    rtf.FileType = 6;
    rtf.FileName = u"/docs/a.rtf";
    FileItem doc = Named<FileItem>("F7");
    doc.FileType = 7;
    doc.FileName = u"/docs/b.doc";
    FileItem video = Named<FileItem>("F1");
    video.FileType = 1;
    files.FileItems()->assign({txt, rtf, doc, video});
    AreaRecord grid = MakeArea(AREA_GRID, 300, 90);
    grid.BackColor = 0x777777;
    grid.GridItems()->push_back(Named<GridItem>("G1"));
    AreaRecord clock = MakeArea(AREA_CLOCK);

    RecordingRenderer r;
    // fresh marks L2's cache as current. Its staleness test is logged, but it is not rendered and
    // keeps PageCount 17.
    r.fresh = {QStringLiteral("L2")};
    line.SingleLineItems()->at(1).PageCount = 17;
    RebuildTextPages({{&p, {&line, &rich, &files, &grid, &clock}}}, r, folder);
    // Each stale test logs GUID, size, key colour and a final number. Multi-text renders through
    // the rtf path from UserData into Temp. File items go by type: 5 as text, 6 as rtf from the
    // item's own file, 7 converted to rtf first. Grids render as tables, while the video and the
    // clock log nothing. The grid's key is 0 despite its BackColor.
    const QStringList expected = {
        "stale L1 200x32 123456 1",
        "line L1 200x32 key 123456 font Arial 1 0 0",
        "stale L2 200x32 123456 1",
        "stale M1 100x50 10101 0",
        "rtf UserData/M1.rtf Temp/M1.pak 100x50 bg 10101 rot 0",
        "stale F5 64x32 abcdef 0",
        "textfile F5 64x32 key abcdef align 1",
        "stale F6 64x32 abcdef 0",
        "rtf docs/a.rtf Temp/F6.pak 64x32 bg abcdef rot 0",
        "stale F7 64x32 abcdef 0",
        "word /docs/b.doc -> UserData/F7.rtf",
        "rtf UserData/F7.rtf Temp/F7.pak 64x32 bg abcdef rot 0",
        "stale G1 300x90 0 0",
        "table G1 300x90",
    };
    EXPECT_EQ(r.calls, expected);
    // The recording renderer reports 4 pages unless told otherwise, and that count is written into
    // each rendered item. The unrendered video keeps 0.
    EXPECT_EQ(line.SingleLineItems()->at(0).PageCount, 4);
    EXPECT_EQ(line.SingleLineItems()->at(1).PageCount, 17);
    EXPECT_EQ(files.FileItems()->at(2).PageCount, 4);
    EXPECT_EQ(files.FileItems()->at(3).PageCount, 0);

    // A renderer that fails leaves 0 pages.
    r.pages = 0;
    r.calls.clear();
    RebuildTextPages({{&p, {&grid}}}, r, folder);
    EXPECT_EQ(grid.GridItems()->at(0).PageCount, 0);
}

TEST(RenderItemPages, RendersWithoutStalenessTest)
{
    ProgramRecord p;
    AreaRecord files = MakeArea(AREA_FILE, 64, 32);
    files.BackMode = 5;
    files.BackColor = 0x000011;
    FileItem txt = Named<FileItem>("T");
    txt.FileType = 5;
    FileItem pic = Named<FileItem>("P");
    pic.FileType = 4;
    files.FileItems()->assign({txt, pic});
    RecordingRenderer r;
    // No staleness test is made here. Only the text file item (FileType 5) is rendered and the
    // picture is skipped. With BackMode 5 the key is the BackColor, 0x11.
    RenderFileAreaTextItems({{&p, {&files}}}, r);
    EXPECT_EQ(r.calls, QStringList{"textfile T 64x32 key 11 align 0"});

    AreaRecord line = MakeArea(AREA_SINGLE_LINE_TEXT, 10, 20);
    line.BackMode = 1;
    SingleLineTextItem item = Named<SingleLineTextItem>("S");
    r.calls.clear();
    // With BackMode 1 the logged key is 10101. RenderItemPages writes the rendered page count back
    // into the item.
    RenderItemPages(item, line, r);
    EXPECT_EQ(r.calls, QStringList{"line S 10x20 key 10101 font Arial 1 0 0"});
    EXPECT_EQ(item.PageCount, 4);
}

TEST(ProgramAreaDrawing, AreasPastTheProgramTotalInTheProgramsOrder)
{
    // Areas by type and size; the expected drawing of each: D drawn, L too large on its own, P
    // past the program's total.
    struct Sized {
        int type, w, h;
    };
    struct Case {
        const char* name;
        std::vector<Sized> areas;
        const char* expected;
    };
    const int kText = AREA_SINGLE_LINE_TEXT;
    // The expectations fit a total of 8192 x 8192 pixels per program. Four 4096 squares fill it
    // exactly, so a further 1 x 1 area is past it. An area left out adds nothing: after two 6000
    // squares (72,000,000 against 67,108,864) a 4000 square still fits. An area over the total on
    // its own is too large and also adds nothing.
    const Case cases[] = {
        {"eight at the size limit", std::vector<Sized>(8, {AREA_FILE, 8192, 8192}), "DPPPPPPP"},
        {"one at the size limit", {{AREA_FILE, 8192, 8192}}, "D"},
        {"exactly the total, then one pixel more",
         {{kText, 4096, 4096},
          {AREA_FILE, 4096, 4096},
          {AREA_GRID, 4096, 4096},
          {AREA_MULTI_TEXT, 4096, 4096},
          {AREA_CLOCK, 1, 1}},
         "DDDDP"},
        {"in list order", {{AREA_CLOCK, 16, 16}, {AREA_FILE, 8192, 8192}}, "DP"},
        {"a smaller area after one left out", {{kText, 6000, 6000}, {kText, 6000, 6000}, {kText, 4000, 4000}}, "DPD"},
        {"areas without pictures count nothing",
         {{AREA_FILE, 20000, 20000},
          {0, 8192, 8192},
          {AREA_FILE, 8192, -8192},
          {AREA_FILE, 0, 8192},
          {AREA_FILE, 8192, 8192}},
         "LDDDD"},
        {"every kind of area counts", {{AREA_MIRROR, 8192, 4096}, {AREA_TIME, 8192, 4096}, {AREA_CLOCK, 1, 1}}, "DDP"},
        {"an ordinary program",
         {{kText, 256, 32}, {AREA_FILE, 256, 256}, {AREA_CLOCK, 64, 32}, {AREA_GRID, 256, 128}},
         "DDDD"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<AreaRecord> records;
        for (const Sized& s : c.areas)
            records.push_back(MakeArea(s.type, s.w, s.h));
        std::vector<AreaRecord*> areas;
        for (AreaRecord& a : records)
            areas.push_back(&a);
        areas.insert(areas.begin() + 1, nullptr); // a null area is passed over
        std::string drawing;
        for (AreaDrawing d : ProgramAreaDrawing(areas))
            drawing += d == AreaDrawing::Drawn ? 'D' : d == AreaDrawing::TooLarge ? 'L' : 'P';
        // The null entry still yields a result at index 1, and erase removes it before the
        // comparison.
        EXPECT_EQ(drawing.erase(1, 1), c.expected);
    }
}

// Each program has its own total; the messages, the page making and the text files rendered again
// after playing all leave out the same areas.
TEST(ProgramAreaDrawing, PageMakingLeavesOutTheAreasNotDrawn)
{
    // The first program's total is filled by full, so past is left out. The second program starts
    // a new total: files is drawn, huge is too large on its own, and pastFiles is past the total.
    ProgramRecord first, second;
    AreaRecord full = MakeArea(AREA_SINGLE_LINE_TEXT, 8192, 8192);
    full.SingleLineItems()->push_back(Named<SingleLineTextItem>("A"));
    AreaRecord past = MakeArea(AREA_SINGLE_LINE_TEXT, 64, 32);
    past.SingleLineItems()->push_back(Named<SingleLineTextItem>("B"));
    auto textFileArea = [](const char* guid) {
        AreaRecord a = MakeArea(AREA_FILE, 8192, 8192);
        FileItem txt = Named<FileItem>(guid);
        txt.FileType = 5;
        a.FileItems()->push_back(txt);
        return a;
    };
    AreaRecord files = textFileArea("C");
    AreaRecord pastFiles = textFileArea("D");
    AreaRecord huge = MakeArea(AREA_FILE, 20000, 20000);
    const PlayList list = {{&first, {&full, &past}}, {&second, {&files, &huge, &pastFiles}}};
    // AreasNotDrawn returns the areas of one kind, in play-list order.
    EXPECT_EQ(AreasNotDrawn(list, AreaDrawing::PastProgramTotal), (std::vector<const AreaRecord*>{&past, &pastFiles}));
    EXPECT_EQ(AreasNotDrawn(list, AreaDrawing::TooLarge), std::vector<const AreaRecord*>{&huge});

    TempProgramFolder dir;
    RecordingRenderer r;
    RebuildTextPages(list, r, dir.Folder());
    // Each drawn item has its staleness test and its pages; the others nothing.
    for (const char* guid : {"A", "C"})
        EXPECT_EQ(r.calls.filter(QStringLiteral(" %1 ").arg(guid)).size(), 2) << guid;
    for (const char* guid : {"B", "D"})
        EXPECT_TRUE(r.calls.filter(QStringLiteral(" %1 ").arg(guid)).isEmpty()) << guid;
    r.calls.clear();
    // Only C is rendered, because D's area is past its program's total.
    RenderFileAreaTextItems(list, r);
    EXPECT_EQ(r.calls, QStringList{"textfile C 8192x8192 key 0 align 0"});
}
