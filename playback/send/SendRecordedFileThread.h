// The real-time program send: reads Temp.pgm behind the recorder and stores each frame in the
// cards. The newest recorded frame is held back while the recording runs, so the last frame is
// known when it goes out and only it carries the show flag. At most the frame limit of the
// cards is sent (the frame numbered limit is the last).
//
// Every wait checks the stop flags and a time-out: the file must appear within
// kRecordFileWaitMs and a running recording must add a frame within kNewFrameWaitMs, or the send
// is reported as failed. A failed recording (the file could not be written) and a short read
// are failures too, never "done".
#pragma once

#include "playback/send/RecordFile.h"
#include "playback/send/SenderEnv.h"

#include <atomic>
#include <thread>

namespace vx {

inline constexpr unsigned kRecordFileWaitMs = 3000;
inline constexpr unsigned kNewFrameWaitMs = 10000;

class SendRecordedFileThread {
public:
    explicit SendRecordedFileThread(SenderEnv env) : m_env(std::move(env)) {}
    ~SendRecordedFileThread() { Abort(); }
    SendRecordedFileThread(const SendRecordedFileThread&) = delete;
    SendRecordedFileThread& operator=(const SendRecordedFileThread&) = delete;

    // Starts sending the recording at `path` of width x height frames on a new thread, at most
    // `frameLimit` frames (a finished previous run is joined first).
    void Start(const QString& path, int width, int height, int frameLimit);
    // Ends the thread without a report (the output window left the recording); it stops at its
    // next wait or after the frame in flight, and is joined. Never leaves g_deviceMutex held.
    void Abort();
    // Waits for the thread to end by itself.
    void Join();
    bool Running() const { return m_thread.joinable(); }

    // The whole send on the calling thread.
    void Run(const QString& path, int width, int height, int frameLimit);

private:
    SenderEnv m_env;
    std::thread m_thread;
    std::atomic<bool> m_abort{false};
};

} // namespace vx
