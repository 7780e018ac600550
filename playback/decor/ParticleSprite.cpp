#include "playback/decor/ParticleSprite.h"

#include "platform/simd/SimdLevel.h"

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace vx {
namespace {

// The inverse mapping of one sprite draw: the sprite texel (u, v), 16.16 fixed point, under the
// centre of destination pixel (x, y) is (u0 + (x - x0) * dux + (y - y0) * duy, v0 + ...); a
// pixel shows the sprite where both lie in [0, 16 << 16). [x0, x1) x [y0, y1) is the turned
// square's bounding box clipped to the target. Every drawing path walks exactly these integers,
// so they all pick the same texels.
struct SpriteMap {
    int x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    std::int32_t u0 = 0, v0 = 0, dux = 0, dvx = 0, duy = 0, dvy = 0;
};

constexpr std::int64_t kTexLimit = std::int64_t(kSpriteSize) << 16;

// The placement is worked out in single precision, one operation after another, the same way
// for one sprite and for sixteen at once: no multiply and add may be fused into one rounding,
// or the two would place a sprite differently (the build compiles this file without fusing).

// Far outside any surface (or not a number): nothing to draw, and no coordinate may overflow.
constexpr float kFar = 1e6f;
constexpr int kMaxHalf = 4096;
// A turned square reaches at most this many half extents from its centre on each axis.
constexpr float kMostReach = 1.4143f;
// Sixteen texels over 2 * half pixels, 16.16 fixed point: kTexelScale / half per pixel.
constexpr float kTexelScale = float(kSpriteSize / 2 << 16);
constexpr float kTwoPi = 6.28318530717959f;
// sin r and cos r for |r| <= pi / 4.
constexpr float kS1 = -1.6666654611e-1f, kS2 = 8.3321608736e-3f, kS3 = -1.9515295891e-4f;
constexpr float kC1 = 4.166664568298827e-2f, kC2 = -1.388731625493765e-3f, kC3 = 2.443315711809948e-5f;

// cos and sin of a turn in degrees: whole quarter turns taken out first, so that they come out
// exact, and the rest (at most an eighth of a turn either way) by polynomials.
void TurnOf(float degrees, float& c, float& s)
{
    float t = degrees * (1.0f / 360);
    t = t - std::floor(t + 0.5f);
    const float q = std::floor(t * 4 + 0.5f);
    const float r = (t - q * 0.25f) * kTwoPi;
    const float z = r * r;
    const float sinr = ((kS3 * z + kS2) * z + kS1) * z * r + r;
    const float cosr = ((kC3 * z + kC2) * z + kC1) * z * z - 0.5f * z + 1.0f;
    switch (int(q) & 3) {
    case 0:
        c = cosr;
        s = sinr;
        break;
    case 1:
        c = -sinr;
        s = cosr;
        break;
    case 2:
        c = -cosr;
        s = -sinr;
        break;
    default:
        c = sinr;
        s = -cosr;
        break;
    }
}

// A value of the mapping in 16.16 fixed point, rounded to nearest.
std::int32_t Fixed(float f)
{
    return std::int32_t(std::floor(f + 0.5f));
}

bool MapSprite(int width, int height, float cx, float cy, int half, float degrees, SpriteMap& m)
{
    if (half <= 0 || half > kMaxHalf || !(std::abs(cx) < kFar && std::abs(cy) < kFar) ||
        !(std::abs(degrees) <= FLT_MAX))
        return false;
    const float h = float(half);
    // Wholly off the target however it is turned: no need to work out the turn.
    const float most = h * kMostReach + 1;
    if (cx + most <= 0 || cy + most <= 0 || cx - most >= float(width) || cy - most >= float(height))
        return false;
    float c, s;
    TurnOf(degrees, c, s);
    // The turned square reaches h * (|c| + |s|) from the centre on each axis.
    const float reach = h * (std::abs(c) + std::abs(s));
    m.x0 = std::max(0, int(std::floor(cx - reach)));
    m.x1 = std::min(width, int(std::ceil(cx + reach)));
    m.y0 = std::max(0, int(std::floor(cy - reach)));
    m.y1 = std::min(height, int(std::ceil(cy + reach)));
    if (m.x0 >= m.x1 || m.y0 >= m.y1)
        return false;
    // The top-left corner of the square turned about the centre; u runs along the top edge, v
    // down the left edge, in sprite pixels.
    const float hc = h * c, hs = h * s;
    const float left = cx + (hs - hc), top = cy - (hs + hc);
    const float k = kTexelScale / h;
    const float px = (float(m.x0) + 0.5f) - left, py = (float(m.y0) + 0.5f) - top;
    m.u0 = Fixed((px * c + py * s) * k);
    m.v0 = Fixed((py * c - px * s) * k);
    const float ck = c * k, sk = s * k;
    m.dux = m.dvy = Fixed(ck);
    m.duy = Fixed(sk);
    m.dvx = Fixed(-sk);
    return true;
}

#if defined(__x86_64__) || defined(__i386__)
#define VX_PARTICLE_AVX512 1
#define VX_AVX512 __attribute__((target("avx512f,avx512bw,avx512vl,avx512dq")))
// GCC 12 takes the deliberately undefined start value of some AVX-512 intrinsics for an
// uninitialised one.
#pragma GCC diagnostic push
#if !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#pragma GCC diagnostic ignored "-Wuninitialized"

// The mappings of up to sixteen sprites, a lane each.
struct SpriteMaps {
    alignas(64) std::int32_t x0[16], x1[16], y0[16], y1[16], u0[16], v0[16], dux[16], duy[16], dvx[16];

    __attribute__((always_inline)) SpriteMap operator[](int i) const
    {
        return {x0[i], x1[i], y0[i], y1[i], u0[i], v0[i], dux[i], dvx[i], duy[i], dux[i]};
    }
};

VX_AVX512 inline __m512 AbsLanes(__m512 f)
{
    return _mm512_castsi512_ps(_mm512_and_si512(_mm512_castps_si512(f), _mm512_set1_epi32(0x7FFFFFFF)));
}

VX_AVX512 inline __m512 NegLanes(__m512 f)
{
    return _mm512_castsi512_ps(_mm512_xor_si512(_mm512_castps_si512(f), _mm512_set1_epi32(int(0x80000000u))));
}

VX_AVX512 inline __m512 FloorLanes(__m512 f)
{
    return _mm512_roundscale_ps(f, _MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC);
}

VX_AVX512 inline __m512 CeilLanes(__m512 f)
{
    return _mm512_roundscale_ps(f, _MM_FROUND_TO_POS_INF | _MM_FROUND_NO_EXC);
}

// Fixed() on sixteen lanes.
VX_AVX512 inline __m512i FixedLanes(__m512 f)
{
    return _mm512_cvttps_epi32(FloorLanes(_mm512_add_ps(f, _mm512_set1_ps(0.5f))));
}

// MapSprite for the lanes of `lanes`, operation for operation; the lanes it maps.
VX_AVX512 __mmask16 MapSpritesAvx512(int width, int height, const float* cxs, const float* cys, const int* halves,
                                     const float* turns, __mmask16 lanes, SpriteMaps& m)
{
    const __m512 cx = _mm512_loadu_ps(cxs), cy = _mm512_loadu_ps(cys), degrees = _mm512_loadu_ps(turns);
    const __m512i half = _mm512_loadu_si512(halves);
    const __m512 far = _mm512_set1_ps(kFar);
    __mmask16 ok = _mm512_mask_cmpgt_epi32_mask(lanes, half, _mm512_setzero_si512());
    ok = _mm512_mask_cmple_epi32_mask(ok, half, _mm512_set1_epi32(kMaxHalf));
    ok = _mm512_mask_cmp_ps_mask(ok, AbsLanes(cx), far, _CMP_LT_OQ);
    ok = _mm512_mask_cmp_ps_mask(ok, AbsLanes(cy), far, _CMP_LT_OQ);
    ok = _mm512_mask_cmp_ps_mask(ok, AbsLanes(degrees), _mm512_set1_ps(FLT_MAX), _CMP_LE_OQ);
    const __m512 h = _mm512_cvtepi32_ps(half);
    const __m512 most = _mm512_add_ps(_mm512_mul_ps(h, _mm512_set1_ps(kMostReach)), _mm512_set1_ps(1));
    const __m512 zero = _mm512_setzero_ps(), w = _mm512_set1_ps(float(width)), hgt = _mm512_set1_ps(float(height));
    ok = _mm512_mask_cmp_ps_mask(ok, _mm512_add_ps(cx, most), zero, _CMP_GT_OQ);
    ok = _mm512_mask_cmp_ps_mask(ok, _mm512_add_ps(cy, most), zero, _CMP_GT_OQ);
    ok = _mm512_mask_cmp_ps_mask(ok, _mm512_sub_ps(cx, most), w, _CMP_LT_OQ);
    ok = _mm512_mask_cmp_ps_mask(ok, _mm512_sub_ps(cy, most), hgt, _CMP_LT_OQ);
    if (!ok)
        return 0;
    // TurnOf
    __m512 t = _mm512_mul_ps(degrees, _mm512_set1_ps(1.0f / 360));
    t = _mm512_sub_ps(t, FloorLanes(_mm512_add_ps(t, _mm512_set1_ps(0.5f))));
    const __m512 q = FloorLanes(_mm512_add_ps(_mm512_mul_ps(t, _mm512_set1_ps(4)), _mm512_set1_ps(0.5f)));
    const __m512 r = _mm512_mul_ps(_mm512_sub_ps(t, _mm512_mul_ps(q, _mm512_set1_ps(0.25f))), _mm512_set1_ps(kTwoPi));
    const __m512 z = _mm512_mul_ps(r, r);
    __m512 sinr = _mm512_add_ps(_mm512_mul_ps(_mm512_set1_ps(kS3), z), _mm512_set1_ps(kS2));
    sinr = _mm512_add_ps(_mm512_mul_ps(sinr, z), _mm512_set1_ps(kS1));
    sinr = _mm512_add_ps(_mm512_mul_ps(_mm512_mul_ps(sinr, z), r), r);
    __m512 cosr = _mm512_add_ps(_mm512_mul_ps(_mm512_set1_ps(kC3), z), _mm512_set1_ps(kC2));
    cosr = _mm512_add_ps(_mm512_mul_ps(cosr, z), _mm512_set1_ps(kC1));
    cosr = _mm512_sub_ps(_mm512_mul_ps(_mm512_mul_ps(cosr, z), z), _mm512_mul_ps(_mm512_set1_ps(0.5f), z));
    cosr = _mm512_add_ps(cosr, _mm512_set1_ps(1.0f));
    const __m512i quarter = _mm512_and_si512(_mm512_cvttps_epi32(q), _mm512_set1_epi32(3));
    const __mmask16 q1 = _mm512_cmpeq_epi32_mask(quarter, _mm512_set1_epi32(1));
    const __mmask16 q2 = _mm512_cmpeq_epi32_mask(quarter, _mm512_set1_epi32(2));
    const __mmask16 q3 = _mm512_cmpeq_epi32_mask(quarter, _mm512_set1_epi32(3));
    __m512 c = cosr, s = sinr;
    c = _mm512_mask_mov_ps(c, q1, NegLanes(sinr));
    s = _mm512_mask_mov_ps(s, q1, cosr);
    c = _mm512_mask_mov_ps(c, q2, NegLanes(cosr));
    s = _mm512_mask_mov_ps(s, q2, NegLanes(sinr));
    c = _mm512_mask_mov_ps(c, q3, sinr);
    s = _mm512_mask_mov_ps(s, q3, NegLanes(cosr));
    // The box.
    const __m512 reach = _mm512_mul_ps(h, _mm512_add_ps(AbsLanes(c), AbsLanes(s)));
    const __m512i x0 =
        _mm512_max_epi32(_mm512_setzero_si512(), _mm512_cvttps_epi32(FloorLanes(_mm512_sub_ps(cx, reach))));
    const __m512i x1 =
        _mm512_min_epi32(_mm512_set1_epi32(width), _mm512_cvttps_epi32(CeilLanes(_mm512_add_ps(cx, reach))));
    const __m512i y0 =
        _mm512_max_epi32(_mm512_setzero_si512(), _mm512_cvttps_epi32(FloorLanes(_mm512_sub_ps(cy, reach))));
    const __m512i y1 =
        _mm512_min_epi32(_mm512_set1_epi32(height), _mm512_cvttps_epi32(CeilLanes(_mm512_add_ps(cy, reach))));
    ok = _mm512_mask_cmplt_epi32_mask(ok, x0, x1);
    ok = _mm512_mask_cmplt_epi32_mask(ok, y0, y1);
    // The corner and the steps.
    const __m512 hc = _mm512_mul_ps(h, c), hs = _mm512_mul_ps(h, s);
    const __m512 left = _mm512_add_ps(cx, _mm512_sub_ps(hs, hc)), top = _mm512_sub_ps(cy, _mm512_add_ps(hs, hc));
    const __m512 k = _mm512_div_ps(_mm512_set1_ps(kTexelScale), h);
    const __m512 px = _mm512_sub_ps(_mm512_add_ps(_mm512_cvtepi32_ps(x0), _mm512_set1_ps(0.5f)), left);
    const __m512 py = _mm512_sub_ps(_mm512_add_ps(_mm512_cvtepi32_ps(y0), _mm512_set1_ps(0.5f)), top);
    const __m512 u0 = _mm512_mul_ps(_mm512_add_ps(_mm512_mul_ps(px, c), _mm512_mul_ps(py, s)), k);
    const __m512 v0 = _mm512_mul_ps(_mm512_sub_ps(_mm512_mul_ps(py, c), _mm512_mul_ps(px, s)), k);
    const __m512 ck = _mm512_mul_ps(c, k), sk = _mm512_mul_ps(s, k);
    _mm512_store_si512(m.x0, x0);
    _mm512_store_si512(m.x1, x1);
    _mm512_store_si512(m.y0, y0);
    _mm512_store_si512(m.y1, y1);
    _mm512_store_si512(m.u0, FixedLanes(u0));
    _mm512_store_si512(m.v0, FixedLanes(v0));
    _mm512_store_si512(m.dux, FixedLanes(ck));
    _mm512_store_si512(m.duy, FixedLanes(sk));
    _mm512_store_si512(m.dvx, FixedLanes(NegLanes(sk)));
    return ok;
}
#pragma GCC diagnostic pop
#endif

// dst * (255 - a) / 255 rounded down per channel, plus the premultiplied source; opaque.
inline std::uint32_t BlendOver(std::uint32_t d, std::uint32_t src)
{
    const std::uint32_t ia = 255 - (src >> 24);
    std::uint32_t rb = (d & 0xFF00FFu) * ia;
    rb = ((rb + ((rb >> 8) & 0xFF00FFu)) >> 8) & 0xFF00FFu;
    std::uint32_t g = (d & 0xFF00u) * ia;
    g = ((g + ((g >> 8) & 0xFF00u)) >> 8) & 0xFF00u;
    return 0xFF000000u | ((rb + (src & 0xFF00FFu)) & 0xFF00FFu) | ((g + (src & 0xFF00u)) & 0xFF00u);
}

struct SpriteTarget {
    const std::uint32_t* texels;
    std::size_t texelStride;
    std::uint32_t* pixels;
    std::size_t stride;
};

// The reference: every pixel of the bounding box tested on its own.
void DrawPlain(const SpriteMap& m, const SpriteTarget& t)
{
    for (int y = m.y0; y < m.y1; ++y) {
        std::uint32_t* out = t.pixels + std::size_t(y) * t.stride;
        for (int x = m.x0; x < m.x1; ++x) {
            const std::int64_t u = std::int64_t(m.u0) + std::int64_t(x - m.x0) * m.dux + std::int64_t(y - m.y0) * m.duy;
            const std::int64_t v = std::int64_t(m.v0) + std::int64_t(x - m.x0) * m.dvx + std::int64_t(y - m.y0) * m.dvy;
            if (u < 0 || u >= kTexLimit || v < 0 || v >= kTexLimit)
                continue;
            const std::uint32_t src = t.texels[std::size_t(v >> 16) * t.texelStride + std::size_t(u >> 16)];
            if (src >> 24)
                out[x] = BlendOver(out[x], src);
        }
    }
}

// Columns [lo, hi) of a row (as offsets from x0) where a + i * d may lie in [0, 16 << 16), with
// inv = 1 / d: a floating-point estimate with a column of slack each side, never narrower than
// the exact span.
inline void WidenSpan(std::int64_t a, std::int64_t d, double inv, double& lo, double& hi)
{
    if (d == 0) {
        if (a < 0 || a >= kTexLimit)
            hi = lo;
        return;
    }
    double from = double(-a) * inv, to = double(kTexLimit - a) * inv;
    if (from > to)
        std::swap(from, to);
    lo = std::max(lo, from - 1);
    hi = std::min(hi, to + 2);
}

void BlendRowScalar(std::uint32_t* out, int n, const SpriteTarget& t, std::int32_t u, std::int32_t v, std::int32_t du,
                    std::int32_t dv)
{
    for (int i = 0; i < n; ++i, u += du, v += dv) {
        const std::uint32_t src = t.texels[std::size_t(v >> 16) * t.texelStride + std::size_t(u >> 16)];
        if (src >> 24)
            out[i] = BlendOver(out[i], src);
    }
}

#if defined(__x86_64__) || defined(__i386__)
#define VX_PARTICLE_AVX2 1
// Eight pixels at a time over each row's estimated span, every lane tested exactly (so no
// cutting to the exact span is needed): texels picked, blended in 16-bit lanes with the very
// arithmetic of BlendOver; lanes outside the sprite or on clear texels leave the target as it
// was.
// Picks the texels under eight lanes (u, v) that `mask` keeps, and the lanes to write: those
// inside the sprite on a texel that is not clear. False when no lane is to be written. Eight
// plain loads: the gather instruction is slower than they are on some processors.
__attribute__((target("avx2"))) inline bool GatherLanes(const SpriteTarget& t, __m256i uu, __m256i vv, __m256i mask,
                                                        __m256i& src, __m256i& write)
{
    const __m256i none = _mm256_set1_epi32(-1), limit = _mm256_set1_epi32(int(kTexLimit));
    mask = _mm256_and_si256(mask, _mm256_and_si256(_mm256_cmpgt_epi32(uu, none), _mm256_cmpgt_epi32(limit, uu)));
    mask = _mm256_and_si256(mask, _mm256_and_si256(_mm256_cmpgt_epi32(vv, none), _mm256_cmpgt_epi32(limit, vv)));
    if (_mm256_testz_si256(mask, mask))
        return false;
    const __m256i index =
        _mm256_add_epi32(_mm256_mullo_epi32(_mm256_srai_epi32(vv, 16), _mm256_set1_epi32(int(t.texelStride))),
                         _mm256_srai_epi32(uu, 16));
    alignas(32) std::int32_t at[8];
    _mm256_store_si256(reinterpret_cast<__m256i*>(at), _mm256_and_si256(index, mask));
    const auto* tx = reinterpret_cast<const int*>(t.texels);
    src = _mm256_and_si256(
        _mm256_setr_epi32(tx[at[0]], tx[at[1]], tx[at[2]], tx[at[3]], tx[at[4]], tx[at[5]], tx[at[6]], tx[at[7]]),
        mask);
    const __m256i clear = _mm256_cmpeq_epi32(_mm256_srli_epi32(src, 24), _mm256_setzero_si256());
    write = _mm256_andnot_si256(clear, mask);
    return !_mm256_testz_si256(write, write);
}

// BlendOver on eight lanes, in 16-bit channels: (d * ia + (d * ia >> 8)) >> 8, plus the source.
__attribute__((target("avx2"))) inline __m256i BlendLanes(__m256i d, __m256i src)
{
    const __m256i zero = _mm256_setzero_si256(), low8 = _mm256_set1_epi16(0xFF);
    const __m256i ia = _mm256_xor_si256(_mm256_srli_epi32(src, 24), _mm256_set1_epi32(0xFF));
    const __m256i ia2 = _mm256_or_si256(ia, _mm256_slli_epi32(ia, 16));
    __m256i l = _mm256_mullo_epi16(_mm256_unpacklo_epi8(d, zero), _mm256_unpacklo_epi32(ia2, ia2));
    __m256i h = _mm256_mullo_epi16(_mm256_unpackhi_epi8(d, zero), _mm256_unpackhi_epi32(ia2, ia2));
    l = _mm256_srli_epi16(_mm256_add_epi16(l, _mm256_srli_epi16(l, 8)), 8);
    h = _mm256_srli_epi16(_mm256_add_epi16(h, _mm256_srli_epi16(h, 8)), 8);
    l = _mm256_and_si256(_mm256_add_epi16(l, _mm256_unpacklo_epi8(src, zero)), low8);
    h = _mm256_and_si256(_mm256_add_epi16(h, _mm256_unpackhi_epi8(src, zero)), low8);
    return _mm256_or_si256(_mm256_packus_epi16(l, h), _mm256_set1_epi32(int(0xFF000000u)));
}

// Boxes of at most four columns: two rows per group of eight lanes.
__attribute__((target("avx2"))) void DrawNarrowAvx2(const SpriteMap& m, const SpriteTarget& t)
{
    const __m256i col = _mm256_setr_epi32(0, 1, 2, 3, 0, 1, 2, 3), row = _mm256_setr_epi32(0, 0, 0, 0, 1, 1, 1, 1);
    const __m256i laneU = _mm256_add_epi32(_mm256_mullo_epi32(col, _mm256_set1_epi32(std::int32_t(m.dux))),
                                           _mm256_mullo_epi32(row, _mm256_set1_epi32(std::int32_t(m.duy))));
    const __m256i laneV = _mm256_add_epi32(_mm256_mullo_epi32(col, _mm256_set1_epi32(std::int32_t(m.dvx))),
                                           _mm256_mullo_epi32(row, _mm256_set1_epi32(std::int32_t(m.dvy))));
    const __m256i columns = _mm256_cmpgt_epi32(_mm256_set1_epi32(m.x1 - m.x0), col);
    const __m256i firstRow = _mm256_cmpeq_epi32(row, _mm256_setzero_si256());
    std::int64_t au = m.u0, av = m.v0;
    for (int y = m.y0; y < m.y1; y += 2, au += 2 * m.duy, av += 2 * m.dvy) {
        const bool pair = y + 1 < m.y1;
        const __m256i mask = pair ? columns : _mm256_and_si256(columns, firstRow);
        const __m256i uu = _mm256_add_epi32(_mm256_set1_epi32(std::int32_t(au)), laneU);
        const __m256i vv = _mm256_add_epi32(_mm256_set1_epi32(std::int32_t(av)), laneV);
        __m256i src, write;
        if (!GatherLanes(t, uu, vv, mask, src, write))
            continue;
        auto* row0 = reinterpret_cast<int*>(t.pixels + std::size_t(y) * t.stride + std::size_t(m.x0));
        int* row1 = pair ? row0 + t.stride : row0;
        const __m128i w0 = _mm256_castsi256_si128(write), w1 = _mm256_extracti128_si256(write, 1);
        const __m256i d = _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_maskload_epi32(row0, w0)),
                                                  _mm_maskload_epi32(row1, w1), 1);
        const __m256i out = BlendLanes(d, src);
        _mm_maskstore_epi32(row0, w0, _mm256_castsi256_si128(out));
        _mm_maskstore_epi32(row1, w1, _mm256_extracti128_si256(out, 1));
    }
}

