#include "platform/gdi/Gather.h"

#include <algorithm>
#include <type_traits>
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define VX_GATHER_X86 1
#endif

namespace vx {
namespace {

using Px = std::uint32_t;

// One load per pixel: the plain code.
void GatherLoadsPlain(Px* d, const Px* s, const int* map, int n)
{
    for (int i = 0; i < n; ++i)
        d[i] = s[map[i]];
}

// One load per pixel, four pixels per store (with SSE2): the loads run independently.
inline void GatherLoads(Px* d, const Px* s, const int* map, int n, SimdLevel level)
{
    int i = 0;
#ifdef __SSE2__
    if (level >= SimdLevel::Sse2)
        for (; i + 4 <= n; i += 4) {
            const __m128i p0 = _mm_cvtsi32_si128(int(s[map[i]])), p1 = _mm_cvtsi32_si128(int(s[map[i + 1]]));
            const __m128i p2 = _mm_cvtsi32_si128(int(s[map[i + 2]])), p3 = _mm_cvtsi32_si128(int(s[map[i + 3]]));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i),
                             _mm_unpacklo_epi64(_mm_unpacklo_epi32(p0, p1), _mm_unpacklo_epi32(p2, p3)));
        }
#else
    (void)level;
#endif
    GatherLoadsPlain(d + i, s, map + i, n - i);
}

// Groups of sixteen only over source rows of at most this many pixels (see GatherPlan::Prepare).
constexpr int kWideGroupRowLimit = 1024;

// Row k of a Rows() call: its destination, and its source row (strides in bytes).
inline Px* DestinationRow(Px* d, std::ptrdiff_t dStride, int k)
{
    return reinterpret_cast<Px*>(reinterpret_cast<char*>(d) + k * dStride);
}
inline const Px* SourceRow(const Px* s, std::ptrdiff_t sStride, const int* rows, int k)
{
    return reinterpret_cast<const Px*>(reinterpret_cast<const char*>(s) + rows[k] * sStride);
}

#ifdef VX_GATHER_X86
// The eight pixels of a window of eight source pixels at the offsets' low three bits.
__attribute__((target("avx2"))) inline __m256i Window(const Px* w, __m256i off)
{
    return _mm256_permutevar8x32_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(w)), off);
}

// Eight output pixels whose sources lie within 16 neighbouring source pixels: one or two loads
// and a lane permutation each. Returns how many pixels were drawn (a multiple of 8).
__attribute__((target("avx2"))) int GatherAvx2(Px* d, const Px* s, int sLen, const int* map, int n)
{
    if (sLen < 16)
        return 0;
    const __m256i seven = _mm256_set1_epi32(7), fifteen = _mm256_set1_epi32(15);
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        // The window starts at the smaller end of the group (the map runs either way) and is
        // moved back where it would pass the end of the row.
        const int base = std::min({map[i], map[i + 7], sLen - 16});
        const __m256i off =
            _mm256_sub_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(map + i)), _mm256_set1_epi32(base));
        // Offsets compared unsigned, so a negative one counts as too far.
        if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(_mm256_max_epu32(off, fifteen), fifteen)) != -1) {
            GatherLoads(d + i, s, map + i, 8, SimdLevel::Sse2);
            continue;
        }
        // Both windows every time: whether the second is needed varies too irregularly from
        // group to group for a branch. The permutation uses the low three bits of each offset,
        // so off - 8 is implied for the second.
        const __m256i r =
            _mm256_blendv_epi8(Window(s + base, off), Window(s + base + 8, off), _mm256_cmpgt_epi32(off, seven));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i), r);
    }
    return i;
}

