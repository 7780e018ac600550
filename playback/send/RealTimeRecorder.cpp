/*
 * Paces the real-time recording: Start resets the shared send counters and creates the file,
 * Append writes frames by their deadlines, and End or Close finishes it. Fail marks g_sendCounters
 * failed and done, and the file sender reads that.
 */
#include "playback/send/RealTimeRecorder.h"

namespace vx {

bool RealTimeRecorder::Start(const QString& path, int fps)
{
    SendCounters& c = g_sendCounters;
    c.RecordedFrames = 0;
    c.SentFrames = 0;
    c.RecordingDone = 0;
    c.RecordingFailed = 0;
    // A rate of zero or less counts as 1 frame per second.
    m_fps = fps > 0 ? fps : 1;
    m_started = false;
    m_written = 0;
    const bool ok = m_writer.Create(path);
    if (!ok) {
        c.RecordingFailed = 1;
        c.RecordingDone = 1;
    }
    // The sender starts even when creation failed, with the counters already marking the recording
    // failed and done.
    if (m_hooks.startSender)
        m_hooks.startSender();
    return ok;
}

void RealTimeRecorder::Append(const std::uint8_t* frame, std::size_t bytes)
{
    if (!m_writer.IsOpen())
        return;
    const unsigned now = m_hooks.nowMs();
    if (!m_started) {
        m_started = true;
        m_startMs = now;
    }
    // Deadline k (from 0) lies at start + k x 1000 / fps; frames due by now:
    const std::int64_t due = std::int64_t(now - m_startMs) * m_fps / 1000 + 1;
    while (m_written < due) {
        if (!m_writer.Append(frame, bytes)) {
            Fail();
            return;
        }
        ++m_written;
        g_sendCounters.RecordedFrames.fetch_add(1);
    }
}

void RealTimeRecorder::End()
{
    if (!m_writer.IsOpen())
        return;
    // A close that fails, for example while flushing, turns the recording into a failure.
    if (!m_writer.Close()) {
        Fail();
        return;
    }
    g_sendCounters.RecordingDone = 1;
    if (m_hooks.post)
        m_hooks.post(kSendRecordingFinished, 0);
}

void RealTimeRecorder::Close()
{
    m_writer.Close();
}

void RealTimeRecorder::Fail()
{
    m_writer.Close();
    g_sendCounters.RecordingFailed = 1;
    g_sendCounters.RecordingDone = 1;
}

} // namespace vx