// Eight pixels at a time over each row's estimated span, every lane tested exactly (so no
// cutting to the exact span is needed); lanes outside the sprite or on clear texels leave the
// target as it was.
__attribute__((target("avx2"))) void DrawSpansAvx2(const SpriteMap& m, const SpriteTarget& t)
{
    const int n = m.x1 - m.x0;
    if (n <= 4)
        return DrawNarrowAvx2(m, t);
    const __m256i lane = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    const std::int32_t du = std::int32_t(m.dux), dv = std::int32_t(m.dvx);
    const __m256i laneU = _mm256_mullo_epi32(lane, _mm256_set1_epi32(du));
    const __m256i laneV = _mm256_mullo_epi32(lane, _mm256_set1_epi32(dv));
    const __m256i du8 = _mm256_set1_epi32(du * 8), dv8 = _mm256_set1_epi32(dv * 8);
    const double invU = m.dux ? 1.0 / double(m.dux) : 0, invV = m.dvx ? 1.0 / double(m.dvx) : 0;
    std::int64_t au = m.u0, av = m.v0;
    for (int y = m.y0; y < m.y1; ++y, au += m.duy, av += m.dvy) {
        // A box of up to eight columns is one group as it is; wider rows start from an estimate.
        int lo = 0, hi = n;
        if (n > 8) {
            double flo = 0, fhi = n;
            WidenSpan(au, m.dux, invU, flo, fhi);
            WidenSpan(av, m.dvx, invV, flo, fhi);
            lo = int(std::max(flo, 0.0));
            hi = int(std::min(fhi, double(n)));
            if (lo >= hi)
                continue;
        }
        // Within a few columns of the sprite, so these fit 32 bits.
        __m256i uu = _mm256_add_epi32(_mm256_set1_epi32(std::int32_t(au + lo * m.dux)), laneU);
        __m256i vv = _mm256_add_epi32(_mm256_set1_epi32(std::int32_t(av + lo * m.dvx)), laneV);
        std::uint32_t* out = t.pixels + std::size_t(y) * t.stride + std::size_t(m.x0 + lo);
        for (int i = 0; i < hi - lo; i += 8, uu = _mm256_add_epi32(uu, du8), vv = _mm256_add_epi32(vv, dv8)) {
            __m256i src, write;
            if (!GatherLanes(t, uu, vv, _mm256_cmpgt_epi32(_mm256_set1_epi32(hi - lo - i), lane), src, write))
                continue;
            auto* at = reinterpret_cast<int*>(out + i);
            _mm256_maskstore_epi32(at, write, BlendLanes(_mm256_maskload_epi32(at, write), src));
        }
    }
}