// Four output pixels whose sources lie within 8 neighbouring source pixels: one or two loads
// and a byte shuffle each. Returns how many pixels were drawn (a multiple of 4).
__attribute__((target("ssse3"))) int GatherSsse3(Px* d, const Px* s, int sLen, const int* map, int n)
{
    if (sLen < 8)
        return 0;
    const __m128i zero = _mm_setzero_si128(), three = _mm_set1_epi32(3), seven = _mm_set1_epi32(7);
    const __m128i bytes = _mm_set1_epi32(0x03020100), ones = _mm_set1_epi32(-1);
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        const int base = std::min({map[i], map[i + 3], sLen - 8});
        const __m128i off =
            _mm_sub_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(map + i)), _mm_set1_epi32(base));
        if (_mm_movemask_epi8(_mm_or_si128(_mm_cmpgt_epi32(off, seven), _mm_cmplt_epi32(off, zero)))) {
            GatherLoads(d + i, s, map + i, 4, SimdLevel::Sse2);
            continue;
        }
        // Byte indices 4k .. 4k + 3 for a pixel at offset k (mod 4) of its four-pixel half.
        const __m128i o4 = _mm_slli_epi32(_mm_and_si128(off, three), 2);
        __m128i ctrl = _mm_or_si128(o4, _mm_slli_epi32(o4, 8));
        ctrl = _mm_add_epi32(_mm_or_si128(ctrl, _mm_slli_epi32(ctrl, 16)), bytes);
        // A control byte with its top bit set gives 0, so each half supplies only its lanes.
        const __m128i upper = _mm_cmpgt_epi32(off, three);
        __m128i r =
            _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s + base)), _mm_or_si128(ctrl, upper));
        if (_mm_movemask_epi8(upper))
            r = _mm_or_si128(r,
                             _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s + base + 4)),
                                              _mm_or_si128(ctrl, _mm_xor_si128(upper, ones))));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), r);
    }
    return i;
}

// Eight entries of StretchMap's fixed-point form at a time: origin + dir * ((at + k * f) >> 32).
// Returns how many were written (a multiple of 8).
__attribute__((target("avx2"))) int FixedPointMapAvx2(int* map, int origin, int dir, std::uint64_t at, std::uint64_t f,
                                                      int n)
{
    // Even entries in one register, odd ones in the other, as 64-bit sums; their high halves
    // interleave back into order with one blend.
    const long long a = static_cast<long long>(at), g = static_cast<long long>(f);
    __m256i even = _mm256_set_epi64x(a + 6 * g, a + 4 * g, a + 2 * g, a);
    __m256i odd = _mm256_add_epi64(even, _mm256_set1_epi64x(g));
    const __m256i step = _mm256_set1_epi64x(8 * g), base = _mm256_set1_epi32(origin);
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m256i q = _mm256_blend_epi32(_mm256_srli_epi64(even, 32), odd, 0xAA);
        const __m256i m = dir > 0 ? _mm256_add_epi32(base, q) : _mm256_sub_epi32(base, q);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(map + i), m);
        even = _mm256_add_epi64(even, step);
        odd = _mm256_add_epi64(odd, step);
    }
    return i;
}

// Where group g of a plan of groups of `size` starts in a row of n pixels: the last one ends at
// the end of the row.
inline int GroupAt(int g, int size, int n)
{
    return std::min(g * size, n - size);
}

// Rows of at most this many pixels are drawn a block of rows at a time (see PlannedRowsAvx2).
constexpr int kShortRow = 256;
constexpr int kRowBlock = 16;

// The destination and source row pointers of rows [k0, k0 + m) of Rows(), m up to kRowBlock;
// returns m.
inline int RowBlock(Px** dr, const Px** sr, Px* d, std::ptrdiff_t dStride, const Px* s, std::ptrdiff_t sStride,
                    const int* rows, int count, int k0)
{
    const int m = std::min(kRowBlock, count - k0);
    for (int k = 0; k < m; ++k) {
        dr[k] = DestinationRow(d, dStride, k0 + k);
        sr[k] = SourceRow(s, sStride, rows, k0 + k);
    }
    return m;
}

// One group of eight from the windows at w (see PlannedGroupsAvx2): the masks tell the lanes
// whose offsets pass 7, 15 and 23.
template <int Windows>
__attribute__((target("avx2"), always_inline)) inline __m256i PlannedGroupAvx2(const Px* w, __m256i off, __m256i second,
                                                                               __m256i third, __m256i fourth)
{
    __m256i r = Window(w, off);
    if constexpr (Windows >= 2)
        r = _mm256_blendv_epi8(r, Window(w + 8, off), second);
    if constexpr (Windows >= 3)
        r = _mm256_blendv_epi8(r, Window(w + 16, off), third);
    if constexpr (Windows >= 4)
        r = _mm256_blendv_epi8(r, Window(w + 24, off), fourth);
    return r;
}

