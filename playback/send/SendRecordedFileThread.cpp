#include "playback/send/SendRecordedFileThread.h"

#include <vector>

namespace vx {

void SendRecordedFileThread::Start(const QString& path, int width, int height, int frameLimit)
{
    Abort();
    abort_ = false;
    thread_ = std::thread([this, path, width, height, frameLimit] { Run(path, width, height, frameLimit); });
}

void SendRecordedFileThread::Abort()
{
    abort_ = true;
    Join();
}

void SendRecordedFileThread::Join()
{
    if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id())
        thread_.join();
}

void SendRecordedFileThread::Run(const QString& path, int width, int height, int frameLimit)
{
    SendCounters& c = g_sendCounters;
    const std::size_t frameBytes = std::size_t((width + 3) / 4 * 4) * 3 * std::size_t(height);
    std::vector<std::uint8_t> buffer(frameBytes);
    int roundCounter = 0;
    RecordFileReader reader;

    // The file appears when the recording starts.
    const unsigned waitStart = env_.nowMs();
    while (!reader.Open(path)) {
        if (abort_)
            return;
        if (g_sending.load() == 0) {
            env_.post(kSendCancelled, 0);
            return;
        }
        if (c.RecordingFailed.load() || env_.nowMs() - waitStart >= kRecordFileWaitMs) {
            env_.post(kSendFailed, 0);
            return;
        }
        env_.sleepMs(1);
    }

    const SendSpeed fillers = SendSpeedFor(g_sendSpeed.load());
    c.RateFrames = 0;
    c.RateTime = env_.nowMs();
    c.SentFrames = 0;

    // Sends frame n; false when the thread has to end (its report posted).
    auto sendFrame = [&](int n, bool last) {
        if (!reader.ReadFrame(n, buffer.data(), frameBytes)) {
            env_.post(kSendFailed, 0);
            return false;
        }
        const FrameResult r =
            SendOneStoredFrame(env_, n, last, buffer.data(), width, height, -1, fillers, &roundCounter);
        if (r != FrameResult::Accepted) {
            env_.post(r == FrameResult::NoDevice ? kSendNoDevice : kSendFailed, 0);
            return false;
        }
        return true;
    };
    // After frame n went out: false when the thread has to end (its report posted).
    auto afterFrame = [&](int n, bool last, bool reportTime) {
        c.SentFrames = n;
        if (reportTime)
            ReportRemainingTime(env_, c);
        if (last) {
            env_.post(kSendDone, 0);
            return false;
        }
        env_.post(kSendPercent, SendPercent(n, c.TotalFrames.load()));
        if (g_sending.load() == 0) {
            reader.Close();
            env_.post(kSendCancelled, 0);
            return false;
        }
        return true;
    };

    int lastCount = c.RecordedFrames.load();
    unsigned lastGrowth = env_.nowMs();
    while (c.RecordingDone.load() == 0) {
        if (abort_)
            return;
        while (c.SentFrames.load() < c.RecordedFrames.load() - 1) {
            const int n = c.SentFrames.load() + 1;
            const bool last = n >= frameLimit;
            if (!sendFrame(n, last) || !afterFrame(n, last, true))
                return;
            if (abort_)
                return;
        }
        if (g_sending.load() == 0) {
            env_.post(kSendCancelled, 0);
            return;
        }
        const int count = c.RecordedFrames.load();
        const unsigned now = env_.nowMs();
        if (count != lastCount) {
            lastCount = count;
            lastGrowth = now;
        } else if (now - lastGrowth >= kNewFrameWaitMs) {
            env_.post(kSendFailed, 0);
            return;
        }
        env_.sleepMs(10);
    }
    if (c.RecordingFailed.load()) {
        env_.post(kSendFailed, 0);
        return;
    }
    const int recorded = c.RecordedFrames.load();
    if (c.SentFrames.load() >= recorded) {
        env_.post(kSendDone, 0);
        return;
    }
    for (;;) {
        if (abort_)
            return;
        const int n = c.SentFrames.load() + 1;
        const bool last = n == recorded || n >= frameLimit;
        if (!sendFrame(n, last) || !afterFrame(n, last, false))
            return;
    }
}

} // namespace vx
