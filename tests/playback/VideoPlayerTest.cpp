// Video playback over clips made here whose frames show their own index: offline frame choice,
// ranges, odd sizes, the duration probe, live play on a clock the test moves, and broken files.
#include "playback/content/VideoPlayer.h"
#include "tests/support/FakeClock.h"
#include "tests/support/media/MediaClips.h"
#include "tests/support/Sanitizers.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include <unistd.h>

using namespace vx;
using namespace vx::testclips;

namespace {

// How far this process has read into the file: the largest position of its descriptors open on
// it, as the kernel shows them (0 when none is open).
std::int64_t ReadPosition(const std::string& path)
{
    namespace fs = std::filesystem;
    std::int64_t furthest = 0;
    std::error_code ec;
    const fs::path file = fs::weakly_canonical(path, ec);
    for (const fs::directory_entry& fd : fs::directory_iterator("/proc/self/fd", ec)) {
        if (fs::read_symlink(fd.path(), ec) != file)
            continue;
        std::ifstream info("/proc/self/fdinfo/" + fd.path().filename().string());
        std::string key;
        std::int64_t pos = 0;
        if (info >> key >> pos && key == "pos:")
            furthest = std::max(furthest, pos);
    }
    return furthest;
}

class VideoPlayerTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        m_dir = new QTemporaryDir;
        auto clip = [](const char* name, int fps, int frames) {
            ClipSpec s;
            s.fps = fps;
            s.frames = frames;
            ASSERT_TRUE(WriteClip(Path(name), s)) << name;
        };
        clip("c25.avi", 25, 75);
        clip("c30.avi", 30, 90);
        clip("c15.avi", 15, 45);
        clip("short.avi", 25, 25);
        ClipSpec mkv;
        mkv.frames = 75;
        mkv.container = "matroska";
        ASSERT_TRUE(WriteClip(Path("c25.mkv"), mkv));
        ClipSpec sound;
        sound.frames = 50;
        sound.audioRate = 8000;
        ASSERT_TRUE(WriteClip(Path("sound.avi"), sound));
        ClipSpec probe;
        probe.width = probe.height = 16;
        probe.fps = 50;
        probe.frames = 617; // 12.34 s
        probe.paint = [](Yuv& p, int) { p.Fill(0, 0, p.width, p.height, 128, 128, 128); };
        ASSERT_TRUE(WriteClip(Path("probe.avi"), probe));
        ASSERT_TRUE(WriteSound(Path("probe.wav"), 12340));
    }
    static void TearDownTestSuite() { delete m_dir; }
    static std::string Path(const char* name) { return QDir(m_dir->path()).filePath(name).toStdString(); }
    static QString QPath(const char* name) { return QString::fromStdString(Path(name)); }

    static std::unique_ptr<CVideoPlayer> Build(const char* name, int grabber, int fps, int w, int h,
                                               int* code = nullptr)
    {
        auto p = std::make_unique<CVideoPlayer>();
        p->GrabberMode = grabber;
        p->FrameRate = fps;
        EXPECT_TRUE(p->CreateGraph());
        const int r = p->BuildGraph(QPath(name), w, h);
        if (code)
            *code = r;
        else
            EXPECT_EQ(r, 0) << name;
        return p;
    }

    // Plays a clip offline as a media item does and returns the index each frame shows.
    static std::vector<int> GrabAll(const char* name, int fps, int delayTenths, int startTenths, int w = 100,
                                    int h = 20)
    {
        auto p = Build(name, 1, fps, w, h);
        p->SetRange(std::int64_t(startTenths) * 1000000, std::int64_t(delayTenths + startTenths) * 1000000);
        p->Run();
        Surface s(w, h);
        s.Fill(0x808080); // reads as no index until a picture is drawn
        std::vector<int> shown;
        while (!p->IsFinished() && shown.size() < 5000) {
            p->GrabFrame(s, w, h);
            shown.push_back(ReadIndex(s));
        }
        return shown;
    }

    static QTemporaryDir* m_dir;
};