// The prepared groups of a GatherPlan (see there) with at most `Windows` windows each, which
// cover the row. Every group takes all the windows, so the loop has no branch
// that depends on the group (they would be mispredicted where the window counts alternate);
// the windows a group does not need still lie inside the row. A lane permutation uses the low
// three bits of each offset, so window k serves offsets 8k .. 8k + 7.
template <int Windows>
__attribute__((target("avx2"))) inline void PlannedGroupsAvx2(Px* d, const Px* s, const int* map, int n,
                                                              const int* start, const int* offsets, int groups)
{
    const __m256i seven = _mm256_set1_epi32(7), fifteen = _mm256_set1_epi32(15);
    const __m256i twentyThree = _mm256_set1_epi32(23);
    for (int g = 0; g < groups; ++g) {
        const int st = start[g], at = GroupAt(g, 8, n);
        if (st < 0) {
            GatherLoads(d + at, s, map + at, 8, SimdLevel::Sse2);
            continue;
        }
        const __m256i off = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(offsets + 8 * g));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + at),
                            PlannedGroupAvx2<Windows>(s + st, off, _mm256_cmpgt_epi32(off, seven),
                                                      _mm256_cmpgt_epi32(off, fifteen),
                                                      _mm256_cmpgt_epi32(off, twentyThree)));
    }
}

// Rows of a plan: row k draws d + k * dStride from s + rows[k] * sStride (bytes). The whole
// block is one call, so short rows pay for no dispatch of their own. Short rows go a block of
// rows at a time, group by group down the block, so each group's windows and offsets are
// found once for all of them.
template <int Windows>
__attribute__((target("avx2"))) void PlannedRowsAvx2(Px* d, std::ptrdiff_t dStride, const Px* s, std::ptrdiff_t sStride,
                                                     const int* rows, int count, const int* map, int n,
                                                     const int* start, const int* offsets, int groups)
{
    if (n <= kShortRow) {
        const __m256i seven = _mm256_set1_epi32(7), fifteen = _mm256_set1_epi32(15);
        const __m256i twentyThree = _mm256_set1_epi32(23);
        Px* dr[kRowBlock];
        const Px* sr[kRowBlock];
        for (int k0 = 0; k0 < count; k0 += kRowBlock) {
            const int m = RowBlock(dr, sr, d, dStride, s, sStride, rows, count, k0);
            for (int g = 0; g < groups; ++g) {
                const int st = start[g], at = GroupAt(g, 8, n);
                if (st < 0) {
                    for (int k = 0; k < m; ++k)
                        GatherLoads(dr[k] + at, sr[k], map + at, 8, SimdLevel::Sse2);
                    continue;
                }
                const __m256i off = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(offsets + 8 * g));
                const __m256i second = _mm256_cmpgt_epi32(off, seven), third = _mm256_cmpgt_epi32(off, fifteen);
                const __m256i fourth = _mm256_cmpgt_epi32(off, twentyThree);
                for (int k = 0; k < m; ++k)
                    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dr[k] + at),
                                        PlannedGroupAvx2<Windows>(sr[k] + st, off, second, third, fourth));
            }
        }
        return;
    }
    for (int k = 0; k < count; ++k)
        PlannedGroupsAvx2<Windows>(DestinationRow(d, dStride, k), SourceRow(s, sStride, rows, k), map, n, start,
                                   offsets, groups);
}

