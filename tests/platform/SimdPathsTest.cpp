// Every hand-tuned vector path of the drawing layer against the plain code, pixel for pixel:
// each path draws its awkward cases (odd widths and the tails they leave, clipped areas, rows
// that start off a vector boundary, rows past the length where a path changes its width,
// mirrored stretches) at every level this processor has, and must give exactly what it gives
// with the vector code off. The gather and the turned columns are also checked against their
// definitions at every level (GdiTest, TurnedColumnsTest).
#include "SimdLevels.h"
#include "platform/gdi/Blit.h"
#include "platform/gdi/Gather.h"
#include "platform/gdi/Surface.h"
#include "platform/gdi/Transpose.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

using namespace vx;

namespace {

using Pixels = std::vector<std::uint32_t>;

struct Noise {
    std::uint32_t seed;
    std::uint32_t operator()()
    {
        seed = seed * 1664525u + 1013904223u;
        return seed ^ (seed >> 13);
    }
};

// A surface of pixels whose channels (alpha included) vary from pixel to pixel.
Surface NoisySurface(int w, int h, std::uint32_t seed)
{
    Surface s(w, h);
    Noise noise{seed};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            s.Row(y)[x] = noise();
    return s;
}

// Appends the visible pixels of s to out.
void Append(Pixels& out, const Surface& s)
{
    for (int y = 0; y < s.Height(); ++y)
        out.insert(out.end(), s.Row(y), s.Row(y) + s.Width());
}

// The paths, each drawing all its cases into one list of pixels.
struct SimdPath {
    const char* name;
    std::function<Pixels()> draw;
};

const std::vector<SimdPath>& Paths()
{
    static const std::vector<SimdPath> paths{
        {"FillRect",
         [] {
             Surface s(70, 5);
             s.Fill(0x010203);
             const Rect rects[] = {{0, 0, 70, 5},  {1, 1, 2, 2}, {3, 0, 10, 5},  {5, 1, 22, 4}, {-4, -2, 33, 3},
                                   {60, 0, 90, 5}, {7, 2, 7, 4}, {66, 4, 70, 5}, {2, 3, 69, 4}};
             Pixels out;
             COLORREF c = 0x102030;
             for (const Rect& r : rects) {
                 s.FillRect(r, c);
                 c = c * 7 + 0x0B0D11;
                 Append(out, s);
             }
             return out;
         }},
        {"Transpose",
         [] {
             struct Case {
                 int w, h, sw, sh, dw, dh;
             } cases[] = {{1, 1, 1, 1, 1, 1},       {5, 3, 5, 3, 3, 5},       {37, 70, 40, 71, 72, 39},
                          {130, 9, 130, 9, 9, 130}, {64, 64, 64, 64, 64, 64}, {50, 40, 50, 40, 30, 45},
                          {7, 6, 7, 6, 6, 7}};
             Pixels out;
             std::uint32_t seed = 1;
             for (const Case& c : cases) {
                 const Surface src = NoisySurface(c.sw, c.sh, seed++);
                 Surface dst = NoisySurface(c.dw, c.dh, seed++);
                 Transpose(dst, src, c.w, c.h);
                 Append(out, dst);
             }
             return out;
         }},
        {"BlendSpan (AlphaBlendPair)",
         [] {
             Pixels out;
             std::uint32_t seed = 100;
             // Tails of every length after sixteen, eight and four at a time; rows either side
             // of the length where sixteen at a time stops.
             for (int w : {1, 3, 4, 5, 7, 8, 9, 15, 16, 17, 23, 31, 33, 47, 1024, 1025, 1100})
                 for (int alpha : {0, 1, 127, 128, 200, 254, 255}) {
                     const Surface under = NoisySurface(w, 2, seed++), over = NoisySurface(w, 2, seed++);
                     Surface dst(w, 2);
                     AlphaBlendPair(dst, under, over, alpha);
                     Append(out, dst);
                 }
             return out;
         }},
        {"BlendSpan (AlphaBlend onto itself)",
         [] {
             Pixels out;
             std::uint32_t seed = 300;
             // Unscaled blends onto a destination that is also the under picture, starting off
             // a vector boundary and clipped at both sides.
             for (int w : {2, 13, 16, 29, 40, 1030})
                 for (int x : {0, 1, 3, -5}) {
                     Surface dst = NoisySurface(w + 4, 3, seed++);
                     const Surface src = NoisySurface(w, 3, seed++);
                     AlphaBlend(dst, x, 0, w, 3, src, 0, 0, w, 3, 77);
                     Append(out, dst);
                 }
             return out;
         }},
        {"StretchBlt (gather plan)",
         [] {
             struct Case {
                 int sw, sh, dw, dh;
                 bool mirrored;
             } cases[] = {
                 {200, 20, 37, 7, false},  {200, 20, 400, 9, false}, {200, 20, 100, 30, false},
                 {200, 20, 64, 64, true},  {40, 9, 100, 5, false},   {1500, 3, 1100, 4, false},
                 {1500, 3, 1100, 4, true}, {700, 2, 90, 3, false},   {60, 4, 7, 4, true},
                 {900, 3, 1000, 2, false}, {31, 31, 32, 30, false},  {1000, 2, 243, 2, false},
             };
             Pixels out;
             std::uint32_t seed = 500;
             for (const Case& c : cases) {
                 const Surface src = NoisySurface(c.sw, c.sh, seed++);
                 Surface dst = NoisySurface(c.dw + 3, c.dh + 1, seed++);
                 if (c.mirrored)
                     StretchBlt(dst, 1, 1, c.dw, c.dh, src, c.sw - 1, 0, -c.sw, c.sh);
                 else
                     StretchBlt(dst, 1, 1, c.dw, c.dh, src, 0, 0, c.sw, c.sh);
                 Append(out, dst);
             }
             return out;
         }},
        {"StretchMap",
         [] {
             struct Case {
                 int origin, len, dlen, i0, n;
             } cases[] = {{0, 200, 37, 0, 37},     {0, 200, 400, 3, 390},    {1919, -1920, 1080, 0, 1080},
                          {5, 7, 1000, 11, 900},   {0, 1920, 1920, 0, 1920}, {99, -100, 33, 2, 31},
                          {0, 70000, 300, 0, 300}, {0, 3, 5, 0, 5}};
             Pixels out;
             for (const Case& c : cases) {
                 std::vector<int> map(size_t(c.n));
                 StretchMap(map.data(), c.origin, c.len, c.dlen, c.i0, c.n);
                 out.insert(out.end(), map.begin(), map.end());
             }
             return out;
         }},
        {"GatherRow",
         [] {
             Pixels out;
             const Surface src = NoisySurface(300, 1, 700);
             std::vector<std::vector<int>> maps;
             std::vector<int> jumpy(61), gentle(200); // every index inside the 300-pixel row
             for (size_t k = 0; k < jumpy.size(); ++k)
                 jumpy[k] = int((k * 37 + (k % 3) * 5) % 40);
             for (size_t k = 0; k < gentle.size(); ++k)
                 gentle[k] = 299 - int(k * 3 / 2);
             maps.push_back(jumpy);
             maps.push_back(gentle);
             for (int n : {3, 9, 150, 299}) {
                 std::vector<int> map(static_cast<size_t>(n));
                 StretchMap(map.data(), 0, 300, n, 0, n);
                 maps.push_back(map);
             }
             for (const std::vector<int>& map : maps) {
                 Pixels row(map.size());
                 GatherRow(row.data(), src.Row(0), src.Width(), map.data(), int(map.size()));
                 out.insert(out.end(), row.begin(), row.end());
             }
             return out;
         }},
    };
    return paths;
}

} // namespace

