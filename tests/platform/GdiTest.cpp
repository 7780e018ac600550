// The drawing layer's surfaces and blits: end points, clipping, stretches (mirrored too),
// keyed copies, constant-alpha blends and raster operations.
#include "SimdLevels.h"
#include "platform/gdi/Blit.h"
#include "platform/gdi/Draw.h"
#include "platform/gdi/Surface.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace vx;

namespace {

// A w x h surface whose pixel (x, y) has the colour x + 16 * y + base, channel by channel
// distinct, so any misplaced pixel shows.
Surface Numbered(int w, int h, COLORREF base = 0x100000)
{
    Surface s(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            s.SetPixel(x, y, base + COLORREF(x + 16 * y));
    return s;
}

// The pixels of one row as "." for black and "#" otherwise.
std::string RowMask(const Surface& s, int y)
{
    std::string r;
    for (int x = 0; x < s.Width(); ++x)
        r += s.GetPixel(x, y) ? '#' : '.';
    return r;
}

} // namespace

TEST(GdiSurface, ColorrefRoundTripsThroughPixels)
{
    Surface s(2, 1);
    s.SetPixel(0, 0, 0x00336699);
    EXPECT_EQ(s.GetPixel(0, 0), 0x00336699u);
    EXPECT_EQ(s.Row(0)[0], 0xFF996633u); // RGB32 holds red in bits 16-23
    EXPECT_EQ(s.GetPixel(5, 0), 0u);     // outside reads 0
    s.SetPixel(-1, 0, 0xFFFFFF);         // outside writes nothing
    EXPECT_FALSE(Surface().Create(0, 5));
}

TEST(GdiDraw, EndPointRules)
{
    struct Case {
        int x0, y0, x1, y1;
        std::vector<std::string> rows;
    } cases[] = {
        {0, 0, 5, 0, {"#####...", "........"}}, {5, 1, 0, 1, {"........", ".#####.."}},
        {0, 0, 0, 2, {"#.......", "#......."}}, {0, 0, 2, 2, {"#.......", ".#......"}},
        {3, 0, 3, 0, {"........", "........"}},
    };
    for (const Case& c : cases) {
        Surface s(8, 2);
        DrawLine(s, c.x0, c.y0, c.x1, c.y1, Pen{PenStyle::Solid, 1, 0xFFFFFF});
        for (int y = 0; y < 2; ++y)
            EXPECT_EQ(RowMask(s, y), c.rows[y]) << c.x0 << "," << c.y0 << "-" << c.x1 << "," << c.y1;
    }
}

TEST(GdiDraw, FillsAndRectanglesLeaveOutRightAndBottomEdges)
{
    Surface s(6, 5);
    s.FillRect({1, 1, 4, 3}, 0xFFFFFF);
    EXPECT_EQ(RowMask(s, 0), "......");
    EXPECT_EQ(RowMask(s, 1), ".###..");
    EXPECT_EQ(RowMask(s, 2), ".###..");
    EXPECT_EQ(RowMask(s, 3), "......");

    Surface r(6, 5);
    DrawRectangle(r, {0, 0, 5, 4}, Pen{PenStyle::Solid, 1, 0x0000FF}, Brush::Solid(0x00FF00));
    EXPECT_EQ(r.GetPixel(0, 0), 0x0000FFu);
    EXPECT_EQ(r.GetPixel(4, 3), 0x0000FFu); // outline on the outermost pixels
    EXPECT_EQ(r.GetPixel(5, 3), 0u);
    EXPECT_EQ(r.GetPixel(4, 4), 0u);
    EXPECT_EQ(r.GetPixel(2, 2), 0x00FF00u);

    Surface n(6, 5); // a null pen fills one pixel narrower and lower
    DrawRectangle(n, {0, 0, 5, 4}, Pen{PenStyle::Null, 1, 0}, Brush::Solid(0xFFFFFF));
    EXPECT_EQ(RowMask(n, 0), "####..");
    EXPECT_EQ(RowMask(n, 3), "......");
}

TEST(GdiDraw, PatternedPensRunAcrossTheOutline)
{
    Surface s(40, 3);
    DrawLine(s, 0, 0, 40, 0, Pen{PenStyle::Dash, 1, 0xFFFFFF});
    DrawLine(s, 0, 2, 40, 2, Pen{PenStyle::Dot, 1, 0xFFFFFF});
    EXPECT_EQ(RowMask(s, 0), std::string(18, '#') + std::string(6, '.') + std::string(16, '#'));
    EXPECT_EQ(RowMask(s, 2).substr(0, 12), "###...###...");
}

TEST(GdiBlit, CopyClipsToBothSurfaces)
{
    const Surface src = Numbered(4, 4);
    Surface dst(4, 4);
    BitBlt(dst, 2, -1, 4, 4, src, -1, 0); // runs off every edge
    EXPECT_EQ(dst.GetPixel(2, 0), 0u);    // its source column -1 does not exist
    EXPECT_EQ(dst.GetPixel(3, 0), src.GetPixel(0, 1));
    EXPECT_EQ(dst.GetPixel(3, 2), src.GetPixel(0, 3));
    EXPECT_EQ(dst.GetPixel(1, 1), 0u);

    Surface self = Numbered(6, 6); // overlapping copy within one surface
    BitBlt(self, 1, 1, 5, 5, self, 0, 0);
    const Surface ref = Numbered(6, 6);
    for (int y = 1; y < 6; ++y)
        for (int x = 1; x < 6; ++x)
            ASSERT_EQ(self.GetPixel(x, y), ref.GetPixel(x - 1, y - 1));
}

TEST(GdiBlit, NearestNeighbourStretchAndMirror)
{
    const Surface src = Numbered(4, 2);
    Surface up(8, 4);
    StretchBlt(up, 0, 0, 8, 4, src, 0, 0, 4, 2);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x)
            ASSERT_EQ(up.GetPixel(x, y), src.GetPixel(x / 2, y / 2));