QTemporaryDir* VideoPlayerTest::m_dir = nullptr;

// Output frame k shows the first source frame whose time is at or after the frame's time.
int Expected(int k, int outFps, int srcFps, int startMs, int srcFrames)
{
    const std::int64_t t = startMs + std::int64_t(k) * 1000 / outFps;
    const std::int64_t j = (t * srcFps + 999) / 1000;
    return int(std::min<std::int64_t>(j, srcFrames - 1));
}

} // namespace

TEST_F(VideoPlayerTest, OfflineFramesFollowTheOutputRate)
{
    struct Case {
        const char* clip;
        int srcFps, srcFrames, delay, start;
    } cases[] = {
        {"c25.avi", 25, 75, 20, 0},                                // one to one
        {"c30.avi", 30, 90, 20, 0},                                // some source frames skipped
        {"c15.avi", 15, 45, 20, 0},                                // pictures repeat
        {"c25.avi", 25, 75, 10, 13},                               // from 1.3 s on, past a key frame
        {"c30.avi", 30, 90, 6, 25},  {"short.avi", 25, 25, 20, 0}, // shorter than its stay: the last picture repeats
        {"c25.avi", 25, 75, 20, 40},                               // starts beyond the end
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.clip << " delay " << c.delay << " start " << c.start);
        const std::vector<int> shown = GrabAll(c.clip, 25, c.delay, c.start);
        ASSERT_EQ(shown.size(), size_t(c.delay * 25 / 10));
        if (c.start * 100 >= c.srcFrames * 1000 / c.srcFps) {
            EXPECT_EQ(shown[0], -1); // nothing to show: the target stays as it was
            continue;
        }
        for (size_t k = 1; k <= shown.size(); ++k)
            ASSERT_EQ(shown[k - 1], Expected(int(k), 25, c.srcFps, c.start * 100, c.srcFrames)) << "frame " << k;
    }
}

TEST_F(VideoPlayerTest, OfflineRangeAndEndFrame)
{
    // 10 s at 25 fps: 250 frames, the 251st request finds the range over.
    auto p = Build("c25.avi", 1, 25, 16, 16);
    EXPECT_EQ(p->SetRange(0, 100 * 1000000LL), 1);
    EXPECT_EQ(p->EndFrame, 250);
    EXPECT_EQ(p->FrameNumber, 1);
    // A grab before Run (an entry transition's first picture) is frame 1 and counts.
    Surface s(16, 16);
    p->GrabFrame(s, 16, 16);
    EXPECT_EQ(p->FrameNumber, 2);
    p->Run();
    p->Run(); // running again (after the entry transition) skips nothing
    int grabbed = 1;
    while (!p->IsFinished()) {
        p->GrabFrame(s, 16, 16);
        ++grabbed;
    }
    EXPECT_EQ(grabbed, 250);
    EXPECT_TRUE(p->IsFinished());
}

TEST_F(VideoPlayerTest, OddSizesConvertWithTheDecodersPlanes)
{
    ClipSpec odd;
    odd.width = 33;
    odd.height = 17;
    odd.frames = 5;
    odd.codec = "ffv1";
    odd.container = "matroska";
    odd.paint = [](Yuv& p, int) {
        p.Fill(0, 0, 17, p.height, 81, 90, 240);        // red
        p.Fill(17, 0, p.width, p.height, 41, 240, 110); // blue
    };
    ASSERT_TRUE(WriteClip(Path("odd.mkv"), odd));
    for (int grabber : {0, 1}) {
        SCOPED_TRACE(grabber);
        auto p = Build("odd.mkv", grabber, 25, 33, 17);
        p->SetRange(0, 2 * 1000000LL);
        Surface s(33, 17);
        p->GrabFrame(s, 33, 17);
        for (int y = 0; y < 17; ++y)
            for (int x = 0; x < 33; ++x) {
                if (x >= 15 && x <= 18)
                    continue; // the edge between the halves
                const COLORREF c = s.GetPixel(x, y);
                const bool red = ColorrefR(c) > 180 && ColorrefB(c) < 80;
                const bool blue = ColorrefB(c) > 180 && ColorrefR(c) < 80;
                ASSERT_TRUE(x < 17 ? red : blue) << x << "," << y << " " << std::hex << c;
            }
    }
}

