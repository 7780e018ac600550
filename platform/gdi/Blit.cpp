#include "platform/gdi/Blit.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define VX_HAVE_AVX2_PATH 1
#endif

namespace vx {
namespace {

using Px = std::uint32_t;

// Source index of destination index i along one axis: origin + i * len / dlen, backwards for a
// negative len.
inline int MapIndex(int origin, int len, int dlen, int i)
{
    // Unscaled axes and the first index, the usual cases, need no division.
    const int aw = len < 0 ? -len : len;
    const std::int64_t q = aw == dlen ? i : i == 0 ? 0 : std::int64_t(i) * aw / dlen;
    return len < 0 ? int(origin - q) : int(origin + q);
}

struct CopyOp {
    static constexpr bool kPureCopy = true;
    void Span(Px* d, const Px* s, int n) const { std::memmove(d, s, size_t(n) * sizeof(Px)); }
    void Pixel(Px& d, Px s) const { d = s; }
};
struct AndOp {
    static constexpr bool kPureCopy = false;
    void Span(Px* d, const Px* s, int n) const
    {
        for (int i = 0; i < n; ++i)
            d[i] &= s[i];
    }
    void Pixel(Px& d, Px s) const { d &= s; }
};
struct OrOp {
    static constexpr bool kPureCopy = false;
    void Span(Px* d, const Px* s, int n) const
    {
        for (int i = 0; i < n; ++i)
            d[i] |= s[i];
    }
    void Pixel(Px& d, Px s) const { d |= s; }
};
struct XorOp {
    static constexpr bool kPureCopy = false;
    void Span(Px* d, const Px* s, int n) const
    {
        for (int i = 0; i < n; ++i)
            d[i] = (d[i] ^ s[i]) | 0xFF000000u;
    }
    void Pixel(Px& d, Px s) const { d = (d ^ s) | 0xFF000000u; }
};
struct NotOp {
    static constexpr bool kPureCopy = false;
    void Span(Px* d, const Px* s, int n) const
    {
        for (int i = 0; i < n; ++i)
            d[i] = ~s[i] | 0xFF000000u;
    }
    void Pixel(Px& d, Px s) const { d = ~s | 0xFF000000u; }
};
struct KeyOp {
    static constexpr bool kPureCopy = false;
    Px key;
    void Span(Px* d, const Px* s, int n) const
    {
        for (int i = 0; i < n; ++i)
            if ((s[i] ^ key) & 0xFFFFFFu)
                d[i] = s[i];
    }
    void Pixel(Px& d, Px s) const
    {
        if ((s ^ key) & 0xFFFFFFu)
            d = s;
    }
};

// Each channel of the blends below is x = o * a + u * (255 - a) + 128 in 16 bits, divided by
// 255 with rounding as (x + (x >> 8)) >> 8, which equals (x * 257) >> 16: one high multiply.
#ifdef VX_HAVE_AVX2_PATH
// Sixteen pixels at a time, at the AVX-512 level (its BW part multiplies the 16-bit lanes).
__attribute__((target("avx512bw"))) inline __m512i Blend16x32(__m512i u, __m512i o, __m512i va, __m512i via)
{
    const __m512i x = _mm512_add_epi16(_mm512_add_epi16(_mm512_mullo_epi16(o, va), _mm512_mullo_epi16(u, via)),
                                       _mm512_set1_epi16(128));
    return _mm512_mulhi_epu16(x, _mm512_set1_epi16(257));
}

__attribute__((target("avx512bw"))) int BlendSpanAvx512(Px* d, const Px* under, const Px* over, int n, Px a)
{
    const __m512i va = _mm512_set1_epi16(short(a)), via = _mm512_set1_epi16(short(255 - a));
    const __m512i zero = _mm512_setzero_si512(), opaque = _mm512_set1_epi32(int(0xFF000000u));
    int i = 0;
    for (; i + 16 <= n; i += 16) {
        const __m512i u = _mm512_loadu_si512(under + i);
        const __m512i o = _mm512_loadu_si512(over + i);
        const __m512i lo = Blend16x32(_mm512_unpacklo_epi8(u, zero), _mm512_unpacklo_epi8(o, zero), va, via);
        const __m512i hi = Blend16x32(_mm512_unpackhi_epi8(u, zero), _mm512_unpackhi_epi8(o, zero), va, via);
        _mm512_storeu_si512(d + i, _mm512_or_si512(_mm512_packus_epi16(lo, hi), opaque));
    }
    return i;
}

// Eight pixels at a time, at the AVX2 level.
__attribute__((target("avx2"))) inline __m256i Blend16(__m256i u, __m256i o, __m256i va, __m256i via)
{
    const __m256i x = _mm256_add_epi16(_mm256_add_epi16(_mm256_mullo_epi16(o, va), _mm256_mullo_epi16(u, via)),
                                       _mm256_set1_epi16(128));
    return _mm256_mulhi_epu16(x, _mm256_set1_epi16(257));
}

__attribute__((target("avx2"))) int BlendSpanAvx2(Px* d, const Px* under, const Px* over, int n, Px a)
{
    const __m256i va = _mm256_set1_epi16(short(a)), via = _mm256_set1_epi16(short(255 - a));
    const __m256i zero = _mm256_setzero_si256(), opaque = _mm256_set1_epi32(int(0xFF000000u));
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m256i u = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(under + i));
        const __m256i o = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(over + i));
        // Unpacking and packing work within 128-bit lanes, so the pixel order is kept.
        const __m256i lo = Blend16(_mm256_unpacklo_epi8(u, zero), _mm256_unpacklo_epi8(o, zero), va, via);
        const __m256i hi = Blend16(_mm256_unpackhi_epi8(u, zero), _mm256_unpackhi_epi8(o, zero), va, via);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i), _mm256_or_si256(_mm256_packus_epi16(lo, hi), opaque));
    }
    return i;
}
#endif