// (Undefined start values of AVX-512 intrinsics again, as above.)
#pragma GCC diagnostic push
#if !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#pragma GCC diagnostic ignored "-Wuninitialized"

// The sprite's sixteen rows of sixteen texels, one register each, so that picking the texels of
// sixteen lanes takes permutes instead of loads.
struct TexelRows {
    __m512i row[kSpriteSize];
    __attribute__((always_inline)) const __m512i& operator[](int r) const { return row[r]; }
};

VX_AVX512 inline void LoadTexelRows(const SpriteTarget& t, TexelRows& rows)
{
#pragma GCC unroll 16
    for (int r = 0; r < kSpriteSize; ++r)
        rows.row[r] = _mm512_loadu_si512(t.texels + std::size_t(r) * t.texelStride);
}

// The same rows read where they are: for a sprite drawn in a single group, where copying them
// would cost more than reading them again.
struct TexelRowsInPlace {
    const std::uint32_t* texels;
    std::size_t stride;
    VX_AVX512 __attribute__((always_inline)) __m512i operator[](int r) const
    {
        return _mm512_loadu_si512(texels + std::size_t(r) * stride);
    }
};

// The texels at row * 16 + column (bits 0..7 of each lane of `at`): eight two-row permutes,
// then bits 5, 6 and 7 pick among them.
template <class Rows>
VX_AVX512 inline __m512i PickTexels(const Rows& r, __m512i at)
{
    const __m512i p0 = _mm512_permutex2var_epi32(r[0], at, r[1]), p1 = _mm512_permutex2var_epi32(r[2], at, r[3]);
    const __m512i p2 = _mm512_permutex2var_epi32(r[4], at, r[5]), p3 = _mm512_permutex2var_epi32(r[6], at, r[7]);
    const __m512i p4 = _mm512_permutex2var_epi32(r[8], at, r[9]), p5 = _mm512_permutex2var_epi32(r[10], at, r[11]);
    const __m512i p6 = _mm512_permutex2var_epi32(r[12], at, r[13]), p7 = _mm512_permutex2var_epi32(r[14], at, r[15]);
    const __mmask16 b5 = _mm512_test_epi32_mask(at, _mm512_set1_epi32(32));
    const __mmask16 b6 = _mm512_test_epi32_mask(at, _mm512_set1_epi32(64));
    const __mmask16 b7 = _mm512_test_epi32_mask(at, _mm512_set1_epi32(128));
    const __m512i q0 = _mm512_mask_blend_epi32(b5, p0, p1), q1 = _mm512_mask_blend_epi32(b5, p2, p3);
    const __m512i q2 = _mm512_mask_blend_epi32(b5, p4, p5), q3 = _mm512_mask_blend_epi32(b5, p6, p7);
    return _mm512_mask_blend_epi32(b7, _mm512_mask_blend_epi32(b6, q0, q1), _mm512_mask_blend_epi32(b6, q2, q3));
}

