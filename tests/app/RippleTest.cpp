#include "app/Ripple.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// A picture in which every pixel tells where it came from: blue = x, green = y, red = 7, with
// `padding` spare bytes at the end of each row.
struct Picture {
    Picture(int w, int h, int padding = 0) : w(w), h(h), stride(3 * w + padding), bytes(std::size_t(stride * h), 0xEE)
    {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                uint8_t* p = &bytes[std::size_t(y * stride + 3 * x)];
                p[0] = uint8_t(x);
                p[1] = uint8_t(y);
                p[2] = 7;
            }
    }
    int w, h, stride;
    std::vector<uint8_t> bytes;
};

// Where output pixel (x, y) was taken from, as (x, y) of the source.
std::pair<int, int> From(const CRipple& r, int x, int y)
{
    const uint8_t* p = r.Output() + y * r.Stride() + 3 * x;
    EXPECT_EQ(p[2], 7);
    return {p[0], p[1]};
}

int NonZeroCells(const CRipple& r)
{
    int n = 0;
    for (int y = 0; y < r.Height(); ++y)
        for (int x = 0; x < r.Width(); ++x)
            n += r.CurrentAt(x, y) != 0;
    return n;
}

TEST(RippleTest, StartRoundsTheStrideAndRefusesUnusableSizes)
{
    const struct {
        int w, stride;
    } cases[] = {{1, 4}, {2, 8}, {3, 12}, {4, 12}, {5, 16}, {328, 984}};
    for (const auto& c : cases) {
        const Picture pic(c.w, 3, 5);
        CRipple r;
        ASSERT_TRUE(r.Start(pic.w, pic.h, pic.bytes.data(), pic.stride)) << c.w;
        EXPECT_EQ(r.Stride(), c.stride) << c.w;
        EXPECT_EQ(From(r, c.w - 1, 2), std::make_pair((c.w - 1) & 0xFF, 2)); // blue holds x mod 256
    }
    const Picture pic(4, 4);
    for (auto [w, h] : {std::pair{0, 4}, {4, 0}, {-1, 4}}) {
        CRipple r;
        EXPECT_FALSE(r.Start(w, h, pic.bytes.data(), pic.stride));
        EXPECT_FALSE(r.Started());
        r.Drop(0, 0, 600); // nothing to disturb
        r.Step();
    }
}

TEST(RippleTest, StillWaterShowsThePictureUnchanged)
{
    const Picture pic(13, 9, 2);
    CRipple r;
    ASSERT_TRUE(r.Start(pic.w, pic.h, pic.bytes.data(), pic.stride));
    for (int i = 0; i < 20; ++i)
        r.Step();
    EXPECT_EQ(NonZeroCells(r), 0);
    for (int y = 0; y < pic.h; ++y)
        EXPECT_EQ(
            std::memcmp(r.Output() + y * r.Stride(), &pic.bytes[std::size_t(y * pic.stride)], std::size_t(3 * pic.w)),
            0);
}

TEST(RippleTest, DropSetsTheDiscCellsInsideTheField)
{
    const Picture pic(10, 8);
    const struct {
        int x, y, cells;
    } cases[] = {
        {5, 4, 13},                                      // whole disc
        {0, 0, 6},                                       // a quarter of it
        {9, 7, 6},  {-3, -3, 0}, {12, 4, 0}, {5, 10, 0}, // outside: nothing
        {-1, 4, 4},                                      // the disc's right part reaches column 0 and 1
        {-2, 4, 1},                                      // only its tip
    };
    for (const auto& c : cases) {
        CRipple r;
        ASSERT_TRUE(r.Start(pic.w, pic.h, pic.bytes.data(), pic.stride));
        r.Drop(c.x, c.y, 600);
        EXPECT_EQ(NonZeroCells(r), c.cells) << c.x << "," << c.y;
    }
    CRipple r;
    ASSERT_TRUE(r.Start(pic.w, pic.h, pic.bytes.data(), pic.stride));
    r.Drop(5, 4, 600);
    EXPECT_EQ(r.CurrentAt(7, 4), 600);
    EXPECT_EQ(r.CurrentAt(6, 5), 600);
    EXPECT_EQ(r.CurrentAt(7, 5), 0); // 2² + 1² is outside the disc
}

