// The players: small programs built here and rendered, checked with pixel probes (opaque,
// keyed and blended areas, backgrounds, mirrors, clock and timer faces), frame counts of both
// stop rules, item sequencing, media refused for room, pause arithmetic on a fake clock,
// background music, and the determinism of offline renders.
#include "hardware/HardwareGlobals.h"
#include "platform/gdi/Blit.h"
#include "platform/media/MediaBudget.h"
#include "platform/sys/MediaKind.h"
#include "playback/content/MediaOverBudget.h"
#include "playback/decor/BackgroundAnimation.h"
#include "playback/players/AreaPlayer.h"
#include "playback/players/LivePlayers.h"
#include "playback/players/PagePlayer.h"
#include "playback/players/ProgramSequencer.h"
#include "playback/render/PakWriter.h"
#include "playback/render/TextLineRender.h"
#include "program/AreaLimits.h"
#include "program/EditGlobals.h"
#include "program/PageRendererInterface.h"
#include "program/ProgramFolder.h"
#include "program/Records.h"
#include "tests/playback/PlayerTestSupport.h"
#include "tests/support/BoundedMemory.h"
#include "tests/support/FakeClock.h"
#include "tests/support/QtApp.h"
#include "tests/support/media/ClaimingClips.h"
#include "tests/support/media/MediaClips.h"
#include "tests/support/state/ProcessState.h"

extern "C" {
#include <libavutil/pixfmt.h>
}

#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdio>
#include <deque>
#include <list>

#include <sys/inotify.h>
#include <unistd.h>

using namespace vx;

namespace {

constexpr COLORREF kKey = 0x010101;
constexpr COLORREF kInk = MakeColorref(250, 250, 250);

// An item that shows one colour for a number of frames and logs its opening.
class FakeItem final : public IAreaItem {
public:
    FakeItem(Surface* target, COLORREF colour, int frames, std::vector<std::string>* log)
        : m_target(target), m_colour(colour), m_frames(frames), m_log(log)
    {}
    int NextFrame() override
    {
        if (++m_shown > m_frames)
            return 0;
        m_target->Fill(m_colour);
        return 1;
    }
    void Pause() override
    {
        if (m_log)
            m_log->push_back("pause");
    }
    void Resume() override
    {
        if (m_log)
            m_log->push_back("resume");
    }

private:
    Surface* m_target;
    COLORREF m_colour;
    int m_frames;
    int m_shown = 0;
    std::vector<std::string>* m_log;
};

// A horizontal gradient: column x has red x.
class GradientBackground final : public IAreaBackground {
public:
    int DrawFrame(int height, Surface& target, int x, int y, int width) override
    {
        for (int i = 0; i < width; ++i)
            target.FillRect({x + i, y, x + i + 1, y + height}, MakeColorref(i * 4 % 256, 40, 60));
        return 1;
    }
};

COLORREF GradientAt(int column)
{
    return MakeColorref(column * 4 % 256, 40, 60);
}

// A face that fills the area with a colour and counts its draws and restarts.
// A clock or timer face; with `endsAfter` above 0 it ends its cycle at that many drawings after
// its start, as a timer does.
class FakeFace final : public IAreaFace {
public:
    FakeFace(COLORREF c, int* restarts, int endsAfter = 0) : m_colour(c), m_restarts(restarts), m_endsAfter(endsAfter)
    {}
    int Draw(Surface& dc) override
    {
        dc.Fill(m_colour);
        dc.FillRect({1, 1, 3, 3}, kInk);
        return m_endsAfter > 0 && ++m_drawn >= m_endsAfter ? 0 : 1;
    }
    void Restart() override
    {
        ++*m_restarts;
        m_drawn = 0;
    }

private:
    COLORREF m_colour;
    int* m_restarts;
    int m_endsAfter;
    int m_drawn = 0;
};

class FakeMusic final : public IMusic {
public:
    explicit FakeMusic(std::vector<std::string>* log, std::deque<int>* events) : m_log(log), m_events(events) {}
    bool Play(const QString& path) override
    {
        m_log->push_back(path.toStdString());
        return !path.startsWith("bad");
    }
    int NextEvent() override
    {
        if (m_events->empty())
            return 0;
        const int e = m_events->front();
        m_events->pop_front();
        return e;
    }

private:
    std::vector<std::string>* m_log;
    std::deque<int>* m_events;
};

// A page renderer that records the text files it is asked to render.
class RecordingRenderer final : public IPageRenderer {
public:
    bool IsPakStale(const QString&, int, int, uint32_t, int32_t) override { return false; }
    int RenderTextLineToPak(int, const TextLineStyle&, const QString&, int, int, int, int) override { return 1; }
    int RenderTextFileToPak(const QString& guid, const FileItem&, int, int, const TextFileStyle&) override
    {
        textFiles.push_back(guid);
        return 1;
    }
    bool ConvertWordToRtf(const QString&, const QString&) override { return false; }
    int RenderRtfToPages(const QString&, const QString&, int, int, int, Colour, int, Colour, int, int) override
    {
        return 1;
    }
    int RenderTableToPages(const GridItem&, int, int) override { return 1; }
    std::vector<QString> textFiles;
};

// Counts the opens of one file as the kernel reports them (inotify). Reads and closes are
// watched too, only so that two opens in a row are never merged into one event.
class FileOpens {
public:
    explicit FileOpens(const std::string& path) : m_fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        if (m_fd >= 0 && inotify_add_watch(m_fd, path.c_str(), IN_OPEN | IN_ACCESS | IN_CLOSE) < 0) {
            ::close(m_fd);
            m_fd = -1;
        }
    }
    ~FileOpens()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FileOpens(const FileOpens&) = delete;
    FileOpens& operator=(const FileOpens&) = delete;

    bool Watching() const { return m_fd >= 0; }
    // The opens since the last call; -1 when the count was lost (the kernel's queue overflowed).
    int Take()
    {
        alignas(inotify_event) char buffer[16384];
        int opens = 0;
        for (;;) {
            const ssize_t got = ::read(m_fd, buffer, sizeof buffer);
            if (got <= 0)
                return opens;
            for (ssize_t at = 0; at < got;) {
                const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
                if (e->mask & IN_Q_OVERFLOW)
                    return -1;
                opens += (e->mask & IN_OPEN) ? 1 : 0;
                at += ssize_t(sizeof(inotify_event) + e->len);
            }
        }
    }

private:
    int m_fd;
};

class Players : public testing::Test {
protected:
    void SetUp() override
    {
        screen.Width = 64;
        screen.Height = 32;
        target.Create(64, 32);
        // The media items take the frame rate of the screen parameters.
        ResetProcessState();
        g_screenParams.setU8(sp::kFps, 10);
        context = DefaultPlayContext(1, 10);
        const QString temp = dir.path();
        context.CachePath = [temp](const QString& guid) { return temp + "/" + guid + ".pak"; };
    }

