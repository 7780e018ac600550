#include "platform/gdi/TurnedColumns.h"
#include "platform/simd/SimdLevel.h"

#include <algorithm>
#include <cstdint>
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace vx {

namespace {

using Px = std::uint32_t;

// Blocks take eight rows from a window of sixteen source pixels: a step of at most 15/7 keeps
// the last within it wherever the first lies. Steeper columns go a pixel at a time.
constexpr std::uint64_t kBlockSteps = (std::uint64_t(15) << 32) / 7;
constexpr std::int64_t kStreamedBytes = 1024 * 1024;

// Rows [y0, y1) of one column, a pixel at a time; d points at the column's pixel in row 0.
void ColumnRows(Px* d, std::ptrdiff_t dStride, const TurnedColumn& c, int y0, int y1)
{
    std::uint64_t at = std::uint64_t(y0 - c.top) * c.step;
    for (int y = y0; y < y1; ++y, at += c.step)
        d[y * dStride] = c.source[at >> 32];
}

#if defined(__x86_64__) || defined(__i386__)

// r[k] lane j becomes r[j] lane k: three rounds of interleaving within and across the 128-bit
// halves.
__attribute__((target("avx2"), always_inline)) inline void Transpose8x8(__m256i r[8])
{
    const __m256i a0 = _mm256_unpacklo_epi32(r[0], r[1]), a1 = _mm256_unpackhi_epi32(r[0], r[1]);
    const __m256i a2 = _mm256_unpacklo_epi32(r[2], r[3]), a3 = _mm256_unpackhi_epi32(r[2], r[3]);
    const __m256i a4 = _mm256_unpacklo_epi32(r[4], r[5]), a5 = _mm256_unpackhi_epi32(r[4], r[5]);
    const __m256i a6 = _mm256_unpacklo_epi32(r[6], r[7]), a7 = _mm256_unpackhi_epi32(r[6], r[7]);
    const __m256i b0 = _mm256_unpacklo_epi64(a0, a2), b1 = _mm256_unpackhi_epi64(a0, a2);
    const __m256i b2 = _mm256_unpacklo_epi64(a1, a3), b3 = _mm256_unpackhi_epi64(a1, a3);
    const __m256i b4 = _mm256_unpacklo_epi64(a4, a6), b5 = _mm256_unpackhi_epi64(a4, a6);
    const __m256i b6 = _mm256_unpacklo_epi64(a5, a7), b7 = _mm256_unpackhi_epi64(a5, a7);
    r[0] = _mm256_permute2x128_si256(b0, b4, 0x20);
    r[1] = _mm256_permute2x128_si256(b1, b5, 0x20);
    r[2] = _mm256_permute2x128_si256(b2, b6, 0x20);
    r[3] = _mm256_permute2x128_si256(b3, b7, 0x20);
    r[4] = _mm256_permute2x128_si256(b0, b4, 0x31);
    r[5] = _mm256_permute2x128_si256(b1, b5, 0x31);
    r[6] = _mm256_permute2x128_si256(b2, b6, 0x31);
    r[7] = _mm256_permute2x128_si256(b3, b7, 0x31);
}

// Eight columns by eight rows from y0, all of them covered: each column's eight pixels come
// from a window of sixteen source pixels, picked from both
// halves, then the eight columns are turned into eight rows. Columns of one run share their
// top and step, so their offsets are found once.
template <bool Stream>
__attribute__((target("avx2"))) void Block(Px* d, std::ptrdiff_t dStride, const TurnedColumn* c, int y0,
                                           int sourceLength)
{
    __m256i r[8];
    int top = -1;
    std::uint64_t step = 0;
    __m256i offsets = _mm256_setzero_si256();
    std::int64_t start = 0;
    for (int k = 0; k < 8; ++k) {
        if (c[k].top != top || c[k].step != step) {
            top = c[k].top;
            step = c[k].step;
            const std::uint64_t at = std::uint64_t(y0 - top) * step;
            start = std::int64_t(at >> 32);
            const std::int64_t frac = std::int64_t(at & 0xFFFFFFFFu), s = std::int64_t(step);
            const __m256i f = _mm256_set1_epi64x(frac);
            // Rows 0-3 and 4-7: whole parts land in the odd 32-bit lanes.
            const __m256i lo = _mm256_add_epi64(f, _mm256_setr_epi64x(0, s, 2 * s, 3 * s));
            const __m256i hi = _mm256_add_epi64(f, _mm256_setr_epi64x(4 * s, 5 * s, 6 * s, 7 * s));
            const __m256i both = _mm256_blend_epi32(_mm256_srli_epi64(lo, 32), hi, 0xAA);
            offsets = _mm256_permutevar8x32_epi32(both, _mm256_setr_epi32(0, 2, 4, 6, 1, 3, 5, 7));
            // A window running past the source row's end is moved back onto it.
            if (start + 16 > sourceLength) {
                const int back = int(start + 16 - sourceLength);
                start -= back;
                offsets = _mm256_add_epi32(offsets, _mm256_set1_epi32(back));
            }
        }
        const Px* s = c[k].source + start;
        const __m256i w0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s));
        const __m256i w1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + 8));
        // The source rows are read a few pixels per band, too little for the hardware to see
        // a stream: what the next bands take is asked for now, into the second-level cache.
        _mm_prefetch(reinterpret_cast<const char*>(s + 32), _MM_HINT_T1);
        const __m256i second = _mm256_cmpgt_epi32(offsets, _mm256_set1_epi32(7));
        r[k] = _mm256_blendv_epi8(_mm256_permutevar8x32_epi32(w0, offsets), _mm256_permutevar8x32_epi32(w1, offsets),
                                  second);
    }
    Transpose8x8(r);
    Px* o = d + y0 * dStride;
    for (int k = 0; k < 8; ++k, o += dStride)
        if constexpr (Stream)
            _mm256_stream_si256(reinterpret_cast<__m256i*>(o), r[k]);
        else
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(o), r[k]);
}

