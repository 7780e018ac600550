// The output window's modes and set-up patterns, and the records the test and set-up dialogs
// fill and hand to the output window by address (WM_SET_OUTPUT_MODE 5 and 7, WM_SHOW_SETUP_PATTERN
// 6). The dialog keeps its record alive while the output window shows it; the point test's record
// is read afresh on every tick.
#pragma once

#include <cstdint>

namespace vx {

// OutputMode: the wParam of WM_SET_OUTPUT_MODE.
enum OutputMode : int {
    OUTPUT_STOP = 0,
    OUTPUT_PLAY_AREA = 1,
    OUTPUT_PROGRAM_BACKGROUND = 2,
    OUTPUT_IDLE = 3,
    OUTPUT_PLAY_ALL = 4,
    OUTPUT_TEST_COLOUR = 5,
    OUTPUT_GREY_RAMP = 6,
    OUTPUT_TEST_GRID = 7,
    OUTPUT_SEND_BACKGROUND = 8,
    OUTPUT_NOTICE = 9,
    OUTPUT_RECORD_AND_SEND = 10,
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

} // namespace vx

// A frame in one colour: channel 1 red, 2 green, 3 blue, 4 grey; the low byte of the level.
struct ColourTestParams {
    int32_t channel = 1;
    int32_t level = 0;
};

// Lines over a background: colours are 0x00BBGGRR; spacing at least 1; offset 0 .. spacing - 1;
// flags 1 horizontal, 2 vertical, 4 rising diagonal, 8 falling diagonal. The defaults are the
// grid test's first pattern: red diagonals on black, 12 pixels apart.
struct GridTestParams {
    int32_t lineColour = 0x0000FF;
    int32_t backColour = 0;
    int32_t spacing = 12;
    int32_t offset = 0;
    int32_t flags = 12;
};

// The module point test: width (module width plus extraction points), height (module height
// padded to the scan lines), phase (0 point by point, else column tracing) and the count of
// points done.
struct PointTestParams {
    int32_t width = 0;
    int32_t height = 0;
    int32_t phase = 0;
    int32_t count = 0;
};
