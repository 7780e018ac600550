// The private messages the hardware set-up dialogs receive, by the dialog that receives them.
// Numbers are delivered per window: the same number means something else to another window.
#pragma once

#include "platform/win/WinTypes.h"

// To the screen-parameter dialog (g_screenParaWnd; a message sent while it is null goes nowhere).
// The outcome of a device command: wParam a `const QString*` holding the result text, valid
// only during the call; lParam 1 done, 0 failed.
inline constexpr UINT WM_DEVICE_RESULT = WM_USER + 16;
// Refill the pages from the live set-up.
inline constexpr UINT WM_RELOAD_PAGES = WM_USER + 17;

// To the firmware dialog, from the firmware transfer.
inline constexpr UINT WM_FIRMWARE_PROGRESS = WM_USER + 20;

// To the smart set-up wizard's frame.
inline constexpr UINT WM_ENABLE_FINISH = WM_USER + 30; // wParam non-zero enables Finish
inline constexpr UINT WM_SHOW_NEXT = WM_USER + 200;    // wParam non-zero shows Next
