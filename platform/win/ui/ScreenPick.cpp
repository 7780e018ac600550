/*
 * Hit-tests a point against the picker rectangle's eight grips and its inside, moves the grabbed
 * edges or the whole rectangle as the pointer drags, and places the magnifier beside the pointer.
 * A PickDrag keeps the grip chosen at the start and a reference point that DragPick advances after
 * each move, so the next move is measured from where the clamped edges ended up.
 */
#include "platform/win/ui/ScreenPick.h"

#include <algorithm>

namespace vx {

namespace {

// Near a right/bottom or middle line at v: v - 4 .. v + 3; near a left/top line: v - 3 .. v + 4.
bool NearFar(int p, int v)
{
    return p >= v - 4 && p <= v + 3;
}
bool NearNear(int p, int v)
{
    return p >= v - 3 && p <= v + 4;
}

int Clamp(int v, int lo, int hi)
{
    return std::max(lo, std::min(v, hi));
}

} // namespace

int PickGripAt(const PickRect& r, int x, int y)
{
    const int cx = r.left + (r.right - r.left) / 2;
    const int cy = r.top + (r.bottom - r.top) / 2;
    const bool atL = NearNear(x, r.left), atR = NearFar(x, r.right), atCx = NearFar(x, cx);
    const bool atT = NearNear(y, r.top), atB = NearFar(y, r.bottom), atCy = NearFar(y, cy);
    // Corners are tested before middles, bottom-right first, so on a rectangle a few pixels
    // across, where zones overlap, bottom-right wins.
    if (atR && atB)
        return 5;
    if (atL && atT)
        return 1;
    if (atCx && atT)
        return 2;
    if (atR && atT)
        return 3;
    if (atR && atCy)
        return 4;
    if (atCx && atB)
        return 6;
    if (atL && atB)
        return 7;
    if (atL && atCy)
        return 8;
    if (x >= r.left && x <= r.right && y >= r.top && y <= r.bottom)
        return 9;
    return 0;
}

void DragPick(PickDrag& d, int x, int y, int width, int height)
{
    if (d.grip == 0) {
        // The new rectangle starts as a point and keeps grip 5 for the rest of the drag.
        d.rect = PickRect{d.refX, d.refY, d.refX, d.refY};
        d.grip = 5;
    }
    const int dx = x - d.refX;
    const int dy = y - d.refY;
    PickRect& r = d.rect;
    int newRefX = x, newRefY = y;
    if (d.grip == 9) {
        // The whole rectangle keeps its size, cut to the screen's, and stops at the screen edges.
        const int w = std::min(r.right - r.left, width);
        const int h = std::min(r.bottom - r.top, height);
        const int left = Clamp(r.left + dx, 0, width - w);
        const int top = Clamp(r.top + dy, 0, height - h);
        // The reference moves by the clamped motion, not the pointer's: with left 0 and dx -5,
        // left stays 0 and the reference lands 5 pixels right of the pointer.
        newRefX = x + (left - (r.left + dx));
        newRefY = y + (top - (r.top + dy));
        r = PickRect{left, top, left + w, top + h};
    } else {
        const bool moveLeft = d.grip == 1 || d.grip == 7 || d.grip == 8;
        const bool moveRight = d.grip == 3 || d.grip == 4 || d.grip == 5;
        const bool moveTop = d.grip == 1 || d.grip == 2 || d.grip == 3;
        const bool moveBottom = d.grip == 5 || d.grip == 6 || d.grip == 7;
        if (moveLeft) {
            const int wanted = r.left + dx;
            // Clamping against the opposite edge keeps one pixel at least; when clamped, the
            // reference snaps to the edge.
            r.left = Clamp(wanted, 0, r.right - 1);
            if (r.left != wanted)
                newRefX = r.left;
        }
        if (moveRight) {
            const int wanted = r.right + dx;
            r.right = Clamp(wanted, r.left + 1, width);
            if (r.right != wanted)
                newRefX = r.right;
        }
        if (moveTop) {
            const int wanted = r.top + dy;
            r.top = Clamp(wanted, 0, r.bottom - 1);
            if (r.top != wanted)
                newRefY = r.top;
        }
        if (moveBottom) {
            const int wanted = r.bottom + dy;
            r.bottom = Clamp(wanted, r.top + 1, height);
            if (r.bottom != wanted)
                newRefY = r.bottom;
        }
    }
    d.refX = newRefX;
    d.refY = newRefY;
}

void MagnifierOrigin(int x, int y, int width, int height, int& mx, int& my)
{
    // The magnifier flips left of or above the pointer when it would run past the right or bottom
    // edge; otherwise it sits 24 pixels below.
    mx = x + 84 > width ? x - 84 : x;
    my = y + 124 > height ? y - 124 : y + 24;
}

} // namespace vx