    Surface down(2, 1);
    StretchBlt(down, 0, 0, 2, 1, src, 0, 0, 4, 2);
    EXPECT_EQ(down.GetPixel(0, 0), src.GetPixel(0, 0));
    EXPECT_EQ(down.GetPixel(1, 0), src.GetPixel(2, 0));

    // A negative source width runs backwards from the origin: columns 3, 2, 1, 0.
    Surface mir(4, 2);
    StretchBlt(mir, 0, 0, 4, 2, src, 3, 0, -4, 2);
    for (int x = 0; x < 4; ++x)
        EXPECT_EQ(mir.GetPixel(x, 1), src.GetPixel(3 - x, 1));
    Surface mir2(8, 2); // mirrored and doubled
    StretchBlt(mir2, 0, 0, 8, 2, src, 3, 0, -4, 2);
    for (int x = 0; x < 8; ++x)
        EXPECT_EQ(mir2.GetPixel(x, 0), src.GetPixel(3 - x / 2, 0));
    Surface flip(4, 2); // negative height flips rows
    StretchBlt(flip, 0, 0, 4, 2, src, 0, 1, 4, -2);
    EXPECT_EQ(flip.GetPixel(2, 0), src.GetPixel(2, 1));
    EXPECT_EQ(flip.GetPixel(2, 1), src.GetPixel(2, 0));
}

