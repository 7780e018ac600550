// Area borders: strip sizes, tile patterns, clockwise motion and where each style draws.
#include "playback/decor/AreaBorder.h"

#include <gtest/gtest.h>

#include <string>

using namespace vx;

namespace {

// Writes a run of n pixels as '#' for non-zero and '.' for zero, so strip patterns compare as
// strings. Black pixels read as '.'.
std::string Row(const Surface& s, int y, int x0, int n)
{
    std::string r;
    for (int x = x0; x < x0 + n; ++x)
        r += s.GetPixel(x, y) ? '#' : '.';
    return r;
}
// Does the same as Row, down a column.
std::string Column(const Surface& s, int x, int y0, int n)
{
    std::string r;
    for (int y = y0; y < y0 + n; ++y)
        r += s.GetPixel(x, y) ? '#' : '.';
    return r;
}

} // namespace

// Each case gives a style, the area's size, the expected tile length and thickness, and the
// lengths of the two strips. Their other sides are always twice the thickness, as the checks below
// require.
TEST(AreaBorder, StripSizes)
{
    struct Case {
        int style, w, h, r, t, across, down;
    } cases[] = {
        {9, 128, 32, 400, 1, 800, 800}, {5, 128, 32, 8, 1, 144, 48},    {4, 10, 10, 2, 1, 14, 14},
        {6, 30, 20, 8, 4, 48, 32},      {8, 30, 20, 6, 4, 42, 30},      {10, 128, 32, 42, 2, 210, 84},
        {11, 128, 32, 56, 2, 224, 112}, {12, 128, 32, 35, 4, 175, 105}, {7, 4, 4, 8, 4, 16, 16},
    };
    for (const Case& c : cases) {
        Surface target(300, 300);
        CAreaBorder b;
        b.Setup(&target, {50, 50, 50 + c.w, 50 + c.h});
        // Build returns 1 when it accepts the area and style.
        ASSERT_EQ(b.Build(c.style, 0xFFFFFF), 1);
        EXPECT_EQ(b.TileLength(), c.r) << c.style;
        EXPECT_EQ(b.Thickness(), c.t) << c.style;
        EXPECT_EQ(b.HorizontalStrip().Width(), c.across) << c.style;
        EXPECT_EQ(b.HorizontalStrip().Height(), 2 * c.t);
        EXPECT_EQ(b.VerticalStrip().Width(), 2 * c.t);
        EXPECT_EQ(b.VerticalStrip().Height(), c.down) << c.style;
    }
}

// In the dotted style the top and bottom bands alternate out of phase, and so do the left and
// right bands.
TEST(AreaBorder, TilePatterns)
{
    Surface target(100, 100);
    CAreaBorder dots;
    dots.Setup(&target, {10, 10, 30, 30});
    ASSERT_EQ(dots.Build(4, 0xFFFFFF), 1);
    EXPECT_EQ(Row(dots.HorizontalStrip(), 0, 0, 8), ".#.#.#.#");  // top band
    EXPECT_EQ(Row(dots.HorizontalStrip(), 1, 0, 8), "#.#.#.#.");  // bottom band
    EXPECT_EQ(Column(dots.VerticalStrip(), 0, 0, 8), "#.#.#.#."); // left band
    EXPECT_EQ(Column(dots.VerticalStrip(), 1, 0, 8), ".#.#.#.#"); // right band

    CAreaBorder dashes;
    dashes.Setup(&target, {10, 10, 30, 30});
    // The dashes repeat every 8 pixels: 5 lit, then 3 dark. The bottom and left bands start on the
    // lit part, and the top and right bands start on the dark part.
    ASSERT_EQ(dashes.Build(5, 0xFFFFFF), 1);
    EXPECT_EQ(Row(dashes.HorizontalStrip(), 0, 0, 16), "...#####...#####");
    EXPECT_EQ(Row(dashes.HorizontalStrip(), 1, 0, 16), "#####...#####...");
    EXPECT_EQ(Column(dashes.VerticalStrip(), 0, 0, 16), "#####...#####...");
    EXPECT_EQ(Column(dashes.VerticalStrip(), 1, 0, 16), "...#####...#####");

    CAreaBorder squares;
    squares.Setup(&target, {10, 10, 30, 30});
    // The squares are 4 pixels thick, and every row of the strip carries the same 4-on, 4-off
    // pattern.
    ASSERT_EQ(squares.Build(7, 0x00FF00), 1);
    for (int y = 0; y < 4; ++y)
        EXPECT_EQ(Row(squares.HorizontalStrip(), y, 0, 16), "....####....####");

    // The rainbow starts and ends red and passes through the other colours in order.
    CAreaBorder rainbow;
    rainbow.Setup(&target, {10, 10, 30, 30});
    ASSERT_EQ(rainbow.Build(10, 0), 1);
    // With thickness 2, columns 0 and 1 of the vertical strip are the left band and columns 2 and
    // 3 are the right band. Colours are COLORREF values, 0x00BBGGRR, so 0x0000FF is red.
    const Surface& v = rainbow.VerticalStrip();
    EXPECT_EQ(v.GetPixel(0, 0), 0x0000FFu);
    EXPECT_EQ(v.GetPixel(0, 7), 0x00FFFFu); // 42 / 6 = 7: yellow
    EXPECT_EQ(v.GetPixel(0, 14), 0x00FF00u);
    EXPECT_EQ(v.GetPixel(2, 7), 0xFF00FFu); // the right band runs the other way round
}