    ProgramRecord& AddProgram(COLORREF back = 0, int stopType = 0, int playTime = 0)
    {
        programs.emplace_back();
        ProgramRecord& p = programs.back();
        p.Screen = &screen;
        p.BackColor = back;
        p.StopType = stopType;
        p.PlayTime = playTime;
        list.push_back({&p, {}});
        return p;
    }
    AreaRecord& AddArea(int type, Rect r, int id = 0)
    {
        AreaRecord& a = areas.emplace_back(test::MakeArea(type, r, id));
        a.Program = list.back().Program;
        list.back().Areas.push_back(&a);
        return a;
    }
    // A page cache of `pages` pages of w x h, each the ground colour with an ink block at
    // (2, 2)-(6, 6); page k's ground is ground + k.
    void WritePages(const QString& guid, int w, int h, COLORREF ground, int pages = 1)
    {
        CPakWriter wr;
        ASSERT_TRUE(wr.Open(dir.path() + "/" + guid + ".pak", w, h, ground, 0));
        for (int k = 0; k < pages; ++k) {
            Surface s(w, h);
            s.Fill(ground + COLORREF(k));
            s.FillRect({2, 2, 6, 6}, kInk);
            ASSERT_TRUE(wr.WritePage(s));
        }
        ASSERT_TRUE(wr.Commit(pages));
    }
    MultiTextItem& AddRichText(AreaRecord& a, const char* guid, int delay = 10)
    {
        MultiTextItem it;
        it.Guid = QString(guid);
        it.DelayTime = delay;
        it.InStyle = 0; // no entry effect: the page shows in the first frame
        a.MultiTextItems()->push_back(it);
        return a.MultiTextItems()->back();
    }
    SingleLineTextItem& AddScrolling(AreaRecord& a, const char* guid, int isLeftMove, float step)
    {
        SingleLineTextItem it;
        it.Guid = QString(guid);
        it.IsLeftMove = isLeftMove;
        it.StepPixel = step;
        a.SingleLineItems()->push_back(it);
        return a.SingleLineItems()->back();
    }
    // Fake items for file areas: FileName "colour:frames".
    void UseFakeItems(std::vector<std::string>* log = nullptr)
    {
        context.OpenMedia = [this, log](const MediaOpenArgs& m, const PlayTiming&) -> MediaOpened {
            const QStringList parts = m.Path.split(':');
            if (parts.size() != 2)
                return {};
            opened.push_back(m.Path.toStdString());
            lastKind = m.Kind;
            return {std::make_unique<FakeItem>(m.Target, parts[0].toUInt(nullptr, 16), parts[1].toInt(), log)};
        };
    }
    FileItem& AddFile(AreaRecord& a, const QString& name, int fileType = 4)
    {
        FileItem it;
        it.FileName = name;
        it.FileType = fileType;
        a.FileItems()->push_back(it);
        return a.FileItems()->back();
    }
    // Plays the program list offline, returning the number of frames.
    int Frames(int limit = 100000)
    {
        CProgramSequencer seq;
        seq.Start(context, &target, &list);
        int n = 0;
        while (n < limit && seq.NextFrame())
            ++n;
        return n;
    }

    void TearDown() override { ResetProcessState(); }

    QTemporaryDir dir;
    ScreenRecord screen;
    std::list<ProgramRecord> programs;
    std::list<AreaRecord> areas;
    PlayList list;
    Surface target;
    PlayContext context;
    std::vector<std::string> opened;
    int lastKind = -1;
};

} // namespace

TEST_F(Players, OpaqueAreaOverTheProgramBackground)
{
    AddProgram(MakeColorref(0, 0, 200));
    AreaRecord& a = AddArea(AREA_MULTI_TEXT, {10, 4, 42, 20});
    a.BackColor = MakeColorref(30, 0, 0);
    AddRichText(a, "page");
    WritePages("page", 32, 16, a.BackColor);
    CProgramSequencer seq;
    seq.Start(context, &target, &list);
    ASSERT_EQ(seq.NextFrame(), 1);
    EXPECT_EQ(target.GetPixel(0, 0), MakeColorref(0, 0, 200));
    EXPECT_EQ(target.GetPixel(63, 31), MakeColorref(0, 0, 200));
    EXPECT_EQ(target.GetPixel(10, 4), a.BackColor); // ground of the page, not keyed
    EXPECT_EQ(target.GetPixel(41, 19), a.BackColor);
    EXPECT_EQ(target.GetPixel(12, 6), kInk); // (2, 2) of the page
    EXPECT_EQ(target.GetPixel(9, 4), MakeColorref(0, 0, 200));
    EXPECT_EQ(target.GetPixel(42, 19), MakeColorref(0, 0, 200));
}

TEST_F(Players, KeyedTextOverABackground)
{
    // With a gradient background the ground 0x010101 is keyed and the gradient shows under
    // the text; without one (transparent area) the key is BackColor and the program shows.
    AddProgram(MakeColorref(0, 90, 0));
    AreaRecord& withBack = AddArea(AREA_SINGLE_LINE_TEXT, {0, 0, 32, 16});
    withBack.BackMode = 3;
    AreaRecord& transparent = AddArea(AREA_SINGLE_LINE_TEXT, {32, 16, 64, 32});
    transparent.IsTransparent = 1;
    transparent.BackColor = MakeColorref(5, 5, 5);
    for (AreaRecord* a : {&withBack, &transparent}) {
        SingleLineTextItem it;
        it.IsLeftMove = 0;
        it.InStyle = 0;
        it.Guid = QString(a == &withBack ? "k1" : "k2");
        a->SingleLineItems()->push_back(it);
    }
    WritePages("k1", 32, 16, kKey);
    WritePages("k2", 32, 16, transparent.BackColor);
    int backgrounds = 0;
    context.MakeBackground = [&](const AreaRecord&, int, int, const PlayTiming&) {
        ++backgrounds;
        return std::make_unique<GradientBackground>();
    };
    CProgramSequencer seq;
    seq.Start(context, &target, &list);
    ASSERT_EQ(seq.NextFrame(), 1);
    EXPECT_EQ(backgrounds, 1); // only BackMode > 0 builds one
    for (int x : {0, 1, 10, 31})
        EXPECT_EQ(target.GetPixel(x, 12), GradientAt(x)) << x;
    EXPECT_EQ(target.GetPixel(3, 3), kInk);
    EXPECT_EQ(target.GetPixel(40, 28), MakeColorref(0, 90, 0));
    EXPECT_EQ(target.GetPixel(35, 19), kInk);

    // The same at a different size (area resized while playing): the background is stretched
    // from the scratch surface, the text keyed on top.
    withBack.Right = 64;
    ASSERT_EQ(seq.NextFrame(), 1);
    EXPECT_EQ(target.GetPixel(2, 12), GradientAt(1));
    EXPECT_EQ(target.GetPixel(62, 12), GradientAt(31));
    EXPECT_EQ(target.GetPixel(5, 3), kInk);
}

TEST_F(Players, AlphaBlendsOverAKnownColour)
{
    const COLORREF back = MakeColorref(0, 0, 200);
    const COLORREF page = MakeColorref(200, 100, 0);
    struct Case {
        int alpha;
        int transparent;
        COLORREF ground, ink; // expected at the page's ground and at its ink
    } cases[] = {
        {50, 0, PixelToColorref(BlendPixel(ColorrefToPixel(back), ColorrefToPixel(page), 127)),
         PixelToColorref(BlendPixel(ColorrefToPixel(back), ColorrefToPixel(kInk), 127))},
        {50, 1, back, PixelToColorref(BlendPixel(ColorrefToPixel(back), ColorrefToPixel(kInk), 127))},
        {100, 0, page, kInk},
        {250, 0, page, kInk}, // above 100 is opaque
        {0, 0, back, back},
        {-5, 0, back, back},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.alpha);
        list.clear();
        AddProgram(back);
        AreaRecord& a = AddArea(AREA_MULTI_TEXT, {8, 8, 40, 24});
        a.AlphaValue = c.alpha;
        a.IsTransparent = c.transparent;
        a.BackColor = page;
        AddRichText(a, "alpha");
        WritePages("alpha", 32, 16, page);
        CProgramSequencer seq;
        seq.Start(context, &target, &list);
        ASSERT_EQ(seq.NextFrame(), 1);
        EXPECT_EQ(target.GetPixel(20, 20), c.ground);
        EXPECT_EQ(target.GetPixel(11, 11), c.ink);
        EXPECT_EQ(target.GetPixel(4, 4), back);
    }
}

