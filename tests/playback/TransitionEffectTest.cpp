// Transition effects: step counts, kind selection, every kind ending on the new picture, exact
// per-pixel checks of the rectangle kinds against rules written out independently here, sample
// points for the shaped kinds, the random blocks with a stubbed random source and the blinds.
#include "playback/TransitionEffect.h"

#include <gtest/gtest.h>

#include <functional>

using namespace vx;

namespace {

// Distinct old and new pictures: old pixels have blue 0x10, new ones blue 0x20; red and green
// encode the position, so a pixel from the wrong place shows too.
COLORREF OldAt(int x, int y) { return MakeColorref(x & 0xFF, y & 0xFF, 0x10 + ((x >> 8) & 7)); }
COLORREF NewAt(int x, int y) { return MakeColorref(x & 0xFF, y & 0xFF, 0x20 + ((x >> 8) & 7)); }

Surface Picture(int w, int h, COLORREF (*at)(int, int))
{
    Surface s(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            s.SetPixel(x, y, at(x, y));
    return s;
}

struct Effect {
    Surface oldPic, newPic, target;
    CTransitionEffect fx;
    Effect(int w, int h) : oldPic(Picture(w, h, OldAt)), newPic(Picture(w, h, NewAt)), target(oldPic) {}
    // Duration chosen so that N = steps at 10 frames per second.
    bool Start(int kind, int steps) { return fx.Init(&newPic, &target, target.Width(), target.Height(), 10, steps, kind); }
    bool IsNew(int x, int y) const { return target.GetPixel(x, y) == NewAt(x, y); }
    bool IsOld(int x, int y) const { return target.GetPixel(x, y) == OldAt(x, y); }
};

} // namespace

TEST(TransitionEffect, StepCountAndSetUp)
{
    EXPECT_EQ(CTransitionEffect::StepCountFor(25, 5), 13);
    EXPECT_EQ(CTransitionEffect::StepCountFor(25, 0), 0);
    EXPECT_EQ(CTransitionEffect::StepCountFor(0, 5), 0);
    EXPECT_EQ(CTransitionEffect::StepCountFor(30, 1), 3);

    Effect r(8, 8);
    ASSERT_TRUE(r.fx.Init(&r.newPic, &r.target, 8, 8, 25, 0, 10));
    EXPECT_EQ(r.fx.Step(), 0); // no steps: nothing drawn
    EXPECT_TRUE(r.IsOld(0, 0));
    EXPECT_TRUE(r.fx.Init(&r.newPic, &r.target, 8, 8, 0, 5, 10)); // no frame rate: no steps
    EXPECT_EQ(r.fx.StepCount(), 0);

    for (int kind : {0, 62, -1, 1000})
        EXPECT_FALSE(r.fx.Init(&r.newPic, &r.target, 8, 8, 25, 5, kind)) << kind;
    EXPECT_FALSE(r.fx.Init(&r.newPic, &r.target, 0, 8, 25, 5, 10));
    EXPECT_FALSE(r.fx.Init(&r.newPic, &r.target, 8, 0, 25, 5, 10));
    EXPECT_FALSE(r.fx.Init(nullptr, &r.target, 8, 8, 25, 5, 10));

    struct Pick {
        int random, kind;
    } picks[] = {{0, 2}, {59, 61}, {60, 2}, {125, 7}};
    for (const Pick& p : picks) {
        r.fx.SetRandomSource([&] { return p.random; });
        ASSERT_TRUE(r.fx.Init(&r.newPic, &r.target, 8, 8, 25, 5, 1));
        EXPECT_EQ(r.fx.Kind(), p.kind);
    }
}

TEST(TransitionEffect, EveryKindEndsOnTheNewPicture)
{
    const int sizes[][2] = {{1, 1}, {7, 5}, {100, 20}, {33, 64}, {17, 3}};
    for (int kind = 2; kind <= 61; ++kind)
        for (const auto& sz : sizes)
            for (int steps : {1, 2, 7, 13}) {
                Effect r(sz[0], sz[1]);
                ASSERT_TRUE(r.Start(kind, steps));
                ASSERT_EQ(r.fx.StepCount(), steps);
                for (int n = 1; n <= steps; ++n)
                    ASSERT_EQ(r.fx.Step(), 1) << kind;
                EXPECT_EQ(r.fx.Step(), 0);
                EXPECT_EQ(r.fx.Step(), 0);
                for (int y = 0; y < sz[1]; ++y)
                    for (int x = 0; x < sz[0]; ++x)
                        ASSERT_TRUE(r.IsNew(x, y)) << "kind " << kind << " size " << sz[0] << "x"
                                                   << sz[1] << " steps " << steps << " at " << x << "," << y;
            }
}

TEST(TransitionEffect, RectangleKindsMatchTheirRules)
{
    // Expected colour of (x, y) after step n of N for a W x H area.
    using Rule = std::function<COLORREF(int x, int y, int n, int N, int W, int H)>;
    auto wipe = [](std::function<bool(int, int, int, int)> inside) {
        return [inside](int x, int y, int n, int N, int W, int H) {
            const int a = W * n / N, b = H * n / N;
            return inside(x, y, a, b) ? NewAt(x, y) : OldAt(x, y);
        };
    };
    struct Case {
        int kind;
        Rule rule;
    };
    const int W0 = 37, H0 = 22;
    std::vector<Case> cases = {
        {2, [](int x, int y, int n, int N, int W, int H) { int a = W * n / N; return x < W - a ? OldAt(x + a, y) : NewAt(x - (W - a), y); }},
        {3, [](int x, int y, int n, int N, int W, int H) { int a = W * n / N; return x >= a ? OldAt(x - a, y) : NewAt(x + W - a, y); }},
        {4, [](int x, int y, int n, int N, int W, int H) { int b = H * n / N; return y < H - b ? OldAt(x, y + b) : NewAt(x, y - (H - b)); }},
        {5, [](int x, int y, int n, int N, int W, int H) { int b = H * n / N; return y >= b ? OldAt(x, y - b) : NewAt(x, y + H - b); }},
        {6, [](int x, int y, int n, int N, int W, int H) { int a = W * n / N, b = H * n / N; return x >= W - a && y >= H - b ? NewAt(x - (W - a), y - (H - b)) : OldAt(x, y); }},
        {9, [](int x, int y, int n, int N, int W, int H) { int a = W * n / N, b = H * n / N; return x < a && y < b ? NewAt(x + W - a, y + H - b) : OldAt(x, y); }},
        {10, wipe([](int x, int y, int a, int b) { return x < a; })},
        {11, wipe([](int x, int y, int a, int b) { return x >= W0 - a; })},
        {12, wipe([](int x, int y, int a, int b) { return y < b; })},
        {13, wipe([](int x, int y, int a, int b) { return y >= H0 - b; })},
        {14, wipe([](int x, int y, int a, int b) { return x < a && y < b; })},
        {17, wipe([](int x, int y, int a, int b) { return x >= W0 - a && y >= H0 - b; })},
        {20, wipe([](int x, int y, int a, int b) { return x >= (W0 - a) / 2 && x < (W0 - a) / 2 + a; })},
        {22, wipe([](int x, int y, int a, int b) { return y >= (H0 - b) / 2 && y < (H0 - b) / 2 + b; })},
        {21, [](int x, int y, int n, int N, int W, int H) { int s = int(W / 2.0 * n / N + 1); return x < s || x >= W - s ? NewAt(x, y) : OldAt(x, y); }},
        {23, [](int x, int y, int n, int N, int W, int H) { int s = int(H / 2.0 * n / N + 1); return y < s || y >= H - s ? NewAt(x, y) : OldAt(x, y); }},
        {19, [](int x, int y, int n, int N, int W, int H) {
             const int s = (W + 7) / 8 * n / N;
             for (int k = 0; k < 8; ++k)
                 if (x >= k * W / 8 && x < k * W / 8 + s + 1) return NewAt(x, y);
             return OldAt(x, y); }},
        {32, [](int x, int y, int n, int N, int W, int H) { int a = W * n / N; bool in = y % 2 == 0 ? x < a : x >= W - a; return in ? NewAt(x, y) : OldAt(x, y); }},
        {33, [](int x, int y, int n, int N, int W, int H) {
             int a = W * n / N;
             if (y % 2 == 0) return x < a ? NewAt(x + W - a, y) : OldAt(x, y);
             return x >= W - a ? NewAt(x - (W - a), y) : OldAt(x, y); }},
    };
    for (const Case& c : cases)
        for (int N : {3, 8}) {
            Effect r(W0, H0);
            ASSERT_TRUE(r.Start(c.kind, N));
            for (int n = 1; n < N; ++n) {
                ASSERT_EQ(r.fx.Step(), 1);
                for (int y = 0; y < H0; ++y)
                    for (int x = 0; x < W0; ++x)
                        ASSERT_EQ(r.target.GetPixel(x, y), c.rule(x, y, n, N, W0, H0))
                            << "kind " << c.kind << " step " << n << "/" << N << " at " << x << "," << y;
            }
        }
}

TEST(TransitionEffect, PushLeftHalfWay)
{
    Effect r(100, 4);
    ASSERT_TRUE(r.Start(2, 10));
    for (int n = 0; n < 5; ++n)
        r.fx.Step();
    EXPECT_EQ(r.target.GetPixel(0, 1), OldAt(50, 1)); // right half of the old picture at the left
    EXPECT_EQ(r.target.GetPixel(49, 1), OldAt(99, 1));
    EXPECT_EQ(r.target.GetPixel(50, 1), NewAt(0, 1)); // left half of the new one at the right
    EXPECT_EQ(r.target.GetPixel(99, 1), NewAt(49, 1));
}

TEST(TransitionEffect, ShapedKindsAtHalfWay)
{
    // Points well inside and well outside each shape after 5 of 10 steps of a 100 x 60 area.
    struct Case {
        int kind;
        int inX, inY, outX, outY;
    } cases[] = {
        {24, 10, 10, 90, 55}, {25, 90, 10, 10, 55}, {26, 10, 50, 90, 5}, {27, 90, 50, 10, 5},
        {59, 50, 30, 2, 2},   {60, 2, 2, 50, 30},   {61, 50, 30, 3, 3},
    };
    for (const Case& c : cases) {
        Effect r(100, 60);
        ASSERT_TRUE(r.Start(c.kind, 10));
        for (int n = 0; n < 5; ++n)
            r.fx.Step();
        EXPECT_TRUE(r.IsNew(c.inX, c.inY)) << c.kind;
        EXPECT_TRUE(r.IsOld(c.outX, c.outY)) << c.kind;
    }
    // The iris closes on the centre: after its last step nothing old is left.
    Effect r(100, 60);
    ASSERT_TRUE(r.Start(60, 4));
    for (int n = 0; n < 3; ++n)
        r.fx.Step();
    EXPECT_TRUE(r.IsOld(50, 30));
    r.fx.Step();
    EXPECT_TRUE(r.IsNew(50, 30));
}

TEST(TransitionEffect, RandomBlocksWithAStubbedSource)
{
    {
        Effect r(64, 32); // blocks of 4 x 2
        r.fx.SetRandomSource([] { return 0; }); // always the first block left: column by column
        ASSERT_TRUE(r.Start(49, 4));
        const int shown[] = {64, 128, 192, 256};
        for (int n = 0; n < 4; ++n) {
            ASSERT_EQ(r.fx.Step(), 1);
            EXPECT_EQ(r.fx.BlocksShown(), shown[n]);
            const int columnsDone = 4 * (n + 1); // 16 blocks per column of the grid
            for (int x = 0; x < 64; ++x)
                EXPECT_EQ(r.IsNew(x, 31), x < columnsDone * 4) << "step " << n << " x " << x;
        }
    }
    {
        Effect r(32, 32);
        int seq = 0;
        r.fx.SetRandomSource([&] { return seq += 7; });
        ASSERT_TRUE(r.fx.Init(&r.newPic, &r.target, 32, 32, 512, 10, 49));
        ASSERT_EQ(r.fx.StepCount(), 512);
        for (int n = 1; n <= 8; ++n) {
            r.fx.Step();
            EXPECT_EQ(r.fx.BlocksShown(), n / 2);
        }
    }
}

TEST(TransitionEffect, HorizontalBlindsOnTwentyRows)
{
    Effect r(5, 20);
    ASSERT_TRUE(r.Start(18, 3));
    r.fx.Step(); // s = 1: bands of 2 rows from 0, 2, 5, 7, 10, 12, 15, 17
    const char* want = "NNNNONNNNONNNNONNNNO";
    for (int y = 0; y < 20; ++y)
        EXPECT_EQ(r.IsNew(2, y) ? 'N' : 'O', want[y]) << y;
    r.fx.Step(); // s = 2: bands of 3 rows
    r.fx.Step(); // s = 3: bands of 4 rows cover everything
    for (int y = 0; y < 20; ++y)
        EXPECT_TRUE(r.IsNew(2, y));
}

TEST(TransitionEffect, FlipShowsADefinedGround)
{
    Effect r(100, 10);
    ASSERT_TRUE(r.Start(39, 10));
    r.target.Fill(0x00FF00); // whatever the destination held before is not what shows
    ASSERT_TRUE(r.Start(39, 10));
    r.fx.Step();
    r.fx.Step(); // a = 20: the snapshot squeezed into [20, 80)
    EXPECT_EQ(r.target.GetPixel(5, 5), 0u);
    EXPECT_EQ(r.target.GetPixel(95, 5), 0u);
    EXPECT_EQ(r.target.GetPixel(50, 5), 0x00FF00u);
}

TEST(TransitionEffect, TwoPhaseSlideWithOneStepShowsTheNewPicture)
{
    Effect r(10, 10);
    ASSERT_TRUE(r.Start(34, 1));
    ASSERT_EQ(r.fx.Step(), 1);
    for (int y = 0; y < 10; ++y)
        EXPECT_TRUE(r.IsNew(3, y));
}
