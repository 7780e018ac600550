// How large an area may be to be drawn. Every picture of an area (its own, the player's
// scratch and text pictures, its items' pages, a video scaled to it) takes its full size, so
// an area past these limits is not drawn at all; its record stays in the project as it is.
//
// The limits come from the largest screen the cards can be made to drive: a frame of 8192 x 8192
// pixels is 192 MB at 24 bits, more than the gigabit link to the cards carries in a second, so
// no screen played from here is larger; a side goes up to the largest side of the output picture.
// The player's pictures of an area at the limit take 768 MB.
#pragma once

#include <cstdint>

namespace vx {

inline constexpr int kMaxAreaSide = 16384;
inline constexpr std::int64_t kMaxAreaPixels = 8192LL * 8192;

// Whether an area of width x height is past the limits (an empty or inverted one is not).
constexpr bool AreaTooLarge(int width, int height)
{
    return width > kMaxAreaSide || height > kMaxAreaSide ||
        (width > 0 && height > 0 && std::int64_t(width) * height > kMaxAreaPixels);
}

} // namespace vx
