// The two sender threads against the recording device: frame numbers and the show flag, the
// stored bytes against the renders, the percent and remaining-time reports, and every way a
// send ends (done, no device, rejected, cancelled, time-outs, failed recording, abort).
#include "SendFakes.h"

#include "playback/output/OutputFrame.h"
#include "playback/send/OfflinePlayer.h"
#include "playback/send/ProgramSendRuntime.h"
#include "playback/send/RecordAndSendThread.h"
#include "playback/send/RecordFile.h"
#include "playback/send/SendRecordedFileThread.h"
#include "playback/send/SendState.h"
#include "program/EditGlobals.h"

#include "hardware/OutputWindowMessages.h"
#include "platform/win/MessageWait.h"
#include "platform/win/MessageWindow.h"
#include "tests/support/QtApp.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>

namespace vx {
namespace {

using test::SendCall;

// Draws frame k as a fill with a colour of its own; `frames` frames in all.
class CountingPlayer : public IOfflinePlayer {
public:
    CountingPlayer(Surface& target, int frames, std::function<void(int)> onFrame)
        : m_target(target), m_frames(frames), m_onFrame(std::move(onFrame))
    {}
    int NextFrame() override
    {
        if (m_drawn == m_frames)
            return 0;
        ++m_drawn;
        m_target.Fill(ColourOf(m_drawn));
        m_target.SetPixel(0, 0, 0x0000FF); // top-left red: the row order shows
        if (m_onFrame)
            m_onFrame(m_drawn);
        return 1;
    }
    static COLORREF ColourOf(int k) { return COLORREF(0x102030 * k) & 0xFFFFFF; }

private:
    Surface& m_target;
    int m_frames;
    int m_drawn = 0;
    std::function<void(int)> m_onFrame;
};

class RecordAndSendTest : public test::SendTest {
protected:
    RecordAndSendThread::Hooks Hooks(int frames, std::function<void(int)> onFrame = {})
    {
        RecordAndSendThread::Hooks h;
        h.makePlayer = [=](Surface& target) -> std::unique_ptr<IOfflinePlayer> {
            return std::make_unique<CountingPlayer>(target, frames, onFrame);
        };
        h.publish = [this](const Surface& s, bool preview) {
            std::vector<uint8_t> bytes;
            PictureToFrameBuffer(s.Image(), s.Width(), s.Height(), bytes);
            published.push_back(bytes);
            previews += preview;
        };
        h.finished = [this] { ++finished; };
        return h;
    }
    std::vector<std::vector<uint8_t>> published;
    int previews = 0;
    int finished = 0;
};

TEST_F(RecordAndSendTest, ThreeFramesStoredWithTheShowFlagOnlyOnTheLast)
{
    g_sendCounters.TotalFrames = 3;
    g_sendSpeed = 1;
    RecordAndSendThread t(Env(), Hooks(3));
    t.Start(5, 3);
    t.Join();
    const auto frames = device.Calls("SendBmp");
    ASSERT_EQ(frames.size(), 3u);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(frames[k].frameNo, k + 1);
        EXPECT_EQ(frames[k].show, k == 2 ? 1 : 0);
        EXPECT_EQ(frames[k].ack, 1);
        EXPECT_EQ(frames[k].gap, 2);
        EXPECT_EQ(frames[k].tail, 20);
        EXPECT_EQ(frames[k].width, 5);
        EXPECT_EQ(frames[k].height, 3);
        EXPECT_EQ(frames[k].tile, 16 + 256 * 8);
        EXPECT_EQ(frames[k].cellCount, 2);
        EXPECT_TRUE(frames[k].mutexHeld);
        // What was stored is what was rendered and shown.
        EXPECT_EQ(frames[k].pixels, published[k]);
    }
    // 24-bit rows of 8 pixels, bottom row first: the red top-left pixel is in the last row.
    ASSERT_EQ(frames[0].pixels.size(), 8u * 3 * 3);
    EXPECT_EQ(frames[0].pixels[2 * 24 + 2], 0xFF);
    EXPECT_EQ(frames[0].pixels[2 * 24 + 0], 0x00);
    EXPECT_EQ(frames[0].pixels[5 * 3], 0x00); // padding stays 0
    EXPECT_EQ(previews, 3);
    std::vector<int> codes;
    std::vector<int> percents;
    for (const auto& p : posts.All()) {
        if (p.code == kSendPercent)
            percents.push_back(p.value);
        else if (p.code != kSendRemaining)
            codes.push_back(p.code);
    }
    EXPECT_EQ(percents, (std::vector<int>{33, 66}));
    EXPECT_EQ(codes, std::vector<int>{kSendDone});
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(g_sendCounters.SentFrames.load(), 3);
}

TEST_F(RecordAndSendTest, ControllerTypesChooseTheExport)
{
    g_controllerType = 3;
    RecordAndSendThread(Env(), Hooks(1)).Run(4, 4);
    ASSERT_EQ(device.Calls("SendBmp2").size(), 1u);
    EXPECT_EQ(device.Calls("SendBmp2")[0].type, 3);
    // Any other type: the frame counts as not accepted.
    g_controllerType = 0;
    RecordAndSendThread(Env(), Hooks(1)).Run(4, 4);
    EXPECT_EQ(posts.Codes(), (std::vector<int>{kSendDone, kSendFailed}));
}

TEST_F(RecordAndSendTest, AnEmptyListStoresOneBlackFrame)
{
    RecordAndSendThread(Env(), Hooks(0)).Run(4, 2);
    const auto frames = device.Calls("SendBmp");
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].frameNo, 1);
    EXPECT_EQ(frames[0].show, 1);
    EXPECT_EQ(frames[0].pixels, std::vector<uint8_t>(4 * 2 * 3, 0));
    EXPECT_EQ(posts.Codes(), std::vector<int>{kSendDone});
}

