#include "platform/gdi/Gather.h"

#include <algorithm>
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define VX_GATHER_X86 1
#endif

namespace vx {
namespace {

using Px = std::uint32_t;

// One load per pixel, four pixels per store: the loads run independently.
void GatherLoads(Px* d, const Px* s, const int* map, int n)
{
    int i = 0;
#ifdef __SSE2__
    for (; i + 4 <= n; i += 4) {
        const __m128i p0 = _mm_cvtsi32_si128(int(s[map[i]])), p1 = _mm_cvtsi32_si128(int(s[map[i + 1]]));
        const __m128i p2 = _mm_cvtsi32_si128(int(s[map[i + 2]])), p3 = _mm_cvtsi32_si128(int(s[map[i + 3]]));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i),
                         _mm_unpacklo_epi64(_mm_unpacklo_epi32(p0, p1), _mm_unpacklo_epi32(p2, p3)));
    }
#endif
    for (; i < n; ++i)
        d[i] = s[map[i]];
}

#ifdef VX_GATHER_X86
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
        const __m256i off = _mm256_sub_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(map + i)),
                                             _mm256_set1_epi32(base));
        // Offsets compared unsigned, so a negative one counts as too far.
        if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(_mm256_max_epu32(off, fifteen), fifteen)) != -1) {
            GatherLoads(d + i, s, map + i, 8);
            continue;
        }
        __m256i r = _mm256_permutevar8x32_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + base)), off);
        const __m256i upper = _mm256_cmpgt_epi32(off, seven);
        if (!_mm256_testz_si256(upper, upper)) {
            // The permutation uses the low three bits of each offset, so off - 8 is implied.
            const __m256i r2 = _mm256_permutevar8x32_epi32(
                _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + base + 8)), off);
            r = _mm256_blendv_epi8(r, r2, upper);
        }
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
        const __m128i off = _mm_sub_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(map + i)),
                                          _mm_set1_epi32(base));
        if (_mm_movemask_epi8(_mm_or_si128(_mm_cmpgt_epi32(off, seven), _mm_cmplt_epi32(off, zero)))) {
            GatherLoads(d + i, s, map + i, 4);
            continue;
        }
        // Byte indices 4k .. 4k + 3 for a pixel at offset k (mod 4) of its four-pixel half.
        const __m128i o4 = _mm_slli_epi32(_mm_and_si128(off, three), 2);
        __m128i ctrl = _mm_or_si128(o4, _mm_slli_epi32(o4, 8));
        ctrl = _mm_add_epi32(_mm_or_si128(ctrl, _mm_slli_epi32(ctrl, 16)), bytes);
        // A control byte with its top bit set gives 0, so each half supplies only its lanes.
        const __m128i upper = _mm_cmpgt_epi32(off, three);
        __m128i r = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s + base)),
                                     _mm_or_si128(ctrl, upper));
        if (_mm_movemask_epi8(upper))
            r = _mm_or_si128(r, _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s + base + 4)),
                                                 _mm_or_si128(ctrl, _mm_xor_si128(upper, ones))));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), r);
    }
    return i;
}

// The prepared groups of a GatherPlan (see there); returns how many pixels were drawn. A lane
// permutation uses the low three bits of each offset, so window k serves offsets 8k .. 8k + 7.
__attribute__((target("avx2"))) int PlannedRowAvx2(Px* d, const Px* s, const int* map, const int* start,
                                                   const int* offsets, int groups)
{
    const __m256i seven = _mm256_set1_epi32(7), fifteen = _mm256_set1_epi32(15);
    const __m256i twentyThree = _mm256_set1_epi32(23);
    for (int g = 0; g < groups; ++g) {
        const int st = start[g];
        if (st < 0) {
            GatherLoads(d + 8 * g, s, map + 8 * g, 8);
            continue;
        }
        const __m256i off = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(offsets + 8 * g));
        const Px* w = s + (st >> 2);
        const int more = st & 3;
        __m256i r = _mm256_permutevar8x32_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(w)), off);
        if (more >= 1) {
            r = _mm256_blendv_epi8(
                r, _mm256_permutevar8x32_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(w + 8)), off),
                _mm256_cmpgt_epi32(off, seven));
            if (more >= 2) {
                r = _mm256_blendv_epi8(
                    r, _mm256_permutevar8x32_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(w + 16)), off),
                    _mm256_cmpgt_epi32(off, fifteen));
                if (more == 3)
                    r = _mm256_blendv_epi8(
                        r,
                        _mm256_permutevar8x32_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(w + 24)), off),
                        _mm256_cmpgt_epi32(off, twentyThree));
            }
        }
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + 8 * g), r);
    }
    return 8 * groups;
}

