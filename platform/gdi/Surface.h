// A memory device context: a 32-bit RGB surface (QImage::Format_RGB32) of a fixed size.
// Every pixel is opaque (0xFFRRGGBB); colours cross the interface as COLORREF.
#pragma once

#include "platform/gdi/Colorref.h"

#include <QImage>
#include <cstdint>

namespace vx {

// A rectangle in GDI terms: right and bottom are exclusive.
struct Rect {
    int left = 0, top = 0, right = 0, bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
};

class Surface {
public:
    Surface() = default;
    Surface(int width, int height) { Create(width, height); }

    // (Re)creates the surface filled with black; false (and an empty surface) for a size
    // that is not positive or cannot be allocated.
    bool Create(int width, int height);
    void Reset() { m_image = QImage(); }
    bool IsNull() const { return m_image.isNull(); }
    int Width() const { return m_image.width(); }
    int Height() const { return m_image.height(); }

    QImage& Image() { return m_image; }
    const QImage& Image() const { return m_image; }

    std::uint32_t* Row(int y) { return reinterpret_cast<std::uint32_t*>(m_image.scanLine(y)); }
    const std::uint32_t* Row(int y) const { return reinterpret_cast<const std::uint32_t*>(m_image.constScanLine(y)); }

    // Pixel access; reading outside gives 0, writing outside does nothing.
    COLORREF GetPixel(int x, int y) const;
    void SetPixel(int x, int y, COLORREF c);

    void Fill(COLORREF c);
    // Fills [left, right) x [top, bottom), clipped to the surface.
    void FillRect(const Rect& r, COLORREF c);

private:
    QImage m_image;
};

} // namespace vx
