// Transition effects: step counts, kind selection, every kind ending on the new picture, exact
// per-pixel checks of the rectangle kinds against rules written out independently here, sample
// points for the shaped kinds, the random blocks with a stubbed random source and the blinds.
#include "playback/decor/TransitionEffect.h"
#include "tests/platform/SimdLevels.h"

#include <gtest/gtest.h>

#include <functional>

using namespace vx;

namespace {

// Distinct old and new pictures: old pixels have blue 0x10, new ones blue 0x20; red and green
// encode the position, so a pixel from the wrong place shows too.
COLORREF OldAt(int x, int y)
{
    return MakeColorref(x & 0xFF, y & 0xFF, 0x10 + ((x >> 8) & 7));
}
COLORREF NewAt(int x, int y)
{
    return MakeColorref(x & 0xFF, y & 0xFF, 0x20 + ((x >> 8) & 7));
}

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
    bool Start(int kind, int steps)
    {
        return fx.Init(&newPic, &target, target.Width(), target.Height(), 10, steps, kind);
    }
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
                        ASSERT_TRUE(r.IsNew(x, y)) << "kind " << kind << " size " << sz[0] << "x" << sz[1] << " steps "
                                                   << steps << " at " << x << "," << y;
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
        {2,
         [](int x, int y, int n, int N, int W, int H) {
             int a = W * n / N;
             return x < W - a ? OldAt(x + a, y) : NewAt(x - (W - a), y);
         }},
        {3,
         [](int x, int y, int n, int N, int W, int H) {
             int a = W * n / N;
             return x >= a ? OldAt(x - a, y) : NewAt(x + W - a, y);
         }},
        {4,
         [](int x, int y, int n, int N, int W, int H) {
             int b = H * n / N;
             return y < H - b ? OldAt(x, y + b) : NewAt(x, y - (H - b));
         }},
        {5,
         [](int x, int y, int n, int N, int W, int H) {
             int b = H * n / N;
             return y >= b ? OldAt(x, y - b) : NewAt(x, y + H - b);
         }},
        {6,
         [](int x, int y, int n, int N, int W, int H) {
             int a = W * n / N, b = H * n / N;
             return x >= W - a && y >= H - b ? NewAt(x - (W - a), y - (H - b)) : OldAt(x, y);
         }},
        {9,
         [](int x, int y, int n, int N, int W, int H) {
             int a = W * n / N, b = H * n / N;
             return x < a && y < b ? NewAt(x + W - a, y + H - b) : OldAt(x, y);
         }},
        {10, wipe([](int x, int y, int a, int b) { return x < a; })},
        {11, wipe([](int x, int y, int a, int b) { return x >= W0 - a; })},
        {12, wipe([](int x, int y, int a, int b) { return y < b; })},
        {13, wipe([](int x, int y, int a, int b) { return y >= H0 - b; })},
        {14, wipe([](int x, int y, int a, int b) { return x < a && y < b; })},
        {17, wipe([](int x, int y, int a, int b) { return x >= W0 - a && y >= H0 - b; })},
        {20, wipe([](int x, int y, int a, int b) { return x >= (W0 - a) / 2 && x < (W0 - a) / 2 + a; })},
        {22, wipe([](int x, int y, int a, int b) { return y >= (H0 - b) / 2 && y < (H0 - b) / 2 + b; })},
        {21,
         [](int x, int y, int n, int N, int W, int H) {
             int s = int(W / 2.0 * n / N + 1);
             return x < s || x >= W - s ? NewAt(x, y) : OldAt(x, y);
         }},
        {23,
         [](int x, int y, int n, int N, int W, int H) {
             int s = int(H / 2.0 * n / N + 1);
             return y < s || y >= H - s ? NewAt(x, y) : OldAt(x, y);
         }},
        {19,
         [](int x, int y, int n, int N, int W, int H) {
             const int s = (W + 7) / 8 * n / N;
             for (int k = 0; k < 8; ++k)
                 if (x >= k * W / 8 && x < k * W / 8 + s + 1)
                     return NewAt(x, y);
             return OldAt(x, y);
         }},
        {32,
         [](int x, int y, int n, int N, int W, int H) {
             int a = W * n / N;
             bool in = y % 2 == 0 ? x < a : x >= W - a;
             return in ? NewAt(x, y) : OldAt(x, y);
         }},
        {33,
         [](int x, int y, int n, int N, int W, int H) {
             int a = W * n / N;
             if (y % 2 == 0)
                 return x < a ? NewAt(x + W - a, y) : OldAt(x, y);
             return x >= W - a ? NewAt(x - (W - a), y) : OldAt(x, y);
         }},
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
        Effect r(64, 32);                       // blocks of 4 x 2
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

TEST(TransitionEffect, FlipKindsShowTheAreasBrushAroundThePicture)
{
    // A keyed area's brush is the key colour: around the flipping picture the area stays
    // see-through, whatever the destination held before.
    const COLORREF key = 0x010101;
    for (int kind : {39, 40, 41}) {
        Effect r(100, 10);
        r.fx.SetGroundColor(key);
        ASSERT_TRUE(r.Start(kind, 10));
        EXPECT_EQ(r.fx.GroundColor(), key); // kept by Init
        r.target.Fill(0x00FF00);
        r.fx.Step();
        r.fx.Step(); // a = 20, b = 2: the snapshot squeezed towards the centre
        EXPECT_EQ(r.target.GetPixel(kind == 40 ? 50 : 5, kind == 39 ? 5 : 0), key) << kind;
        EXPECT_EQ(r.target.GetPixel(kind == 40 ? 50 : 95, kind == 39 ? 5 : 9), key) << kind;
        EXPECT_EQ(r.target.GetPixel(50, 5), 0x00FF00u) << kind;
    }
    Effect plain(100, 10);
    ASSERT_TRUE(plain.Start(39, 10));
    plain.fx.Step();
    plain.fx.Step();
    EXPECT_EQ(plain.target.GetPixel(5, 5), 0u); // black until the caller sets a brush
}

TEST(TransitionEffect, SurfacesSmallerThanTheAreaAreRefused)
{
    // Every kind, a destination or a new picture smaller than the area: set-up refuses, and
    // nothing is drawn (AddressSanitizer watches the steps).
    for (int kind = 2; kind <= 61; ++kind)
        for (const auto& [newSide, targetSide] : {std::pair{64, 16}, std::pair{16, 64}, std::pair{64, 63}}) {
            Surface newPic(newSide, newSide), target(targetSide, targetSide);
            CTransitionEffect fx;
            EXPECT_FALSE(fx.Init(&newPic, &target, 64, 64, 25, 10, kind)) << kind;
            EXPECT_EQ(fx.Step(), 0);
        }
    // A destination that shrinks while the effect runs ends it.
    Surface newPic(64, 64), target(64, 64);
    CTransitionEffect fx;
    ASSERT_TRUE(fx.Init(&newPic, &target, 64, 64, 25, 10, 45));
    ASSERT_EQ(fx.Step(), 1);
    target.Create(16, 16);
    EXPECT_EQ(fx.Step(), 0);
    EXPECT_EQ(fx.Step(), 0);
}

TEST(TransitionEffect, DoorsOpeningTakeTheirTopsMultipliedFirst)
{
    // W = 14, H = 128, N = 100, step 1: i = 31, d = 7, one column per door, both at x = 7 with
    // top 7 * 31 / 7 = 31, so rows 31 .. 96 show new column 6 (the right door's, drawn last)
    // stretched onto them.
    Effect r(14, 128);
    ASSERT_TRUE(r.Start(48, 100));
    ASSERT_EQ(r.fx.Step(), 1);
    for (int y = 0; y < 128; ++y) {
        const COLORREF expected = y >= 31 && y <= 96 ? NewAt(6, (y - 31) * 128 / 66) : OldAt(7, y);
        ASSERT_EQ(r.target.GetPixel(7, y), expected) << y;
    }
}

TEST(TransitionEffect, TwoPhaseSlideWithOneStepShowsTheNewPicture)
{
    Effect r(10, 10);
    ASSERT_TRUE(r.Start(34, 1));
    ASSERT_EQ(r.fx.Step(), 1);
    for (int y = 0; y < 10; ++y)
        EXPECT_TRUE(r.IsNew(3, y));
}

namespace {

// Nearest-neighbour stretch written out pixel by pixel: destination (dx + i, dy + j) takes the
// source pixel sx + i * sw / dw, sy + j * sh / dh (running backwards for a negative size).
void ModelStretch(Surface& d, int dx, int dy, int dw, int dh, const Surface& s, int sx, int sy, int sw, int sh)
{
    if (dw <= 0 || dh <= 0 || sw == 0 || sh == 0)
        return;
    for (int j = 0; j < dh; ++j)
        for (int i = 0; i < dw; ++i) {
            const int u = sw > 0 ? sx + i * sw / dw : sx - i * -sw / dw;
            const int v = sh > 0 ? sy + j * sh / dh : sy - j * -sh / dh;
            const int x = dx + i, y = dy + j;
            if (x >= 0 && y >= 0 && x < d.Width() && y < d.Height() && u >= 0 && v >= 0 && u < s.Width() &&
                v < s.Height())
                d.SetPixel(x, y, s.GetPixel(u, v));
        }
}

int Channel(COLORREF c, int ch)
{
    return int((c >> (8 * ch)) & 0xFF);
}

// The destination after step n < N of the scaling, blending and perspective kinds, drawn from the
// table's rules onto model, which holds the destination after step n - 1. The snapshot is the old
// picture (the destination holds it when the first step runs).
void ModelStep(Surface& model, const Surface& oldPic, const Surface& newPic, int kind, int n, int N, COLORREF ground)
{
    const int W = model.Width(), H = model.Height(), a = W * n / N, b = H * n / N;
    auto whole = [&](const Surface& s, int x, int y, int w, int h) { ModelStretch(model, x, y, w, h, s, 0, 0, W, H); };
    switch (kind) {
    case 28:
        ModelStretch(model, 0, 0, W, H, newPic, 0, 0, a, H);
        break;
    case 29:
        ModelStretch(model, 0, 0, W, H, newPic, W - a, 0, a, H);
        break;
    case 30:
        ModelStretch(model, 0, 0, W, H, newPic, (W - a) / 2, 0, a, H);
        break;
    case 31:
        whole(newPic, (W - a) / 2, 0, a, H);
        break;
    case 35:
        whole(oldPic, a, 0, W - a, H);
        whole(newPic, 0, 0, a, H);
        break;
    case 36:
        whole(oldPic, 0, 0, W - a, H);
        whole(newPic, W - a, 0, a, H);
        break;
    case 37:
        whole(oldPic, 0, 0, W, H - b);
        whole(newPic, 0, H - b, W, b);
        break;
    case 38:
        whole(oldPic, 0, b, W, H - b);
        whole(newPic, 0, 0, W, b);
        break;
    case 39:
    case 40:
    case 41: {
        model.Fill(ground);
        const bool grow = kind == 40 ? b > H / 2 : a > W / 2;
        const int x = kind == 40 ? 0 : grow ? W - a : a, w = kind == 40 ? W : grow ? 2 * a - W : W - 2 * a;
        const int y = kind == 39 ? 0 : grow ? H - b : b, h = kind == 39 ? H : grow ? 2 * b - H : H - 2 * b;
        whole(grow ? newPic : oldPic, x, y, w, h);
        break;
    }
    case 42: {
        const int alpha = n * 255 / N;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                const COLORREF s = newPic.GetPixel(x, y), d = oldPic.GetPixel(x, y);
                COLORREF out = 0;
                for (int ch = 0; ch < 3; ++ch)
                    out |= COLORREF((Channel(s, ch) * alpha + Channel(d, ch) * (255 - alpha) + 127) / 255) << (8 * ch);
                model.SetPixel(x, y, out);
            }
        break;
    }
    case 43:
    case 44: {
        const int i = (W - a) / 4, r = b;
        for (int k = 0; k < r; ++k) {
            const int y = kind == 43 ? H - r + k : k;
            const int x = int(float(kind == 43 ? H - y : y) * float(i) / float(r));
            ModelStretch(model, x, y, W - 2 * x, 1, newPic, 0, k * H / r, W, 1);
        }
        break;
    }
    case 45:
    case 46: {
        const int i = (H - b) / 4, c = a;
        for (int k = 0; k < c; ++k) {
            const int x = kind == 45 ? W - c + k : k;
            const int y = int(float(kind == 45 ? W - x : x) * float(i) / float(c));
            ModelStretch(model, x, y, 1, H - 2 * y, newPic, k * W / c, 0, 1, H);
        }
        break;
    }
    case 47:
    case 48: {
        const int i = (H - b) / 4, c = a / 2 + 1, d = W / 2;
        auto column = [&](int x, int col, float y) {
            ModelStretch(model, x, int(y), 1, H - 2 * int(y), newPic, col, 0, 1, H);
        };
        for (int k = 0; k < c; ++k) { // left door, then the right one over it
            const int x = kind == 47 ? k : d - c + 1 + k;
            column(x, k * (W + 2) / 2 / c, float(x) * float(i) / float(kind == 47 ? c : d));
        }
        for (int k = 0; k < c; ++k) {
            const int x = kind == 47 ? W - c + k : d + k;
            const int col = k * (W + 2) / 2 / c + (kind == 47 ? W / 2 - 1 : d - 1);
            column(x, col, float(W - x) * float(i) / float(kind == 47 ? c : d));
        }
        break;
    }
    case 54:
    case 55:
    case 56:
    case 57:
        whole(newPic, kind == 55 || kind == 57 ? W - a : 0, kind == 56 || kind == 57 ? H - b : 0, a, b);
        break;
    case 58:
        ModelStretch(model, 0, 0, W, H, newPic, (W - a) / 2, (H - b) / 2, a, b);
        break;
    case 50:
    case 51:
    case 52:
    case 53: {
        const bool vertical = kind >= 52, reversed = kind == 51 || kind == 53;
        const int L = vertical ? H : W, s = vertical ? b : a, f = L / 8, x0 = L - s;
        auto at = [&](int p, int len) { return reversed ? L - p - len : p; };
        auto place = [&](int p, int len) {
            if (vertical)
                ModelStretch(model, 0, at(p, len), W, len, newPic, 0, at(p, len), W, len);
            else
                ModelStretch(model, at(p, len), 0, len, H, newPic, at(p, len), 0, len, H);
        };
        // The roll [p, p + len) shows new [q, q + len) mirrored.
        auto roll = [&](int p, int q, int len) {
            if (vertical)
                ModelStretch(model, 0, at(p, len), W, len, newPic, 0, at(q, len) + len - 1, W, -len);
            else
                ModelStretch(model, at(p, len), 0, len, H, newPic, at(q, len) + len - 1, 0, -len, H);
        };
        if (s <= f) {
            roll(x0, x0 - s, s);
        } else if (s < L - f) {
            place(x0 + f, s - f);
            roll(x0, x0 - f, f);
        } else {
            place(2 * x0, L - 2 * x0);
            roll(x0, 0, x0);
        }
        break;
    }
    }
}

// Every step but the last of kind over N steps on a w x h area, pixel for pixel against the
// independent model. The flip kinds fill with the key colour. With `changing`, the new picture
// is painted anew before every step, as a video's is while it enters.
void ExpectStepsMatchModel(int kind, int w, int h, int N, bool changing = false)
{
    const COLORREF ground = 0x010101;
    Effect r(w, h);
    Surface model(r.oldPic);
    r.fx.SetGroundColor(ground);
    ASSERT_TRUE(r.Start(kind, N));
    for (int n = 1; n < N; ++n) {
        if (changing)
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    r.newPic.SetPixel(x, y, MakeColorref((x + 3 * n) & 0xFF, (y * 5 + n) & 0xFF, 0x40 + n));
        ASSERT_EQ(r.fx.Step(), 1);
        ModelStep(model, r.oldPic, r.newPic, kind, n, N, ground);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                ASSERT_EQ(r.target.GetPixel(x, y), model.GetPixel(x, y))
                    << "kind " << kind << " size " << w << "x" << h << " step " << n << "/" << N << " at " << x << ","
                    << y;
    }
}

} // namespace