TEST_F(Players, MirrorOfAnArea)
{
    AddProgram(MakeColorref(0, 0, 100));
    AreaRecord& source = AddArea(AREA_MULTI_TEXT, {0, 0, 32, 16}, 7);
    source.BackColor = MakeColorref(60, 0, 0);
    AddRichText(source, "src", 3);
    WritePages("src", 32, 16, source.BackColor);
    AreaRecord& mirror = AddArea(AREA_MIRROR, {32, 16, 64, 32}, 8);
    mirror.Mirror()->MirrorAreaNo = 7;
    AreaRecord& lost = AddArea(AREA_MIRROR, {0, 16, 32, 32}, 9);
    lost.Mirror()->MirrorAreaNo = 99; // names no area: finished from the start, shows nothing
    AreaRecord& self = AddArea(AREA_MIRROR, {32, 0, 64, 16}, 10);
    self.Mirror()->MirrorAreaNo = 10; // never shows itself

    CPagePlayer page(list[0], &target, context);
    EXPECT_EQ(page.Player(1)->SourcePlayer, page.Player(0));
    EXPECT_EQ(page.Player(2)->SourcePlayer, nullptr);
    EXPECT_EQ(page.Player(3)->SourcePlayer, nullptr);
    for (int frame = 1; frame <= 3; ++frame) {
        ASSERT_EQ(page.RenderFrame(), 1);
        for (auto [x, y] : {std::pair{1, 1}, {3, 3}, {20, 10}})
            EXPECT_EQ(target.GetPixel(32 + x, 16 + y), target.GetPixel(x, y)) << frame;
        EXPECT_EQ(target.GetPixel(5, 20), MakeColorref(0, 0, 100));
        EXPECT_EQ(target.GetPixel(40, 5), MakeColorref(0, 0, 100));
    }
    // The source's cycle (3 frames) ends in frame 4, which ends the program: the mirror
    // finishes in the same frame as its source.
    EXPECT_EQ(page.RenderFrame(), 0);
}

TEST_F(Players, FrameCountsOfBothStopRules)
{
    UseFakeItems();
    // Fixed duration: 2 s at 10 fps, whatever the areas do.
    ProgramRecord& fixed = AddProgram(0, 1, 2);
    AreaRecord& a = AddArea(AREA_FILE, {0, 0, 8, 8});
    AddFile(a, "ff0000:3");
    EXPECT_EQ(Frames(), 20);
    fixed.PlayTime = 0;
    EXPECT_EQ(Frames(), 0);

    // By content: cycles of 2 s and 5 s end the program when the second finishes its first
    // cycle; the first restarts twice meanwhile.
    list.clear();
    AddProgram(0, 0);
    AreaRecord& shortArea = AddArea(AREA_FILE, {0, 0, 8, 8});
    AddFile(shortArea, "ff:20");
    AreaRecord& longArea = AddArea(AREA_FILE, {8, 0, 16, 8});
    AddFile(longArea, "ff00:50");
    opened.clear();
    EXPECT_EQ(Frames(), 50);
    EXPECT_EQ(std::count(opened.begin(), opened.end(), "ff:20"), 3);

    // Programs follow each other without a lost frame; one without areas is skipped.
    AddProgram(0, 1, 1);
    AddProgram(0, 1, 3);
    AddArea(AREA_FILE, {0, 0, 8, 8});
    AddFile(*list.back().Areas[0], "ff:1");
    EXPECT_EQ(Frames(), 50 + 30);

    list.clear();
    EXPECT_EQ(Frames(), 0);
}

TEST_F(Players, ItemSequencing)
{
    UseFakeItems();
    AddProgram();
    AreaRecord& a = AddArea(AREA_FILE, {0, 0, 8, 8});
    for (const char* f : {"1:2", "2:2", "3:2", "4:2", "5:2"})
        AddFile(a, f);
    a.FileItems()->at(1).FileType = -1; // cannot be opened: skipped
    a.FileItems()->at(3).FileName = QString("broken");
    struct Case {
        int selector;
        std::vector<std::string> opened;
        int frames; // frames before Draw returns 0
    } cases[] = {
        {-1, {"1:2", "3:2", "5:2"}, 6},
        {2, {"3:2"}, 2},
        {4, {"5:2"}, 2},
        {3, {}, 0}, // the named item fails
        {5, {}, 0}, // beyond the list
        {99, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.selector);
        CAreaPlayer p(&a, c.selector, &target, context);
        for (int round = 0; round < 2; ++round) {
            opened.clear();
            int n = 0;
            while (n < 100 && p.Draw())
                ++n;
            EXPECT_EQ(n, c.frames);
            EXPECT_EQ(opened, c.opened);
            p.Restart();
        }
    }
    AreaRecord& empty = AddArea(AREA_FILE, {0, 0, 8, 8});
    CAreaPlayer none(&empty, -1, &target, context);
    EXPECT_EQ(none.Draw(), 0);
    EXPECT_EQ(none.Draw(), 0);
}

TEST_F(Players, TransparentFileAreaKeysPicturesButNotVideo)
{
    UseFakeItems();
    AddProgram(MakeColorref(0, 0, 77));
    AreaRecord& a = AddArea(AREA_FILE, {0, 0, 8, 8});
    a.IsTransparent = 1;
    a.BackColor = 0x123456;
    AddFile(a, "123456:1", 4);
    AddFile(a, "123456:1", 1);
    CAreaPlayer p(&a, -1, &target, context);
    target.Fill(MakeColorref(0, 0, 77));
    ASSERT_EQ(p.Draw(), 1);
    EXPECT_EQ(lastKind, 4);
    EXPECT_EQ(target.GetPixel(3, 3), MakeColorref(0, 0, 77));
    ASSERT_EQ(p.Draw(), 1);
    EXPECT_EQ(lastKind, 1);
    EXPECT_EQ(target.GetPixel(3, 3), COLORREF(0x123456));
}

TEST_F(Players, DegenerateRectanglesAndUnknownTypes)
{
    UseFakeItems();
    AddProgram();
    AreaRecord& inverted = AddArea(AREA_FILE, {20, 20, 10, 30});
    AddFile(inverted, "ff:5");
    AreaRecord& flat = AddArea(AREA_CLOCK, {0, 0, 10, 0});
    AreaRecord& unknown = AddArea(0, {0, 0, 8, 8});
    for (AreaRecord* a : {&inverted, &flat, &unknown}) {
        CAreaPlayer p(a, -1, &target, context);
        EXPECT_EQ(p.Draw(), 0);
        p.Restart();
        EXPECT_EQ(p.Draw(), 0);
    }
    // A program of such areas ends at once.
    EXPECT_EQ(Frames(), 0);
}

