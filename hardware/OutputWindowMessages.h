// The private messages other windows send the output window, and the codes they carry. Numbers
// are delivered per window: the same number means something else to another window
// (WM_OUTPUT_GEOMETRY here is WM_SCREEN_SIZE to the main window).
#pragma once

#include "platform/win/WinTypes.h"

inline constexpr UINT WM_ALIGN_AREA = WM_USER + 6;         // wParam an AreaAlignCode
inline constexpr UINT WM_SHOW_SETUP_PATTERN = WM_USER + 9; // wParam a SetupPattern, lParam its argument
inline constexpr UINT WM_SHOW_CARD_LAYOUT = WM_USER + 10;
inline constexpr UINT WM_OUTPUT_GEOMETRY = WM_USER + 13; // wParam an OutputGeometrySource
inline constexpr UINT WM_SET_OUTPUT_MODE = WM_USER + 14; // wParam an OutputMode, lParam per mode
inline constexpr UINT WM_ENABLE_REFRESH = WM_USER + 15;  // wParam 1 on, else off
inline constexpr UINT WM_SET_CAPTURE = WM_USER + 24;     // wParam 1 on, else off
inline constexpr UINT WM_PAUSE_PLAYBACK = WM_USER + 25;  // wParam 1 pause, 0 resume
inline constexpr UINT WM_OUTPUT_BUSY = WM_USER + 26;     // wParam non-zero busy, 0 free
inline constexpr UINT WM_OUTPUT_TIMERS = WM_USER + 28;   // wParam an OutputTimers

namespace vx {

// OutputMode: the wParam of WM_SET_OUTPUT_MODE. Each mode first ends the players of the one
// before.
enum OutputMode : int {
    // No frame callback and nothing drawn: the last picture stays. The item-list panel holds
    // the output with it while it rewrites a page cache; the main window's Stop asks for
    // OUTPUT_IDLE instead, so the screen shows the idle picture and not a frozen frame.
    OUTPUT_STOP = 0,
    OUTPUT_PLAY_AREA = 1,          // lParam the item to start from; kNoItemChosen for none
    OUTPUT_PROGRAM_BACKGROUND = 2, // the selected program's background with its area frames
    // The idle picture (not queued for sending); a recorded file's sender still running when no
    // send is in progress ends.
    OUTPUT_IDLE = 3,
    OUTPUT_PLAY_ALL = 4,    // lParam 0 play, non-zero play and record
    OUTPUT_TEST_COLOUR = 5, // lParam a ColourTestParams*
    OUTPUT_GREY_RAMP = 6,   // lParam the channel mask: 1 red, 2 green, 4 blue
    OUTPUT_TEST_GRID = 7,   // lParam a GridTestParams*
    OUTPUT_SEND_BACKGROUND = 8,
    OUTPUT_NOTICE = 9, // lParam 0 an update starts, else the update has finished
    OUTPUT_RECORD_AND_SEND = 10,
};

// The lParam of OUTPUT_PLAY_AREA: play the selected area without a chosen item.
inline constexpr LPARAM kNoItemChosen = -2;

// OutputGeometrySource: the wParam of WM_OUTPUT_GEOMETRY, where the output's rectangle comes from.
enum OutputGeometrySource : int {
    GEOMETRY_FROM_SETTINGS = 0, // section LED of Setting.cfg: the window moves and resizes
    GEOMETRY_FROM_FRAME = 1,    // the size stored in g_outputFrame: the window keeps its place
};

// OutputTimers: the wParam of WM_OUTPUT_TIMERS, which of the output window's timers run. The
// playback timer stops and starts only in the playing modes (1, 2 and 4).
enum OutputTimers : int {
    OUTPUT_TIMERS_REFRESH_ONLY = 0, // playback held, the refresh timer runs
    OUTPUT_TIMERS_ALL = 1,          // both run again; outside the playing modes the idle picture
    OUTPUT_TIMERS_NONE = 2,         // any other value too: both stopped
};

// SetupPattern: the wParam of WM_SHOW_SETUP_PATTERN. The lParam: for 1 the state (0 white,
// 1 black), for 3 the colour (0 red, 1 green, 2 blue, 3 black), for 5 the lit rows less one,
// for 6 the point test's record.
enum SetupPattern : int {
    SETUP_IDLE_PATTERN = 0,
    SETUP_WHITE_OR_BLACK = 1,
    SETUP_WHITE = 2,
    SETUP_COLOUR = 3,
    SETUP_CARD_EDGES = 4,
    SETUP_ROWS = 5,
    SETUP_POINT_TEST = 6,
};

// AreaAlignCode: the wParam of WM_ALIGN_AREA. Codes 0..6 move the selected area, 7..13 size it.
enum AreaAlignCode : int {
    ALIGN_CENTRE_H = 0,
    ALIGN_CENTRE_V = 1,
    ALIGN_TOP = 2,
    ALIGN_BOTTOM = 3,
    ALIGN_LEFT = 4,
    ALIGN_RIGHT = 5,
    ALIGN_CENTRE = 6,
    ALIGN_FULL_SCREEN = 7,
    ALIGN_FULL_WIDTH = 8,
    ALIGN_HALF_WIDTH = 9,
    ALIGN_QUARTER_WIDTH = 10,
    ALIGN_FULL_HEIGHT = 11,
    ALIGN_HALF_HEIGHT = 12,
    ALIGN_QUARTER_HEIGHT = 13,
};

} // namespace vx
