#include "playback/send/RealTimeRecorder.h"

namespace vx {

bool RealTimeRecorder::Start(const QString& path, int fps)
{
    SendCounters& c = g_sendCounters;
    c.RecordedFrames = 0;
    c.SentFrames = 0;
    c.RecordingDone = 0;
    c.RecordingFailed = 0;
    fps_ = fps > 0 ? fps : 1;
    started_ = false;
    written_ = 0;
    const bool ok = writer_.Create(path);
    if (!ok) {
        c.RecordingFailed = 1;
        c.RecordingDone = 1;
    }
    if (hooks_.startSender)
        hooks_.startSender();
    return ok;
}

void RealTimeRecorder::Append(const std::uint8_t* frame, std::size_t bytes)
{
    if (!writer_.IsOpen())
        return;
    const unsigned now = hooks_.nowMs();
    if (!started_) {
        started_ = true;
        startMs_ = now;
    }
    // Deadline k (from 0) lies at start + k x 1000 / fps; frames due by now:
    const std::int64_t due = std::int64_t(now - startMs_) * fps_ / 1000 + 1;
    while (written_ < due) {
        if (!writer_.Append(frame, bytes)) {
            Fail();
            return;
        }
        ++written_;
        g_sendCounters.RecordedFrames.fetch_add(1);
    }
}

void RealTimeRecorder::End()
{
    if (!writer_.IsOpen())
        return;
    if (!writer_.Close()) {
        Fail();
        return;
    }
    g_sendCounters.RecordingDone = 1;
    if (hooks_.post)
        hooks_.post(kSendRecordingFinished, 0);
}

void RealTimeRecorder::Close()
{
    writer_.Close();
}

void RealTimeRecorder::Fail()
{
    writer_.Close();
    g_sendCounters.RecordingFailed = 1;
    g_sendCounters.RecordingDone = 1;
}

} // namespace vx
