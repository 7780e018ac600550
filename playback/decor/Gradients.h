// The gradient painters of area backgrounds and text colour styles. Each draws a colour ramp
// (see ColorRamp.h) through `count` colours, one 1-pixel line per position, and is run once at
// set-up: the frames then only copy the result.
#pragma once

#include "platform/gdi/Surface.h"

namespace vx {

// Colours run left to right: position x is the line (x, 0)-(x, h) over a ramp of length w.
void DrawHorizontalGradient(Surface& dc, int w, int h, int count, const COLORREF* colours);
// Colours run top to bottom: position y is the line (0, y)-(w, y) over a ramp of length h.
void DrawVerticalGradient(Surface& dc, int w, int h, int count, const COLORREF* colours);
// Colours run from the top-left to the bottom-right corner: position i of a ramp of length
// w + h is the line from (0, i) toward (i, -1).
void DrawDiagonalGradient(int w, Surface& dc, int h, int count, const COLORREF* colours);
// Thirteen arrow-shaped stripes pointing right: band k covers k * L / 13 .. (k + 1) * L / 13 of
// L = w + h / 2 + 1, and each of its columns c draws the lines (c - h/2, 0)-(c, h/2 + 1) and
// (c - h/2, h)-(c, h/2) in colour k.
void DrawChevronBands(Surface& dc, int w, int h, const COLORREF colours[13]);

// The rainbow of the gradient backgrounds: red, yellow, green, blue, cyan, magenta, red.
inline constexpr COLORREF kRainbow[7] = {0x0000FF, 0x00FFFF, 0x00FF00, 0xFF0000, 0xFFFF00, 0xFF00FF, 0x0000FF};

} // namespace vx