TEST(TransitionEffect, ScalingKindsMatchTheirRules)
{
    const int sizes[][2] = {{37, 22}, {64, 17}, {5, 40}, {130, 9}};
    const int kinds[] = {28, 29, 30, 31, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44,
                         45, 46, 47, 48, 50, 51, 52, 53, 54, 55, 56, 57, 58};
    for (int kind : kinds)
        for (const auto& sz : sizes)
            for (int N : {3, 8, 50}) {
                ExpectStepsMatchModel(kind, sz[0], sz[1], N);
                if (HasFatalFailure())
                    return;
            }
}

TEST(TransitionEffect, ShapedKindsKeepTheirExactEdges)
{
    // The shapes' edges depend on single-precision rounding that an independent rule would not
    // reproduce pixel for pixel; these digests of every intermediate step (FNV-1a over the
    // destination's pixels, 40 x 24 and 128 x 32, 8 steps) hold them, and the blinds' bands and
    // the blocks' order with a fixed random sequence, as they were accepted.
    struct Case {
        int kind;
        std::uint64_t digest;
    } cases[] = {
        {18, 13681764727451946981ull}, {24, 5343905110399258597ull},  {25, 17919963211136634853ull},
        {26, 13893980160559812581ull}, {27, 7203471840071520229ull},  {49, 6535475062871298021ull},
        {59, 15144272815069204453ull}, {60, 18330678908798504933ull}, {61, 5142683298205405157ull},
    };
    for (const Case& c : cases) {
        std::uint64_t h = 14695981039346656037ull;
        for (const auto& sz : {std::pair{40, 24}, std::pair{128, 32}}) {
            Effect r(sz.first, sz.second);
            int seq = 0;
            r.fx.SetRandomSource([&] { return seq += 7919; });
            ASSERT_TRUE(r.Start(c.kind, 8));
            for (int n = 1; n < 8; ++n) {
                ASSERT_EQ(r.fx.Step(), 1);
                for (int y = 0; y < sz.second; ++y)
                    for (int x = 0; x < sz.first; ++x)
                        h = (h ^ r.target.GetPixel(x, y)) * 1099511628211ull;
            }
        }
        EXPECT_EQ(h, c.digest) << "kind " << c.kind;
    }
}

