// The geometry of the screen-rectangle picker: which grip of the rectangle a point is on,
// how a drag moves the rectangle's edges within the screen, and where the magnifier goes.
#pragma once

namespace vx {

struct PickRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const PickRect&) const = default;
};

// The rectangle before anything was picked, and after a cancel.
inline constexpr PickRect kNothingPicked{-200, -10, -10, -10};
inline constexpr PickRect kPickCancelled{-1, -1, -1, -1};

// Grip codes: 0 outside, 1 top-left, 2 top-middle, 3 top-right, 4 right-middle, 5 bottom-right,
// 6 bottom-middle, 7 bottom-left, 8 left-middle, 9 inside.
int PickGripAt(const PickRect& r, int x, int y);

// A drag in progress: the rectangle, the grip being dragged and the reference point.
struct PickDrag {
    PickRect rect = kNothingPicked;
    int grip = 0;
    int refX = 0, refY = 0;
};

// Moves the dragged edges by the pointer's motion from the reference point to (x, y), keeping
// the rectangle on a screen of width x height and at least one pixel wide and high. A drag
// that starts outside the rectangle draws a new one from the reference point.
void DragPick(PickDrag& drag, int x, int y, int width, int height);

// The top-left corner of the 84 x 84 magnifier for the pointer at (x, y).
void MagnifierOrigin(int x, int y, int width, int height, int& mx, int& my);

} // namespace vx