// The lanes of `valid` whose (u, v) lies in the sprite and whose texel is not clear, with those
// texels in src.
template <class Rows>
VX_AVX512 inline __mmask16 SpriteLanes(const Rows& rows, __m512i uu, __m512i vv, __mmask16 valid, __m512i& src)
{
    // Both in [0, 16 << 16) exactly when their bitwise or is, taken unsigned.
    const __mmask16 inside =
        _mm512_mask_cmplt_epu32_mask(valid, _mm512_or_si512(uu, vv), _mm512_set1_epi32(int(kTexLimit)));
    // (v >> 16) * 16 + (u >> 16)
    const __m512i at =
        _mm512_ternarylogic_epi32(_mm512_srli_epi32(vv, 12), _mm512_srli_epi32(uu, 16), _mm512_set1_epi32(0xF0), 0xEC);
    src = PickTexels(rows, at);
    return _mm512_mask_test_epi32_mask(inside, src, _mm512_set1_epi32(int(0xFF000000u)));
}

// BlendOver on sixteen lanes, in 16-bit halves: red and blue, then green (and alpha, replaced).
VX_AVX512 inline __m512i BlendLanes16(__m512i d, __m512i src)
{
    const __m512i m = _mm512_set1_epi32(0x00FF00FF);
    // 255 - alpha in both 16-bit halves of each lane.
    const __m512i spread = _mm512_set4_epi32(0x800F800F, 0x800B800B, 0x80078007, 0x80038003);
    const __m512i ia = _mm512_shuffle_epi8(_mm512_xor_si512(src, _mm512_set1_epi32(-1)), spread);
    __m512i rb = _mm512_mullo_epi16(_mm512_and_si512(d, m), ia);
    __m512i ag = _mm512_mullo_epi16(_mm512_srli_epi16(d, 8), ia);
    // (x + (x >> 8)) >> 8 is (x * 257) >> 16 for every 16-bit x.
    const __m512i by257 = _mm512_set1_epi16(257);
    rb = _mm512_mulhi_epu16(rb, by257);
    ag = _mm512_mulhi_epu16(ag, by257);
    rb = _mm512_add_epi16(rb, _mm512_and_si512(src, m));
    ag = _mm512_slli_epi16(_mm512_add_epi16(ag, _mm512_srli_epi16(src, 8)), 8);
    // (rb & m) | ag, then opaque.
    return _mm512_or_si512(_mm512_ternarylogic_epi32(rb, ag, m, 0xEC), _mm512_set1_epi32(int(0xFF000000u)));
}