TEST(TransitionEffect, ColumnKindsMatchTheirRulesOnLargerPictures)
{
    // Pictures over 32 KB take the banded drawing of the column kinds, with the doors meeting
    // and overlapping in the last steps; heights that end in a partial band. Pictures over
    // 1 MB draw turned and turn back in blocks of sixteen and eight columns, a pixel at a time
    // at the ragged ends: odd sizes leave partial blocks everywhere.
    struct Case {
        int w, h;
        std::initializer_list<int> steps;
    } cases[] = {{150, 60, {7, 40}}, {97, 93, {7, 40}}, {611, 433, {3, 9}}, {1003, 270, {5}}};
    for (int kind : {45, 46, 47, 48})
        for (const Case& c : cases)
            for (int N : c.steps) {
                ExpectStepsMatchModel(kind, c.w, c.h, N);
                if (HasFatalFailure())
                    return;
            }
}

TEST(TransitionEffect, ColumnKindsFollowANewPictureThatChangesBetweenSteps)
{
    // Small pictures draw in place, then the banded and the turned drawings; at every
    // instruction-set level, so the transposes, gathers and turned columns behind them run
    // vector and plain.
    struct Case {
        int w, h, N;
    } cases[] = {{37, 22, 8}, {150, 60, 7}, {611, 433, 3}};
    ForEachSimdLevel([&](SimdLevel level) {
        for (int kind : {45, 46, 47, 48})
            for (const Case& c : cases) {
                ExpectStepsMatchModel(kind, c.w, c.h, c.N, true);
                if (HasFatalFailure())
                    FAIL() << "at " << SimdLevelName(level);
            }
    });
}
