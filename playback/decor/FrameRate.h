// The frame rate the decorations derive their speeds from: the screen's frame-rate byte held
// within 1..120, so that a rate above 120 never turns a per-frame speed into 0. A byte of 0 is
// the players' own rate, 25 fps, so decorations move as fast as the frames they are drawn in.
#pragma once

#include <algorithm>

namespace vx {

inline constexpr int kMaxDecorFrameRate = 120;
// The rate the players run at when the screen's frame-rate byte is 0.
inline constexpr int kUnsetFrameRate = 25;

constexpr int DecorFrameRate(int fps)
{
    return fps == 0 ? kUnsetFrameRate : std::clamp(fps, 1, kMaxDecorFrameRate);
}

} // namespace vx
