// The frame-by-frame program send: renders the play list offline, one exact frame per pass,
// and stores every frame in the cards as fast as they accept them. Each pass draws frame k and
// then sends frame k - 1, so the last frame is known when it goes out and only it carries the
// show flag.
//
// The player draws into a surface of this thread's own; each finished frame is handed to the
// publish hook (which copies it into the output frame under the frame mutex) and converted into
// the thread's private frame buffer, so nothing another thread draws can end up in a stored
// frame.
#pragma once

#include "platform/gdi/Surface.h"
#include "playback/send/SenderEnv.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace vx {

// The play list rendered offline (durations in frames), drawing into the surface it was made
// for.
class IOfflinePlayer {
public:
    virtual ~IOfflinePlayer() = default;
    // 1 when a frame was composed into the target; 0 when the list is exhausted.
    virtual int NextFrame() = 0;
};
using OfflinePlayerFactory = std::function<std::unique_ptr<IOfflinePlayer>(Surface& target)>;

// Copies a picture of the output size into a frame buffer: 24-bit blue-green-red rows of
// RowWidth pixels, bottom row first; padding pixels stay 0. `out` is resized to the frame size.
void PictureToFrameBuffer(const QImage& picture, int width, int height, std::vector<std::uint8_t>& out);

class RecordAndSendThread {
public:
    struct Hooks {
        OfflinePlayerFactory makePlayer;
        // Shows a rendered frame in the output window (copied under the frame mutex); `preview`
        // is g_previewWhileSending. Called with no lock held. May be empty.
        std::function<void(const Surface& picture, bool preview)> publish;
        // After the done report: the output window goes back to its idle logo. May be empty.
        std::function<void()> finished;
    };

    RecordAndSendThread(SenderEnv env, Hooks hooks) : m_env(std::move(env)), m_hooks(std::move(hooks)) {}
    ~RecordAndSendThread() { Abort(); }
    RecordAndSendThread(const RecordAndSendThread&) = delete;
    RecordAndSendThread& operator=(const RecordAndSendThread&) = delete;

    // Starts a send of a width x height output on a new thread (a finished previous run is
    // joined first).
    void Start(int width, int height);
    // Ends a run without a report: the thread stops after the frame in flight and is joined.
    void Abort();
    void Join();
    bool Running() const { return m_thread.joinable(); }

    // The whole send on the calling thread.
    void Run(int width, int height);

private:
    SenderEnv m_env;
    Hooks m_hooks;
    std::thread m_thread;
    std::atomic<bool> m_abort{false};
};

} // namespace vx
