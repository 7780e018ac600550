// Area editing on the output window: the hit test, one mouse step of a resize or move, and
// the alignment codes.
#include "playback/output/AreaEditing.h"

#include "AreaBox.h"

#include <gtest/gtest.h>

using namespace vx;

namespace {

// Builds an area with the given edges and WaterBorderWidth. Every other field keeps its default.
AreaRecord Area(int l, int t, int r, int b, int border = 0)
{
    AreaRecord a;
    a.Left = l;
    a.Top = t;
    a.Right = r;
    a.Bottom = b;
    a.WaterBorderWidth = border;
    return a;
}

} // namespace

// The handles reach about 3 to 4 pixels either side of a corner, and mid-edge handles span mid - 4
// to mid + 3 along their edge: the top handle covers x 66..73 around mx = 70. The right edge x =
// 120 still counts as inside below the handle, at (120, 59), but x = 121 there hits nothing.
TEST(AreaEditing, HitTestTable)
{
    // (20, 30) - (120, 80): mx = 70, my = 55.
    AreaRecord a = Area(20, 30, 120, 80);
    std::vector<AreaRecord*> areas{&a};
    struct Case {
        int x, y, kind, cursor;
    } cases[] = {
        {17, 34, HIT_TOP_LEFT, IDC_SIZENWSE}, // 3 left of and 4 below the corner
        {16, 34, HIT_NONE, IDC_ARROW},        // 4 left of it: nothing
        {24, 27, HIT_TOP_LEFT, IDC_SIZENWSE},   {66, 30, HIT_TOP, IDC_SIZENS},
        {73, 34, HIT_TOP, IDC_SIZENS},          {74, 34, HIT_INSIDE, IDC_SIZEALL},
        {123, 27, HIT_TOP_RIGHT, IDC_SIZENESW}, {116, 55, HIT_RIGHT, IDC_SIZEWE},
        {124, 55, HIT_NONE, IDC_ARROW},         {120, 83, HIT_BOTTOM_RIGHT, IDC_SIZENWSE},
        {70, 76, HIT_BOTTOM, IDC_SIZENS},       {17, 80, HIT_BOTTOM_LEFT, IDC_SIZENESW},
        {24, 51, HIT_LEFT, IDC_SIZEWE},         {50, 60, HIT_INSIDE, IDC_SIZEALL},
        {120, 58, HIT_RIGHT, IDC_SIZEWE},       {123, 51, HIT_RIGHT, IDC_SIZEWE},
        {121, 59, HIT_NONE, IDC_ARROW},         {120, 59, HIT_INSIDE, IDC_SIZEALL},
    };
    for (const Case& c : cases) {
        const AreaHit hit = HitTestAreas(areas, c.x, c.y);
        EXPECT_EQ(hit.hitKind, c.kind) << c.x << "," << c.y;
        EXPECT_EQ(hit.cursorId, c.cursor) << c.x << "," << c.y;
        // selectedArea is the 1-based position in the list, or 0 when nothing is hit.
        EXPECT_EQ(hit.selectedArea, c.kind ? 1 : 0) << c.x << "," << c.y;
    }
}

// The list is searched in order, and the first area hit in any way wins, even by its inside.
TEST(AreaEditing, EarlierAreaWinsAndEmptyListHitsNothing)
{
    AreaRecord first = Area(0, 0, 100, 100), second = Area(50, 50, 150, 150);
    // Inside the first wins over the second's top-left handle.
    AreaHit hit = HitTestAreas({&first, &second}, 50, 50);
    EXPECT_EQ(hit.selectedArea, 1);
    EXPECT_EQ(hit.hitKind, HIT_INSIDE);
    hit = HitTestAreas({&second, &first}, 50, 50);
    EXPECT_EQ(hit.selectedArea, 1);
    EXPECT_EQ(hit.hitKind, HIT_TOP_LEFT);
    hit = HitTestAreas({&first, &second}, 140, 140);
    EXPECT_EQ(hit.selectedArea, 2);
    EXPECT_EQ(HitTestAreas({}, 10, 10).hitKind, HIT_NONE);
}

TEST(AreaEditing, ResizeHoldsAtTheLimitsUntilTheMouseComesBack)
{
    // The left edge dragged right past the right edge leaves one pixel; coming back moves it
    // only once the mouse is back at the edge.
    AreaRecord a = Area(10, 10, 50, 40);
    // The reference is the last point where the dragged edge followed the mouse.
    DragPoint last{10, 20};
    // Dragging the left edge to 80 is clamped to 49, one pixel short of the right edge, and the
    // reference is clamped with it. A later move takes effect only once the mouse passes the
    // clamped reference.
    DragArea(a, HIT_LEFT, 80, 20, last, 200, 100);
    EXPECT_EQ(BoxOf(a), (Box{49, 10, 50, 40}));
    EXPECT_EQ(last.x, 49);
    DragArea(a, HIT_LEFT, 60, 20, last, 200, 100); // back, but still right of the edge
    EXPECT_EQ(a.Left, 49);
    DragArea(a, HIT_LEFT, 45, 20, last, 200, 100);
    EXPECT_EQ(a.Left, 45);
    EXPECT_EQ(last.x, 45);

    // The reference starts at (0, 0), so x and y are the mouse deltas. The screen is 200x100, so
    // edges stop at border and 200 - border or 100 - border. The bottom edge stops one pixel below
    // the top, at Top + 1 = 11.
    struct Case {
        int kind, border, x, y;
        Box expect;
    } cases[] = {
        {HIT_RIGHT, 2, 500, 0, {10, 10, 198, 40}},                                          // stops at CW - border
        {HIT_BOTTOM, 2, 0, 500, {10, 10, 50, 98}},   {HIT_TOP, 3, 0, -50, {10, 3, 50, 40}}, // stops at the border
        {HIT_BOTTOM, 0, 0, -100, {10, 10, 50, 11}}, // never lower than one pixel
        {HIT_TOP_LEFT, 0, 5, 6, {15, 16, 50, 40}},   {HIT_BOTTOM_RIGHT, 0, 5, 6, {10, 10, 55, 46}},
        {HIT_TOP_RIGHT, 0, -5, -6, {10, 4, 45, 40}},
    };
    for (const Case& c : cases) {
        AreaRecord b = Area(10, 10, 50, 40, c.border);
        DragPoint p{0, 0};
        DragArea(b, c.kind, c.x, c.y, p, 200, 100);
        EXPECT_EQ(BoxOf(b), c.expect) << c.kind;
    }
}