// d[i] = blend of over[i] onto under[i] (under may be d), sixteen, eight or four pixels at a
// time as the level allows; the result is the same as BlendPixel's.
void BlendSpan(Px* d, const Px* under, const Px* over, int n, Px a, SimdLevel level)
{
    int i = 0;
#ifdef VX_HAVE_AVX2_PATH
    // Sixteen at a time over rows short enough to stay in the caches; on longer rows, read
    // from memory, the wider accesses (split between two cache lines wherever rows do not
    // start on one) were slower, as measured at 1920 pixels.
    if (level >= SimdLevel::Avx512 && n <= 1024)
        i = BlendSpanAvx512(d, under, over, n, a);
    if (level >= SimdLevel::Avx2)
        i += BlendSpanAvx2(d + i, under + i, over + i, n - i, a);
#endif
#ifdef __SSE2__
    if (level >= SimdLevel::Sse2) {
        const __m128i va = _mm_set1_epi16(short(a)), via = _mm_set1_epi16(short(255 - a));
        const __m128i half = _mm_set1_epi16(128), zero = _mm_setzero_si128(), divide = _mm_set1_epi16(257);
        const __m128i opaque = _mm_set1_epi32(int(0xFF000000u));
        auto blend8 = [&](__m128i u, __m128i o) {
            const __m128i x = _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(o, va), _mm_mullo_epi16(u, via)), half);
            return _mm_mulhi_epu16(x, divide);
        };
        for (; i + 4 <= n; i += 4) {
            const __m128i u = _mm_loadu_si128(reinterpret_cast<const __m128i*>(under + i));
            const __m128i o = _mm_loadu_si128(reinterpret_cast<const __m128i*>(over + i));
            const __m128i lo = blend8(_mm_unpacklo_epi8(u, zero), _mm_unpacklo_epi8(o, zero));
            const __m128i hi = blend8(_mm_unpackhi_epi8(u, zero), _mm_unpackhi_epi8(o, zero));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), _mm_or_si128(_mm_packus_epi16(lo, hi), opaque));
        }
    }
#endif
    for (; i < n; ++i)
        d[i] = BlendPixel(under[i], over[i], a);
}