TEST(SimdPaths, EveryLevelDrawsWhatThePlainCodeDraws)
{
    for (const SimdPath& path : Paths()) {
        Pixels plain;
        ForEachSimdLevel([&](SimdLevel level) {
            ASSERT_EQ(ActiveSimdLevel(), level);
            const Pixels got = path.draw();
            if (level == SimdLevel::Basic) {
                plain = got;
                return;
            }
            ASSERT_EQ(got.size(), plain.size()) << path.name;
            for (size_t i = 0; i < got.size(); ++i)
                ASSERT_EQ(got[i], plain[i]) << path.name << " at " << SimdLevelName(level) << ": pixel " << i;
        });
    }
}

TEST(SimdPaths, ForcedLevelNeverPassesTheProcessorsAndIsRestored)
{
    const SimdLevel detected = DetectedSimdLevel(), before = ActiveSimdLevel();
    EXPECT_EQ(before, detected);
    {
        ForcedSimdLevel plain(SimdLevel::Basic);
        EXPECT_EQ(ActiveSimdLevel(), SimdLevel::Basic);
        {
            // Asking for more than the processor has gives what it has.
            ForcedSimdLevel all(SimdLevel::Avx512);
            EXPECT_EQ(ActiveSimdLevel(), detected);
        }
        EXPECT_EQ(ActiveSimdLevel(), SimdLevel::Basic);
    }
    EXPECT_EQ(ActiveSimdLevel(), before);
#if defined(__x86_64__)
    // Every x86-64 processor has SSE2, so the vector paths run here and are compared above.
    EXPECT_GE(detected, SimdLevel::Sse2);
#endif
}
