// Editing area rectangles on the output window: what lies under the mouse, one mouse step of
// a resize or a move, and the alignment codes. Plain functions over the area records, so the
// output window only feeds them mouse positions.
#pragma once

#include "hardware/OutputWindowMessages.h"
#include "program/Records.h"

#include <vector>

namespace vx {

// What lies under the mouse: 0 nothing, 1..8 the grab handles clockwise from the top-left
// (top-left, top-middle, top-right, right-middle, bottom-right, bottom-middle, bottom-left,
// left-middle), 9 the inside of an area.
enum HitKind : int {
    HIT_NONE = 0,
    HIT_TOP_LEFT = 1,
    HIT_TOP = 2,
    HIT_TOP_RIGHT = 3,
    HIT_RIGHT = 4,
    HIT_BOTTOM_RIGHT = 5,
    HIT_BOTTOM = 6,
    HIT_BOTTOM_LEFT = 7,
    HIT_LEFT = 8,
    HIT_INSIDE = 9,
};

// The system cursors shown over the window.
inline constexpr int IDC_ARROW = 32512;
inline constexpr int IDC_SIZENWSE = 32642;
inline constexpr int IDC_SIZENESW = 32643;
inline constexpr int IDC_SIZEWE = 32644;
inline constexpr int IDC_SIZENS = 32645;
inline constexpr int IDC_SIZEALL = 32646;

int CursorForHit(int hitKind);

struct AreaHit {
    int hitKind = HIT_NONE;
    int cursorId = IDC_ARROW;
    int selectedArea = 0; // 1-based position in the list, 0 none
};

// The first area (in list order) whose handle or inside holds (x, y); within an area the
// handles are tested before the inside.
AreaHit HitTestAreas(const std::vector<AreaRecord*>& areas, int x, int y);

// The mouse reference of a drag: the point the last step was measured from.
struct DragPoint {
    int x = 0;
    int y = 0;
};

// One mouse step of a drag of `hitKind` (1..8 resize the named edges, 9 moves the area) to
// (x, y) on an output of clientWidth x clientHeight; the area stays inside the output less its
// border (WaterBorderWidth) and at least one pixel wide and high. `last` is the reference point
// and is updated.
void DragArea(AreaRecord& area, int hitKind, int x, int y, DragPoint& last, int clientWidth, int clientHeight);

// Moves (codes 0..6) or sizes (7..13) the area on a screen of screenWidth x screenHeight;
// false (nothing changed) for any other code.
bool AlignArea(AreaRecord& area, int code, int screenWidth, int screenHeight);

} // namespace vx