struct AlphaOp {
    static constexpr bool kPureCopy = false;
    Px a;
    SimdLevel level;
    void Span(Px* d, const Px* s, int n) const { BlendSpan(d, d, s, n, a, level); }
    void Pixel(Px& d, Px s) const { d = BlendPixel(d, s, a); }
};

// The destination index range [i0, i1) whose source index lies inside [0, srcLen) and whose
// destination position lies inside [0, dstLen).
inline bool ClipAxis(int pos, int dlen, int dstLen, int origin, int len, int srcLen, int& i0, int& i1)
{
    i0 = std::max(0, -pos);
    i1 = std::min(dlen, dstLen - pos);
    // The mapping is monotonic, so out-of-range sources sit only at the ends.
    while (i0 < i1) {
        const int s = MapIndex(origin, len, dlen, i0);
        if (s >= 0 && s < srcLen)
            break;
        ++i0;
    }
    while (i1 > i0) {
        const int s = MapIndex(origin, len, dlen, i1 - 1);
        if (s >= 0 && s < srcLen)
            break;
        --i1;
    }
    return i0 < i1;
}

template <class Op>
void StretchCore(Surface& dst, int x, int y, int w, int h, const Surface& src, int sx, int sy, int sw, int sh,
                 const Op& op)
{
    if (w <= 0 || h <= 0 || sw == 0 || sh == 0 || dst.IsNull() || src.IsNull())
        return;
    int i0, i1, j0, j1;
    if (!ClipAxis(x, w, dst.Width(), sx, sw, src.Width(), i0, i1) ||
        !ClipAxis(y, h, dst.Height(), sy, sh, src.Height(), j0, j1))
        return;

    const bool direct = (sw == w);
    const int n = i1 - i0;
    const int c0 = MapIndex(sx, sw, w, i0);

    // Source column of each destination column, computed once per blit. The buffer belongs to
    // the thread and only grows, so steady-state drawing does not allocate.
    thread_local std::vector<int> columnMap;
    thread_local GatherPlan plan;
    const int* map = nullptr;
    if (!direct) {
        if (columnMap.size() < size_t(n))
            columnMap.resize(size_t(n));
        StretchMap(columnMap.data(), sx, sw, w, i0, n);
        map = columnMap.data();
        if constexpr (Op::kPureCopy)
            plan.Prepare(map, n, src.Width());
    }

    // Rows run downward, except for a copy within one surface onto a lower position (which is
    // never scaled). The source row advances like the column map, without a division per row.
    const bool upward = (&dst == &src) && y > sy && sh == h;
    const int ah = sh < 0 ? -sh : sh, rowDir = sh < 0 ? -1 : 1;
    const int rowQ = ah / h, rowR = ah % h;
    int nextRow = MapIndex(sy, sh, h, j0), rowErr = j0 == 0 ? 0 : int(std::int64_t(j0) * ah % h);
    // Row pointers from the image's base and stride: the destination is detached once here
    // instead of once per row.
    uchar* const dstBits = dst.Image().bits();
    const qsizetype dstStride = dst.Image().bytesPerLine();
    const uchar* const srcBits = src.Image().constBits();
    const qsizetype srcStride = src.Image().bytesPerLine();
    if constexpr (Op::kPureCopy) {
        if (!direct && !upward) {
            // A scaled copy: the source row of every destination row first, then all rows in
            // one pass of the prepared plan.
            thread_local std::vector<int> rowMap;
            if (rowMap.size() < size_t(j1 - j0))
                rowMap.resize(size_t(j1 - j0));
            StretchMap(rowMap.data(), sy, sh, h, j0, j1 - j0);
            plan.Rows(reinterpret_cast<Px*>(dstBits + (y + j0) * dstStride) + x + i0, dstStride,
                      reinterpret_cast<const Px*>(srcBits), srcStride, rowMap.data(), j1 - j0);
            return;
        }
    }
    int prevSrcRow = -1;
    Px* prevDstRow = nullptr;
    for (int k = 0; k < j1 - j0; ++k) {
        int j, srow;
        if (upward) {
            j = j1 - 1 - k;
            srow = sy + j;
        } else {
            j = j0 + k;
            srow = nextRow;
            nextRow += rowDir * rowQ;
            rowErr += rowR;
            if (rowErr >= h) {
                rowErr -= h;
                nextRow += rowDir;
            }
        }
        Px* d = reinterpret_cast<Px*>(dstBits + (y + j) * dstStride) + x + i0;
        if (Op::kPureCopy && srow == prevSrcRow) {
            std::memcpy(d, prevDstRow, size_t(n) * sizeof(Px));
            continue;
        }
        const Px* s = reinterpret_cast<const Px*>(srcBits + srow * srcStride);
        if (direct) {
            op.Span(d, s + c0, n);
        } else if constexpr (Op::kPureCopy) {
            plan.Row(d, s);
        } else {
            for (int i = 0; i < n; ++i)
                op.Pixel(d[i], s[map[i]]);
        }
        prevSrcRow = srow;
        prevDstRow = d;
    }
}

} // namespace