TEST(RippleTest, SpreadAveragesNeighboursAcrossRowEndsAndSwapsTheFields)
{
    const Picture pic(5, 5);
    CRipple r;
    ASSERT_TRUE(r.Start(pic.w, pic.h, pic.bytes.data(), pic.stride));
    r.Drop(2, 2, 64); // row 2, column 2, and (1..3, 1..3) apart from the diagonal corners
    r.Spread();
    EXPECT_EQ(r.CurrentAt(2, 2), 124); // (4 * 64 >> 1) = 128, less 128 >> 5
    EXPECT_EQ(r.CurrentAt(0, 1), 62);  // left neighbour is (4, 0) = 0: (0 + 64 + 0 + 64) >> 1
    EXPECT_EQ(r.CurrentAt(4, 1), 93);  // right neighbour is (0, 2) = 64: (0 + 64 + 64 + 64) >> 1
    EXPECT_EQ(r.CurrentAt(2, 0), 0);   // rows 0 and h - 1 are not computed
    EXPECT_EQ(r.CurrentAt(2, 4), 0);
    EXPECT_EQ(r.PreviousAt(2, 2), 64); // the drop is now the previous state
    EXPECT_EQ(r.PreviousAt(2, 0), 64);

    r.Spread();                        // the state before is taken off: the four neighbours are 124 now
    EXPECT_EQ(r.CurrentAt(2, 2), 179); // (4 * 124 >> 1) - 64 = 184, less 184 >> 5
}

TEST(RippleTest, DampingTakesAThirtySecondWithArithmeticShifts)
{
    // A centre cell whose four neighbours all hold s: n = 2s, the new height n - (n >> 5).
    const struct {
        int s, height;
    } cases[] = {
        {15, 30}, {16, 31}, {100, 194}, {-1, -1}, {-16, -31}, {-300, -581},
    };
    const Picture pic(7, 5);
    for (const auto& c : cases) {
        CRipple r;
        ASSERT_TRUE(r.Start(pic.w, pic.h, pic.bytes.data(), pic.stride));
        r.Drop(3, 2, c.s);
        r.Spread();
        EXPECT_EQ(r.CurrentAt(3, 2), c.height) << c.s;
    }
}

TEST(RippleTest, WavesSpreadOutwardsAndReachTheEdges)
{
    const Picture pic(40, 30);
    CRipple r;
    ASSERT_TRUE(r.Start(pic.w, pic.h, pic.bytes.data(), pic.stride));
    r.Drop(20, 15, 600);
    int reachedEdgeAt = -1;
    int ringAt10 = -1;
    for (int step = 1; step <= 200 && reachedEdgeAt < 0; ++step) {
        r.Step();
        if (ringAt10 < 0 && r.CurrentAt(30, 15) != 0)
            ringAt10 = step;
        if (r.CurrentAt(0, 15) != 0 || r.CurrentAt(39, 15) != 0)
            reachedEdgeAt = step;
    }
    ASSERT_GT(ringAt10, 0);
    EXPECT_GT(reachedEdgeAt, ringAt10);
}

TEST(RippleTest, RenderDisplacesBySlopeAndKeepsPixelsThatWouldComeFromOutside)
{
    const Picture pic(9, 9);
    CRipple r;
    ASSERT_TRUE(r.Start(pic.w, pic.h, pic.bytes.data(), pic.stride));
    r.Drop(4, 4, 1);
    r.Render();
    EXPECT_EQ(From(r, 2, 4), std::make_pair(1, 4)); // rising to the right: taken from the left
    EXPECT_EQ(From(r, 4, 2), std::make_pair(4, 1)); // rising downwards: taken from above
    EXPECT_EQ(From(r, 6, 4), std::make_pair(7, 4));
    EXPECT_EQ(From(r, 4, 4), std::make_pair(4, 4)); // flat top

    r.Drop(4, 4, 100);
    r.Render();
    EXPECT_EQ(From(r, 2, 4), std::make_pair(1, 4)); // would come from x = -98: kept as it was
    EXPECT_EQ(From(r, 6, 4), std::make_pair(7, 4));
}

TEST(RippleTest, FirstAndLastRowsAlwaysShowThePicture)
{
    const Picture pic(12, 6);
    CRipple r;
    ASSERT_TRUE(r.Start(pic.w, pic.h, pic.bytes.data(), pic.stride));
    r.Drop(5, 0, 3);
    r.Drop(5, 5, -3);
    for (int i = 0; i < 10; ++i) {
        r.Step();
        for (int x = 0; x < pic.w; ++x) {
            EXPECT_EQ(From(r, x, 0), std::make_pair(x, 0));
            EXPECT_EQ(From(r, x, 5), std::make_pair(x, 5));
        }
    }
    bool moved = false;
    for (int y = 1; y < 5; ++y)
        for (int x = 0; x < pic.w; ++x)
            moved = moved || From(r, x, y) != std::make_pair(x, y);
    EXPECT_TRUE(moved);
}

} // namespace
