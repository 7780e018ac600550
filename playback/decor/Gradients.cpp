/*
 * Paints gradient ramps and chevron bands as 1-pixel lines, with the ramps stepped by
 * ForEachRampColour.
 */
#include "playback/decor/Gradients.h"

#include "playback/decor/ColorRamp.h"

#include "platform/gdi/Draw.h"

namespace vx {
namespace {

Pen LinePen(COLORREF c)
{
    return Pen{PenStyle::Solid, 1, c};
}

} // namespace

void DrawHorizontalGradient(Surface& dc, int w, int h, int count, const COLORREF* colours)
{
    ForEachRampColour(colours, count, w, [&](int x, COLORREF c) { DrawLine(dc, x, 0, x, h, LinePen(c)); });
}

void DrawVerticalGradient(Surface& dc, int w, int h, int count, const COLORREF* colours)
{
    ForEachRampColour(colours, count, h, [&](int y, COLORREF c) { DrawLine(dc, 0, y, w, y, LinePen(c)); });
}

void DrawDiagonalGradient(int w, Surface& dc, int h, int count, const COLORREF* colours)
{
    // The ramp runs to i = w + h, whose line ends at (w + h, -1) past the top-right, so the last
    // lines reach the bottom-right corner.
    ForEachRampColour(colours, count, w + h, [&](int i, COLORREF c) { DrawLine(dc, 0, i, i, -1, LinePen(c)); });
}

void DrawChevronBands(Surface& dc, int w, int h, const COLORREF colours[13])
{
    const int length = w + h / 2 + 1;
    for (int k = 0; k < 13; ++k) {
        const Pen pen = LinePen(colours[k]);
        // Both ends of a band are included, so neighbouring bands share one column, which the
        // later band repaints.
        for (int c = k * length / 13; c <= (k + 1) * length / 13; ++c) {
            DrawLine(dc, c - h / 2, 0, c, h / 2 + 1, pen);
            DrawLine(dc, c - h / 2, h, c, h / 2, pen);
        }
    }
}

} // namespace vx