// Every instruction set the processor has, row by row or through a prepared plan, gives the
// pixels of the plain loop, for enlargements,
// reductions past the fast paths' windows, mirrored maps, odd and 1-pixel widths, groups whose
// window meets the end of the row, and a map that jumps about. The source row is a buffer of
// exactly its length, so the sanitizer build catches any read past either end.
TEST(GdiBlit, RowGatherIsTheSameOnEveryInstructionSet)
{
    struct Case {
        int srcLen, origin, len, dlen, i0, n;
    };
    const Case cases[] = {
        {1, 0, 1, 1, 0, 1},
        {1, 0, 1, 37, 0, 37},
        {7, 0, 7, 7, 0, 7},
        {16, 0, 16, 16, 0, 16},
        {16, 15, -16, 16, 0, 16},
        {17, 0, 17, 53, 0, 53},
        {17, 16, -17, 53, 0, 53},
        {31, 0, 31, 16, 0, 16},
        {31, 30, -31, 16, 0, 16},
        {33, 0, 33, 17, 0, 17},
        {64, 0, 64, 9, 0, 9},
        {64, 63, -64, 9, 0, 9},
        {1920, 0, 1920, 1003, 0, 1003},
        {1920, 1919, -1920, 1003, 0, 1003},
        {1920, 0, 517, 1920, 0, 1920},
        {1920, 700, 517, 1920, 5, 1911},
        {1920, 1919, -1920, 961, 3, 955},
        {128, 0, 128, 127, 0, 127},
        {128, 0, 128, 65, 0, 65},
        {128, 127, -128, 63, 0, 63},
        // Reductions to between a half and a quarter, where a plan takes three or four windows.
        {128, 0, 128, 40, 0, 40},
        {128, 127, -128, 33, 0, 33},
        {128, 0, 128, 32, 0, 32},
        {128, 0, 128, 31, 0, 31},
        {1920, 0, 1920, 500, 0, 500},
        {1920, 1919, -1920, 700, 2, 690},
        {100, 0, 100, 26, 0, 26},
        {40, 0, 40, 11, 0, 11},
        // A row too short for the windows its widest group needs; reductions past a quarter
        // everywhere, where a plan takes single loads throughout.
        {30, 0, 30, 8, 0, 8},
        {1920, 0, 1920, 100, 0, 100},
        {1920, 1919, -1920, 37, 0, 37},
        // Groups of sixteen over rows short enough for them: one to four windows, mirrored too.
        {40, 0, 40, 100, 0, 100},
        {200, 0, 200, 80, 0, 80},
        {200, 199, -200, 64, 0, 64},
        {200, 0, 200, 150, 0, 150},
        {1024, 1023, -1024, 700, 0, 700},
        // Rows too short for any group.
        {100, 0, 100, 5, 0, 5},
        {128, 127, -128, 1, 0, 1},
        {20, 0, 20, 7, 0, 7},
    };
    std::vector<int> jumpy(61);
    for (size_t k = 0; k < jumpy.size(); ++k)
        jumpy[k] = int((k * 37 + (k % 3) * 5) % 40);
    auto check = [](const std::vector<std::uint32_t>& src, const std::vector<int>& map, const std::string& what) {
        std::vector<std::uint32_t> want(map.size());
        for (size_t k = 0; k < map.size(); ++k)
            want[k] = src[size_t(map[k])];
        ForEachSimdLevel([&](SimdLevel level) {
            std::vector<std::uint32_t> got(map.size(), 0);
            GatherRow(got.data(), src.data(), int(src.size()), map.data(), int(map.size()));
            EXPECT_EQ(got, want) << what << " at level " << SimdLevelName(level);
            // The same map prepared once and drawn twice (the second row over the first).
            GatherPlan plan;
            plan.Prepare(map.data(), int(map.size()), int(src.size()));
            std::vector<std::uint32_t> planned(map.size(), 0);
            plan.Row(planned.data(), src.data());
            plan.Row(planned.data(), src.data());
            EXPECT_EQ(planned, want) << what << " prepared at level " << SimdLevelName(level);
            // Many rows in one call (blocks of rows and a part of one), each from its own row.
            const size_t n = map.size(), len = src.size();
            const int count = 37;
            std::vector<std::uint32_t> sources(3 * len), many(size_t(count) * n, 0);
            for (size_t r = 0; r < 3; ++r)
                for (size_t k = 0; k < len; ++k)
                    sources[r * len + k] = src[k] ^ std::uint32_t(r * 0x01010101u);
            std::vector<int> rows(count);
            for (int k = 0; k < count; ++k)
                rows[size_t(k)] = k * 2 % 3;
            plan.Rows(many.data(), std::ptrdiff_t(n * 4), sources.data(), std::ptrdiff_t(len * 4), rows.data(), count);
            for (int k = 0; k < count; ++k)
                for (size_t i = 0; i < n; ++i)
                    ASSERT_EQ(many[size_t(k) * n + i], sources[size_t(rows[size_t(k)]) * len + size_t(map[i])])
                        << what << " in " << count << " rows at level " << SimdLevelName(level) << ", row " << k
                        << " at " << i;
        });
    };
    for (const Case& c : cases) {
        std::vector<std::uint32_t> src(size_t(c.srcLen));
        for (size_t k = 0; k < src.size(); ++k)
            src[k] = 0xFF000000u | std::uint32_t(k * 2654435761u >> 8);
        std::vector<int> map(size_t(c.n));
        StretchMap(map.data(), c.origin, c.len, c.dlen, c.i0, c.n);
        for (int m : map)
            ASSERT_TRUE(m >= 0 && m < c.srcLen);
        check(src, map, std::to_string(c.len) + " onto " + std::to_string(c.dlen) + " from " + std::to_string(c.i0));
    }
    std::vector<std::uint32_t> src(40);
    for (size_t k = 0; k < src.size(); ++k)
        src[k] = 0xFF000000u | std::uint32_t(k * 0x010203u);
    check(src, jumpy, "an unordered map");
}

