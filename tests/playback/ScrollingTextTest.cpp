// Scrolling text: every frame compared with a model of the moving tape, in all four directions,
// at fractional, whole and page-crossing speeds, with and without continuation; time and count
// limits; unreadable caches.
#include "playback/players/ScrollingText.h"
#include "playback/render/PakWriter.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>

using namespace vx;

namespace {

constexpr COLORREF kBlank = MakeColorref(0, 0, 250);  // key1 of the cache
constexpr COLORREF kGround = MakeColorref(0, 0, 251); // what the area holds before

// Tape pixel i (in entering order) at perpendicular position p.
COLORREF TapeColour(int i, int p)
{
    return MakeColorref(i % 251, i / 251, 100 + p);
}

// A text strip of `length` pixels for an area of w x h travelling in `direction`, cut into
// pages in entering order; the continuation page shows the strip's last area-length of pixels.
struct Tape {
    int w, h, direction, length;
    bool cont;

    bool Vertical() const { return direction >= 2; }
    int Along() const { return Vertical() ? h : w; }
    // Depth of (x, y) from the edge where content enters.
    int Depth(int x, int y) const
    {
        switch (direction) {
        case 0:
            return w - 1 - x;
        case 1:
            return x;
        case 2:
            return h - 1 - y;
        default:
            return y;
        }
    }
    int Across(int x, int y) const { return Vertical() ? x : y; }

    // A page whose entering-order pixels are i0 .. i0 + len - 1; the continuation page is the
    // area as it shows the strip's last area-length of pixels.
    Surface Page(int i0, int len, bool continuation) const
    {
        const int pw = Vertical() ? w : len, ph = Vertical() ? len : h;
        Surface s(pw, ph);
        for (int y = 0; y < ph; ++y)
            for (int x = 0; x < pw; ++x) {
                const int along = Vertical() ? y : x;
                // position in entering order within the page
                int q = (direction == 0 || direction == 2) ? along : len - 1 - along;
                if (continuation)
                    q = len - 1 - Depth(x, y);
                s.SetPixel(x, y, TapeColour(i0 + q, Across(x, y)));
            }
        return s;
    }

    void Write(const QString& path) const
    {
        const int L = Along();
        const int pages = (length + L - 1) / L;
        const int last = length - (pages - 1) * L;
        CPakWriter wr;
        ASSERT_TRUE(wr.Open(path, w, h, kBlank, direction == 1 ? 2 : 1, last));
        for (int k = 0; k < pages; ++k) {
            ASSERT_TRUE(wr.WritePage(Page(k * L, k == pages - 1 ? last : L, false)));
        }
        if (cont) {
            ASSERT_TRUE(wr.WritePage(Page(length - L, L, true)));
        }
        ASSERT_TRUE(wr.Commit(pages));
    }

    // What the area shows after moving t pixels.
    COLORREF Expected(int x, int y, long t) const
    {
        const long i = t - 1 - Depth(x, y);
        if (cont) {
            const long j = ((i % length) + length) % length;
            return TapeColour(int(j), Across(x, y));
        }
        if (i < 0)
            return kGround;
        const long j = i % (length + Along());
        return j < length ? TapeColour(int(j), Across(x, y)) : kBlank;
    }
};

// A scroller in time mode over a tape written to a temporary folder, its area on the ground.
struct TapeRun {
    QTemporaryDir dir;
    Surface area;
    CScrollingText s;

    TapeRun(const Tape& tape, float step)
    {
        tape.Write(dir.filePath("s.pak"));
        area.Create(tape.w, tape.h);
        area.Fill(kGround);
        EXPECT_TRUE(s.Init(&area, dir.filePath("s.pak"), tape.w, tape.h, step, 0, 0, 100, 0, 25, tape.direction));
    }
    int Step() { return s.Step(area, area.Width(), area.Height()); }
};

} // namespace

TEST(ScrollingText, FramesFollowTheTape)
{
    QTemporaryDir dir;
    struct Case {
        int direction;
        float step;
        bool cont;
    } cases[] = {
        {0, 0.5f, false}, {0, 1.0f, false}, {0, 3.0f, false}, {0, 7.0f, true},  {1, 0.5f, false}, {1, 5.0f, true},
        {2, 1.0f, false}, {2, 3.0f, true},  {3, 0.5f, false}, {3, 7.0f, false}, {3, 1.0f, true},  {1, 16.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "direction " << c.direction << " step " << c.step << " continue " << c.cont);
        const Tape tape{16, 12, c.direction, 40, c.cont};
        const QString path = dir.filePath("strip.pak");
        tape.Write(path);
        Surface area(16, 12);
        area.Fill(kGround);
        CScrollingText s;
        ASSERT_TRUE(s.Init(&area, path, 16, 12, c.step, c.cont, 0, 1000, 0, 25, c.direction));
        for (int n = 1; n <= 200; ++n) {
            ASSERT_EQ(s.Step(area, 16, 12), 1) << n;
            const long t = long(std::floor(n * double(c.step)));
            for (int y = 0; y < 12; ++y)
                for (int x = 0; x < 16; ++x)
                    ASSERT_EQ(area.GetPixel(x, y), tape.Expected(x, y, t)) << "frame " << n << " at " << x << "," << y;
        }
    }
}

