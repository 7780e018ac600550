// The records the test and set-up dialogs fill and hand to the output window by address
// (OUTPUT_TEST_COLOUR and OUTPUT_TEST_GRID, SETUP_POINT_TEST; hardware/OutputWindowMessages.h).
// The dialog keeps its record alive while the output window shows it; the point test's record is
// read afresh on every tick.
#pragma once

#include <cstdint>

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