// Watches the lines just outside the 40x20 area: the row above it, row 30 (the bottom is
// exclusive), and the columns to the left and right of it.
TEST(AreaBorder, PatternRunsClockwiseOnePixelPerFrame)
{
    Surface target(60, 40);
    CAreaBorder b;
    const Rect area{10, 10, 50, 30};
    b.Setup(&target, area);
    ASSERT_EQ(b.Build(5, 0xFFFFFF), 1);
    // The target is cleared to black before each draw. Black pixels are left alone, as the
    // transparency test shows, so without the clear the previous frame's pattern would stay
    // underneath.
    auto frame = [&] {
        target.Fill(0);
        b.Draw();
        return std::make_tuple(Row(target, 9, 10, 40), Row(target, 30, 9, 40), Column(target, 9, 9, 20),
                               Column(target, 50, 10, 20));
    };
    const auto first = frame();
    const auto second = frame();
    // Top moves right, bottom left, left up, right down.
    EXPECT_EQ(std::get<0>(second).substr(1), std::get<0>(first).substr(0, 39));
    EXPECT_EQ(std::get<1>(second).substr(0, 39), std::get<1>(first).substr(1));
    EXPECT_EQ(std::get<2>(second).substr(0, 19), std::get<2>(first).substr(1));
    EXPECT_EQ(std::get<3>(second).substr(1), std::get<3>(first).substr(0, 19));
    // That makes 9 frames in all. The ninth equals the first, so the dash pattern cycles every 8
    // frames, which matches style 5's tile length of 8.
    for (int k = 0; k < 6; ++k)
        frame();
    EXPECT_EQ(frame(), first) << "repeats every 8 frames";
}

