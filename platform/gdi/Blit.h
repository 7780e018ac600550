// Block transfers between surfaces: the hot paths of every frame, written as tight loops over
// the scanlines. All of them clip to both surfaces and never allocate.
//
// Rectangles are (x, y, width, height). A stretch samples nearest-neighbour (the
// colour-on-colour mode): destination column i takes source column sx + i * sw / w. A
// negative source width or height mirrors: the source then runs from sx (or sy) backwards,
// covering sx, sx - 1, ..., sx + sw + 1. Destination sizes must be positive; an empty source
// draws nothing.
#pragma once

#include "platform/gdi/Gather.h"
#include "platform/gdi/Surface.h"

namespace vx {

enum class Rop {
    SrcCopy,    // dst = src
    SrcAnd,     // dst = dst AND src
    SrcPaint,   // dst = dst OR src
    SrcInvert,  // dst = dst XOR src
    NotSrcCopy, // dst = NOT src
};

// 1:1 copy with a raster operation. Source and destination may be the same surface for SrcCopy.
void BitBlt(Surface& dst, int x, int y, int w, int h, const Surface& src, int sx, int sy, Rop rop = Rop::SrcCopy);

// Nearest-neighbour scaled copy, mirrored when sw or sh is negative.
void StretchBlt(Surface& dst, int x, int y, int w, int h, const Surface& src, int sx, int sy, int sw, int sh);

// Scaled copy that skips source pixels equal to key; every other pixel is copied unchanged.
void TransparentBlt(Surface& dst, int x, int y, int w, int h, const Surface& src, int sx, int sy, int sw, int sh,
                    COLORREF key);

// Scaled blend with a constant source alpha 0..255: each channel becomes
// (src * alpha + dst * (255 - alpha) + 127) / 255.
void AlphaBlend(Surface& dst, int x, int y, int w, int h, const Surface& src, int sx, int sy, int sw, int sh,
                int alpha);

// dst = over blended with constant alpha onto under, for the common area of the three surfaces
// (one pass instead of a copy followed by a blend).
void AlphaBlendPair(Surface& dst, const Surface& under, const Surface& over, int alpha);

// An area's alpha percentage (0..100) as a constant alpha 0..255, in integers.
constexpr int ConstantAlphaFromPercent(int alphaValue)
{
    return (alphaValue < 0 ? 0 : alphaValue > 100 ? 100 : alphaValue) * 255 / 100;
}

// The blend of one pixel, exposed for tests and for callers with their own loops.
inline std::uint32_t BlendPixel(std::uint32_t d, std::uint32_t s, std::uint32_t a)
{
    const std::uint32_t ia = 255 - a;
    std::uint32_t rb = (s & 0xFF00FFu) * a + (d & 0xFF00FFu) * ia + 0x800080u;
    rb = ((rb + ((rb >> 8) & 0xFF00FFu)) >> 8) & 0xFF00FFu;
    std::uint32_t g = (s & 0xFF00u) * a + (d & 0xFF00u) * ia + 0x8000u;
    g = ((g + ((g >> 8) & 0xFF00u)) >> 8) & 0xFF00u;
    return 0xFF000000u | rb | g;
}

} // namespace vx