// A move shifts all four edges by the same delta and clamps them between the border and the screen
// size minus the border. The reference moves only by the shift that was applied: +148, +58 in the
// third case gives (248, 158).
TEST(AreaEditing, MoveKeepsTheSizeInsideTheBorder)
{
    struct Case {
        Box start;
        int border, dx, dy;
        Box expect;
        int lastX, lastY; // reference after the step, from (100, 100)
    } cases[] = {
        {{10, 10, 50, 40}, 0, 5, 7, {15, 17, 55, 47}, 105, 107},
        {{10, 10, 50, 40}, 2, -100, 0, {2, 10, 42, 40}, 92, 100}, // far left stops at Left = 2
        {{10, 10, 50, 40}, 2, 500, 500, {158, 68, 198, 98}, 248, 158},
        {{0, 0, 300, 40}, 2, 0, 0, {-102, 2, 198, 42}, 102, 102}, // too wide: ends at the right limit
    };
    for (const Case& c : cases) {
        AreaRecord a = Area(c.start.l, c.start.t, c.start.r, c.start.b, c.border);
        DragPoint last{100, 100};
        DragArea(a, HIT_INSIDE, 100 + c.dx, 100 + c.dy, last, 200, 100);
        EXPECT_EQ(BoxOf(a), c.expect) << c.dx;
        EXPECT_EQ(a.Right - a.Left, c.start.r - c.start.l);
        EXPECT_EQ(last.x, c.lastX) << c.dx;
        EXPECT_EQ(last.y, c.lastY) << c.dx;
    }
}

// Centring uses integer division. A height of 31 on 100 gives a top of (100 - 31) / 2 = 34. The
// half and quarter widths are 512 and 256 of 1024. When the area's start plus that width would
// overrun, the area is put at the screen's far end, as 768..1024 shows. A border too wide for a
// 15x15 screen leaves a one-pixel area.
TEST(AreaEditing, AlignTable)
{
    struct Case {
        int code;
        Box start;
        int border, sw, sh;
        Box expect;
    } cases[] = {
        {ALIGN_CENTRE_H, {10, 10, 50, 40}, 0, 200, 100, {80, 10, 120, 40}},
        {ALIGN_CENTRE_V, {10, 10, 50, 41}, 0, 200, 100, {10, 34, 50, 65}},
        {ALIGN_TOP, {10, 10, 50, 40}, 3, 200, 100, {10, 3, 50, 33}},
        {ALIGN_BOTTOM, {10, 10, 50, 40}, 3, 200, 100, {10, 67, 50, 97}},
        {ALIGN_LEFT, {10, 10, 50, 40}, 3, 200, 100, {3, 10, 43, 40}},
        {ALIGN_RIGHT, {10, 10, 50, 40}, 3, 200, 100, {157, 10, 197, 40}},
        {ALIGN_CENTRE, {10, 10, 50, 40}, 0, 200, 100, {80, 35, 120, 65}},
        {ALIGN_FULL_SCREEN, {10, 10, 50, 40}, 4, 256, 128, {4, 4, 252, 124}},
        {ALIGN_FULL_SCREEN, {10, 10, 50, 40}, 10, 15, 15, {10, 10, 11, 11}},
        {ALIGN_FULL_WIDTH, {10, 10, 50, 40}, 1, 200, 100, {1, 10, 199, 40}},
        {ALIGN_HALF_WIDTH, {600, 0, 700, 10}, 0, 1024, 768, {512, 0, 1024, 10}},
        {ALIGN_HALF_WIDTH, {100, 0, 700, 10}, 0, 1024, 768, {100, 0, 612, 10}},
        {ALIGN_QUARTER_WIDTH, {900, 0, 950, 10}, 0, 1024, 768, {768, 0, 1024, 10}},
        {ALIGN_QUARTER_WIDTH, {100, 0, 950, 10}, 5, 1024, 768, {100, 0, 356, 10}},
        {ALIGN_FULL_HEIGHT, {10, 10, 50, 40}, 2, 200, 100, {10, 2, 50, 98}},
        {ALIGN_HALF_HEIGHT, {0, 60, 10, 70}, 0, 200, 100, {0, 50, 10, 100}},
        {ALIGN_QUARTER_HEIGHT, {0, 10, 10, 70}, 0, 200, 100, {0, 10, 10, 35}},
        {14, {10, 10, 50, 40}, 0, 200, 100, {10, 10, 50, 40}},
        {-1, {10, 10, 50, 40}, 0, 200, 100, {10, 10, 50, 40}},
    };
    for (const Case& c : cases) {
        AreaRecord a = Area(c.start.l, c.start.t, c.start.r, c.start.b, c.border);
        // AlignArea returns true only for codes 0 to 13. Any other code leaves the area untouched.
        EXPECT_EQ(AlignArea(a, c.code, c.sw, c.sh), c.code >= 0 && c.code <= 13);
        EXPECT_EQ(BoxOf(a), c.expect) << c.code;
    }
}
