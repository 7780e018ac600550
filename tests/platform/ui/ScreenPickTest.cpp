/*
 * Checks the geometry behind the screen picker: which grip a point lands on, how one drag step
 * grows, moves or clamps a PickDrag, and where the magnifier goes near the screen edges. Each test
 * sets the state up directly and calls the free functions, with no window.
 */
#include "platform/win/ui/ScreenPick.h"

#include <gtest/gtest.h>

using namespace vx;

TEST(ScreenPick, GripHitTest)
{
    const PickRect r{100, 100, 200, 160}; // centre (150, 130)
    struct Case {
        // The grips as the cases give them: 1 top-left, 2 top, 3 top-right, 4 right, 5
        // bottom-right, 6 bottom, 7 bottom-left, 8 left, 9 inside, 0 none. A corner still counts 3
        // pixels outside it, as (203, 163) and (97, 97) show, but not 4, as (204, 160) and (96,
        // 100) show.
        int x, y, grip;
    } cases[] = {
        {200, 160, 5}, {196, 156, 5}, {203, 163, 5}, {204, 160, 0}, {100, 100, 1}, {97, 97, 1},
        {104, 104, 1}, {96, 100, 0},  {150, 100, 2}, {200, 100, 3}, {200, 130, 4}, {150, 160, 6},
        {100, 160, 7}, {100, 130, 8}, {120, 120, 9}, {50, 50, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PickGripAt(r, c.x, c.y), c.grip) << c.x << "," << c.y;
}

// Dragging up and left from the start point (300, 200) gives a 1x1 rectangle held on the
// bottom-right grip, with the reference one pixel further on. A later drag down and right then
// grows the rectangle normally.
TEST(ScreenPick, ANewRectangleDrawnBackwardsCannotInvert)
{
    PickDrag d;
    d.refX = 300;
    d.refY = 200;
    DragPick(d, 250, 150, 800, 600); // up and to the left from the start point
    EXPECT_EQ(d.rect, (PickRect{300, 200, 301, 201}));
    EXPECT_EQ(d.grip, 5);
    EXPECT_EQ(d.refX, 301);
    EXPECT_EQ(d.refY, 201);
    DragPick(d, 400, 260, 800, 600);
    EXPECT_EQ(d.rect, (PickRect{300, 200, 400, 260}));
}

TEST(ScreenPick, EdgesStayOnTheScreen)
{
    // The fields run rectangle, grip, reference x and reference y. The top-left grip dragged to
    // (-50, -30) stops at (0, 0), and the reference follows it there.
    PickDrag d{PickRect{100, 100, 200, 200}, 1, 100, 100};
    DragPick(d, -50, -30, 800, 600);
    EXPECT_EQ(d.rect, (PickRect{0, 0, 200, 200}));
    EXPECT_EQ(d.refX, 0);
    d = PickDrag{PickRect{100, 100, 200, 200}, 5, 200, 200};
    DragPick(d, 900, 700, 800, 600);
    EXPECT_EQ(d.rect, (PickRect{100, 100, 800, 600}));
}

TEST(ScreenPick, MovingAgainstTheEdgeKeepsTheSize)
{
    // The move grip keeps the 100x50 size. The mouse at 900 would put the right edge past 800, so
    // the rectangle stops at 700..800 and the reference moves only by that 600-pixel shift, to
    // 750. A step back to 740 is then a plain -10 move.
    PickDrag d{PickRect{100, 100, 200, 150}, 9, 150, 120};
    DragPick(d, 900, 120, 800, 600);
    EXPECT_EQ(d.rect, (PickRect{700, 100, 800, 150}));
    EXPECT_EQ(d.refX, 750);
    DragPick(d, 740, 120, 800, 600);
    EXPECT_EQ(d.rect, (PickRect{690, 100, 790, 150}));
    d = PickDrag{PickRect{10, 10, 60, 40}, 9, 20, 20};
    DragPick(d, -100, -100, 800, 600);
    EXPECT_EQ(d.rect, (PickRect{0, 0, 50, 30}));
}

TEST(ScreenPick, MagnifierFlipsNearTheEdges)
{
    // At (100, 100) the origin sits 24 pixels below the pointer. At (750, 500) on an 800x600
    // screen it flips, to 84 pixels left of and 124 pixels above the pointer.
    int mx = 0, my = 0;
    MagnifierOrigin(100, 100, 800, 600, mx, my);
    EXPECT_EQ(mx, 100);
    EXPECT_EQ(my, 124);
    MagnifierOrigin(750, 500, 800, 600, mx, my);
    EXPECT_EQ(mx, 666);
    EXPECT_EQ(my, 376);
}
