// The live sender: a thread that sends the newest frame buffer to the cards each time a frame
// has been queued. It never sends an old frame: each queued count sends the frame buffer as it
// stands when the thread copies it, so frames are skipped when the link is slower than the
// playback.
#pragma once

#include "platform/wire/ScreenParams.h"

#include <cstdint>
#include <thread>

class CWinpcap;

namespace vx {

struct OutputFrame;

// The two filler counts passed with each bitmap frame.
struct SendSpeed {
    int gapFillers;
    int tailFillers;
};
// Live frames always use this pair.
inline constexpr SendSpeed kLiveSendSpeed{1, 12};
// The pair of a program send by g_sendSpeed: 0 (1, 12), 1 (2, 20), 2 (3, 30); another value
// sends as 0.
SendSpeed SendSpeedFor(int sendSpeed);

// One bitmap frame as the device library takes it.
struct BitmapFrame {
    int ackMode = 0;
    int frameNo = 1;
    int showFlag = 1;
    const std::uint8_t* pixels = nullptr;
    std::uint16_t width = 0;
    std::uint16_t height = 0;
    std::uint16_t tileWord = 0; // tile width in the low byte, tile height in the high byte
    const CardCell* cells = nullptr;
    int cellCount = 0;
    SendSpeed speed = kLiveSendSpeed;
    int* roundCounter = nullptr;
};

// Sends one bitmap frame for a controller type: 1 with the first bitmap export, 2 and 3 with
// the second (the type as its last argument). The caller holds g_deviceMutex.
class IFrameLink {
public:
    virtual ~IFrameLink() = default;
    virtual bool SendFrame(CWinpcap* handle, int controllerType, const BitmapFrame& frame) = 0;
};

// The device library's bitmap exports.
IFrameLink& QuendoFrameLink();

// LiveSenderThread: started once with the output window, stopped by its flag and joined.
class LiveSenderThread {
public:
    LiveSenderThread(OutputFrame& frame, IFrameLink& link) : m_frame(frame), m_link(link) {}
    ~LiveSenderThread() { Stop(); }
    LiveSenderThread(const LiveSenderThread&) = delete;
    LiveSenderThread& operator=(const LiveSenderThread&) = delete;

    // Clears the stop flag and starts the thread (once; again after Stop).
    void Start();
    // Sets the stop flag and joins the thread. A device call in progress finishes first.
    void Stop();
    bool Running() const { return m_thread.joinable(); }
    // The thread while it runs (for measuring its CPU time).
    std::thread::native_handle_type NativeHandle() { return m_thread.native_handle(); }

    // One pass of the loop for a queued frame: takes a pending count, copies the frame buffer,
    // and sends the copy with an open link. False when nothing was pending.
    bool SendOnePending();

private:
    void Run();

    OutputFrame& m_frame;
    IFrameLink& m_link;
    std::thread m_thread;
    int m_roundCounter = 0;
};

} // namespace vx
