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

    explicit RealTimeRecorder(Hooks hooks) : hooks_(std::move(hooks)) {}

    // Start of a recording: resets the counters, creates `path` anew and starts the sender.
    // False (the recording marked failed and done) when the file cannot be created.
    bool Start(const QString& path, int fps);
    // After a presented frame: writes the frame as often as its deadlines ask.
    void Append(const std::uint8_t* frame, std::size_t bytes);
    // End of the play list: done, file closed, code 5 posted.
    void End();
    // The output window left the recording mode: the file is closed, nothing posted.
    void Close();
    bool Recording() const { return writer_.IsOpen(); }

private:
    void Fail();

    Hooks hooks_;
    RecordFileWriter writer_;
    int fps_ = 30;
    unsigned startMs_ = 0;
    bool started_ = false;
    std::int64_t written_ = 0;
};

} // namespace vx