#endif

} // namespace

void TurnedColumnDrawing::Reset(int width)
{
    m_columns.assign(size_t(std::max(width, 0)), TurnedColumn{});
    m_strips.resize(m_columns.size() / 8 + 2);
}

void TurnedColumnDrawing::DrawNow(int x, Px* d, std::ptrdiff_t dStride, int height)
{
    TurnedColumn& c = m_columns[size_t(x)];
    if (!c.source)
        return;
    ColumnRows(d + x, dStride, c, c.top, height - c.top);
    c.source = nullptr;
}

void TurnedColumnDrawing::Draw(Px* d, std::ptrdiff_t dStride, int height, int sourceLength)
{
    const int width = Width();
    TurnedColumn* const columns = m_columns.data();
    using BlockFn = void (*)(Px*, std::ptrdiff_t, const TurnedColumn*, int, int);
    BlockFn block = nullptr;
    int first = 0; // the strips of eight start here (less 8): on 32-byte boundaries if the rows keep them
#if defined(__x86_64__) || defined(__i386__)
    // Whole blocks need a window of sixteen pixels inside the source row.
    if (ActiveSimdLevel() >= SimdLevel::Avx2 && sourceLength >= 16) {
        const bool lined =
            dStride * std::ptrdiff_t(sizeof(Px)) % 32 == 0 && reinterpret_cast<std::uintptr_t>(d) % 4 == 0;
        if (lined)
            first = int((8 - reinterpret_cast<std::uintptr_t>(d) / sizeof(Px) % 8) % 8);
        // Destinations that fit the second-level cache are read again from there; larger ones
        // are streamed past the caches.
        const bool stream = lined && std::int64_t(dStride) * height * std::int64_t(sizeof(Px)) > kStreamedBytes;
        block = stream ? Block<true> : Block<false>;
    }
#endif
    const int x0 = first > 0 ? first - 8 : 0, strips = (width - x0 + 7) / 8;
    int highest = height;
    for (int j = 0; j < strips; ++j) {
        const int x = x0 + 8 * j, a = std::max(x, 0), b = std::min(x + 8, width);
        Strip& s = m_strips[size_t(j)];
        s = {x >= 0 && x + 8 <= width ? 0 : height, height};
        for (int k = a; k < b; ++k) {
            if (!columns[k].source) {
                s.top = height;
                continue;
            }
            s.top = columns[k].step > kBlockSteps ? height : std::max(s.top, columns[k].top);
            s.highest = std::min(s.highest, columns[k].top);
        }
        highest = std::min(highest, s.highest);
    }
    for (int y0 = highest & ~7; y0 < height - highest; y0 += 8) {
        const int y1 = std::min(y0 + 8, height);
        for (int j = 0; j < strips; ++j) {
            const Strip& s = m_strips[size_t(j)];
            if (y1 <= s.highest || y0 >= height - s.highest)
                continue;
            const int x = x0 + 8 * j;
            if (block && y0 >= s.top && y0 + 8 <= height - s.top) {
                block(d + x, dStride, columns + x, y0, sourceLength);
                continue;
            }
            for (int k = std::max(x, 0); k < std::min(x + 8, width); ++k) {
                const TurnedColumn& c = columns[k];
                if (c.source)
                    ColumnRows(d + k, dStride, c, std::max(y0, c.top), std::min(y1, height - c.top));
            }
        }
    }
#if defined(__x86_64__) || defined(__i386__)
    // The streamed stores are ordered before the picture is handed on.
    if (block)
        _mm_sfence();
#endif
    for (int x = 0; x < width; ++x)
        columns[x].source = nullptr;
}

} // namespace vx
