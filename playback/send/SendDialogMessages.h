// The private message the program send dialog receives, and its codes.
#pragma once

#include "platform/win/WinTypes.h"

// Posted to g_sendProgramWnd by the sender threads: wParam a SendProgressCode, lParam as the
// code says.
inline constexpr UINT WM_SEND_PROGRESS = WM_USER + 16;

namespace vx {

// SendProgressCode: the wParam of WM_SEND_PROGRESS.
enum SendProgressCode : int {
    kSendDone = 0,              // the last frame was stored
    kSendNoDevice = 1,          // no connection was open before a frame
    kSendFailed = 2,            // a frame was not accepted (or could not be produced)
    kSendCancelled = 3,         // the thread saw g_sending 0
    kSendPercent = 4,           // lParam 0..99
    kSendRecordingFinished = 5, // end of the play list in real-time mode
    kSendRemaining = 6,         // lParam: estimated seconds still to go
};

} // namespace vx
