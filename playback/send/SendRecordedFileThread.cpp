/*
 * Follows the recording file while it grows. The thread waits for the file to appear, sends every
 * recorded frame except the newest while the recording runs, and after the recording ends sends
 * the rest, marking the final one last. Progress and the ending code go to the dialog through
 * m_env.post. Setting m_abort ends the thread without a report, while a cleared g_sending ends it
 * with kSendCancelled.
 */
#include "playback/send/SendRecordedFileThread.h"

#include <vector>

namespace vx {

void SendRecordedFileThread::Start(const QString& path, int width, int height, int frameLimit)
{
    // Abort stops and joins any previous run first; m_abort is cleared only afterwards, so the old
    // thread still sees the stop.
    Abort();
    m_abort = false;
    m_thread = std::thread([this, path, width, height, frameLimit] { Run(path, width, height, frameLimit); });
}

void SendRecordedFileThread::Abort()
{
    m_abort = true;
    Join();
}

void SendRecordedFileThread::Join()
{
    // The join is skipped on the thread itself, where std::thread::join would throw; the thread
    // then stays joinable.
    if (m_thread.joinable() && m_thread.get_id() != std::this_thread::get_id())
        m_thread.join();
}

void SendRecordedFileThread::Run(const QString& path, int width, int height, int frameLimit)
{
    SendCounters& c = g_sendCounters;
    // Rows are padded to a multiple of 4 pixels; for example, 130 x 64 gives 132 x 3 x 64 = 25344
    // bytes.
    const std::size_t frameBytes = std::size_t((width + 3) / 4 * 4) * 3 * std::size_t(height);
    std::vector<std::uint8_t> buffer(frameBytes);
    int roundCounter = 0;
    RecordFileReader reader;

    // The file appears when the recording starts.
    const unsigned waitStart = m_env.nowMs();
    while (!reader.Open(path)) {
        if (m_abort)
            return;
        if (g_sending.load() == 0) {
            m_env.post(kSendCancelled, 0);
            return;
        }
        // A failed recording, or 3 s without a file, ends the send as failed.
        if (c.RecordingFailed.load() || m_env.nowMs() - waitStart >= kRecordFileWaitMs) {
            m_env.post(kSendFailed, 0);
            return;
        }
        m_env.sleepMs(1);
    }

    // The speed is read once, so a change during the send does not affect this run.
    const SendSpeed fillers = SendSpeedFor(g_sendSpeed.load());
    c.RateFrames = 0;
    c.RateTime = m_env.nowMs();
    c.SentFrames = 0;

    // Sends frame n; false when the thread has to end (its report posted).
    auto sendFrame = [&](int n, bool last) {
        if (!reader.ReadFrame(n, buffer.data(), frameBytes)) {
            m_env.post(kSendFailed, 0);
            return false;
        }
        const FrameResult r =
            SendOneStoredFrame(m_env, n, last, buffer.data(), width, height, -1, fillers, &roundCounter);
        if (r != FrameResult::Accepted) {
            m_env.post(r == FrameResult::NoDevice ? kSendNoDevice : kSendFailed, 0);
            return false;
        }
        return true;
    };
    // After frame n went out: false when the thread has to end (its report posted).
    auto afterFrame = [&](int n, bool last, bool reportTime) {
        c.SentFrames = n;
        if (reportTime)
            ReportRemainingTime(m_env, c);
        if (last) {
            m_env.post(kSendDone, 0);
            return false;
        }
        m_env.post(kSendPercent, SendPercent(n, c.TotalFrames.load()));
        if (g_sending.load() == 0) {
            reader.Close();
            m_env.post(kSendCancelled, 0);
            return false;
        }
        return true;
    };

    int lastCount = c.RecordedFrames.load();
    unsigned lastGrowth = m_env.nowMs();
    while (c.RecordingDone.load() == 0) {
        if (m_abort)
            return;
        // The sender stays one frame behind the recorder: with 5 frames recorded only frames 1 to
        // 4 go out, so frame 5 can still turn out to be the last.
        while (c.SentFrames.load() < c.RecordedFrames.load() - 1) {
            const int n = c.SentFrames.load() + 1;
            const bool last = n >= frameLimit;
            if (!sendFrame(n, last) || !afterFrame(n, last, true))
                return;
            if (m_abort)
                return;
        }
        if (g_sending.load() == 0) {
            m_env.post(kSendCancelled, 0);
            return;
        }
        const int count = c.RecordedFrames.load();
        const unsigned now = m_env.nowMs();
        if (count != lastCount) {
            lastCount = count;
            lastGrowth = now;
        } else if (now - lastGrowth >= kNewFrameWaitMs) {
            m_env.post(kSendFailed, 0);
            return;
        }
        m_env.sleepMs(10);
    }
    if (c.RecordingFailed.load()) {
        m_env.post(kSendFailed, 0);
        return;
    }
    const int recorded = c.RecordedFrames.load();
    // Nothing is left to send, as with a recording of 0 frames, so the run reports done at once.
    if (c.SentFrames.load() >= recorded) {
        m_env.post(kSendDone, 0);
        return;
    }
    for (;;) {
        if (m_abort)
            return;
        const int n = c.SentFrames.load() + 1;
        // The held-back final frame, or the frame at the card limit, goes out marked last, and
        // afterFrame then posts kSendDone. For example, with 300 frames recorded and a limit of
        // 251, frame 251 is the last.
        const bool last = n == recorded || n >= frameLimit;
        if (!sendFrame(n, last) || !afterFrame(n, last, false))
            return;
    }
}

} // namespace vx