// Areas past the largest drawable size (the largest screen the cards can drive), each size
// limit on its own: no picture is made for them and they end their cycle at once, while a small
// area of the same program plays. Run in a bounded address space (less than the pictures of the
// largest such area would take).
TEST_F(Players, AreasPastTheLimitAreNotDrawn)
{
    UseFakeItems();
    AddProgram();
    const Rect oversized[] = {{0, 0, 20000, 20000}, {-4, 0, 16381, 4}, {0, 0, 4, 16385}, {0, 0, 8193, 8192}};
    for (int type : {AREA_FILE, AREA_MULTI_TEXT})
        for (const Rect& r : oversized) {
            AreaRecord& a = AddArea(type, r);
            if (type == AREA_FILE)
                AddFile(a, "ff:5");
            else
                AddRichText(a, "page");
        }
    AreaRecord& small = AddArea(AREA_FILE, {0, 0, 8, 8});
    AddFile(small, "ff0000:3");
    EXPECT_TRUE(test::HoldsWithin(1ULL << 30, [&] {
        bool ok = true;
        for (AreaRecord* a : list.back().Areas) {
            if (a == &small)
                continue;
            CAreaPlayer p(a, -1, &target, context);
            ok = ok && p.AreaDC.IsNull() && p.ScratchDC.IsNull() && p.TextDC.IsNull() && p.Draw() == 0;
        }
        ok = ok && opened.empty();
        const int frames = Frames();
        ok = ok && frames == 3 && opened == std::vector<std::string>{"ff0000:3"};
        if (!ok)
            std::fprintf(stderr, "frames %d, items opened %zu\n", frames, opened.size());
        return ok;
    }));
}

// Programs on a 256 x 256 screen, played as Send records them (offline) and as Play shows them
// (live). Eight areas of 8192 x 8192, each within the size of one area, are together eight times
// what the areas of one program may take: only the first is drawn and opens its item, and the
// child's peak grows by the pictures of that one area (512 MB), where drawing them all would
// take 4 GB and the child's address space leaves room for several more. One such area on its own
// plays, and so does every area of an ordinary program.
TEST_F(Players, AreasPastTheProgramTotalAreNotDrawn)
{
    constexpr std::int64_t kPicturesPerPixel = 8; // the area's picture and its scratch picture
    constexpr std::int64_t kSlack = 128LL << 20;
    const Rect full{0, 0, 8192, 8192};
    struct Case {
        const char* name;
        std::vector<Rect> rects;
        std::vector<bool> drawn;
        std::vector<int> modes; // offline 1, live 0
    };
    const Case cases[] = {
        {"eight at the size limit",
         std::vector<Rect>(8, full),
         {true, false, false, false, false, false, false, false},
         {1, 0}},
        {"one at the size limit", {full}, {true}, {1}},
        {"an ordinary program",
         {{0, 0, 256, 256}, {0, 0, 256, 64}, {0, 192, 256, 256}, {16, 16, 144, 144}, {128, 128, 256, 256}},
         {true, true, true, true, true},
         {1, 0}},
    };
    screen.Width = screen.Height = 256;
    ASSERT_TRUE(target.Create(256, 256));
    UseFakeItems();
    for (const Case& c : cases) {
        for (const int offline : c.modes) {
            SCOPED_TRACE(std::string(c.name) + (offline ? ", offline" : ", live"));
            list.clear();
            areas.clear();
            AddProgram();
            for (size_t i = 0; i < c.rects.size(); ++i)
                AddFile(AddArea(AREA_FILE, c.rects[i]), QStringLiteral("%1:2").arg(i + 1));
            context.Timing.Offline = offline;
            EXPECT_TRUE(test::HoldsWithin(3ULL << 30, [&] {
                opened.clear();
                const std::int64_t before = test::PeakResidentBytes();
                CProgramSequencer seq;
                seq.Start(context, &target, &list);
                bool ok = seq.NextFrame() == 1 && seq.CurrentPage();
                const std::vector<std::string> firstOpened = opened;
                std::int64_t drawnPixels = 0;
                for (size_t i = 0; ok && i < c.drawn.size(); ++i) {
                    const CAreaPlayer& p = *seq.CurrentPage()->Player(int(i));
                    ok = p.AreaDC.IsNull() != c.drawn[i];
                    drawnPixels += p.AreaDC.IsNull() ? 0 : std::int64_t(p.Width) * p.Height;
                }
                int frames = 1;
                while (frames < 10 && seq.NextFrame())
                    ++frames;
                std::vector<std::string> played;
                for (size_t i = 0; i < c.drawn.size(); ++i)
                    if (c.drawn[i])
                        played.push_back(std::to_string(i + 1) + ":2");
                // A sanitizer's shadow memory grows with what is touched: there the peak says nothing.
                const std::int64_t grown = test::PeakResidentBytes() - before;
                ok = ok && frames == 2 && firstOpened == played && drawnPixels <= kMaxProgramAreaPixels &&
                    (test::kSanitized || grown <= drawnPixels * kPicturesPerPixel + kSlack);
                if (!ok)
                    std::fprintf(stderr, "frames %d, items opened %zu, pixels drawn %lld, peak grown by %lld MB\n",
                                 frames, firstOpened.size(), static_cast<long long>(drawnPixels),
                                 static_cast<long long>(grown >> 20));
                return ok;
            }));
        }
    }
}