// One group of sixteen from the windows at w (see PlannedRowsAvx512).
template <int Windows>
__attribute__((target("avx512f"), always_inline)) inline __m512i PlannedGroupAvx512(const Px* w, __m512i off,
                                                                                    __mmask16 far)
{
    __m512i r;
    // A window of sixteen alone is a pair of the same window (offsets below 16 never pick the
    // second).
    if constexpr (Windows == 1) {
        const __m512i w0 = _mm512_loadu_si512(w);
        r = _mm512_permutex2var_epi32(w0, off, w0);
    } else {
        r = _mm512_permutex2var_epi32(_mm512_loadu_si512(w), off, _mm512_loadu_si512(w + 16));
    }
    if constexpr (Windows == 3) {
        const __m512i w2 = _mm512_loadu_si512(w + 32);
        r = _mm512_mask_blend_epi32(far, r, _mm512_permutex2var_epi32(w2, off, w2));
    }
    if constexpr (Windows == 4)
        r = _mm512_mask_blend_epi32(
            far, r, _mm512_permutex2var_epi32(_mm512_loadu_si512(w + 32), off, _mm512_loadu_si512(w + 48)));
    return r;
}

// The plan of sixteen-pixel groups, for processors with AVX-512: one permutation picks sixteen
// pixels out of two windows of sixteen, so a group takes one (reductions down to a half) or
// two (down to a quarter) and a blend. Otherwise as PlannedRowsAvx2.
template <int Windows>
__attribute__((target("avx512f"))) void
PlannedRowsAvx512(Px* d, std::ptrdiff_t dStride, const Px* s, std::ptrdiff_t sStride, const int* rows, int count,
                  const int* map, int n, const int* start, const int* offsets, int groups)
{
    const __m512i thirtyOne = _mm512_set1_epi32(31);
    if (n <= kShortRow) {
        Px* dr[kRowBlock];
        const Px* sr[kRowBlock];
        for (int k0 = 0; k0 < count; k0 += kRowBlock) {
            const int m = RowBlock(dr, sr, d, dStride, s, sStride, rows, count, k0);
            for (int g = 0; g < groups; ++g) {
                const int st = start[g], at = GroupAt(g, 16, n);
                if (st < 0) {
                    for (int k = 0; k < m; ++k)
                        GatherLoads(dr[k] + at, sr[k], map + at, 16, SimdLevel::Sse2);
                    continue;
                }
                const __m512i off = _mm512_loadu_si512(offsets + 16 * g);
                const __mmask16 far = _mm512_cmpgt_epi32_mask(off, thirtyOne);
                for (int k = 0; k < m; ++k)
                    _mm512_storeu_si512(dr[k] + at, PlannedGroupAvx512<Windows>(sr[k] + st, off, far));
            }
        }
        return;
    }
    for (int k = 0; k < count; ++k) {
        Px* dr = DestinationRow(d, dStride, k);
        const Px* sr = SourceRow(s, sStride, rows, k);
        for (int g = 0; g < groups; ++g) {
            const int st = start[g], at = GroupAt(g, 16, n);
            if (st < 0) {
                GatherLoads(dr + at, sr, map + at, 16, SimdLevel::Sse2);
                continue;
            }
            const __m512i off = _mm512_loadu_si512(offsets + 16 * g);
            const __mmask16 far = _mm512_cmpgt_epi32_mask(off, thirtyOne);
            _mm512_storeu_si512(dr + at, PlannedGroupAvx512<Windows>(sr + st, off, far));
        }
    }
}