TEST_F(VideoPlayerTest, DurationProbeInTenths)
{
    for (const char* name : {"probe.avi", "probe.wav"}) {
        auto p = Build(name, 0, 0, 0, 0);
        EXPECT_EQ(p->GetDuration(), 123) << name;
    }
    CVideoPlayer unbuilt;
    EXPECT_EQ(unbuilt.GetDuration(), -1);
}

TEST_F(VideoPlayerTest, LivePlaysOnTheClock)
{
    FakeClock clock;
    auto p = Build("sound.avi", 0, 25, 100, 20);
    Surface s(100, 20);
    // Before the range is set and anything runs, nothing is drawn.
    s.Fill(0x123456);
    p->GrabFrame(s, 100, 20);
    EXPECT_EQ(s.GetPixel(0, 0), 0x123456u);
    // After the seek the picture at the start is ready at once (here from 0.4 s).
    p->SetRange(4 * 1000000LL, 0);
    p->GrabFrame(s, 100, 20);
    EXPECT_EQ(ReadIndex(s), 10);
    p->Run();
    clock.Advance(400);
    EXPECT_TRUE(Eventually([&] {
        p->GrabFrame(s, 100, 20);
        return ReadIndex(s) == 20;
    }));
    // Paused, the clock's time does not count; resumed, it goes on from where it stopped.
    p->PauseGraph();
    clock.Advance(5000);
    p->Run();
    clock.Advance(200);
    EXPECT_TRUE(Eventually([&] {
        p->GrabFrame(s, 100, 20);
        return ReadIndex(s) == 25;
    }));
    EXPECT_FALSE(p->IsFinished());
    // At the end of the file (2 s) the player reports completion once.
    clock.Advance(2000);
    EXPECT_TRUE(Eventually([&] { return p->IsFinished(); }));
    p->GrabFrame(s, 100, 20);
    EXPECT_EQ(ReadIndex(s), 49);
}

TEST_F(VideoPlayerTest, MusicEndsWithACompletionEvent)
{
    FakeClock clock;
    auto p = Build("probe.wav", 0, 0, 32, 32);
    p->Run();
    EXPECT_EQ(p->NextEvent(), -1);
    clock.Advance(12000);
    EXPECT_EQ(p->NextEvent(), -1);
    clock.Advance(400);
    EXPECT_TRUE(Eventually([&] { return p->NextEvent() == EC_COMPLETE; }));
    EXPECT_EQ(p->NextEvent(), -1);
}

TEST_F(VideoPlayerTest, BrokenFilesFailClearly)
{
    const std::vector<char> clip = ReadFile(Path("c25.avi"));
    WriteFile(Path("junk.avi"), std::vector<char>(4096, 'q'));
    WriteFile(Path("empty.avi"), {});
    WriteFile(Path("head.avi"), std::vector<char>(clip.begin(), clip.begin() + 300));
    struct Case {
        const char* name;
        int grabber, code;
    } cases[] = {
        {"missing.avi", 0, -4}, {"missing.avi", 1, -8}, {"junk.avi", 0, -4}, {"junk.avi", 1, -8},  {"empty.avi", 0, -4},
        {"empty.avi", 1, -8},   {"head.avi", 0, -4},    {"head.avi", 1, -8}, {"probe.wav", 1, -9}, // no pictures
    };
    for (const Case& c : cases) {
        int code = 0;
        auto p = Build(c.name, c.grabber, 25, 16, 16, &code);
        EXPECT_EQ(code, c.code) << c.name << " " << c.grabber;
        EXPECT_EQ(p->LastError, c.code);
        Surface s(16, 16);
        p->GrabFrame(s, 16, 16); // harmless on a player that did not build
    }
    CVideoPlayer noGraph;
    EXPECT_EQ(noGraph.BuildGraph(QPath("c25.avi"), 16, 16), -3);
    CVideoPlayer noRate;
    noRate.GrabberMode = 1;
    noRate.CreateGraph();
    EXPECT_EQ(noRate.BuildGraph(QPath("c25.avi"), 16, 16), -5);
    // Pictures are made at the area's size only up to the largest drawable area.
    CVideoPlayer huge;
    huge.GrabberMode = 1;
    huge.FrameRate = 25;
    huge.CreateGraph();
    EXPECT_EQ(huge.BuildGraph(QPath("c25.avi"), 20000, 20000), -11);
    auto live = Build("c25.avi", 0, 25, 16, 16);
    live->SetRange(0, 0); // the first picture is ready
    Surface untouched(4, 4);
    untouched.Fill(0x123456);
    EXPECT_EQ(live->GrabFrame(untouched, 20000, 20000), 0);
    EXPECT_EQ(untouched.GetPixel(0, 0), COLORREF(0x123456));
}