// The windows of GatherPlan::Prepare: as few windows of eight as cover the group's sources
// (up to four, so reductions down to a quarter still take no single loads), starting at the
// smallest source and moved back where they would pass the end of the row.
__attribute__((target("avx2"))) void PrepareAvx2(const int* map, int sLen, int groups, int* start, int* offsets)
{
    for (int g = 0; g < groups; ++g) {
        const int* m = map + 8 * g;
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(m));
        __m128i lo = _mm_min_epi32(_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1));
        __m128i hi = _mm_max_epi32(_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1));
        lo = _mm_min_epi32(lo, _mm_shuffle_epi32(lo, 0x4E));
        hi = _mm_max_epi32(hi, _mm_shuffle_epi32(hi, 0x4E));
        lo = _mm_min_epi32(lo, _mm_shuffle_epi32(lo, 0xB1));
        hi = _mm_max_epi32(hi, _mm_shuffle_epi32(hi, 0xB1));
        const int low = _mm_cvtsi128_si32(lo), high = _mm_cvtsi128_si32(hi);
        const int windows = (high - low) / 8 + 1;
        const int base = std::min(low, sLen - 8 * windows);
        if (windows > 4 || base < 0) {
            start[g] = -1;
            continue;
        }
        // base <= low, and high - base < 8 * windows either way, so every offset is covered.
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(offsets + 8 * g), _mm256_sub_epi32(v, _mm256_set1_epi32(base)));
        start[g] = base * 4 + windows - 1;
    }
}
#endif

} // namespace

void GatherPlan::Prepare(const int* map, int n, int sLen, SimdLevel level)
{
    map_ = map;
    n_ = n;
    sLen_ = sLen;
    level_ = std::min(level, BestSimdLevel());
    groups_ = 0;
    if (level_ != SimdLevel::Avx2 || sLen < 16)
        return;
    groups_ = n / 8;
    start_.resize(size_t(groups_));
    offsets_.resize(size_t(groups_) * 8);
#ifdef VX_GATHER_X86
    PrepareAvx2(map, sLen, groups_, start_.data(), offsets_.data());
#endif
}

void GatherPlan::Row(std::uint32_t* d, const std::uint32_t* s) const
{
#ifdef VX_GATHER_X86
    if (groups_ > 0) {
        // Fewer than eight pixels are left: one load each, without another round of dispatch.
        const int i = PlannedRowAvx2(d, s, map_, start_.data(), offsets_.data(), groups_);
        GatherLoads(d + i, s, map_ + i, n_ - i);
        return;
    }
#endif
    GatherRow(d, s, sLen_, map_, n_, level_);
}

void StretchMap(int* map, int origin, int len, int dlen, int i0, int n)
{
    const int aw = len < 0 ? -len : len;
    const int q = aw / dlen, r = aw % dlen, dir = len < 0 ? -1 : 1;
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

SimdLevel BestSimdLevel()
{
#ifdef VX_GATHER_X86
    static const SimdLevel best = __builtin_cpu_supports("avx2")    ? SimdLevel::Avx2
                                  : __builtin_cpu_supports("ssse3") ? SimdLevel::Ssse3
                                                                    : SimdLevel::Basic;
    return best;
#else
    return SimdLevel::Basic;
#endif
}

void GatherRow(std::uint32_t* d, const std::uint32_t* s, int sLen, const int* map, int n, SimdLevel level)
{
    int i = 0;
#ifdef VX_GATHER_X86
    level = std::min(level, BestSimdLevel());
    if (level == SimdLevel::Avx2)
        i = GatherAvx2(d, s, sLen, map, n);
    if (level >= SimdLevel::Ssse3)
        i += GatherSsse3(d + i, s, sLen, map + i, n - i);
#else
    (void)sLen;
    (void)level;
#endif
    GatherLoads(d + i, s, map + i, n - i);
}

void GatherRow(std::uint32_t* d, const std::uint32_t* s, int sLen, const int* map, int n)
{
    GatherRow(d, s, sLen, map, n, SimdLevel::Avx2);
}

} // namespace vx