// The windows of GatherPlan::Prepare, for groups and windows of `size` (8 or 16) pixels: as
// few windows as cover the sources of every group (up to four, so reductions down to a quarter
// still take no single loads). Each group's windows start at its smallest source, moved back
// where the plan's windows would pass the end of the row. Returns the number of windows, 0 when
// every group takes single loads.
__attribute__((target("avx2"))) int PrepareWindows(const int* map, int n, int sLen, int groups, int size, int* start,
                                                   int* offsets)
{
    // First each group's smallest source (or -1 where even four windows are too few) and the
    // number of windows of the widest group.
    int windows = 0;
    for (int g = 0; g < groups; ++g) {
        const int* m = map + GroupAt(g, size, n);
        __m256i lo8 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(m)), hi8 = lo8;
        for (int k = 8; k < size; k += 8) {
            const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(m + k));
            lo8 = _mm256_min_epi32(lo8, v);
            hi8 = _mm256_max_epi32(hi8, v);
        }
        __m128i lo = _mm_min_epi32(_mm256_castsi256_si128(lo8), _mm256_extracti128_si256(lo8, 1));
        __m128i hi = _mm_max_epi32(_mm256_castsi256_si128(hi8), _mm256_extracti128_si256(hi8, 1));
        lo = _mm_min_epi32(lo, _mm_shuffle_epi32(lo, 0x4E));
        hi = _mm_max_epi32(hi, _mm_shuffle_epi32(hi, 0x4E));
        lo = _mm_min_epi32(lo, _mm_shuffle_epi32(lo, 0xB1));
        hi = _mm_max_epi32(hi, _mm_shuffle_epi32(hi, 0xB1));
        const int low = _mm_cvtsi128_si32(lo), need = (_mm_cvtsi128_si32(hi) - low) / size + 1;
        start[g] = need <= 4 ? low : -1;
        if (need <= 4)
            windows = std::max(windows, need);
    }
    if (windows == 0 || size * windows > sLen)
        return 0;
    for (int g = 0; g < groups; ++g) {
        if (start[g] < 0)
            continue;
        // base <= low, and high - base < size * windows either way, so every offset is covered.
        const int base = std::min(start[g], sLen - size * windows);
        const int* m = map + GroupAt(g, size, n);
        for (int k = 0; k < size; k += 8)
            _mm256_storeu_si256(
                reinterpret_cast<__m256i*>(offsets + size * g + k),
                _mm256_sub_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(m + k)), _mm256_set1_epi32(base)));
        start[g] = base;
    }
    return windows;
}
#endif

// GatherRow at the given level.
void GatherRowAt(Px* d, const Px* s, int sLen, const int* map, int n, SimdLevel level)
{
    int i = 0;
#ifdef VX_GATHER_X86
    if (level >= SimdLevel::Avx2)
        i = GatherAvx2(d, s, sLen, map, n);
    if (level >= SimdLevel::Ssse3)
        i += GatherSsse3(d + i, s, sLen, map + i, n - i);
#else
    (void)sLen;
#endif
    GatherLoads(d + i, s, map + i, n - i, level);
}

} // namespace

void GatherPlan::Prepare(const int* map, int n, int sLen)
{
    m_map = map;
    m_n = n;
    m_sLen = sLen;
    m_level = ActiveSimdLevel();
    m_groups = m_windows = 0;
    // Groups of sixteen where a row holds two or more and the source rows are short enough to
    // be read from the caches. Longer rows come from memory, where the wider loads (split
    // between two cache lines wherever rows do not start on one) lost more than the fewer
    // permutations gained, as measured at 1920 pixels.
    m_groupSize = m_level == SimdLevel::Avx512 && n >= 32 && sLen <= kWideGroupRowLimit ? 16 : 8;
    m_allLoads = false;
    if (m_level < SimdLevel::Avx2 || sLen < 2 * m_groupSize)
        return;
    // The last group ends at the end of the row, over part of the one before where the row is
    // not a whole number of groups (drawing those pixels twice, the same both times).
    m_groups = n < m_groupSize ? 0 : (n + m_groupSize - 1) / m_groupSize;
    // Sized for the most groups (of eight) and the most offsets (groups of sixteen) whatever
    // the group size, so that a plan prepared once for the longest row never grows again.
    m_start.resize(size_t(n / 8 + 1));
    m_offsets.resize(size_t(n + 16));
#ifdef VX_GATHER_X86
    m_windows = PrepareWindows(map, n, sLen, m_groups, m_groupSize, m_start.data(), m_offsets.data());
    // A map that shrinks by more than four everywhere takes single loads throughout.
    m_allLoads = m_windows == 0 && m_groups > 0 && sLen >= 32;
    if (m_windows == 0)
        m_groups = 0;
#endif
}

void GatherPlan::Row(std::uint32_t* d, const std::uint32_t* s) const
{
    const int row = 0;
    Rows(d, 0, s, 0, &row, 1);
}

