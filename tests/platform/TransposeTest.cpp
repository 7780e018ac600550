// The picture turned about its diagonal: every pixel in place, partial tiles at the edges, and
// nothing written outside the turned area.
#include "platform/gdi/Transpose.h"

#include <gtest/gtest.h>

#include <vector>

using namespace vx;

TEST(GdiTranspose, ColumnsBecomeRows)
{
    struct Case {
        int w, h;   // the area turned
        int sw, sh; // the source surface
        int dw, dh; // the destination surface
        int tw, th; // what is turned after clipping
    } cases[] = {
        {1, 1, 1, 1, 1, 1, 1, 1},         {5, 3, 5, 3, 3, 5, 5, 3},
        {37, 70, 40, 71, 72, 39, 37, 70}, // partial tiles and groups of four, larger surfaces
        {130, 9, 130, 9, 9, 130, 130, 9}, {64, 64, 64, 64, 64, 64, 64, 64},
        {50, 40, 50, 40, 30, 45, 45, 30}, // clipped to the destination
    };
    for (const Case& c : cases) {
        Surface src(c.sw, c.sh), dst(c.dw, c.dh);
        for (int y = 0; y < c.sh; ++y)
            for (int x = 0; x < c.sw; ++x)
                src.Row(y)[x] = 0xFF000000u | std::uint32_t(y << 12 | x);
        dst.Fill(0x123456);
        const std::uint32_t untouched = dst.Row(0)[0];
        Transpose(dst, src, c.w, c.h);
        for (int y = 0; y < c.dh; ++y)
            for (int x = 0; x < c.dw; ++x) {
                const bool turned = x < c.th && y < c.tw;
                ASSERT_EQ(dst.Row(y)[x], turned ? src.Row(x)[y] : untouched)
                    << c.w << "x" << c.h << " at " << x << "," << y;
            }
    }
}