TEST_F(RecordAndSendTest, EndingsOfASend)
{
    // Rejected second frame: failed, nothing after it.
    device.results["SendBmp"] = {true, false};
    RecordAndSendThread(Env(), Hooks(5)).Run(4, 2);
    EXPECT_EQ(device.Calls("SendBmp").size(), 2u);
    EXPECT_EQ(posts.Codes(), std::vector<int>{kSendFailed});

    // Stopped after the first frame: cancelled.
    device.calls.clear();
    test::PostLog stopped;
    SenderEnv env = Env();
    env.post = [&](int c, int v) { stopped.Add(c, v); };
    RecordAndSendThread(env,
                        Hooks(5,
                              [](int k) {
                                  if (k == 2)
                                      g_sending = 0;
                              }))
        .Run(4, 2);
    EXPECT_EQ(device.Calls("SendBmp").size(), 1u);
    EXPECT_EQ(stopped.Codes(), std::vector<int>{kSendCancelled});

    // The link gone before a frame: no device.
    g_sending = 1;
    g_deviceHandle = nullptr;
    test::PostLog noLink;
    env.post = [&](int c, int v) { noLink.Add(c, v); };
    RecordAndSendThread(env, Hooks(3)).Run(4, 2);
    EXPECT_EQ(noLink.Codes(), std::vector<int>{kSendNoDevice});
}

TEST_F(RecordAndSendTest, RemainingTimeAtMostOnceASecond)
{
    g_sendCounters.TotalFrames = 10;
    // Each frame takes 400 ms of the fake clock.
    RecordAndSendThread(Env(), Hooks(10, [this](int) { clock.now += 400; })).Run(4, 2);
    std::vector<int> remaining;
    for (const auto& p : posts.All())
        if (p.code == kSendRemaining)
            remaining.push_back(p.value);
    // Reports after frames 2 (1200 ms), 5 and 7 (each 1200 ms after the one before).
    ASSERT_EQ(remaining.size(), 3u);
    EXPECT_EQ(remaining[0], 1200 * 8 / (2 * 1000));
    EXPECT_EQ(remaining[1], 1200 * 5 / (3 * 1000));
}