// The column map against the division it stands for, on both sides of the bounds where the
// map switches between its fixed-point and its stepping forms.
TEST(GdiBlit, StretchMapIsTheExactQuotient)
{
    struct Case {
        int origin, len, dlen, i0, n;
    } cases[] = {
        {0, 7, 3, 0, 3},
        {0, 3, 7, 0, 7},
        {5, -7, 3, 0, 3},
        {0, 1920, 1003, 0, 1003},
        {1919, -1920, 961, 3, 955},
        {0, 65536, 65536, 32700, 68},
        {0, 65535, 65536, 32760, 8},
        {0, 65536, 65535, 32760, 8},
        {0, 65537, 65536, 32760, 8},
        {0, 65536, 65537, 32760, 8},
        {0, 3, 65536, 32767, 1},
        {0, 3, 65536, 32767, 2},
        {100, 1, 1000000, 0, 50},
        {0, 1000000, 7, 0, 7},
        {-5, -65536, 3, 0, 3},
    };
    for (const Case& c : cases) {
        std::vector<int> map(size_t(c.n));
        StretchMap(map.data(), c.origin, c.len, c.dlen, c.i0, c.n);
        const std::int64_t aw = c.len < 0 ? -std::int64_t(c.len) : c.len;
        for (int k = 0; k < c.n; ++k) {
            const std::int64_t q = (std::int64_t(c.i0) + k) * aw / c.dlen;
            ASSERT_EQ(map[size_t(k)], c.len < 0 ? c.origin - q : c.origin + q)
                << c.len << " onto " << c.dlen << " at " << c.i0 + k;
        }
    }
}

TEST(GdiBlit, KeyedStretchSkipsOnlyTheKeyExactly)
{
    Surface src(2, 1);
    src.SetPixel(0, 0, 0x010101);
    src.SetPixel(1, 0, 0x010102); // one step from the key: copied unchanged
    Surface dst(4, 2);
    dst.Fill(0x123456);
    TransparentBlt(dst, 0, 0, 4, 2, src, 0, 0, 2, 1, 0x010101);
    for (int y = 0; y < 2; ++y) {
        EXPECT_EQ(dst.GetPixel(0, y), 0x123456u);
        EXPECT_EQ(dst.GetPixel(1, y), 0x123456u);
        EXPECT_EQ(dst.GetPixel(2, y), 0x010102u);
        EXPECT_EQ(dst.GetPixel(3, y), 0x010102u);
    }
}

