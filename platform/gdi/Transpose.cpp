#include "platform/gdi/Transpose.h"

#include <algorithm>
#include <cstdint>
#ifdef __SSE2__
#include <emmintrin.h>
#endif
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define VX_TRANSPOSE_AVX2 1
#endif

namespace vx {

#ifdef VX_TRANSPOSE_AVX2
namespace {

// Blocks of eight by eight: three rounds of interleaving within and across the 128-bit halves.
__attribute__((target("avx2"))) int TransposeStripAvx2(std::uint32_t* d, std::ptrdiff_t dStride,
                                                       const std::uint32_t* s, std::ptrdiff_t sStride, int columns,
                                                       int rows)
{
    int y = 0;
    for (; y + 8 <= rows; y += 8)
        for (int x = 0; x < columns; x += 8) {
            __m256i r[8];
            for (int k = 0; k < 8; ++k)
                r[k] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + (x + k) * sStride + y));
            const __m256i a0 = _mm256_unpacklo_epi32(r[0], r[1]), a1 = _mm256_unpackhi_epi32(r[0], r[1]);
            const __m256i a2 = _mm256_unpacklo_epi32(r[2], r[3]), a3 = _mm256_unpackhi_epi32(r[2], r[3]);
            const __m256i a4 = _mm256_unpacklo_epi32(r[4], r[5]), a5 = _mm256_unpackhi_epi32(r[4], r[5]);
            const __m256i a6 = _mm256_unpacklo_epi32(r[6], r[7]), a7 = _mm256_unpackhi_epi32(r[6], r[7]);
            const __m256i b0 = _mm256_unpacklo_epi64(a0, a2), b1 = _mm256_unpackhi_epi64(a0, a2);
            const __m256i b2 = _mm256_unpacklo_epi64(a1, a3), b3 = _mm256_unpackhi_epi64(a1, a3);
            const __m256i b4 = _mm256_unpacklo_epi64(a4, a6), b5 = _mm256_unpackhi_epi64(a4, a6);
            const __m256i b6 = _mm256_unpacklo_epi64(a5, a7), b7 = _mm256_unpackhi_epi64(a5, a7);
            const __m256i c[8] = {
                _mm256_permute2x128_si256(b0, b4, 0x20), _mm256_permute2x128_si256(b1, b5, 0x20),
                _mm256_permute2x128_si256(b2, b6, 0x20), _mm256_permute2x128_si256(b3, b7, 0x20),
                _mm256_permute2x128_si256(b0, b4, 0x31), _mm256_permute2x128_si256(b1, b5, 0x31),
                _mm256_permute2x128_si256(b2, b6, 0x31), _mm256_permute2x128_si256(b3, b7, 0x31),
            };
            std::uint32_t* o = d + y * dStride + x;
            for (int k = 0; k < 8; ++k)
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(o + k * dStride), c[k]);
        }
    return y;
}

} // namespace
#endif

void TransposeStrip(std::uint32_t* d, std::ptrdiff_t dStride, const std::uint32_t* s, std::ptrdiff_t sStride,
                    int columns, int rows, SimdLevel level)
{
    int y = 0;
#ifdef VX_TRANSPOSE_AVX2
    if (std::min(level, BestSimdLevel()) >= SimdLevel::Avx2)
        y = TransposeStripAvx2(d, dStride, s, sStride, columns, rows);
#else
    (void)level;
#endif
    for (; y < rows; ++y)
        for (int k = 0; k < columns; ++k)
            d[y * dStride + k] = s[k * sStride + y];
}

void Transpose(Surface& dst, const Surface& src, int w, int h)
{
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
    for (int ty = 0; ty < h; ty += kTile) {
        const int yEnd = std::min(ty + kTile, h);
        for (int tx = 0; tx < w; tx += kTile) {
            const int xEnd = std::min(tx + kTile, w);
            int y = ty;
#ifdef __SSE2__
            for (; y + 4 <= yEnd; y += 4) {
                const Px* r = s + y * sStride;
                int x = tx;
                for (; x + 4 <= xEnd; x += 4) {
                    const __m128i r0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r + x));
                    const __m128i r1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r + sStride + x));
                    const __m128i r2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r + 2 * sStride + x));
                    const __m128i r3 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r + 3 * sStride + x));
                    const __m128i t0 = _mm_unpacklo_epi32(r0, r1), t1 = _mm_unpackhi_epi32(r0, r1);
                    const __m128i t2 = _mm_unpacklo_epi32(r2, r3), t3 = _mm_unpackhi_epi32(r2, r3);
                    Px* o = d + x * dStride + y;
                    _mm_storeu_si128(reinterpret_cast<__m128i*>(o), _mm_unpacklo_epi64(t0, t2));
                    _mm_storeu_si128(reinterpret_cast<__m128i*>(o + dStride), _mm_unpackhi_epi64(t0, t2));
                    _mm_storeu_si128(reinterpret_cast<__m128i*>(o + 2 * dStride), _mm_unpacklo_epi64(t1, t3));
                    _mm_storeu_si128(reinterpret_cast<__m128i*>(o + 3 * dStride), _mm_unpackhi_epi64(t1, t3));
                }
                for (; x < xEnd; ++x)
                    for (int k = 0; k < 4; ++k)
                        d[x * dStride + y + k] = r[k * sStride + x];
            }
#endif
            for (; y < yEnd; ++y)
                for (int x = tx; x < xEnd; ++x)
                    d[x * dStride + y] = s[y * sStride + x];
        }
    }
}

} // namespace vx