void GatherPlan::Rows(std::uint32_t* d, std::ptrdiff_t dStride, const std::uint32_t* s, std::ptrdiff_t sStride,
                      const int* rows, int count) const
{
    // Rows too short for a group, and maps that shrink by more than four everywhere: a load per
    // pixel, without GatherRow's dispatch per row.
    if (m_n < 8 || m_allLoads) {
        for (int k = 0; k < count; ++k)
            GatherLoads(DestinationRow(d, dStride, k), SourceRow(s, sStride, rows, k), m_map, m_n, m_level);
        return;
    }
#ifdef VX_GATHER_X86
    // Every group a plan takes has the same number of windows.
    if (m_groups > 0) {
        const int* start = m_start.data();
        const int* offsets = m_offsets.data();
        // The planned rows take their number of windows (1 to 4) as a template argument.
        const auto planned = [&](auto rowsOf) {
            switch (m_windows) {
            case 1:
                rowsOf(std::integral_constant<int, 1>{});
                return true;
            case 2:
                rowsOf(std::integral_constant<int, 2>{});
                return true;
            case 3:
                rowsOf(std::integral_constant<int, 3>{});
                return true;
            case 4:
                rowsOf(std::integral_constant<int, 4>{});
                return true;
            default:
                return false;
            }
        };
        if (m_groupSize == 16 && planned([&](auto w) {
                PlannedRowsAvx512<decltype(w)::value>(d, dStride, s, sStride, rows, count, m_map, m_n, start, offsets,
                                                      m_groups);
            }))
            return;
        if (m_groupSize != 16 && planned([&](auto w) {
                PlannedRowsAvx2<decltype(w)::value>(d, dStride, s, sStride, rows, count, m_map, m_n, start, offsets,
                                                    m_groups);
            }))
            return;
    }
#endif
    for (int k = 0; k < count; ++k)
        GatherRowAt(DestinationRow(d, dStride, k), SourceRow(s, sStride, rows, k), m_sLen, m_map, m_n, m_level);
}

void StretchMap(int* map, int origin, int len, int dlen, int i0, int n)
{
    const int aw = len < 0 ? -len : len;
    const int dir = len < 0 ? -1 : 1;
    if (n <= 0)
        return;
    // floor(i * aw / dlen) = (i * f) >> 32 with f = floor(2^32 * aw / dlen) + 1: the excess of f,
    // at most 1, adds less than i / 2^32 to the quotient, short of the 1 / dlen its fraction
    // is always away from the next integer while i * dlen < 2^32; the products fit in 64 bits
    // for the bounds below. Each entry is then found on its own, with no carry from the last.
    if (std::int64_t(i0) + n <= (1 << 15) && dlen <= (1 << 16) && aw <= (1 << 16)) {
        const std::uint64_t f = (std::uint64_t(aw) << 32) / std::uint64_t(dlen) + 1;
        std::uint64_t at = std::uint64_t(i0) * f;
#ifdef VX_GATHER_X86
        if (ActiveSimdLevel() >= SimdLevel::Avx2) {
            const int done = FixedPointMapAvx2(map, origin, dir, at, f, n);
            map += done;
            n -= done;
            at += std::uint64_t(done) * f;
        }
#endif
        if (dir > 0)
            for (int i = 0; i < n; ++i, at += f)
                map[i] = origin + int(at >> 32);
        else
            for (int i = 0; i < n; ++i, at += f)
                map[i] = origin - int(at >> 32);
        return;
    }
    const int q = aw / dlen, r = aw % dlen;
    int c = origin + dir * int(std::int64_t(i0) * aw / dlen);
    int err = int(std::int64_t(i0) * aw % dlen);
    for (int i = 0; i < n; ++i) {
        map[i] = c;
        c += dir * q;
        err += r;
        if (err >= dlen) {
            err -= dlen;
            c += dir;
        }
    }
}

void GatherRow(std::uint32_t* d, const std::uint32_t* s, int sLen, const int* map, int n)
{
    GatherRowAt(d, s, sLen, map, n, ActiveSimdLevel());
}

} // namespace vx