void BitBlt(Surface& dst, int x, int y, int w, int h, const Surface& src, int sx, int sy, Rop rop)
{
    switch (rop) {
    case Rop::SrcCopy:
        StretchCore(dst, x, y, w, h, src, sx, sy, w, h, CopyOp{});
        break;
    case Rop::SrcAnd:
        StretchCore(dst, x, y, w, h, src, sx, sy, w, h, AndOp{});
        break;
    case Rop::SrcPaint:
        StretchCore(dst, x, y, w, h, src, sx, sy, w, h, OrOp{});
        break;
    case Rop::SrcInvert:
        StretchCore(dst, x, y, w, h, src, sx, sy, w, h, XorOp{});
        break;
    case Rop::NotSrcCopy:
        StretchCore(dst, x, y, w, h, src, sx, sy, w, h, NotOp{});
        break;
    }
}

void StretchBlt(Surface& dst, int x, int y, int w, int h, const Surface& src, int sx, int sy, int sw, int sh)
{
    StretchCore(dst, x, y, w, h, src, sx, sy, sw, sh, CopyOp{});
}

void TransparentBlt(Surface& dst, int x, int y, int w, int h, const Surface& src, int sx, int sy, int sw, int sh,
                    COLORREF key)
{
    StretchCore(dst, x, y, w, h, src, sx, sy, sw, sh, KeyOp{ColorrefToPixel(key)});
}

void AlphaBlend(Surface& dst, int x, int y, int w, int h, const Surface& src, int sx, int sy, int sw, int sh, int alpha)
{
    alpha = std::clamp(alpha, 0, 255);
    if (alpha == 255)
        StretchCore(dst, x, y, w, h, src, sx, sy, sw, sh, CopyOp{});
    else if (alpha > 0)
        StretchCore(dst, x, y, w, h, src, sx, sy, sw, sh, AlphaOp{Px(alpha), ActiveSimdLevel()});
}

void AlphaBlendPair(Surface& dst, const Surface& under, const Surface& over, int alpha)
{
    const Px a = Px(std::clamp(alpha, 0, 255));
    const int w = std::min({dst.Width(), under.Width(), over.Width()});
    const int h = std::min({dst.Height(), under.Height(), over.Height()});
    if (w <= 0 || h <= 0)
        return;
    // Row pointers from each image's base and stride, fetched once.
    uchar* d = dst.Image().bits();
    const uchar* u = under.Image().constBits();
    const uchar* o = over.Image().constBits();
    const qsizetype ds = dst.Image().bytesPerLine(), us = under.Image().bytesPerLine(),
                    os = over.Image().bytesPerLine();
    const SimdLevel level = ActiveSimdLevel();
    for (int y = 0; y < h; ++y, d += ds, u += us, o += os)
        BlendSpan(reinterpret_cast<Px*>(d), reinterpret_cast<const Px*>(u), reinterpret_cast<const Px*>(o), w, a,
                  level);
}

} // namespace vx
