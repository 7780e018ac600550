// The private messages and commands other windows give the main window. Numbers are delivered
// per window: the same number means something else to another window (WM_SCREEN_SIZE here is
// WM_OUTPUT_GEOMETRY to the output window). The main window's own messages, which no other
// window sends, are in app/MainIds.h.
#pragma once

#include "platform/win/WinTypes.h"

// The panels: set the selected tree item's text to its record's name (sent by the area panel,
// posted by the program panel).
inline constexpr UINT WM_NODE_RENAMED = WM_USER + 5;
// The hardware set-up dialogs: push the live set-up to the cards (synchronously, from the
// user-interface thread). wParam: 0 screen parameters, 1 gamma tables, 2 wiring table,
// 3 uplink initialisation, 4 everything stored in the cards; lParam: for code 2 a pointer to an
// 8192-byte wiring table, or 0 for g_wiringTable. Result 1 done, 0 failed or no device link.
inline constexpr UINT WM_DEVICE_COMMAND = WM_USER + 8;
// The screen-parameter pages: wParam screen width, lParam screen height.
inline constexpr UINT WM_SCREEN_SIZE = WM_USER + 13;
// The send dialog: wParam 1 starts the heartbeat, 0 stops it.
inline constexpr UINT WM_ENABLE_HEARTBEAT = WM_USER + 15;
// The mirror panel: returns the address of the list of areas a mirror may copy.
inline constexpr UINT WM_GET_MIRROR_SOURCES = WM_USER + 31;
// The players (posted, from any thread): media were left out for want of room in the program's
// media budget; their names are taken with TakeMediaOverBudget (playback/content).
inline constexpr UINT WM_MEDIA_OVER_BUDGET = WM_USER + 33;

// Commands the output window gives the main window (WM_COMMAND, wParam the command); the main
// toolbar's buttons of the same numbers.
namespace cmd {
inline constexpr UINT kOutputWindow = 32780; // hide the output window (sent)
inline constexpr UINT kPlay = 32781;         // play (posted)
inline constexpr UINT kPause = 32782;        // pause (sent)
inline constexpr UINT kStop = 32783;         // stop: the output window shows its idle picture (sent)
} // namespace cmd