// The decoded media of all areas come from one budget of the program. One large video or GIF
// in many small areas plays where it fits, the areas past the budget go on without it and the
// file is named once, and the peak stays within the budget: an 8K video with 16 references,
// whose pictures the decoder holds at their own size, a 4K AV1, whose decoder makes its pictures
// itself, and a GIF of four 4096 x 4096 frames, whose frames and canvas are. Ordinary media in as
// many areas play in every one of them, and 8K AV1 and VP9 play.
TEST_F(Players, ManyAreasShareOneMediaBudget)
{
    using namespace vx::testclips;
    const std::string folder = dir.path().toStdString();
    const std::string video8k = folder + "/8k-16refs.h264", video1080 = folder + "/1080p-16refs.h264",
                      video8k4 = folder + "/8k-4refs.h264", bigGif = folder + "/4096.gif",
                      smallGif = folder + "/small.gif";
    ASSERT_TRUE(WriteClaimedH264(video8k, {64, 64, 8192, 4320, AV_PIX_FMT_YUV420P, 16, 24}));
    ASSERT_TRUE(WriteClaimedH264(video1080, {1920, 1080, 0, 0, AV_PIX_FMT_YUV420P, 16, 24}));
    ASSERT_TRUE(WriteClaimedH264(video8k4, {64, 64, 8192, 4320, AV_PIX_FMT_YUV420P, 4, 24}));
    std::vector<GifFrame> big, small;
    for (int i = 0; i < 4; ++i)
        big.push_back(SolidGifFrame(0, 0, 4096, 4096, i, 500));
    for (int i = 0; i < 10; ++i)
        small.push_back(SolidGifFrame(0, 0, 200, 100, i % 4));
    ASSERT_TRUE(WriteGif(bigGif, 4096, 4096, {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF}, big));
    ASSERT_TRUE(WriteGif(smallGif, 200, 100, {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF}, small));
    // AV1 is decoded by a library that makes its pictures itself; VP9 by FFmpeg's own decoder.
    const std::string av1k4 = folder + "/4k.mkv", av1k8 = folder + "/8k.mkv", av1hd = folder + "/1080p.mkv",
                      vp9k8 = folder + "/8k.webm";
    ASSERT_TRUE(WriteBarClip(av1k4, "libsvtav1", "matroska", 4096, 2160));
    // Videos that all play are left out under a sanitizer (below).
    if (!test::kSanitized) {
        ASSERT_TRUE(WriteBarClip(av1k8, "libsvtav1", "matroska", 7680, 4320, 10));
        ASSERT_TRUE(WriteBarClip(av1hd, "libsvtav1", "matroska", 1920, 1080));
        ASSERT_TRUE(WriteBarClip(vp9k8, "libvpx-vp9", "webm", 7680, 4320, 10));
    }
    const struct {
        const std::string& path;
        int kind;
        int areas;
        bool allPlay;
        int offline; // 1 offline, 0 live
    } cases[] = {
        {video8k, MEDIA_VIDEO, 8, false, 1},  {video8k, MEDIA_VIDEO, 8, false, 0},  {bigGif, MEDIA_GIF, 16, false, 1},
        {video1080, MEDIA_VIDEO, 8, true, 1}, {video1080, MEDIA_VIDEO, 8, true, 0}, {video8k4, MEDIA_VIDEO, 2, true, 1},
        {smallGif, MEDIA_GIF, 8, true, 1},    {av1k4, MEDIA_VIDEO, 16, false, 1},   {av1k4, MEDIA_VIDEO, 16, false, 0},
        {av1k4, MEDIA_VIDEO, 2, true, 1},     {av1k4, MEDIA_VIDEO, 2, true, 0},     {av1k8, MEDIA_VIDEO, 1, true, 1},
        {vp9k8, MEDIA_VIDEO, 1, true, 1},     {av1hd, MEDIA_VIDEO, 8, true, 1},     {av1hd, MEDIA_VIDEO, 8, true, 0},
    };
    constexpr std::size_t kSlack = 384ULL << 20;
    for (const auto& c : cases) {
        // A sanitizer build checks the refusals only: live videos play on the clock, which its
        // slower opening runs past, and the large videos that fit say nothing more there.
        if (test::kSanitized && (!c.offline || (c.allPlay && c.kind == MEDIA_VIDEO)))
            continue;
        SCOPED_TRACE(c.path + (c.offline ? ", offline" : ", live"));
        context.Timing.Offline = c.offline;
        list.clear();
        areas.clear();
        AddProgram();
        for (int i = 0; i < c.areas; ++i)
            AddFile(AddArea(AREA_FILE, {i % 2 * 32, 0, i % 2 * 32 + 32, 32}), QString::fromStdString(c.path), c.kind);
        EXPECT_TRUE(test::PeakWithin(12ULL << 30, std::size_t(CMediaBudget::kProgramBytes) + kSlack, 120, [&] {
            ResetMediaOverBudget();
            CProgramSequencer seq;
            seq.Start(context, &target, &list);
            // Every area opens its item in the first frame; the frames after it let the videos
            // decode on (live, at the clock's pace, so a slow machine may see them end).
            const auto playing = [&] {
                int n = 0;
                for (int i = 0; i < c.areas; ++i)
                    n += seq.CurrentPage()->Player(i)->CurrentMedia() ? 1 : 0;
                return n;
            };
            bool ok = seq.NextFrame() == 1 && seq.CurrentPage();
            const int opened = ok ? playing() : 0;
            for (int frame = 1; ok && frame < 8; ++frame)
                if (seq.NextFrame() != 1) {
                    ok = !c.offline;
                    break;
                }
            ok = ok && (!c.offline || playing() == opened);
            const QStringList named = TakeMediaOverBudget();
            const QStringList expected = c.allPlay ? QStringList() : QStringList{QString::fromStdString(c.path)};
            ok = ok && named == expected && (c.allPlay ? opened == c.areas : opened >= 1 && opened < c.areas);
            if (!ok)
                std::fprintf(stderr, "%d of %d areas opened, %lld files named\n", opened, c.areas,
                             static_cast<long long>(named.size()));
            return ok;
        }));
    }
}

// Eight areas of one 8K video with 16 references: the first plays, the others find no room in
// the media budget. In the first frame each refused area opens the file once; an area refused
// for room then waits for its next pass, so the 29 frames after it open the file no more (each
// open is a whole stream analysis on the thread that draws the frame). Offline, and live on a
// clock that stands still (the wait is counted on it; the video that plays does not end).
TEST_F(Players, AreasRefusedForRoomWaitForTheirNextPass)
{
    const std::string video = dir.path().toStdString() + "/8k-16refs.h264";
    ASSERT_TRUE(testclips::WriteClaimedH264(video, {64, 64, 8192, 4320, AV_PIX_FMT_YUV420P, 16, 24}));
    constexpr int kAreas = 8, kFrames = 30;
    AddProgram();
    for (int i = 0; i < kAreas; ++i)
        AddFile(AddArea(AREA_FILE, {i % 2 * 32, 0, i % 2 * 32 + 32, 32}), QString::fromStdString(video), MEDIA_VIDEO);
    testclips::FakeClock clock;
    for (const int offline : {1, 0}) {
        SCOPED_TRACE(offline ? "offline" : "live");
        context.Timing.Offline = offline;
        EXPECT_TRUE(test::HoldsWithin(12ULL << 30, [&] {
            FileOpens opens(video);
            // What the video costs in opens where it plays: the area alone.
            {
                CAreaPlayer alone(list[0].Areas[0], -1, &target, context);
                if (!opens.Watching() || alone.Draw() != 1)
                    return false;
            }
            const int perPlay = opens.Take();
            CPagePlayer page(list[0], &target, context);
            bool ok = page.RenderFrame() == 1;
            const int first = opens.Take();
            int playing = 0;
            for (int i = 0; i < kAreas; ++i)
                playing += page.Player(i)->CurrentMedia() ? 1 : 0;
            int frames = 1;
            while (ok && frames < kFrames && page.RenderFrame())
                ++frames;
            const int later = opens.Take();
            ok = ok && frames == kFrames && playing >= 1 && playing < kAreas && page.Player(0)->CurrentMedia() &&
                first == playing * perPlay + kAreas - playing && later == 0;
            if (!ok)
                std::fprintf(stderr, "%d frames, %d areas play; the file opened %d times in the first, %d after it\n",
                             frames, playing, first, later);
            return ok;
        }));
    }
}