// Styles 1 to 3 must draw only on the area's outermost ring of pixels. Styles 4 to 12 must draw
// only outside the area, within their thickness. No style may touch the area's interior.
TEST(AreaBorder, WhereEachStyleDraws)
{
    const Rect area{20, 20, 60, 40};
    for (int style = 1; style <= 12; ++style) {
        Surface target(80, 60);
        // The area is filled with a non-black colour, so that any change inside it can be told
        // apart from the black surround.
        target.FillRect(area, 0x010203);
        CAreaBorder b;
        b.Setup(&target, area);
        ASSERT_EQ(b.Build(style, 0xFFFFFF), 1);
        b.Draw();
        int inside = 0, outside = 0, innerChanged = 0;
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 80; ++x) {
                const COLORREF c = target.GetPixel(x, y);
                const bool in = x >= area.left && x < area.right && y >= area.top && y < area.bottom;
                // The ring is the area's own outermost pixels: the right and bottom edges are
                // exclusive, so it runs at right - 1 and bottom - 1.
                const bool edge =
                    in && (x == area.left || x == area.right - 1 || y == area.top || y == area.bottom - 1);
                if (in && !edge && c != 0x010203)
                    ++innerChanged;
                if (edge && c != 0x010203)
                    ++inside;
                // The target starts all black, so any non-zero pixel outside the area was drawn by
                // the border.
                if (!in && c != 0)
                    ++outside;
            }
        EXPECT_EQ(innerChanged, 0) << style;
        if (style <= 3) {
            EXPECT_GT(inside, 0) << style;
            EXPECT_EQ(outside, 0) << style;
        } else {
            EXPECT_EQ(inside, 0) << style;
            EXPECT_GT(outside, 0) << style;
            // Nothing beyond the band.
            const int t = CAreaBorder::ThicknessOf(style);
            for (int y = 0; y < 60; ++y)
                for (int x = 0; x < 80; ++x)
                    if (x < area.left - t || x >= area.right + t || y < area.top - t || y >= area.bottom + t) {
                        ASSERT_EQ(target.GetPixel(x, y), 0u) << style << " at " << x << "," << y;
                    }
        }
    }
}

// With black as the colour, styles 4 to 8 draw nothing at all, while styles 9 to 12 still draw.
TEST(AreaBorder, BlackIsTransparentAndEmptyAreasAreRefused)
{
    for (int style = 4; style <= 12; ++style) {
        Surface target(80, 60);
        CAreaBorder b;
        b.Setup(&target, {20, 20, 60, 40});
        ASSERT_EQ(b.Build(style, 0x000000), 1);
        b.Draw();
        bool drew = false;
        for (int y = 0; y < 60 && !drew; ++y)
            for (int x = 0; x < 80 && !drew; ++x)
                drew = target.GetPixel(x, y) != 0;
        EXPECT_EQ(drew, style >= 9) << style;
    }
    // A zero-width or zero-height area is refused, and so is style 13. Draw still returns 1
    // afterwards and draws nothing.
    Surface target(10, 10);
    CAreaBorder b;
    b.Setup(&target, {5, 5, 5, 9});
    EXPECT_EQ(b.Build(6, 0xFFFFFF), 0);
    b.Setup(&target, {5, 5, 9, 5});
    EXPECT_EQ(b.Build(1, 0xFFFFFF), 0);
    b.Setup(&target, {1, 1, 9, 9});
    EXPECT_EQ(b.Build(13, 0xFFFFFF), 0);
    EXPECT_EQ(b.Draw(), 1); // draws nothing after a refused build
}

TEST(AreaBorder, FollowsTheAreaMovedWhileItPlays)
{
    // The area's own edges, as the area player hands them over; the output window's drag
    // changes them between frames.
    struct Edges {
        int Left = 10, Top = 10, Right = 30, Bottom = 20;
    } area;
    for (int style : {1, 6}) {
        Surface target(80, 60);
        CAreaBorder b;
        // Setup is given the four edge variables themselves. Drawing follows their values as they
        // stand at Draw time, so the Edges object has to outlive the border.
        b.Setup(&target, area.Left, area.Top, area.Right, area.Bottom);
        ASSERT_EQ(b.Build(style, 0xFFFFFF), 1);
        area = Edges{40, 30, 60, 40};
        b.Draw();
        int atOld = 0, atNew = 0;
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 80; ++x)
                if (target.GetPixel(x, y))
                    ++(x < 35 && y < 25 ? atOld : atNew);
        EXPECT_EQ(atOld, 0) << style;
        EXPECT_GT(atNew, 0) << style;
        if (style == 1) {
            EXPECT_EQ(target.GetPixel(40, 30), 0xFFFFFFu); // the outline on the new corner
        }
        // The edges go back to their first values before the next style's Setup reads them.
        area = Edges{};
    }
}