class FileSenderTest : public test::SendTest {
protected:
    static constexpr int kW = 6, kH = 2;
    static constexpr std::size_t kBytes = 8 * 2 * 3;
    void SetUp() override
    {
        SendTest::SetUp();
        path = dir.filePath("Temp.pgm");
    }
    void Record(int frames)
    {
        if (!writer.IsOpen()) {
            ASSERT_TRUE(writer.Create(path));
        }
        for (int i = 0; i < frames; ++i) {
            std::vector<uint8_t> f(kBytes, uint8_t(g_sendCounters.RecordedFrames.load() + 1));
            ASSERT_TRUE(writer.Append(f.data(), f.size()));
            g_sendCounters.RecordedFrames.fetch_add(1);
        }
    }
    // Waits (on the real clock) until the thread has sent `n` frames or ended.
    void WaitForSent(SendRecordedFileThread& t, int n)
    {
        for (int i = 0; i < 5000 && int(device.Calls("SendBmp").size()) < n; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        (void)t;
    }
    QTemporaryDir dir;
    QString path;
    RecordFileWriter writer;
};

TEST_F(FileSenderTest, HoldsTheNewestFrameBackWhileRecording)
{
    Record(5);
    SenderEnv env = Env();
    env.sleepMs = [](int) { std::this_thread::sleep_for(std::chrono::milliseconds(1)); };
    SendRecordedFileThread t(env);
    t.Start(path, kW, kH, 1000);
    WaitForSent(t, 4);
    EXPECT_EQ(device.Calls("SendBmp").size(), 4u);
    Record(2);
    g_sendCounters.RecordingDone = 1;
    t.Join();
    const auto frames = device.Calls("SendBmp");
    ASSERT_EQ(frames.size(), 7u);
    for (int n = 1; n <= 7; ++n) {
        EXPECT_EQ(frames[n - 1].frameNo, n);
        EXPECT_EQ(frames[n - 1].show, n == 7 ? 1 : 0);
        EXPECT_EQ(frames[n - 1].pixels, std::vector<uint8_t>(kBytes, uint8_t(n)));
    }
    EXPECT_EQ(posts.Codes().back(), kSendDone);
}

TEST_F(FileSenderTest, TheFrameLimitEndsTheSendAsDone)
{
    Record(10);
    g_sendCounters.RecordingDone = 1;
    SendRecordedFileThread(Env()).Run(path, kW, kH, 4);
    const auto frames = device.Calls("SendBmp");
    ASSERT_EQ(frames.size(), 4u);
    EXPECT_EQ(frames[3].show, 1);
    EXPECT_EQ(posts.Codes(), std::vector<int>{kSendDone});
}

TEST_F(FileSenderTest, FailuresAreNeverDone)
{
    // A recording that ended with no frame: done at once, nothing sent.
    Record(0);
    g_sendCounters.RecordingDone = 1;
    SendRecordedFileThread(Env()).Run(path, kW, kH, 100);
    EXPECT_EQ(posts.Codes(), std::vector<int>{kSendDone});

    struct Case {
        const char* what;
        std::function<void()> arrange;
        QString file;
    } cases[] = {
        {"failed recording",
         [] {
             g_sendCounters.RecordingDone = 1;
             g_sendCounters.RecordingFailed = 1;
         },
         path},
        {"no file within the wait", [] {}, dir.filePath("missing.pgm")},
        {"recording stalls", [] {}, path},
        {"short file",
         [] {
             g_sendCounters.RecordedFrames = 9;
             g_sendCounters.RecordingDone = 1;
         },
         path},
    };
    for (const auto& c : cases) {
        test::PostLog log;
        SenderEnv env = Env();
        env.post = [&](int code, int v) { log.Add(code, v); };
        g_sendCounters.RecordingDone = 0;
        g_sendCounters.RecordingFailed = 0;
        g_sendCounters.RecordedFrames = 1;
        c.arrange();
        SendRecordedFileThread(env).Run(c.file, kW, kH, 100);
        EXPECT_EQ(log.Codes(), std::vector<int>{kSendFailed}) << c.what;
    }
}

TEST_F(FileSenderTest, StopAndAbort)
{
    // g_sending 0 while waiting for frames: cancelled.
    Record(1);
    SenderEnv real = Env();
    real.sleepMs = [](int) { std::this_thread::sleep_for(std::chrono::milliseconds(1)); };
    SendRecordedFileThread t(real);
    t.Start(path, kW, kH, 100);
    g_sending = 0;
    for (int i = 0; i < 5000 && posts.Codes().empty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(posts.Codes(), std::vector<int>{kSendCancelled});
    t.Abort();

    // Aborted by the output window while waiting: ends without a report, the mutex free.
    g_sending = 1;
    test::PostLog log;
    SenderEnv env = Env();
    std::atomic<int> naps{0};
    env.sleepMs = [&](int) {
        ++naps;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    };
    env.post = [&](int code, int v) { log.Add(code, v); };
    SendRecordedFileThread waiting(env);
    waiting.Start(path, kW, kH, 100);
    for (int i = 0; i < 5000 && naps < 2; ++i) // waiting for frames: it naps between looks
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_GE(naps.load(), 2);
    waiting.Abort();
    EXPECT_TRUE(log.Codes().empty());
    EXPECT_FALSE(test::DeviceMutexHeldByOther());
}

} // namespace
} // namespace vx

