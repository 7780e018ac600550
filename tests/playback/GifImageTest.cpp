// Animated GIFs: offline frame choice by the GIF's own delays, the frame table, long stays,
// drawing over a fill colour or tiled, and live play on a clock the test moves.
#include "playback/content/GifImage.h"
#include "playback/decor/BackgroundAnimation.h"
#include "tests/support/FakeClock.h"
#include "tests/support/media/MediaClips.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>

using namespace vx;
using namespace vx::testclips;

namespace {

// Palette: 0 red, 1 green, 2 blue, 3 white, 4 black.
const std::vector<std::uint32_t> kPalette{0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF, 0x000000};
const COLORREF kGifColors[] = {0x0000FF, 0x00FF00, 0xFF0000, 0xFFFFFF};

class GifImageTest : public testing::Test {
protected:
    QTemporaryDir dir;
    QString Write(const char* name, int w, int h, const std::vector<GifFrame>& frames)
    {
        const std::string path = QDir(dir.path()).filePath(name).toStdString();
        EXPECT_TRUE(WriteGif(path, w, h, kPalette, frames));
        return QString::fromStdString(path);
    }
    // Frames of one colour each (0, 1, 2, ...) with the given delays.
    QString Solid(const std::vector<int>& delays)
    {
        std::vector<GifFrame> frames;
        for (size_t i = 0; i < delays.size(); ++i)
            frames.push_back(SolidGifFrame(0, 0, 4, 4, int(i % 4), delays[i]));
        return Write("solid.gif", 4, 4, frames);
    }
    // Loads frames of the given delays at size x size and starts them offline.
    void StartOffline(CGifImage& g, Surface& work, const std::vector<int>& delays, int size, int stayTenths, int fps)
    {
        ASSERT_TRUE(g.Load(Solid(delays), &work, size, size, 0, 0));
        g.SetStay(stayTenths, 1, fps);
        g.Start();
    }
    static int ColourIndex(COLORREF c)
    {
        for (int i = 0; i < 4; ++i)
            if (c == kGifColors[i])
                return i;
        return -1;
    }
};

} // namespace

TEST_F(GifImageTest, OfflineFollowsTheGifsDelaysAtTheFrameRate)
{
    // 30 fps, a stay of 1 s, frames of 100 ms: the first frame shows for 2 output frames (33
    // and 66 ms), every later one for 3, and the stay ends after 30 output frames.
    Surface work(8, 8), target(8, 8);
    CGifImage g;
    StartOffline(g, work, {10, 10, 10, 10}, 8, 10, 30);
    std::vector<int> shown;
    while (!g.IsFinished()) {
        g.DrawFrame(8, 8, target, 0, 0);
        shown.push_back(ColourIndex(target.GetPixel(3, 3)));
    }
    const std::vector<int> expected{0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3, 0, 0, 0, 1,
                                    1, 1, 2, 2, 2, 3, 3, 3, 0, 0, 0, 1, 1, 1, 2};
    EXPECT_EQ(shown, expected);
}

TEST_F(GifImageTest, FrameTableReadsZeroDelaysAsATenth)
{
    Surface work(4, 4);
    CGifImage g;
    StartOffline(g, work, {0, 5, 20}, 4, 10, 25);
    EXPECT_EQ(g.FrameTotal, 3);
    EXPECT_EQ(g.FrameEnds, (std::vector<std::int64_t>{100, 150, 350}));
}

TEST_F(GifImageTest, LongStaysKeepChoosingTheRightFrame)
{
    // 300 s at 25 fps: 7500 frames; frame 7499 is at 299 960 ms, 360 ms into a 400 ms loop.
    // (300 000 x 7499 does not fit in 32 bits.)
    Surface work(4, 4), target(4, 4);
    CGifImage g;
    StartOffline(g, work, {10, 10, 10, 10}, 4, 3000, 25);
    EXPECT_EQ(g.StayFrames, 7500);
    g.FrameCount = 7498;
    ASSERT_FALSE(g.IsFinished());
    g.DrawFrame(4, 4, target, 0, 0);
    EXPECT_EQ(ColourIndex(target.GetPixel(0, 0)), 3);
    // A stay that is 0 frames long is over at once and never divides by it.
    CGifImage none;
    StartOffline(none, work, {10, 10}, 4, 0, 25);
    none.DrawFrame(4, 4, target, 0, 0);
    EXPECT_TRUE(none.IsFinished());
}