template <int Rows, class Texels>
VX_AVX512 inline __attribute__((always_inline)) void DrawRowsAvx512(const SpriteMap& m, const SpriteTarget& t,
                                                                    const Texels& rows)
{
    constexpr int kCols = 16 / Rows;
    const __m512i lane = _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    const __m512i col = _mm512_and_si512(lane, _mm512_set1_epi32(kCols - 1));
    const __m512i row = _mm512_srli_epi32(lane, std::countr_zero(unsigned(kCols)));
    const __m512i laneU = _mm512_add_epi32(_mm512_mullo_epi32(col, _mm512_set1_epi32(std::int32_t(m.dux))),
                                           _mm512_mullo_epi32(row, _mm512_set1_epi32(std::int32_t(m.duy))));
    const __m512i laneV = _mm512_add_epi32(_mm512_mullo_epi32(col, _mm512_set1_epi32(std::int32_t(m.dvx))),
                                           _mm512_mullo_epi32(row, _mm512_set1_epi32(std::int32_t(m.dvy))));
    const __mmask16 columns = _mm512_cmplt_epi32_mask(col, _mm512_set1_epi32(m.x1 - m.x0));
    __m512i uu = _mm512_add_epi32(_mm512_set1_epi32(m.u0), laneU);
    __m512i vv = _mm512_add_epi32(_mm512_set1_epi32(m.v0), laneV);
    const __m512i stepU = _mm512_set1_epi32(Rows * m.duy), stepV = _mm512_set1_epi32(Rows * m.dvy);
    for (int y = m.y0; y < m.y1; y += Rows, uu = _mm512_add_epi32(uu, stepU), vv = _mm512_add_epi32(vv, stepV)) {
        const int here = std::min(Rows, m.y1 - y);
        const __mmask16 valid = here == Rows ? columns : __mmask16(columns & ((1u << (here * kCols)) - 1));
        __m512i src;
        const __mmask16 write = SpriteLanes(rows, uu, vv, valid, src);
        std::uint32_t* out[Rows];
        for (int j = 0; j < Rows; ++j)
            out[j] = t.pixels + std::size_t(y + std::min(j, here - 1)) * t.stride + std::size_t(m.x0);
        __m512i d;
        if constexpr (Rows == 1) {
            d = _mm512_maskz_loadu_epi32(write, out[0]);
        } else if constexpr (Rows == 2) {
            d = _mm512_inserti64x4(_mm512_castsi256_si512(_mm256_maskz_loadu_epi32(__mmask8(write), out[0])),
                                   _mm256_maskz_loadu_epi32(__mmask8(write >> 8), out[1]), 1);
        } else {
            d = _mm512_castsi128_si512(_mm_maskz_loadu_epi32(__mmask8(write & 0xF), out[0]));
            d = _mm512_inserti32x4(d, _mm_maskz_loadu_epi32(__mmask8((write >> 4) & 0xF), out[1]), 1);
            d = _mm512_inserti32x4(d, _mm_maskz_loadu_epi32(__mmask8((write >> 8) & 0xF), out[2]), 2);
            d = _mm512_inserti32x4(d, _mm_maskz_loadu_epi32(__mmask8(write >> 12), out[3]), 3);
        }
        const __m512i blended = BlendLanes16(d, src);
        if constexpr (Rows == 1) {
            _mm512_mask_storeu_epi32(out[0], write, blended);
        } else if constexpr (Rows == 2) {
            _mm256_mask_storeu_epi32(out[0], __mmask8(write), _mm512_castsi512_si256(blended));
            _mm256_mask_storeu_epi32(out[1], __mmask8(write >> 8), _mm512_extracti64x4_epi64(blended, 1));
        } else {
            _mm_mask_storeu_epi32(out[0], __mmask8(write & 0xF), _mm512_castsi512_si128(blended));
            _mm_mask_storeu_epi32(out[1], __mmask8((write >> 4) & 0xF), _mm512_extracti32x4_epi32(blended, 1));
            _mm_mask_storeu_epi32(out[2], __mmask8((write >> 8) & 0xF), _mm512_extracti32x4_epi32(blended, 2));
            _mm_mask_storeu_epi32(out[3], __mmask8(write >> 12), _mm512_extracti32x4_epi32(blended, 3));
        }
    }
}

