// Colours at the drawing interface are Windows colour values, 0x00BBGGRR, as stored in records
// and files. Surfaces hold QImage::Format_RGB32 pixels, 0xFFRRGGBB; these helpers convert.
#pragma once

#include <cstdint>

namespace vx {

using COLORREF = std::uint32_t;

constexpr COLORREF MakeColorref(int r, int g, int b)
{
    return COLORREF(r & 0xFF) | (COLORREF(g & 0xFF) << 8) | (COLORREF(b & 0xFF) << 16);
}
constexpr int ColorrefR(COLORREF c)
{
    return int(c & 0xFF);
}
constexpr int ColorrefG(COLORREF c)
{
    return int((c >> 8) & 0xFF);
}
constexpr int ColorrefB(COLORREF c)
{
    return int((c >> 16) & 0xFF);
}

// COLORREF -> opaque RGB32 pixel.
constexpr std::uint32_t ColorrefToPixel(COLORREF c)
{
    return 0xFF000000u | ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu);
}
// RGB32 pixel -> COLORREF (the unused high byte is dropped).
constexpr COLORREF PixelToColorref(std::uint32_t p)
{
    return ((p >> 16) & 0xFFu) | (p & 0xFF00u) | ((p & 0xFFu) << 16);
}

} // namespace vx