TEST_F(GifImageTest, StretchedOverTheFillColourOrTiled)
{
    // 4 x 2: the left half blue, the right half transparent (index 4).
    GifFrame f = SolidGifFrame(0, 0, 4, 2, 2, 10, 0, 4);
    for (int y = 0; y < 2; ++y)
        f.pixels[size_t(y * 4 + 2)] = f.pixels[size_t(y * 4 + 3)] = 4;
    const QString path = Write("half.gif", 4, 2, {f});
    Surface dc(8, 4);
    dc.Fill(0x00FF00);
    CGifImage stretched;
    ASSERT_TRUE(stretched.Load(path, &dc, 8, 4, 0, 0x123456));
    EXPECT_EQ(dc.GetPixel(3, 3), 0xFF0000u);
    EXPECT_EQ(dc.GetPixel(4, 0), 0x123456u); // transparent: the fill colour shows
    // Tiled at its own size from the top left, partial tiles at the edges; transparent pixels
    // leave what was there.
    Surface tiles(7, 3);
    tiles.Fill(0x00FF00);
    CGifImage tiled;
    ASSERT_TRUE(tiled.Load(path, &tiles, 7, 3, 1, 0x123456));
    std::string row;
    for (int x = 0; x < 7; ++x)
        row += tiles.GetPixel(x, 2) == 0xFF0000u ? 'B' : tiles.GetPixel(x, 2) == 0x00FF00u ? '.' : '?';
    EXPECT_EQ(row, "BB..BB.");
    // Drawn elsewhere in a larger picture.
    Surface big(12, 6);
    tiled.DrawFrame(3, 7, big, 5, 3);
    EXPECT_EQ(big.GetPixel(5, 3), 0xFF0000u);
    EXPECT_EQ(big.GetPixel(4, 3), 0u);
}

TEST_F(GifImageTest, LivePlaysPausesAndResumes)
{
    FakeClock clock;
    Surface work(4, 4), target(4, 4);
    CGifImage g;
    ASSERT_TRUE(g.Load(Solid({10, 20, 0}), &work, 4, 4, 0, 0));
    g.SetStay(10, 0, 25);
    g.Start();
    ASSERT_TRUE(Eventually([&] { return g.ShownFrame() == 0; }));
    clock.Advance(100);
    ASSERT_TRUE(Eventually([&] { return g.ShownFrame() == 1; }));
    clock.Advance(200);
    ASSERT_TRUE(Eventually([&] { return g.ShownFrame() == 2; }));
    g.DrawFrame(4, 4, target, 0, 0);
    EXPECT_EQ(ColourIndex(target.GetPixel(1, 1)), 2);
    // 300 ms of the 1000 ms stay have passed; paused, no time counts.
    g.Pause();
    clock.Advance(60000);
    // The paused thread reads the clock once a turn; four reads later it has seen the time
    // and neither ended nor moved on.
    const std::int64_t pausedReads = clock.Reads();
    ASSERT_TRUE(Eventually([&] { return g.IsFinished() || g.ShownFrame() != 2 || clock.Reads() >= pausedReads + 4; }));
    EXPECT_FALSE(g.IsFinished());
    EXPECT_EQ(g.ShownFrame(), 2);
    g.Resume();
    // The zero delay of frame 2 plays as 100 ms.
    clock.Advance(100);
    ASSERT_TRUE(Eventually([&] { return g.ShownFrame() == 0; }));
    clock.Advance(599);
    // The thread reads the clock twice a turn and, had the stay ended, stops reading within
    // three: four reads later it has seen the time and not ended.
    const std::int64_t reads = clock.Reads();
    ASSERT_TRUE(Eventually([&] { return g.IsFinished() || clock.Reads() >= reads + 4; }));
    EXPECT_FALSE(g.IsFinished());
    clock.Advance(1);
    EXPECT_TRUE(Eventually([&] { return g.IsFinished(); }));
    // Starting again plays again; the old thread has ended first.
    g.Start();
    EXPECT_FALSE(g.IsFinished());
}

TEST_F(GifImageTest, BrokenFilesDoNotLoad)
{
    Surface work(4, 4);
    const QString path = Solid({10, 10});
    std::vector<char> bytes = ReadFile(path.toStdString());
    CGifImage g;
    WriteFile(path.toStdString(), std::vector<char>(bytes.begin(), bytes.begin() + 20));
    EXPECT_FALSE(g.Load(path, &work, 4, 4, 0, 0));
    WriteFile(path.toStdString(), std::vector<char>(200, 'G'));
    EXPECT_FALSE(g.Load(path, &work, 4, 4, 0, 0));
    EXPECT_FALSE(g.Load(path + ".missing", &work, 4, 4, 0, 0));
}

TEST_F(GifImageTest, AreaBackgroundsPlayThroughTheGifPlayer)
{
    // Background 1 of the program folder, tiled over the area, offline at 25 fps.
    setenv("VEXALO_HOME", QFile::encodeName(dir.path()).constData(), 1);
    ASSERT_TRUE(QDir(dir.path()).mkpath("Data/background"));
    const QString gif = Write("bg.gif", 2, 1, {SolidGifFrame(0, 0, 2, 1, 2, 4), SolidGifFrame(0, 0, 2, 1, 1, 4)});
    ASSERT_TRUE(QFile::copy(gif, QDir(dir.path()).filePath("Data/background/1")));
    CBackgroundAnimation bg;
    ASSERT_TRUE(bg.Init(10, 0, 25, 1, 0, 3, 5));
    Surface target(10, 6);
    std::vector<int> shown;
    for (int i = 0; i < 4; ++i) {
        ASSERT_EQ(bg.DrawFrame(3, target, 2, 1, 5), 1);
        shown.push_back(ColourIndex(target.GetPixel(6, 3)));
    }
    // Frames of 40 ms at 25 fps: output frame n shows the GIF at n x 40 ms, so frames 1, 0, 1, 0.
    EXPECT_EQ(shown, (std::vector<int>{1, 2, 1, 2}));
    unsetenv("VEXALO_HOME");
}
