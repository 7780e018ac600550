// What the two program sender threads are given: the device calls, a millisecond clock, a
// sleep, and where their progress goes. The program binds the device library, the monotonic
// clock and posting WM_SEND_PROGRESS to g_sendProgramWnd; tests pass stand-ins.
#pragma once

#include "playback/output/LiveSender.h"
#include "playback/send/SendDevice.h"
#include "playback/send/SendState.h"

#include <cstdint>
#include <functional>

namespace vx {

struct SenderEnv {
    DeviceApi* api = nullptr;
    std::function<unsigned()> nowMs;               // monotonic milliseconds
    std::function<void(int ms)> sleepMs;           // a plain sleep of the sender thread
    std::function<void(int code, int value)> post; // WM_SEND_PROGRESS to the send dialog
};

// The device library, the monotonic clock, a real sleep and posts to g_sendProgramWnd.
SenderEnv DefaultSenderEnv();

// What became of one stored frame.
enum class FrameResult { Accepted, NoDevice, Rejected };

// Sends one stored frame under g_deviceMutex with the controller type of the last search; the
// tile word is the given one, or the live block's when `tileWord` is negative.
FrameResult SendOneStoredFrame(const SenderEnv& env, int frameNo, bool last, const std::uint8_t* pixels, int width,
                               int height, int tileWord, SendSpeed fillers, int* roundCounter);

// After an accepted frame: when at least 1000 ms have passed since RateTime, posts the
// remaining seconds (code 6) and starts a new interval.
void ReportRemainingTime(const SenderEnv& env, SendCounters& counters);

} // namespace vx