namespace vx {
namespace {

// The output window's hooks: mode 10 sends frame by frame; a recording of mode 4 is sent from
// its file by the sender the recording starts.
class RuntimeTest : public test::SendTest {
protected:
    OutputFrameAccess Access()
    {
        OutputFrameAccess a;
        a.size = [this] { return size; };
        a.frameBits = [this] { return bits.data(); };
        a.publish = [](const Surface&, bool) {};
        a.showIdle = [this] { ++idle; };
        a.makePlayer = [](Surface& s) -> std::unique_ptr<IOfflinePlayer> {
            return std::make_unique<CountingPlayer>(s, 2, nullptr);
        };
        a.fps = [] { return 30; };
        a.controllerMemory = [] { return 1; };
        return a;
    }
    QSize size{4, 2};
    std::vector<uint8_t> bits = std::vector<uint8_t>(4 * 2 * 3, 9);
    std::atomic<int> idle{0}; // raised on the sender thread
};

TEST_F(RuntimeTest, BothWaysOfProducingFrames)
{
    const QTemporaryDir home;
    setenv("VEXALO_HOME", home.path().toLocal8Bit().constData(), 1);
    SenderEnv env = Env();
    env.sleepMs = [](int) { std::this_thread::sleep_for(std::chrono::milliseconds(1)); };
    g_screenParams.setU16(vx::sp::kCardDataWidth, 64);
    g_screenParams.setU16(vx::sp::kCardDataHeight, 32);
    g_screenParams.setU8(vx::sp::kModuleWidth, 32);
    g_screenParams.setU8(vx::sp::kModuleHeight, 16);
    {
        ProgramSendRuntime runtime(env, Access());
        runtime.StartRecordAndSend();
        for (int i = 0; i < 5000 && posts.Codes().empty(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        EXPECT_EQ(posts.Codes(), std::vector<int>{kSendDone});
        for (int i = 0; i < 5000 && idle == 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        EXPECT_EQ(idle, 1);
        EXPECT_EQ(device.Calls("SendBmp").size(), 2u);

        device.calls.clear();
        runtime.StartRecording();
        for (int k = 0; k < 3; ++k) {
            runtime.AppendRecordedFrame();
            clock.now += 34;
        }
        size = QSize(8, 2); // a resized output is not recorded as frames of the old size
        runtime.AppendRecordedFrame();
        runtime.EndRecording();
        for (int i = 0; i < 5000 && posts.Codes().size() < 3; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // The recording's end and the file sender's done may come in either order.
    auto codes = posts.Codes();
    ASSERT_EQ(codes.size(), 3u);
    std::sort(codes.begin() + 1, codes.end());
    EXPECT_EQ(codes, (std::vector<int>{kSendDone, kSendDone, kSendRecordingFinished}));
    const auto frames = device.Calls("SendBmp");
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(frames[2].show, 1);
    EXPECT_EQ(frames[0].pixels, bits);
    EXPECT_TRUE(QFile::exists(home.filePath("Temp.pgm")));
}

} // namespace
} // namespace vx

namespace vx {
namespace {

TEST_F(RuntimeTest, AStoppedRecordingIsNotComplete)
{
    const QTemporaryDir home;
    setenv("VEXALO_HOME", home.path().toLocal8Bit().constData(), 1);
    SenderEnv env = Env();
    env.sleepMs = [](int) { std::this_thread::sleep_for(std::chrono::milliseconds(1)); };
    // Cards with room for far more than the frames recorded: a frame the sender sends before the
    // stop is never the last one the cards can hold.
    g_screenParams.setU8(vx::sp::kFps, 30);
    g_screenParams.setU16(vx::sp::kCardDataWidth, 64);
    g_screenParams.setU16(vx::sp::kCardDataHeight, 32);
    g_screenParams.setU8(vx::sp::kModuleWidth, 32);
    g_screenParams.setU8(vx::sp::kModuleHeight, 16);
    ASSERT_GT(RecordFrameLimit(g_screenParams, 1), 100);
    ProgramSendRuntime runtime(env, Access());
    runtime.StartRecording();
    runtime.AppendRecordedFrame();
    clock.now += 34;
    runtime.AppendRecordedFrame();
    // Stop: the dialog clears the flag, the output window's mode change ends the recording and
    // then the waiting sender.
    g_sending = 0;
    runtime.EndRecording();
    EXPECT_EQ(g_sendCounters.RecordingDone.load(), 0);
    runtime.EndRecordedFileSend();
    // The sender may have sent a frame before the stop, never the end of the program.
    for (const int code : posts.Codes())
        EXPECT_TRUE(code == kSendRecordingFinished || code == kSendCancelled || code == kSendPercent) << code;
    for (const auto& f : device.Calls("SendBmp"))
        EXPECT_EQ(f.show, 0);
}

// The sender's last word to the output window is posted: the window thread may be joining the
// sender at that moment and would never answer a blocking send.
TEST_F(RuntimeTest, TheIdleModeIsPostedNotSent)
{
    test::EnsureQtApp<QCoreApplication>();
    std::vector<WPARAM> modes;
    const HWND output = CreateMessageWindow([&](HWND, UINT m, WPARAM w, LPARAM) -> LRESULT {
        if (m == WM_SET_OUTPUT_MODE)
            modes.push_back(w);
        return 0;
    });
    g_previewWnd = output;
    OutputFrameAccess a = DefaultOutputFrameAccess(nullptr, nullptr);
    std::thread sender([&] { a.showIdle(); });
    sender.join(); // this thread dispatches nothing while it waits
    EXPECT_TRUE(modes.empty());
    PumpMessages();
    EXPECT_EQ(modes, std::vector<WPARAM>{WPARAM(OUTPUT_IDLE)});
    DestroyMessageWindow(output);
}

TEST_F(RuntimeTest, PublishedFramesReachTheOutputFrame)
{
    g_outputFrame.Width = 5;
    g_outputFrame.Height = 3;
    ASSERT_TRUE(RebuildFrameBuffers(g_outputFrame));
    int repaints = 0;
    OutputFrameAccess a = DefaultOutputFrameAccess([&] { ++repaints; }, nullptr);
    EXPECT_EQ(a.size(), QSize(5, 3));
    Surface s(5, 3);
    s.Fill(0x123456);
    s.SetPixel(4, 0, 0x0000FF);
    a.publish(s, true);
    a.publish(s, false);
    EXPECT_EQ(repaints, 1);
    std::vector<uint8_t> expected;
    PictureToFrameBuffer(s.Image(), 5, 3, expected);
    ASSERT_EQ(g_outputFrame.FrameBytes, expected.size());
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), g_outputFrame.FrameBits));
    EXPECT_EQ(g_outputFrame.MemDC.GetPixel(4, 0), COLORREF(0x0000FF));
    // A picture of another size is not published.
    Surface other(6, 3);
    other.Fill(0xFFFFFF);
    a.publish(other, false);
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), g_outputFrame.FrameBits));
}

} // namespace
} // namespace vx

namespace vx {
namespace {

TEST_F(RecordAndSendTest, OfflineSequencerOfAnEmptyPlayListStoresOneFrame)
{
    RecordAndSendThread::Hooks h;
    h.makePlayer = OfflineSequencerFactory();
    RecordAndSendThread(Env(), h).Run(8, 4);
    const auto frames = device.Calls("SendBmp");
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].show, 1);
    EXPECT_EQ(posts.Codes(), std::vector<int>{kSendDone});
}

} // namespace
} // namespace vx
