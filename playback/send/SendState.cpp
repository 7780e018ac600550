/*
 * Holds the shared send state in one constant-initialised object whose members the g_ globals
 * refer to. It also computes the numbers of a send from the parameter block: frame totals, the
 * cards' frame budget and limit, the progress percentage and the remaining-time estimate.
 */
#include "playback/send/SendState.h"

#include "hardware/ScreenCalc.h"

#include <algorithm>

namespace vx {

namespace {

// Constant-initialised, so the references below are bound before any code runs.
constinit SendState theSendState;

} // namespace

constinit std::atomic<int>& g_sending = theSendState.m_sending;
constinit std::atomic<int>& g_sendSpeed = theSendState.m_sendSpeed;
constinit std::atomic<int>& g_previewWhileSending = theSendState.m_previewWhileSending;
constinit int& g_lastShownPercent = theSendState.m_lastShownPercent;
constinit std::atomic<HWND>& g_sendProgramWnd = theSendState.m_sendProgramWnd;
constinit SendCounters& g_sendCounters = theSendState.m_sendCounters;

SendState& SendState::Instance()
{
    return theSendState;
}

void SendState::Reset()
{
    // Returns every flag and counter to its starting value; the last shown percent goes to -1, so
    // any first percentage differs from it.
    m_sending = 0;
    m_sendSpeed = 0;
    m_previewWhileSending = 1;
    m_lastShownPercent = -1;
    m_sendProgramWnd = nullptr;
    SendCounters& c = m_sendCounters;
    c.RecordedFrames = 0;
    c.SentFrames = 0;
    c.RecordingDone = 0;
    c.RecordingFailed = 0;
    c.TotalFrames = 0;
    c.RateTime = 0;
    c.RateFrames = 0;
}

int FrameReplyTimeoutMs(int controllerType)
{
    switch (controllerType) {
    case 2:
        return 3000;
    case 3:
        return 500;
    default:
        return kNormalReplyTimeoutMs;
    }
}

int SendPercent(int sent, int total)
{
    // With no total the bar stays at 99; 100 comes only with the done report. For example, 150 of
    // 300 gives 50, and 300 of 300 still gives 99.
    if (total <= 0)
        return 99;
    const int64_t p = int64_t(100) * sent / total;
    return int(std::clamp<int64_t>(p, 0, 99));
}

int RemainingSeconds(unsigned elapsedMs, int total, int sent, int rateFrames)
{
    // The rate counts the frames sent since rateFrames over elapsedMs. For example, 50 frames in
    // 2000 ms with 250 left gives 2000 x 250 / 50000 = 10 s.
    const int64_t frames = int64_t(sent) - rateFrames;
    if (frames <= 0)
        return 0;
    const int64_t left = std::max<int64_t>(int64_t(total) - sent, 0);
    const int64_t s = int64_t(elapsedMs) * left / (frames * 1000);
    return int(std::min<int64_t>(s, INT32_MAX));
}

unsigned MaxRecordSeconds(const ScreenParams& params, int controllerMemory)
{
    return CalcMaxRecordSeconds(params.u16(vx::sp::kCardDataWidth), params.u8(vx::sp::kFps),
                                params.u16(vx::sp::kCardDataHeight), params.u8(vx::sp::kModuleWidth),
                                params.u8(vx::sp::kModuleHeight), controllerMemory);
}

int RecordFrameBudget(const ScreenParams& params, int controllerMemory)
{
    // Two seconds of the card time are kept back; for example, 60 s at 25 fps gives 58 x 25 = 1450
    // frames.
    const int64_t seconds = int64_t(MaxRecordSeconds(params, controllerMemory)) - 2;
    const int64_t budget = int64_t(params.u8(vx::sp::kFps)) * std::max<int64_t>(seconds, 0);
    return int(std::clamp<int64_t>(budget, 0, INT32_MAX - 1));
}

int RecordFrameLimit(const ScreenParams& params, int controllerMemory)
{
    // The limit is one frame more than the budget, so a budget of 1450 makes frame 1451 the last
    // one sent.
    return RecordFrameBudget(params, controllerMemory) + 1;
}

bool PlayListFitsCards(int playTimeTenths, const ScreenParams& params, int controllerMemory)
{
    return TotalFramesFor(playTimeTenths, params.u8(vx::sp::kFps)) <= RecordFrameLimit(params, controllerMemory);
}

int TotalFramesFor(int playTimeTenths, int fps)
{
    // For example, 125 tenths at 25 fps gives 312 frames; the half frame is dropped.
    const int64_t frames = int64_t(playTimeTenths) * fps / 10;
    return int(std::clamp<int64_t>(frames, 0, INT32_MAX));
}

} // namespace vx