// Ordinary media refused for room while the test holds the whole budget. An area of a page and
// a video shows its page pass after pass: the first pass tries the video, the second passes it
// over unopened (the room is the same), and once the room is given back the next pass shows
// it. An area of that video alone shows nothing and waits kAreaRetryMs (offline, as many frames)
// before it tries again, and then shows it. Offline, and live on a clock moved a frame at a time.
TEST_F(Players, ItemsRefusedForRoomAreTriedAtTheNextPass)
{
    const QString clip = dir.path() + "/clip.h264", lone = dir.path() + "/lone.h264";
    ASSERT_TRUE(testclips::WriteClaimedH264(clip.toStdString(), {64, 64, 0, 0, AV_PIX_FMT_YUV420P, 1, 24}));
    ASSERT_TRUE(QFile::copy(clip, lone));
    WritePages("page", 32, 32, MakeColorref(200, 0, 200));
    // The clip's flat pictures are green; the page is magenta, the program's background black.
    const auto showsClip = [&](int x) {
        const COLORREF c = target.GetPixel(x, 16);
        return ColorrefG(c) > ColorrefR(c) + 50;
    };
    const int fps = context.Timing.Fps;
    const int retryFrame = 1 + int(kAreaRetryMs) * fps / 1000;
    testclips::FakeClock clock;
    for (const int offline : {1, 0}) {
        SCOPED_TRACE(offline ? "offline" : "live");
        context.Timing.Offline = offline;
        list.clear();
        areas.clear();
        AddProgram(0, 1, 1000);
        AreaRecord& mixed = AddArea(AREA_FILE, {0, 0, 32, 32});
        AddFile(mixed, "", MEDIA_TEXT).Guid = QString("page");
        AddFile(mixed, clip, MEDIA_VIDEO);
        AddFile(AddArea(AREA_FILE, {32, 0, 64, 32}), lone, MEDIA_VIDEO);
        for (AreaRecord* a : list[0].Areas)
            for (FileItem& it : *a->FileItems()) {
                it.InStyle = 0;
                it.DelayTime = 3;
            }
        FileOpens pageOpens((dir.path() + "/page.pak").toStdString()), clipOpens(clip.toStdString()),
            loneOpens(lone.toStdString());
        ASSERT_TRUE(pageOpens.Watching() && clipOpens.Watching() && loneOpens.Watching());
        CMediaBytes hold;
        ASSERT_TRUE(hold.Take(CMediaBudget::Program().Bytes() - CMediaBudget::Program().Held()));
        CPagePlayer page(list[0], &target, context);
        int frame = 0, pagePasses = 0;
        bool clipShown = false;
        const auto render = [&] {
            if (frame++ > 0 && !offline)
                clock.Advance(1000 / fps);
            const bool drawn = page.RenderFrame() == 1;
            pagePasses += pageOpens.Take();
            clipShown = clipShown || showsClip(16);
            return drawn;
        };
        while (pagePasses < 3 && frame < retryFrame - 1)
            ASSERT_TRUE(render());
        EXPECT_EQ(pagePasses, 3);
        EXPECT_FALSE(clipShown);
        EXPECT_EQ(clipOpens.Take(), 1);
        EXPECT_TRUE(page.Player(1)->Waiting());

        hold.Clear();
        while (frame < retryFrame - 1)
            ASSERT_TRUE(render());
        EXPECT_TRUE(clipShown);
        EXPECT_EQ(loneOpens.Take(), 1);
        EXPECT_FALSE(showsClip(48));
        ASSERT_TRUE(render());
        EXPECT_TRUE(showsClip(48));
        EXPECT_GE(loneOpens.Take(), 1);
        EXPECT_FALSE(page.Player(1)->Waiting());
    }
}

TEST_F(Players, ScrollingItemsOfAnArea)
{
    AddProgram();
    AreaRecord& a = AddArea(AREA_SINGLE_LINE_TEXT, {0, 0, 16, 8});
    SingleLineTextItem& it = AddScrolling(a, "strip", 2, 0.0f);
    it.RotateValue = 2;
    it.StopType = 1;
    it.PlayCount = 1;
    CPakWriter wr;
    ASSERT_TRUE(wr.Open(dir.path() + "/strip.pak", 16, 8, 0, 2, 4));
    ASSERT_TRUE(wr.WritePage(Surface(4, 8)));
    ASSERT_TRUE(wr.Commit(1));
    CAreaPlayer p(&a, -1, &target, context);
    ASSERT_EQ(p.Draw(), 1);
    EXPECT_EQ(a.SingleLineItems()->at(0).StepPixel, 0.5f);
    ASSERT_NE(p.Scroll, nullptr);
    EXPECT_EQ(p.Scroll->Direction, 0);
    // One pass of 4 + 16 pixels at half a pixel per frame.
    int n = 1;
    while (n < 1000 && p.Draw())
        ++n;
    EXPECT_EQ(n, 40);

    // The direction table, on a square area whose one-page strip reads in every direction.
    AreaRecord& square = AddArea(AREA_SINGLE_LINE_TEXT, {0, 0, 8, 8});
    AddScrolling(square, "square", 1, 1.0f);
    ASSERT_TRUE(wr.Open(dir.path() + "/square.pak", 8, 8, 0, 1, 8));
    ASSERT_TRUE(wr.WritePage(Surface(8, 8)));
    ASSERT_TRUE(wr.Commit(1));
    struct Dir {
        int isLeftMove, rotate, direction;
    } dirs[] = {{1, 0, 0}, {1, 1, 2}, {1, 2, 1}, {1, 3, 3}, {2, 0, 1}, {2, 1, 3}, {2, 3, 2}, {1, 9, 0}};
    for (const Dir& d : dirs) {
        square.SingleLineItems()->at(0).IsLeftMove = d.isLeftMove;
        square.SingleLineItems()->at(0).RotateValue = d.rotate;
        CAreaPlayer q(&square, -1, &target, context);
        ASSERT_EQ(q.Draw(), 1);
        ASSERT_NE(q.Scroll, nullptr);
        EXPECT_EQ(q.Scroll->Direction, d.direction) << d.isLeftMove << " " << d.rotate;
    }
}

TEST_F(Players, ClockAndTimerAreas)
{
    int clockRestarts = 0, timerRestarts = 0;
    context.MakeClock = [&](const AreaRecord& a, int, int, const PlayTiming&) {
        return std::make_unique<FakeFace>(a.BackColor, &clockRestarts);
    };
    context.MakeCountdown = [&](const AreaRecord& a, int, int, const PlayTiming&) {
        return std::make_unique<FakeFace>(a.BackColor, &timerRestarts, 7);
    };
    AddProgram(MakeColorref(0, 0, 90));
    AreaRecord& clock = AddArea(AREA_CLOCK, {0, 0, 8, 8});
    clock.BackColor = MakeColorref(10, 20, 30);
    AreaRecord& timer = AddArea(AREA_TIME, {8, 0, 16, 8});
    timer.BackColor = MakeColorref(40, 50, 60);
    timer.IsTransparent = 1;
    CPagePlayer page(list[0], &target, context);
    // At 10 fps a clock cycle is 5 s (50 frames); a timer's cycle ends when its face says so,
    // here at its 7th drawing (the redraw after a restart being its first).
    for (int f = 1; f <= 50; ++f) {
        ASSERT_EQ(page.RenderFrame(), 1) << f;
        EXPECT_EQ(target.GetPixel(0, 0), clock.BackColor);
        EXPECT_EQ(target.GetPixel(1, 1), kInk);
        EXPECT_EQ(target.GetPixel(8, 0), MakeColorref(0, 0, 90)); // keyed out
        EXPECT_EQ(target.GetPixel(9, 1), kInk);
    }
    EXPECT_EQ(timerRestarts, 8); // after frames 7, 13, 19, 25, 31, 37, 43 and 49
    EXPECT_EQ(page.RenderFrame(), 0);
    EXPECT_EQ(clockRestarts, 0);

    // The static preview never ends a clock's or a timer's cycle.
    for (AreaRecord* a : {&clock, &timer}) {
        CAreaPlayer preview(a, -2, &target, context);
        for (int f = 0; f < 200; ++f)
            ASSERT_EQ(preview.Draw(), 1) << a->Type;
    }
}

TEST_F(Players, PauseArithmeticOnAFakeClock)
{
    testclips::FakeClock clock;
    context.Timing.Offline = 0;
    std::vector<std::string> log;
    UseFakeItems(&log);
    AddProgram(0, 1, 10);
    AreaRecord& a = AddArea(AREA_FILE, {0, 0, 8, 8});
    AddFile(a, "ff:1000000");
    CPagePlayer page(list[0], &target, context);
    ASSERT_EQ(page.RenderFrame(), 1);
    clock.Advance(3000);
    page.Pause();
    clock.Advance(2000);
    page.Pause(); // a second pause deducts nothing more
    EXPECT_EQ(page.RemainingMs(), 7000);
    EXPECT_EQ(log, (std::vector<std::string>{"pause"}));
    clock.Advance(100000);
    page.Resume();
    page.Resume();
    EXPECT_EQ(log, (std::vector<std::string>{"pause", "resume"}));
    clock.Advance(6999);
    EXPECT_EQ(page.RenderFrame(), 1);
    clock.Advance(1);
    EXPECT_EQ(page.RenderFrame(), 0);

    // Paused after the duration has run out: nothing left, never less than nothing.
    CPagePlayer late(list[0], &target, context);
    clock.Advance(15000);
    late.Pause();
    EXPECT_EQ(late.RemainingMs(), 0);
    late.Resume();
    EXPECT_EQ(late.RenderFrame(), 0);

    // The tick count wrapping around does not end the program early.
    clock.Advance(0xFFFFFF00LL - clock.Now());
    CPagePlayer wrapping(list[0], &target, context);
    clock.Advance(0x200);
    EXPECT_EQ(wrapping.RenderFrame(), 1);
}

