/*
 * Finds what lies under the mouse among the area rectangles and applies mouse-step edits and
 * alignment codes to them. HitTestAreas asks HitOne about each area, and HitOne tests its boxes in
 * the HitKind order; CursorForHit maps the result to a system cursor. DragArea applies one mouse
 * step: a resize goes through EdgesOf and the two edge movers, a move through MoveAxis. It then
 * writes back the reference point that the next step is measured from. No state is kept here; the
 * caller holds the hit kind and the reference between steps.
 */
#include "playback/output/AreaEditing.h"

namespace vx {

// Each handle gets the resize cursor of its diagonal or axis; any other kind, HIT_NONE included,
// gets the arrow.
int CursorForHit(int hitKind)
{
    switch (hitKind) {
    case HIT_TOP_LEFT:
    case HIT_BOTTOM_RIGHT:
        return IDC_SIZENWSE;
    case HIT_TOP:
    case HIT_BOTTOM:
        return IDC_SIZENS;
    case HIT_TOP_RIGHT:
    case HIT_BOTTOM_LEFT:
        return IDC_SIZENESW;
    case HIT_RIGHT:
    case HIT_LEFT:
        return IDC_SIZEWE;
    case HIT_INSIDE:
        return IDC_SIZEALL;
    default:
        return IDC_ARROW;
    }
}

namespace {

bool In(int v, int lo, int hi)
{
    // Both bounds are inclusive.
    return v >= lo && v <= hi;
}

int HitOne(const AreaRecord& a, int x, int y)
{
    const int L = a.Left, T = a.Top, R = a.Right, B = a.Bottom;
    // The middle of each side rounds toward the low edge: L=10, R=21 gives mx=15.
    const int mx = L + (R - L) / 2, my = T + (B - T) / 2;
    // Handle boxes reach 3 pixels outward and 4 inward on the left and top edges, 4 outward and
    // 3 inward on the right and bottom edges.
    const bool left = In(x, L - 3, L + 4), midX = In(x, mx - 4, mx + 3), right = In(x, R - 4, R + 3);
    const bool top = In(y, T - 3, T + 4), midY = In(y, my - 4, my + 3), bottom = In(y, B - 4, B + 3);
    // The tests run in handle order and the first match wins, so where boxes overlap on a small
    // area the corner beats the middle: L=10, R=20 gives left 7..14 and middle 11..18, so x=12 on
    // the top edge is HIT_TOP_LEFT.
    if (left && top)
        return HIT_TOP_LEFT;
    if (midX && top)
        return HIT_TOP;
    if (right && top)
        return HIT_TOP_RIGHT;
    if (right && midY)
        return HIT_RIGHT;
    if (right && bottom)
        return HIT_BOTTOM_RIGHT;
    if (midX && bottom)
        return HIT_BOTTOM;
    if (left && bottom)
        return HIT_BOTTOM_LEFT;
    if (left && midY)
        return HIT_LEFT;
    // The inside counts only when no handle matched.
    if (In(x, L, R) && In(y, T, B))
        return HIT_INSIDE;
    return HIT_NONE;
}

// The edges a handle moves.
struct Edges {
    bool left, top, right, bottom;
};
Edges EdgesOf(int hitKind)
{
    switch (hitKind) {
    case HIT_TOP_LEFT:
        return {true, true, false, false};
    case HIT_TOP:
        return {false, true, false, false};
    case HIT_TOP_RIGHT:
        return {false, true, true, false};
    case HIT_RIGHT:
        return {false, false, true, false};
    case HIT_BOTTOM_RIGHT:
        return {false, false, true, true};
    case HIT_BOTTOM:
        return {false, false, false, true};
    case HIT_BOTTOM_LEFT:
        return {true, false, false, true};
    case HIT_LEFT:
        return {true, false, false, false};
    default:
        return {false, false, false, false};
    }
}

// A low edge (left or top) moved by d, kept at or above t and below the high edge; returns
// whether it was held at a limit.
bool MoveLowEdge(int32_t& low, int high, int d, int t)
{
    // Example: low=10, high=50, t=5, d=-20 gives v=-10, held at 5; d=45 gives 55, held at 49 so
    // one pixel remains.
    int v = low + d;
    bool clamped = true;
    if (v < t)
        v = t;
    else if (v >= high)
        v = high - 1;
    else
        clamped = false;
    low = v;
    return clamped;
}

// A high edge (right or bottom) moved by d, kept at or below limit and above the low edge.
bool MoveHighEdge(int32_t& high, int low, int d, int limit)
{
    int v = high + d;
    bool clamped = true;
    if (v > limit)
        v = limit;
    else if (v <= low)
        v = low + 1;
    else
        clamped = false;
    high = v;
    return clamped;
}

// One axis of a move: the new low and high edges and the new reference.
void MoveAxis(int32_t& low, int32_t& high, int d, int t, int limit, int mouse, int& ref)
{
    // Both edges shift together, so the size is kept. At a limit the reference advances only by
    // what the edge could move; otherwise it follows the mouse. Example: low=10, high=40, t=5,
    // d=-8, limit=100: lo=2 is below 5, so ref moves by -5 and the edges become 5 and 35.
    int lo = low + d, hi = high + d;
    if (lo < t)
        ref += t - low;
    else if (hi >= limit - t)
        ref += limit - t - high;
    else
        ref = mouse;
    if (lo < t) {
        hi += t - lo;
        lo = t;
    }
    if (hi >= limit - t) {
        lo += (limit - t) - hi;
        hi = limit - t;
    }
    low = lo;
    high = hi;
}

} // namespace

AreaHit HitTestAreas(const std::vector<AreaRecord*>& areas, int x, int y)
{
    // Null entries are counted too, so the returned position indexes the list as given.
    int position = 0;
    for (const AreaRecord* a : areas) {
        ++position;
        if (!a)
            continue;
        const int kind = HitOne(*a, x, y);
        if (kind != HIT_NONE)
            return {kind, CursorForHit(kind), position};
    }
    return {};
}

void DragArea(AreaRecord& a, int hitKind, int x, int y, DragPoint& last, int cw, int ch)
{
    const int t = a.WaterBorderWidth;
    const int dx = x - last.x, dy = y - last.y;
    if (hitKind == HIT_INSIDE) {
        MoveAxis(a.Left, a.Right, dx, t, cw, x, last.x);
        MoveAxis(a.Top, a.Bottom, dy, t, ch, y, last.y);
        return;
    }
    const Edges e = EdgesOf(hitKind);
    // When an edge is held at a limit, the reference becomes the edge itself rather than the
    // mouse. The edge then moves again only once the mouse comes back past where it stopped.
    if (e.left)
        last.x = MoveLowEdge(a.Left, a.Right, dx, t) ? a.Left : x;
    else if (e.right)
        last.x = MoveHighEdge(a.Right, a.Left, dx, cw - t) ? a.Right : x;
    if (e.top)
        last.y = MoveLowEdge(a.Top, a.Bottom, dy, t) ? a.Top : y;
    else if (e.bottom)
        last.y = MoveHighEdge(a.Bottom, a.Top, dy, ch - t) ? a.Bottom : y;
}

bool AlignArea(AreaRecord& a, int code, int SW, int SH)
{
    const int t = a.WaterBorderWidth;
    // Width and height are taken before any change, so the move codes keep the size; centring
    // ignores the border.
    const int w = a.Right - a.Left, h = a.Bottom - a.Top;
    auto centreH = [&] {
        a.Left = (SW - w) / 2;
        a.Right = a.Left + w;
    };
    auto centreV = [&] {
        a.Top = (SH - h) / 2;
        a.Bottom = a.Top + h;
    };
    auto fullWidth = [&] {
        a.Left = t;
        a.Right = SW - t;
        // A border of half the screen or more would leave no width, so one pixel is kept.
        if (a.Right - a.Left < 1)
            a.Right = t + 1;
    };
    auto fullHeight = [&] {
        a.Top = t;
        a.Bottom = SH - t;
        if (a.Bottom - a.Top < 1)
            a.Bottom = t + 1;
    };
    // A part of the screen's side from the low edge, or ending at the side when it would not fit.
    auto part = [](int32_t& low, int32_t& high, int side, int size, int startWhenOver) {
        // Example: SW=1920, half width, Left=1200: 1200+960 exceeds 1920, so the area becomes the
        // right half, 960..1920.
        if (low + size > side) {
            low = startWhenOver;
            high = side;
        } else {
            high = low + size;
        }
    };
    switch (code) {
    case ALIGN_CENTRE_H:
        centreH();
        break;
    case ALIGN_CENTRE_V:
        centreV();
        break;
    case ALIGN_TOP:
        a.Top = t;
        a.Bottom = t + h;
        break;
    case ALIGN_BOTTOM:
        a.Top = SH - t - h;
        a.Bottom = SH - t;
        break;
    case ALIGN_LEFT:
        a.Left = t;
        a.Right = t + w;
        break;
    case ALIGN_RIGHT:
        a.Left = SW - t - w;
        a.Right = SW - t;
        break;
    case ALIGN_CENTRE:
        centreH();
        centreV();
        break;
    case ALIGN_FULL_SCREEN:
        fullWidth();
        fullHeight();
        break;
    case ALIGN_FULL_WIDTH:
        fullWidth();
        break;
    case ALIGN_HALF_WIDTH:
        part(a.Left, a.Right, SW, SW / 2, SW / 2);
        break;
    case ALIGN_QUARTER_WIDTH:
        part(a.Left, a.Right, SW, SW / 4, 3 * SW / 4);
        break;
    case ALIGN_FULL_HEIGHT:
        fullHeight();
        break;
    case ALIGN_HALF_HEIGHT:
        part(a.Top, a.Bottom, SH, SH / 2, SH / 2);
        break;
    case ALIGN_QUARTER_HEIGHT:
        part(a.Top, a.Bottom, SH, SH / 4, 3 * SH / 4);
        break;
    default:
        // An unknown code returns before any field is written.
        return false;
    }
    return true;
}

} // namespace vx
