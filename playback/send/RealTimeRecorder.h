// The recording steps of real-time play: every presented frame of the play list goes into
// Temp.pgm, paced by a deadline at exactly the frame rate, so one second of play is fps frames
// of the recording however the playback timer runs: a frame that comes before its deadline is
// left out, one that comes after several deadlines is written once per deadline passed.
// Frames are counted only once written whole; a failed write (a full disk) ends the recording
// as failed, and the file sender reports the send as failed.
#pragma once

#include "playback/send/RecordFile.h"
#include "playback/send/SendState.h"

#include <cstdint>
#include <functional>

namespace vx {

class RealTimeRecorder {
public:
    struct Hooks {
        std::function<unsigned()> nowMs;
        // Starts the file sender once the file exists.
        std::function<void()> startSender;
        // Code 5 to the send dialog at the end of the play list.
        std::function<void(int code, int value)> post;
    };

    explicit RealTimeRecorder(Hooks hooks) : m_hooks(std::move(hooks)) {}

    // Start of a recording: resets the counters, creates `path` anew and starts the sender.
    // False (the recording marked failed and done) when the file cannot be created.
    bool Start(const QString& path, int fps);
    // After a presented frame: writes the frame as often as its deadlines ask.
    void Append(const std::uint8_t* frame, std::size_t bytes);
    // End of the play list: done, file closed, code 5 posted.
    void End();
    // The output window left the recording mode: the file is closed, nothing posted.
    void Close();
    bool Recording() const { return m_writer.IsOpen(); }

private:
    void Fail();

    Hooks m_hooks;
    RecordFileWriter m_writer;
    int m_fps = 30;
    unsigned m_startMs = 0;
    bool m_started = false;
    std::int64_t m_written = 0;
};

} // namespace vx