TEST_F(Players, BackgroundMusic)
{
    testclips::FakeClock clock;
    context.Timing.Offline = 0;
    std::vector<std::string> played;
    std::deque<int> events;
    context.MakeMusic = [&] { return std::make_unique<FakeMusic>(&played, &events); };
    UseFakeItems();
    ProgramRecord& p = AddProgram(0, 1, 100000);
    p.Musics = {u"bad.mp3", u"good.mp3"};
    AddFile(AddArea(AREA_FILE, {0, 0, 8, 8}), "ff:100000000");
    CPagePlayer page(list[0], &target, context);
    page.RenderFrame();
    EXPECT_EQ(played, (std::vector<std::string>{"bad.mp3"}));
    page.RenderFrame();
    EXPECT_EQ(played, (std::vector<std::string>{"bad.mp3", "good.mp3"}));
    page.RenderFrame();
    EXPECT_EQ(played.size(), 2u);
    events = {kMusicComplete};
    page.RenderFrame(); // complete: the list starts over
    page.RenderFrame();
    EXPECT_EQ(played.back(), "bad.mp3");
    page.RenderFrame();
    EXPECT_EQ(played.back(), "good.mp3");
    // An aborted file ends too; with it a whole round has gone by without a file completing,
    // so the list waits before it is tried again.
    events = {kMusicErrorAbort};
    page.RenderFrame();
    page.RenderFrame();
    EXPECT_EQ(played.size(), 4u);
    clock.Advance(kMusicRetryMs);
    page.RenderFrame();
    EXPECT_EQ(played.back(), "bad.mp3");

    // A list that always fails waits between rounds.
    p.Musics = {u"bad1", u"bad2"};
    played.clear();
    CPagePlayer failing(list[0], &target, context);
    for (int f = 0; f < 100; ++f)
        failing.RenderFrame();
    EXPECT_EQ(played, (std::vector<std::string>{"bad1", "bad2"}));
    clock.Advance(kMusicRetryMs);
    failing.RenderFrame();
    EXPECT_EQ(played.size(), 3u);

    // Offline there is no music at all.
    context.Timing.Offline = 1;
    played.clear();
    CPagePlayer offline(list[0], &target, context);
    offline.RenderFrame();
    EXPECT_TRUE(played.empty());
}

// The program's music from a video file plays its sound alone: its pictures take nothing from
// the media budget of the areas, and it ends when its sound has played. A video without sound is
// no music.
TEST_F(Players, MusicFromAVideoFilePlaysItsSoundAlone)
{
    using namespace vx::testclips;
    const std::string song = dir.path().toStdString() + "/song.avi", silent = dir.path().toStdString() + "/silent.avi";
    ClipSpec clip;
    clip.frames = 50; // 2 s
    ASSERT_TRUE(WriteClip(silent, clip));
    clip.audioRate = 8000;
    ASSERT_TRUE(WriteClip(song, clip));
    ASSERT_EQ(CMediaBudget::Program().Held(), 0);

    FakeClock clock;
    const std::unique_ptr<IMusic> music = context.MakeMusic();
    ASSERT_TRUE(music->Play(QString::fromStdString(song)));
    EXPECT_EQ(CMediaBudget::Program().Held(), 0);
    clock.Advance(1900);
    const std::int64_t reads = clock.Reads();
    ASSERT_TRUE(Eventually([&] { return clock.Reads() > reads + 2; })); // the sound goes on
    EXPECT_EQ(CMediaBudget::Program().Held(), 0);
    EXPECT_EQ(music->NextEvent(), 0);
    clock.Advance(200);
    EXPECT_TRUE(Eventually([&] { return music->NextEvent() == kMusicComplete; }));

    EXPECT_FALSE(context.MakeMusic()->Play(QString::fromStdString(silent)));
}

TEST_F(Players, OfflineRendersAreIdentical)
{
    AddProgram(MakeColorref(9, 9, 9), 1, 4);
    AreaRecord& text = AddArea(AREA_SINGLE_LINE_TEXT, {0, 0, 32, 16}, 1);
    SingleLineTextItem& it = AddScrolling(text, "s", 1, 1.5f);
    it.StopType = 0;
    it.LeftMoveTime = 100;
    CPakWriter wr;
    ASSERT_TRUE(wr.Open(dir.path() + "/s.pak", 32, 16, 0, 1, 20));
    Surface strip(32, 16);
    for (int x = 0; x < 32; ++x)
        strip.FillRect({x, 0, x + 1, 16}, MakeColorref(x * 8, 255 - x, 3));
    ASSERT_TRUE(wr.WritePage(strip));
    ASSERT_TRUE(wr.WritePage(strip, 0, 0, 20, 16));
    ASSERT_TRUE(wr.Commit(2));
    AreaRecord& pages = AddArea(AREA_MULTI_TEXT, {32, 0, 64, 16}, 2);
    pages.AlphaValue = 40;
    pages.IsTransparent = 1;
    AddRichText(pages, "p", 5);
    WritePages("p", 32, 16, 0, 3);
    AreaRecord& mirror = AddArea(AREA_MIRROR, {0, 16, 32, 32}, 3);
    mirror.Mirror()->MirrorAreaNo = 1;
    mirror.BorderWidth = 5;
    mirror.BorderColor = 0x00FF00;

    auto render = [&] {
        QCryptographicHash hash(QCryptographicHash::Sha256);
        CProgramSequencer seq;
        seq.Start(context, &target, &list);
        int n = 0;
        while (seq.NextFrame()) {
            ++n;
            for (int y = 0; y < target.Height(); ++y)
                hash.addData(QByteArrayView(reinterpret_cast<const char*>(target.Row(y)), 64 * 4));
        }
        EXPECT_EQ(n, 40);
        return hash.result();
    };
    const QByteArray first = render();
    target.Fill(0x445566);
    EXPECT_EQ(render(), first);
}