TEST(GdiBlit, ConstantAlphaBlend)
{
    struct Case {
        int percent, alpha;
    } cases[] = {{20, 51}, {50, 127}, {99, 252}, {100, 255}, {0, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(ConstantAlphaFromPercent(c.percent), c.alpha);
        Surface src(1, 1), dst(1, 1);
        src.SetPixel(0, 0, 0x00FF8010);
        dst.SetPixel(0, 0, 0x00204060);
        AlphaBlend(dst, 0, 0, 1, 1, src, 0, 0, 1, 1, c.alpha);
        const COLORREF got = dst.GetPixel(0, 0);
        const int s[3] = {0x10, 0x80, 0xFF}, d[3] = {0x60, 0x40, 0x20};
        for (int ch = 0; ch < 3; ++ch)
            EXPECT_EQ(int((got >> (8 * ch)) & 0xFF), (s[ch] * c.alpha + d[ch] * (255 - c.alpha) + 127) / 255)
                << "percent " << c.percent << " channel " << ch;
    }
    // The packed blend equals the per-channel rounding for every alpha and channel pair sampled.
    for (unsigned a = 0; a <= 255; ++a)
        for (unsigned sv = 0; sv <= 255; sv += 15)
            for (unsigned dv = 0; dv <= 255; dv += 17) {
                const std::uint32_t out =
                    BlendPixel(0xFF000000u | dv << 16 | dv << 8 | dv, 0xFF000000u | sv << 16 | sv << 8 | sv, a);
                const unsigned want = (sv * a + dv * (255 - a) + 127) / 255;
                ASSERT_EQ(out, 0xFF000000u | want << 16 | want << 8 | want) << a << " " << sv << " " << dv;
            }
}

// The pair blend of whole rows goes sixteen, eight and four pixels at a time where the
// processor allows, and single pixels at the end; every pixel equals the one-pixel blend.
TEST(GdiBlit, RowBlendEqualsThePixelBlend)
{
    const int w = 45, h = 3; // 16 + 16 + 8 + 4 + 1
    Surface under(w, h), over(w, h), dst(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            under.Row(y)[x] = 0xFF000000u | std::uint32_t((x * 131 + y * 7) * 2654435761u >> 8);
            over.Row(y)[x] = 0xFF000000u | std::uint32_t((x * 17 + y * 3 + 5) * 2246822519u >> 8);
        }
    for (int alpha : {0, 1, 51, 127, 128, 200, 254, 255}) {
        AlphaBlendPair(dst, under, over, alpha);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                ASSERT_EQ(dst.Row(y)[x], BlendPixel(under.Row(y)[x], over.Row(y)[x], std::uint32_t(alpha)))
                    << "alpha " << alpha << " at " << x << "," << y;
    }
}

TEST(GdiBlit, RasterOperations)
{
    struct Case {
        Rop rop;
        COLORREF want;
    } cases[] = {
        {Rop::SrcCopy, 0x00F0F0F0},   {Rop::SrcAnd, 0x00F00000},     {Rop::SrcPaint, 0x00FFF0FF},
        {Rop::SrcInvert, 0x000FF0FF}, {Rop::NotSrcCopy, 0x000F0F0F},
    };
    for (const Case& c : cases) {
        Surface src(1, 1), dst(1, 1);
        src.SetPixel(0, 0, 0x00F0F0F0);
        dst.SetPixel(0, 0, 0x00FF000F);
        BitBlt(dst, 0, 0, 1, 1, src, 0, 0, c.rop);
        EXPECT_EQ(dst.GetPixel(0, 0), c.want) << int(c.rop);
        EXPECT_EQ(dst.Row(0)[0] >> 24, 0xFFu) << "pixels stay opaque";
    }
}

TEST(GdiDraw, ParallelogramCopyRotatesExactly)
{
    // A 4 x 2 picture turned 90 degrees clockwise onto 2 x 4: corners to (2, 0), (2, 4), (0, 0).
    const Surface src = Numbered(4, 2);
    Surface dst(2, 4);
    const QPoint pts[3] = {{2, 0}, {2, 4}, {0, 0}};
    PlgBlt(dst, pts, src, 0, 0, 4, 2);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 2; ++x)
            ASSERT_EQ(dst.GetPixel(x, y), src.GetPixel(y, 1 - x)) << x << "," << y;
}

TEST(GdiDraw, EllipseAndPolygonCoverTheirInsideOnly)
{
    Surface s(20, 20);
    DrawEllipse(s, {2, 2, 18, 18}, Pen{PenStyle::Solid, 1, 0xFFFFFF}, Brush::Solid(0xFFFFFF));
    EXPECT_EQ(s.GetPixel(10, 10), 0xFFFFFFu);
    EXPECT_EQ(s.GetPixel(2, 10), 0xFFFFFFu);  // leftmost column of the box
    EXPECT_EQ(s.GetPixel(17, 10), 0xFFFFFFu); // rightmost column (right edge excluded)
    EXPECT_EQ(s.GetPixel(18, 10), 0u);
    EXPECT_EQ(s.GetPixel(3, 3), 0u); // corner of the box

    Surface p(20, 20);
    const QPoint tri[3] = {{0, 0}, {16, 0}, {0, 16}};
    DrawPolygon(p, tri, 3, Pen{PenStyle::Null, 1, 0}, Brush::Solid(0xFFFFFF));
    EXPECT_EQ(p.GetPixel(2, 2), 0xFFFFFFu);
    EXPECT_EQ(p.GetPixel(12, 12), 0u);
}
