/*
 * Copies a w-by-h block of one surface into another with rows and columns swapped, working through
 * 32 by 32 pixel tiles. Strides are counted in pixels, taken from each image's bytesPerLine.
 * Inside each tile, when SSE2 is compiled in and also active at run time, four source rows are
 * handled at a time and 4 by 4 blocks are turned in registers. Columns and rows left over are
 * copied one pixel at a time.
 */
#include "platform/gdi/Transpose.h"
#include "platform/simd/SimdLevel.h"

#include <algorithm>
#include <cstdint>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace vx {

void Transpose(Surface& dst, const Surface& src, int w, int h)
{
    // A source column becomes a destination row, so w is bounded by the source width and the
    // destination height. For example, a 100x50 source, a 40x120 destination and w = h = 1000 give
    // w = min(1000, 100, 120) = 100 and h = min(1000, 50, 40) = 40.
    w = std::min({w, src.Width(), dst.Height()});
    h = std::min({h, src.Height(), dst.Width()});
    if (w <= 0 || h <= 0)
        return;
    using Px = std::uint32_t;
    const qsizetype sStride = src.Image().bytesPerLine() / qsizetype(sizeof(Px));
    const qsizetype dStride = dst.Image().bytesPerLine() / qsizetype(sizeof(Px));
    const Px* const s = src.Row(0);
    Px* const d = dst.Row(0);
    // Tiles of 32 x 32 pixels: the 32 source and 32 destination lines of a tile (4 KB each)
    // stay in the first-level cache while the tile is turned four by four.
    constexpr int kTile = 32;
#ifdef __SSE2__
    const bool sse2 = ActiveSimdLevel() >= SimdLevel::Sse2;
#endif
    for (int ty = 0; ty < h; ty += kTile) {
        const int yEnd = std::min(ty + kTile, h);
        for (int tx = 0; tx < w; tx += kTile) {
            const int xEnd = std::min(tx + kTile, w);
            int y = ty;
#ifdef __SSE2__
            // The test y + 4 <= yEnd keeps all four rows inside the tile, and therefore below h.
            for (; sse2 && y + 4 <= yEnd; y += 4) {
                const Px* r = s + y * sStride;
                int x = tx;
                for (; x + 4 <= xEnd; x += 4) {
                    const __m128i r0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r + x));
                    const __m128i r1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r + sStride + x));
                    const __m128i r2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r + 2 * sStride + x));
                    const __m128i r3 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r + 3 * sStride + x));
                    // t0 holds r0[0] r1[0] r0[1] r1[1] and t1 holds r0[2] r1[2] r0[3] r1[3].
                    // Pairing t0 with t2 then gives r0[0] r1[0] r2[0] r3[0], which is source
                    // column x.
                    const __m128i t0 = _mm_unpacklo_epi32(r0, r1), t1 = _mm_unpackhi_epi32(r0, r1);
                    const __m128i t2 = _mm_unpacklo_epi32(r2, r3), t3 = _mm_unpackhi_epi32(r2, r3);
                    // o is destination row x at column y, and the four stores fill rows x to x+3.
                    Px* o = d + x * dStride + y;
                    _mm_storeu_si128(reinterpret_cast<__m128i*>(o), _mm_unpacklo_epi64(t0, t2));
                    _mm_storeu_si128(reinterpret_cast<__m128i*>(o + dStride), _mm_unpackhi_epi64(t0, t2));
                    _mm_storeu_si128(reinterpret_cast<__m128i*>(o + 2 * dStride), _mm_unpacklo_epi64(t1, t3));
                    _mm_storeu_si128(reinterpret_cast<__m128i*>(o + 3 * dStride), _mm_unpackhi_epi64(t1, t3));
                }
                // Handles tile columns past the last multiple of four, still reading the same four
                // rows.
                for (; x < xEnd; ++x)
                    for (int k = 0; k < 4; ++k)
                        d[x * dStride + y + k] = r[k * sStride + x];
            }
#endif
            // Handles rows left after the four-row steps, or every row when SSE2 is not used.
            for (; y < yEnd; ++y)
                for (int x = tx; x < xEnd; ++x)
                    d[x * dStride + y] = s[y * sStride + x];
        }
    }
}

} // namespace vx