TEST_F(Players, RenderedTextKeyedOverAGradientBackground)
{
    // A line rendered by the text renderer onto the key colour 0x010101, played in an area with
    // a gradient background: the letters in their colour, the gradient everywhere else.
    vx::test::EnsureGuiApp();
    ProgramFolder folder(dir.path() + "/");
    ASSERT_TRUE(folder.EnsureFolders());
    context.CachePath = [folder](const QString& guid) { return folder.PakPath(guid); };
    const QString guid = "0A1B2C3D-0000-4000-8000-00000000CAFE";
    QFile text(folder.ContentPath(guid, "txt"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write(Utf16TextFileBytes("HELLO"));
    text.close();
    TextLineStyle style;
    style.FontName = "DejaVu Sans";
    style.FontSize = 14;
    style.FontColor = 0x00FFFF;
    style.BackColor = kKey;
    ASSERT_GT(RenderTextLineToPak(folder, 24, style, guid, 96, 0, 0, 0), 0);

    AddProgram(MakeColorref(0, 0, 40));
    AreaRecord& a = AddArea(AREA_SINGLE_LINE_TEXT, {0, 4, 96, 28});
    a.BackMode = 1;
    a.BackColor = MakeColorref(200, 0, 0);
    a.BackColor2 = MakeColorref(0, 0, 200);
    SingleLineTextItem it;
    it.Guid = guid;
    it.IsLeftMove = 0;
    it.InStyle = 0;
    it.FontColor = style.FontColor;
    a.SingleLineItems()->push_back(it);
    screen.Width = 96;
    screen.Height = 32;
    Surface frame(96, 32);
    CPagePlayer page(list[0], &frame, context);
    ASSERT_EQ(page.RenderFrame(), 1);

    CBackgroundAnimation gradient;
    ASSERT_TRUE(gradient.Init(1, a.BackColor, 10, 1, a.BackColor2, 24, 96));
    Surface expected(96, 24);
    gradient.DrawFrame(24, expected, 0, 0, 96);
    int letters = 0, ground = 0, other = 0;
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 96; ++x) {
            const COLORREF c = frame.GetPixel(x, y + 4);
            letters += c == style.FontColor;
            ground += c == expected.GetPixel(x, y);
            other += c != style.FontColor && c != expected.GetPixel(x, y);
        }
    EXPECT_GT(letters, 30);
    EXPECT_GT(ground, 96 * 24 / 2);
    EXPECT_EQ(other, 0);
    EXPECT_EQ(frame.GetPixel(50, 1), MakeColorref(0, 0, 40));
}

TEST_F(Players, BorderFollowsTheArea)
{
    UseFakeItems();
    AddProgram();
    AreaRecord& a = AddArea(AREA_FILE, {4, 4, 20, 20});
    AddFile(a, "202020:100");
    a.BorderWidth = 1; // a 1-pixel solid frame on the area's outermost pixels
    a.BorderColor = 0x00FF00;
    CPagePlayer page(list[0], &target, context);
    ASSERT_EQ(page.RenderFrame(), 1);
    EXPECT_EQ(target.GetPixel(4, 10), 0x00FF00u);
    EXPECT_EQ(target.GetPixel(19, 10), 0x00FF00u);
    EXPECT_EQ(target.GetPixel(10, 10), 0x202020u);
    a.Left += 20;
    a.Right += 20;
    ASSERT_EQ(page.RenderFrame(), 1);
    EXPECT_EQ(target.GetPixel(24, 10), 0x00FF00u);
    EXPECT_EQ(target.GetPixel(39, 10), 0x00FF00u);
    EXPECT_EQ(target.GetPixel(4, 10), 0u);
}
TEST_F(Players, LivePlayersOfTheOutputWindow)
{
    testclips::FakeClock clock;
    AddProgram(MakeColorref(0, 80, 0), 1, 2);
    AreaRecord& a = AddArea(AREA_CLOCK, {0, 0, 8, 8});
    a.BackColor = MakeColorref(9, 9, 9);
    g_playList = list;
    OutputPlayers players;
    RecordingRenderer renderer;
    BindLivePlayers(players, renderer);
    std::unique_ptr<IOutputSequencer> seq = players.startSequencer(target);
    ASSERT_EQ(seq->NextFrame(), 1);
    EXPECT_EQ(target.GetPixel(30, 20), MakeColorref(0, 80, 0));
    // Paused time does not count: 2 s of play around a long pause.
    clock.Advance(1500);
    seq->Pause();
    clock.Advance(60000);
    seq->Resume();
    clock.Advance(499);
    EXPECT_EQ(seq->NextFrame(), 1);
    clock.Advance(1);
    EXPECT_EQ(seq->NextFrame(), 0);

    std::unique_ptr<IOutputAreaPlayer> preview = players.makeAreaPlayer(a, -2, target);
    target.Fill(0);
    EXPECT_EQ(preview->Draw(), 1);
    EXPECT_NE(target.GetPixel(4, 4), 0u);

    // Between passes the plain-text items of the file areas are rendered again, and only they.
    AreaRecord& files = AddArea(AREA_FILE, {8, 0, 40, 16});
    AddFile(files, "a.png", 4);
    AddFile(files, "", 5).Guid = QString("plain");
    g_playList = list;
    players.renderFileAreaTextItems();
    EXPECT_EQ(renderer.textFiles, (std::vector<QString>{"plain"}));
}

TEST_F(Players, ColourStylesKeepMovingDuringAPageStay)
{
    // A page shown for a long stay is drawn once by its cache; the colour style must still move
    // on every frame, whichever area holds the text. Style 32 at 10 fps switches between the
    // first two colours on every frame; style 27 moves from the first colour to the second.
    constexpr COLORREF c1 = MakeColorref(200, 0, 0), c2 = MakeColorref(0, 0, 200);
    auto style = [&](auto& it, int colorStyle) {
        it.Guid = QString("styled");
        it.InStyle = 0;
        it.DelayTime = 100;
        it.ColorStyle = colorStyle;
        it.Color1 = c1;
        it.Color2 = c2;
    };
    struct Case {
        const char* what;
        int areaType;
        int colorStyle;
    } cases[] = {
        {"text line", AREA_SINGLE_LINE_TEXT, 32},
        {"rich text", AREA_MULTI_TEXT, 32},
        {"text file", AREA_FILE, 32},
        {"text file, smooth change", AREA_FILE, 27},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AreaRecord area = test::MakeArea(c.areaType, {0, 0, 32, 16});
        if (c.areaType == AREA_SINGLE_LINE_TEXT) {
            SingleLineTextItem it;
            style(it, c.colorStyle);
            it.IsLeftMove = 0; // pages
            it.FontColor = kInk;
            area.SingleLineItems()->push_back(it);
        } else if (c.areaType == AREA_MULTI_TEXT) {
            MultiTextItem it; // rich text is rendered in white
            style(it, c.colorStyle);
            area.MultiTextItems()->push_back(it);
        } else {
            FileItem it;
            style(it, c.colorStyle);
            it.FileType = 5;
            it.FontColor = kInk;
            area.FileItems()->push_back(it);
        }
        if (c.areaType == AREA_MULTI_TEXT) {
            // Letters of rich text pages are white.
            CPakWriter wr;
            ASSERT_TRUE(wr.Open(dir.path() + "/styled.pak", 32, 16, 0, 0));
            Surface s(32, 16);
            s.Fill(MakeColorref(0, 30, 0));
            s.FillRect({2, 2, 6, 6}, 0xFFFFFF);
            ASSERT_TRUE(wr.WritePage(s));
            ASSERT_TRUE(wr.Commit(1));
        } else {
            WritePages("styled", 32, 16, MakeColorref(0, 30, 0));
        }
        CAreaPlayer player(&area, -1, &target, context);
        std::vector<COLORREF> letters;
        for (int f = 0; f < 6; ++f) {
            ASSERT_EQ(player.Draw(), 1);
            letters.push_back(target.GetPixel(3, 3));
            EXPECT_EQ(target.GetPixel(20, 10), MakeColorref(0, 30, 0)) << "frame " << f;
        }
        if (c.colorStyle == 32) {
            for (int f = 0; f < 6; ++f)
                EXPECT_EQ(letters[size_t(f)], f % 2 == 0 ? c1 : c2) << "frame " << f;
        } else {
            for (int f = 1; f < 6; ++f)
                EXPECT_NE(letters[size_t(f)], letters[size_t(f - 1)]) << "frame " << f;
        }
    }
}