// Sixteen lanes as `Rows` rows of 16 / Rows columns of the box: one group covers Rows rows, so
// small boxes waste few lanes. Every lane is tested exactly. Boxes of four rows of four columns
// at most take a single group and read the texel rows in place.
template <int Rows>
VX_AVX512 void DrawRowsAvx512(const SpriteMap& m, const SpriteTarget& t)
{
    if constexpr (Rows == 4) {
        DrawRowsAvx512<Rows>(m, t, TexelRowsInPlace{t.texels, t.texelStride});
    } else {
        TexelRows rows;
        LoadTexelRows(t, rows);
        DrawRowsAvx512<Rows>(m, t, rows);
    }
}

// Boxes wider than sixteen columns: each row's estimated span, sixteen columns at a time.
VX_AVX512 void DrawWideAvx512(const SpriteMap& m, const SpriteTarget& t)
{
    const int n = m.x1 - m.x0;
    const __m512i lane = _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    const std::int32_t du = std::int32_t(m.dux), dv = std::int32_t(m.dvx);
    const __m512i laneU = _mm512_mullo_epi32(lane, _mm512_set1_epi32(du));
    const __m512i laneV = _mm512_mullo_epi32(lane, _mm512_set1_epi32(dv));
    const __m512i du16 = _mm512_set1_epi32(du * 16), dv16 = _mm512_set1_epi32(dv * 16);
    const double invU = m.dux ? 1.0 / double(m.dux) : 0, invV = m.dvx ? 1.0 / double(m.dvx) : 0;
    TexelRows rows;
    LoadTexelRows(t, rows);
    std::int64_t au = m.u0, av = m.v0;
    for (int y = m.y0; y < m.y1; ++y, au += m.duy, av += m.dvy) {
        double flo = 0, fhi = n;
        WidenSpan(au, m.dux, invU, flo, fhi);
        WidenSpan(av, m.dvx, invV, flo, fhi);
        const int lo = int(std::max(flo, 0.0)), hi = int(std::min(fhi, double(n)));
        if (lo >= hi)
            continue;
        // Within a few columns of the sprite, so these fit 32 bits.
        __m512i uu = _mm512_add_epi32(_mm512_set1_epi32(std::int32_t(au + lo * m.dux)), laneU);
        __m512i vv = _mm512_add_epi32(_mm512_set1_epi32(std::int32_t(av + lo * m.dvx)), laneV);
        std::uint32_t* out = t.pixels + std::size_t(y) * t.stride + std::size_t(m.x0 + lo);
        for (int i = 0; i < hi - lo; i += 16, uu = _mm512_add_epi32(uu, du16), vv = _mm512_add_epi32(vv, dv16)) {
            const int left = hi - lo - i;
            const __mmask16 valid = left >= 16 ? __mmask16(0xFFFF) : __mmask16((1u << left) - 1);
            __m512i src;
            const __mmask16 write = SpriteLanes(rows, uu, vv, valid, src);
            if (write)
                _mm512_mask_storeu_epi32(out + i, write, BlendLanes16(_mm512_maskz_loadu_epi32(write, out + i), src));
        }
    }
}

