// DrawAreaFrames: the rectangles of the areas being edited, with eight grab handles each and
// optionally their names, drawn into the output picture while one area or a program's
// background is shown.
#pragma once

#include "platform/gdi/Surface.h"
#include "program/Records.h"

#include <QFont>

#include <vector>

namespace vx {

inline constexpr COLORREF kAreaFrameColour = 0x8241E2;
inline constexpr COLORREF kSelectedAreaFrameColour = 0x00FF00;

// The eight 7 x 7 grab handles of an area, clockwise from the top-left.
std::vector<Rect> AreaHandleRects(const AreaRecord& area);

// Draws every area of `areas` (positions counted from 1; the one at `selectedPosition` in
// green, the others in 0x8241E2) as an outline with white handles, and, with `drawNames`, its
// name centred on one line in `font` and `textColour`. Nothing for an empty list.
void DrawAreaFrames(Surface& target, const std::vector<AreaRecord*>& areas, int selectedPosition, bool drawNames,
                    const QFont& font, COLORREF textColour);

} // namespace vx
