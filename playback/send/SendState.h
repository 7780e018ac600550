// The process-wide state of a program send: the flags the send dialog sets for the sender
// threads, the progress codes the threads post back, the counters they share, and the small
// calculations both sides agree on (filler pairs, reply time-outs, percent, remaining time and
// the frame budget of a recording).
#pragma once

#include "platform/win/WinTypes.h"
#include "platform/wire/ScreenParams.h"
#include "playback/send/SendDialogMessages.h"

#include <atomic>
#include <cstdint>

namespace vx {

// The counters of the current send and recording. The dialog resets them before a sender
// starts; RecordedFrames and RecordingDone are written by the recording (user-interface
// thread) and read by the file sender, the others by the running sender thread.
struct SendCounters {
    std::atomic<int> RecordedFrames{0};  // frames written whole to the recording file
    std::atomic<int> SentFrames{0};      // frames stored in the cards in this send
    std::atomic<int> RecordingDone{0};   // 1 once the recording has ended
    std::atomic<int> RecordingFailed{0}; // 1 when the recording could not be written
    std::atomic<int> TotalFrames{0};     // frames of the whole play list
    std::atomic<unsigned> RateTime{0};   // ms of the last remaining-time report
    std::atomic<int> RateFrames{0};      // SentFrames at that report
};

// The send state of the process in one object; the g_* names below are references to its
// members (bound before any code runs).
class SendState {
public:
    // The one send state of the process.
    static SendState& Instance();

    // Puts every value back to its start: not sending, fast speed, frames shown while
    // sending, no percent shown, no send dialog and every counter 0. Only while no sender
    // thread runs.
    void Reset();

    std::atomic<int> m_sending{0};
    std::atomic<int> m_sendSpeed{0};
    std::atomic<int> m_previewWhileSending{1};
    int m_lastShownPercent = -1;
    std::atomic<HWND> m_sendProgramWnd{nullptr};
    SendCounters m_sendCounters;
};

// 1 from the moment the controllers are ready until the send ends; written by the send dialog
// only, read by the sender threads between frames.
extern std::atomic<int>& g_sending;
// The send speed chosen in the dialog: 0 fast, 1 medium, 2 slow.
extern std::atomic<int>& g_sendSpeed;
// 1: the frame-by-frame sender shows every frame it renders in the output window.
extern std::atomic<int>& g_previewWhileSending;
// The last percent shown by the dialog's progress bar (-1 at start; never reset).
extern int& g_lastShownPercent;
// The send dialog; set by its initialisation and never cleared.
extern std::atomic<HWND>& g_sendProgramWnd;
extern SendCounters& g_sendCounters;

// Reply time-outs of the connection in the phases of a send, in milliseconds.
inline constexpr int kNormalReplyTimeoutMs = 200;
inline constexpr int kStoreParamsTimeoutMs = 6000;
// The time-out while stored frames are sent: type 2 3000 ms, type 3 500 ms, others 200 ms.
int FrameReplyTimeoutMs(int controllerType);

// The percent posted after frame `sent` of `total`: 100 x sent / total capped at 99; 99 when
// total is 0 or less.
int SendPercent(int sent, int total);

// Seconds still to go after the last interval: elapsedMs x max(total - sent, 0) /
// ((sent - rateFrames) x 1000), in 64-bit integer arithmetic; 0 when no frame was sent in the
// interval.
int RemainingSeconds(unsigned elapsedMs, int total, int sent, int rateFrames);

// The longest recording the cards hold for the live block, in whole seconds.
unsigned MaxRecordSeconds(const ScreenParams& params, int controllerMemory);

// The frame budget of the cards: fps x (the maximum recording seconds - 2), 0 when the maximum
// is 2 s or less. The 2 s stay free of program frames.
int RecordFrameBudget(const ScreenParams& params, int controllerMemory);

// The number of the last frame a recording sends into the cards: the budget + 1 (so at least
// 1: with no budget the first frame sent is the last).
int RecordFrameLimit(const ScreenParams& params, int controllerMemory);

// True when a play list of `playTimeTenths` fits the cards whole: its frames (TotalFramesFor)
// are at most RecordFrameLimit. The send dialog refuses any other before sending.
bool PlayListFitsCards(int playTimeTenths, const ScreenParams& params, int controllerMemory);

// The frames of a play list of `playTimeTenths`: playTime x fps / 10, truncated.
int TotalFramesFor(int playTimeTenths, int fps);

} // namespace vx
