/*
 * Draws the edit frames of the areas. Each non-null area gets an outline in the frame or selected
 * colour, then its eight white handles, then optionally its centred name, so the handles cover the
 * outline and the name lies on top.
 */
#include "playback/output/AreaFrames.h"

#include "platform/gdi/Draw.h"

namespace vx {

std::vector<Rect> AreaHandleRects(const AreaRecord& a)
{
    const int L = a.Left, T = a.Top, R = a.Right, B = a.Bottom;
    const int cx = L + (R - L) / 2;
    const int cy = T + (B - T) / 2;
    // These boxes are the ones HitOne tests, in hit-kind order 1..8.
    return {
        {L - 3, T - 3, L + 4, T + 4},   {cx - 4, T - 3, cx + 3, T + 4}, {R - 4, T - 3, R + 3, T + 4},
        {R - 4, cy - 4, R + 3, cy + 3}, {R - 4, B - 4, R + 3, B + 3},   {cx - 4, B - 4, cx + 3, B + 3},
        {L - 3, B - 4, L + 4, B + 3},   {L - 3, cy - 4, L + 4, cy + 3},
    };
}

void DrawAreaFrames(Surface& target, const std::vector<AreaRecord*>& areas, int selectedPosition, bool drawNames,
                    const QFont& font, COLORREF textColour)
{
    if (target.IsNull())
        return;
    // Null entries are counted, so positions agree with HitTestAreas' selectedArea.
    int position = 0;
    for (const AreaRecord* area : areas) {
        ++position;
        if (!area)
            continue;
        const Pen pen{PenStyle::Solid, 1, position == selectedPosition ? kSelectedAreaFrameColour : kAreaFrameColour};
        const Rect r{area->Left, area->Top, area->Right, area->Bottom};
        DrawRectangle(target, r, pen, Brush::Hollow());
        for (const Rect& handle : AreaHandleRects(*area))
            target.FillRect(handle, 0xFFFFFF);
        if (drawNames)
            DrawTextInRect(target, r, area->Name.q(), font, textColour, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
    }
}

} // namespace vx
