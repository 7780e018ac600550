// The private window messages that windows of different subsystems exchange: the main window,
// the output window, the editor panels, the hardware dialogs and the send dialog. Numbers are
// delivered per window, so the same number can mean different things to different windows
// (WM_SCREEN_SIZE to the main window is WM_OUTPUT_GEOMETRY to the output window).
#pragma once

#include "platform/win/WinTypes.h"

// To the main window.
inline constexpr UINT WM_NODE_RENAMED = WM_USER + 5;        // set the selected tree item's text
inline constexpr UINT WM_SCREEN_SIZE = WM_USER + 13;        // wParam width, lParam height
inline constexpr UINT WM_ENABLE_HEARTBEAT = WM_USER + 15;   // wParam 1 on, 0 off
inline constexpr UINT WM_GET_MIRROR_SOURCES = WM_USER + 31; // returns the list's address

// To the editor panels.
inline constexpr UINT WM_REFRESH_PANEL = WM_USER + 3;
// To the item-list panel: render the selected item's pages again.
inline constexpr UINT WM_RENDER_TEXT_ITEM = WM_USER + 18; // wParam 1: only when stale
inline constexpr UINT WM_RENDER_ITEM = WM_USER + 19;
inline constexpr UINT WM_ITEM_EDITED = WM_USER + 27;      // wParam 0 rich text, else table
inline constexpr UINT WM_RENDER_GRID_ITEM = WM_USER + 32; // wParam 1: only when stale

// To the output window.
inline constexpr UINT WM_ALIGN_AREA = WM_USER + 6;
inline constexpr UINT WM_SHOW_SETUP_PATTERN = WM_USER + 9; // wParam pattern, lParam argument
inline constexpr UINT WM_SHOW_CARD_LAYOUT = WM_USER + 10;
inline constexpr UINT WM_OUTPUT_GEOMETRY = WM_USER + 13;
inline constexpr UINT WM_SET_OUTPUT_MODE = WM_USER + 14;
inline constexpr UINT WM_ENABLE_REFRESH = WM_USER + 15;
inline constexpr UINT WM_SET_CAPTURE = WM_USER + 24;
inline constexpr UINT WM_PAUSE_PLAYBACK = WM_USER + 25;
inline constexpr UINT WM_OUTPUT_BUSY = WM_USER + 26;
inline constexpr UINT WM_OUTPUT_TIMERS = WM_USER + 28;

// To the send dialog, posted by the send threads.
inline constexpr UINT WM_SEND_PROGRESS = WM_USER + 16;

// To the screen-parameter dialog: refill the pages from the live set-up.
inline constexpr UINT WM_RELOAD_PAGES = WM_USER + 17;
// To the firmware dialog, from the firmware transfer.
inline constexpr UINT WM_FIRMWARE_PROGRESS = WM_USER + 20;
// To the smart set-up wizard's frame.
inline constexpr UINT WM_ENABLE_FINISH = WM_USER + 30; // wParam non-zero enables Finish
inline constexpr UINT WM_SHOW_NEXT = WM_USER + 200;    // wParam non-zero shows Next

// Inside the colour picker.
inline constexpr UINT WM_PALETTE_INIT = WM_USER + 1;
inline constexpr UINT WM_PICKER_MORE_COLOURS = WM_USER + 2;

// Commands the output window gives the main window (WM_COMMAND, wParam the command); the main
// toolbar's buttons of the same numbers.
namespace cmd {
inline constexpr UINT kOutputWindow = 32780; // hide the output window (sent)
inline constexpr UINT kPlay = 32781;         // play (posted)
inline constexpr UINT kPause = 32782;        // pause (sent)
inline constexpr UINT kStop = 32783;         // stop (sent)
} // namespace cmd