VX_AVX512 void DrawAvx512(const SpriteMap& m, const SpriteTarget& t)
{
    const int n = m.x1 - m.x0;
    if (n <= 4)
        return DrawRowsAvx512<4>(m, t);
    if (n <= 8)
        return DrawRowsAvx512<2>(m, t);
    if (n <= 16)
        return DrawRowsAvx512<1>(m, t);
    DrawWideAvx512(m, t);
}
#pragma GCC diagnostic pop
#endif

// Each row cut to the exact span where the sprite lies, then blended along it pixel by pixel.
void DrawSpans(const SpriteMap& m, const SpriteTarget& t)
{
    std::int64_t au = m.u0, av = m.v0;
    const int n = m.x1 - m.x0;
    const double invU = m.dux ? 1.0 / double(m.dux) : 0, invV = m.dvx ? 1.0 / double(m.dvx) : 0;
    auto inside = [&](int i) {
        const std::int64_t u = au + i * m.dux, v = av + i * m.dvx;
        return u >= 0 && u < kTexLimit && v >= 0 && v < kTexLimit;
    };
    for (int y = m.y0; y < m.y1; ++y, au += m.duy, av += m.dvy) {
        double flo = 0, fhi = n;
        WidenSpan(au, m.dux, invU, flo, fhi);
        WidenSpan(av, m.dvx, invV, flo, fhi);
        int lo = int(std::max(flo, 0.0)), hi = int(std::min(fhi, double(n)));
        while (lo < hi && !inside(lo))
            ++lo;
        while (hi > lo && !inside(hi - 1))
            --hi;
        if (lo < hi)
            BlendRowScalar(t.pixels + std::size_t(y) * t.stride + std::size_t(m.x0 + lo), hi - lo, t,
                           std::int32_t(au + lo * m.dux), std::int32_t(av + lo * m.dvx), std::int32_t(m.dux),
                           std::int32_t(m.dvx));
    }
}

