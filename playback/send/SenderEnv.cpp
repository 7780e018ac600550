/*
 * Binds the sender environment to the device library, the tick clock, a thread sleep and posts to
 * the send dialog. It also holds the two per-frame steps the sender threads share: storing one
 * frame under the device mutex, and reporting the remaining time at most about once a second.
 */
#include "playback/send/SenderEnv.h"

#include "hardware/DeviceGlobals.h"
#include "platform/sys/TickCount.h"
#include "platform/win/MessageWindow.h"
#include "playback/send/SendDialogMessages.h"

#include <chrono>
#include <mutex>
#include <thread>

namespace vx {

SenderEnv DefaultSenderEnv()
{
    SenderEnv env;
    env.api = &QuendoDeviceApi();
    env.nowMs = [] { return unsigned(GetTickCountMs()); };
    env.sleepMs = [](int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); };
    env.post = [](int code, int value) {
        PostMessage(g_sendProgramWnd.load(), WM_SEND_PROGRESS, WPARAM(code), LPARAM(value));
    };
    return env;
}

FrameResult SendOneStoredFrame(const SenderEnv& env, int frameNo, bool last, const std::uint8_t* pixels, int width,
                               int height, int tileWord, SendSpeed fillers, int* roundCounter)
{
    // The handle is read and used while g_deviceMutex is held, and a null handle returns NoDevice
    // without any device call.
    std::lock_guard lock(g_deviceMutex);
    CWinpcap* h = g_deviceHandle.load();
    if (!h)
        return FrameResult::NoDevice;
    const uint16_t tile = tileWord < 0 ? LiveTileWord() : uint16_t(tileWord);
    return SendStoredFrame(*env.api, h, g_controllerType.load(), frameNo, last, pixels, width, height, tile,
                           fillers.gapFillers, fillers.tailFillers, roundCounter)
        ? FrameResult::Accepted
        : FrameResult::Rejected;
}

void ReportRemainingTime(const SenderEnv& env, SendCounters& counters)
{
    const unsigned now = env.nowMs();
    // Unsigned subtraction keeps the interval right across a wrap of the tick count: now 5 and
    // RateTime 4294967290 give 11 ms.
    const unsigned elapsed = now - counters.RateTime.load();
    if (elapsed < 1000)
        return;
    const int sent = counters.SentFrames.load();
    const int s = RemainingSeconds(elapsed, counters.TotalFrames.load(), sent, counters.RateFrames.load());
    // The next interval counts only frames sent from here on. For example, 2000 ms elapsed, 1000
    // total, 300 sent and 100 at the last report give 2000 x 700 / (200 x 1000) = 7 s.
    counters.RateFrames = sent;
    counters.RateTime = now;
    env.post(kSendRemaining, s);
}

} // namespace vx