TEST_F(VideoPlayerTest, TruncatedAndDamagedClipsPlayWhatTheyHold)
{
    const std::vector<char> clip = ReadFile(Path("c25.mkv"));
    WriteFile(Path("half.mkv"), std::vector<char>(clip.begin(), clip.begin() + clip.size() / 2));
    std::vector<char> holed = clip;
    std::fill(holed.begin() + std::ptrdiff_t(holed.size() * 2 / 5),
              holed.begin() + std::ptrdiff_t(holed.size() * 3 / 5), char(0xA5));
    WriteFile(Path("holed.mkv"), holed);
    for (const char* name : {"half.mkv", "holed.mkv"}) {
        SCOPED_TRACE(name);
        // Offline: every frame of the stay is delivered, from the first picture on; once the
        // file gives out its last picture repeats.
        const std::vector<int> shown = GrabAll(name, 25, 40, 0);
        ASSERT_EQ(shown.size(), 100u);
        EXPECT_EQ(shown[0], 1);
        EXPECT_GT(shown.back(), 5);
        EXPECT_EQ(shown.back(), shown[90]);
        // Live: the item ends instead of waiting for ever.
        FakeClock clock;
        auto p = Build(name, 0, 25, 16, 16);
        p->SetRange(0, 0);
        p->Run();
        clock.Advance(10000);
        EXPECT_TRUE(Eventually([&] { return p->IsFinished(); }));
    }
}

// A clip followed by gigabytes of nothing (a sparse file): after the last picture the decoder
// thread searches the rest of the file for the next packet, a read that goes on for many
// seconds. Stop does not wait for it: it interrupts the reads and returns at once.
TEST_F(VideoPlayerTest, StopDuringALongReadReturnsPromptly)
{
    ClipSpec spec;
    spec.codec = "mpeg1video";
    spec.container = "mpeg";
    spec.frames = 10;
    const std::string path = Path("tail.mpg");
    ASSERT_TRUE(WriteClip(path, spec));
    ASSERT_EQ(truncate(path.c_str(), off_t(64) << 30), 0);
    FakeClock clock;
    auto p = Build("tail.mpg", 0, 25, 100, 20);
    p->SetRange(0, 0);
    p->Run();
    clock.Advance(2000);
    // Well into the search: the pictures are shown (the decoder keeps the last ones until the
    // end), the end is not reached.
    Surface s(100, 20);
    EXPECT_TRUE(Eventually([&] {
        p->GrabFrame(s, 100, 20);
        return ReadIndex(s) >= 5;
    }));
    // Deep in the search: the decoder has read far past the clip into the empty tail.
    EXPECT_TRUE(Eventually([&] { return ReadPosition(path) >= std::int64_t(16) << 20; }));
    EXPECT_FALSE(p->IsFinished());
    QElapsedTimer stop;
    stop.start();
    p->StopGraph();
    EXPECT_LT(stop.elapsed(), test::kAtOnceMs);
    stop.restart();
    p->ReleaseGraph();
    EXPECT_LT(stop.elapsed(), test::kAtOnceMs);
}