TEST(ScrollingText, HalfPixelStepsMoveEverySecondFrame)
{
    TapeRun run(Tape{16, 4, 0, 40, false}, 0.5f);
    int moved = 0;
    COLORREF before = run.area.GetPixel(15, 0);
    for (int n = 1; n <= 8; ++n) {
        run.Step();
        const COLORREF now = run.area.GetPixel(15, 0);
        moved += now != before;
        before = now;
        EXPECT_EQ(now, n < 2 ? kGround : TapeColour(n / 2 - 1, 0)) << n;
    }
    EXPECT_EQ(moved, 4);
}

TEST(ScrollingText, DownwardTravelBringsALastRowInFirst)
{
    TapeRun run(Tape{8, 10, 3, 25, false}, 1.0f);
    ASSERT_EQ(run.Step(), 1);
    EXPECT_EQ(run.area.GetPixel(3, 0), run.s.PageDC.GetPixel(3, 9)); // the page's bottom row at the top
    EXPECT_EQ(run.area.GetPixel(3, 1), kGround);
}

TEST(ScrollingText, TimeAndCountLimits)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("s.pak");
    Tape{16, 4, 0, 40, false}.Write(path);
    struct Case {
        int stopType, leftMoveTime, playCount, fps;
        float step;
        int frames; // calls that return 1 before the first 0
    } cases[] = {
        {0, 50, 0, 25, 1.0f, 125},                           // 5 s at 25 fps
        {0, 0, 0, 25, 1.0f, 0},    {1, 0, 2, 25, 1.0f, 112}, // two passes of 40 + 16 pixels
        {1, 0, 1, 25, 0.5f, 112},  {1, 0, 0, 25, 1.0f, 0},   // no pass at all
        {1, 0, -3, 25, 1.0f, 0},                             // a negative count from a file ends at once too
        {1, 0, 3, 25, 7.0f, 24},                             // 168 pixels: passes end inside steps
    };
    for (const Case& c : cases) {
        Surface area(16, 4);
        CScrollingText s;
        ASSERT_TRUE(s.Init(&area, path, 16, 4, c.step, 0, c.stopType, c.leftMoveTime, c.playCount, c.fps, 0));
        int n = 0;
        while (n < 1000 && s.Step(area, 16, 4) == 1)
            ++n;
        EXPECT_EQ(n, c.frames) << c.stopType << " " << c.playCount << " " << c.step;
        EXPECT_EQ(s.Step(area, 16, 4), 0);
    }
}

TEST(ScrollingText, UnreadableCachesAndBadSteps)
{
    QTemporaryDir dir;
    Surface area(16, 4);
    CScrollingText missing;
    ASSERT_TRUE(missing.Init(&area, dir.filePath("none.pak"), 16, 4, 1.0f, 0, 0, 50, 0, 25, 0));
    EXPECT_EQ(missing.Step(area, 16, 4), 0);

    // A page cache is not a strip; a strip without its continuation page cannot start
    // continuous scrolling.
    CPakWriter wr;
    ASSERT_TRUE(wr.Open(dir.filePath("pages.pak"), 16, 4, 0, 0));
    ASSERT_TRUE(wr.WritePage(Surface(16, 4)));
    ASSERT_TRUE(wr.Commit(1));
    CScrollingText pages;
    ASSERT_TRUE(pages.Init(&area, dir.filePath("pages.pak"), 16, 4, 1.0f, 0, 0, 50, 0, 25, 0));
    EXPECT_EQ(pages.Step(area, 16, 4), 0);
    Tape{16, 4, 0, 40, false}.Write(dir.filePath("plain.pak"));
    CScrollingText noContinuation;
    ASSERT_TRUE(noContinuation.Init(&area, dir.filePath("plain.pak"), 16, 4, 1.0f, 1, 0, 50, 0, 25, 0));
    EXPECT_EQ(noContinuation.Step(area, 16, 4), 0);

    for (float bad : {-1.0f, std::nanf(""), INFINITY, 1e30f}) {
        CScrollingText s;
        EXPECT_FALSE(s.Init(&area, dir.filePath("plain.pak"), 16, 4, bad, 0, 0, 50, 0, 25, 0));
    }
    CScrollingText empty;
    EXPECT_FALSE(empty.Init(&area, dir.filePath("plain.pak"), 0, 4, 1.0f, 0, 0, 50, 0, 25, 0));
}