#ifdef VX_PARTICLE_AVX512
// Sixteen sprites placed at once, then drawn one by one.
VX_AVX512 void DrawBatchesAvx512(const SpriteDraw* draws, int count, int width, int height, SpriteTarget t)
{
    alignas(64) float cx[16] = {}, cy[16] = {}, degrees[16] = {};
    alignas(64) int half[16] = {};
    SpriteMaps maps;
    for (int i0 = 0; i0 < count; i0 += 16) {
        const int n = std::min(16, count - i0);
        __mmask16 lanes = 0;
        for (int j = 0; j < n; ++j) {
            const SpriteDraw& d = draws[i0 + j];
            cx[j] = d.cx;
            cy[j] = d.cy;
            degrees[j] = d.degrees;
            half[j] = d.half;
            lanes |= __mmask16(d.sprite.texels ? 1u << j : 0u);
        }
        for (unsigned drawn = MapSpritesAvx512(width, height, cx, cy, half, degrees, lanes, maps); drawn;
             drawn &= drawn - 1) {
            const int j = std::countr_zero(drawn);
            t.texels = draws[i0 + j].sprite.texels;
            t.texelStride = draws[i0 + j].sprite.stride;
            DrawAvx512(maps[j], t);
        }
    }
}

#endif

enum class Kernel { Plain, Spans, Avx2, Avx512 };

Kernel KernelFor(SpriteDrawPath path)
{
    if (path == SpriteDrawPath::Plain)
        return Kernel::Plain;
#ifdef VX_PARTICLE_AVX512
    if (path == SpriteDrawPath::Best) {
        const SimdLevel level = ActiveSimdLevel();
        if (level >= SimdLevel::Avx512)
            return Kernel::Avx512;
        if (level >= SimdLevel::Avx2)
            return Kernel::Avx2;
    }
#endif
    return Kernel::Spans;
}

} // namespace

SpriteTexels SpriteTexelsOf(const QImage& sprite)
{
    SpriteTexels t;
    if (sprite.width() < kSpriteSize || sprite.height() < kSpriteSize ||
        sprite.format() != QImage::Format_ARGB32_Premultiplied)
        return t;
    const std::size_t stride = std::size_t(sprite.bytesPerLine()) / 4;
    const auto* texels = reinterpret_cast<const std::uint32_t*>(sprite.constBits());
    for (int y = 0; y < kSpriteSize; ++y) {
        std::uint32_t alpha = 0;
        for (int x = 0; x < kSpriteSize; ++x)
            alpha |= texels[std::size_t(y) * stride + std::size_t(x)];
        if (alpha >> 24) {
            t.texels = texels;
            t.stride = stride;
            break;
        }
    }
    return t;
}

void DrawParticleSprites(Surface& dst, const SpriteDraw* draws, int count, SpriteDrawPath path)
{
    if (dst.IsNull() || count <= 0)
        return;
    SpriteTarget t{};
    t.pixels = reinterpret_cast<std::uint32_t*>(dst.Image().bits());
    t.stride = std::size_t(dst.Image().bytesPerLine()) / 4;
    const int width = dst.Width(), height = dst.Height();
    const Kernel kernel = KernelFor(path);
#ifdef VX_PARTICLE_AVX512
    if (kernel == Kernel::Avx512)
        return DrawBatchesAvx512(draws, count, width, height, t);
#endif
    for (int i = 0; i < count; ++i) {
        const SpriteDraw& d = draws[i];
        SpriteMap m;
        if (!d.sprite.texels || !MapSprite(width, height, d.cx, d.cy, d.half, d.degrees, m))
            continue;
        t.texels = d.sprite.texels;
        t.texelStride = d.sprite.stride;
        switch (kernel) {
        case Kernel::Plain:
            DrawPlain(m, t);
            break;
#ifdef VX_PARTICLE_AVX2
        case Kernel::Avx2:
            DrawSpansAvx2(m, t);
            break;
#endif
        default:
            DrawSpans(m, t);
            break;
        }
    }
}

void DrawParticleSprite(Surface& dst, const QImage& sprite, float cx, float cy, int half, float degrees,
                        SpriteDrawPath path)
{
    SpriteDraw d;
    d.sprite = SpriteTexelsOf(sprite);
    d.cx = cx;
    d.cy = cy;
    d.half = half;
    d.degrees = degrees;
    if (d.sprite.texels)
        DrawParticleSprites(dst, &d, 1, path);
}

} // namespace vx
