/*
 * Keeps a 32-bit RGB image as a drawing surface: Create replaces it and fills it with colour 0,
 * single-pixel reads and writes ignore coordinates outside it, and fills clip their rectangle to
 * the image before writing rows directly through its bits, four pixels per store where SSE2 is
 * active.
 */
#include "platform/gdi/Surface.h"
#include "platform/simd/SimdLevel.h"

#include <algorithm>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace vx {

bool Surface::Create(int width, int height)
{
    // The old image is dropped first, so a failed Create leaves a null image rather than the
    // previous one.
    m_image = QImage();
    if (width <= 0 || height <= 0)
        return false;
    m_image = QImage(width, height, QImage::Format_RGB32);
    if (m_image.isNull())
        return false;
    m_image.setDotsPerMeterX(3780); // 96 DPI
    m_image.setDotsPerMeterY(3780);
    Fill(0);
    return true;
}

COLORREF Surface::GetPixel(int x, int y) const
{
    // A read outside the image gives 0.
    if (x < 0 || y < 0 || x >= Width() || y >= Height())
        return 0;
    return PixelToColorref(Row(y)[x]);
}

void Surface::SetPixel(int x, int y, COLORREF c)
{
    if (x < 0 || y < 0 || x >= Width() || y >= Height())
        return;
    Row(y)[x] = ColorrefToPixel(c);
}

void Surface::Fill(COLORREF c)
{
    FillRect({0, 0, Width(), Height()}, c);
}

void Surface::FillRect(const Rect& r, COLORREF c)
{
    // Clipping example: {-5, 2, 10, 8} on a 6-pixel-wide image gives l = 0 and rr = 6, so columns
    // 0 to 5 are filled.
    const int l = std::max(r.left, 0), t = std::max(r.top, 0);
    const int rr = std::min(r.right, Width()), b = std::min(r.bottom, Height());
    if (l >= rr || t >= b)
        return;
    const std::uint32_t p = ColorrefToPixel(c);
    // One detach for the whole rectangle rather than one per row.
    const qsizetype stride = m_image.bytesPerLine();
    uchar* row = m_image.bits() + t * stride;
#ifdef __SSE2__
    const bool sse2 = ActiveSimdLevel() >= SimdLevel::Sse2;
#endif
    for (int y = t; y < b; ++y, row += stride) {
        std::uint32_t* d = reinterpret_cast<std::uint32_t*>(row);
        int x = l;
#ifdef __SSE2__
        // Four pixels per store (the compiler leaves the plain loop scalar).
        if (sse2) {
            const __m128i v = _mm_set1_epi32(int(p));
            for (; x + 4 <= rr; x += 4)
                _mm_storeu_si128(reinterpret_cast<__m128i*>(d + x), v);
        }
#endif
        // Takes the zero to three pixels the four-wide stores leave at the row's end, or the whole
        // row without SSE2.
        for (; x < rr; ++x)
            d[x] = p;
    }
}

} // namespace vx
