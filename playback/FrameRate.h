// The frame rate the decorations derive their speeds from: the screen's frame-rate byte held
// within 1..120, so that a byte of 0 divides nothing by zero and a rate above 120 never turns a
// per-frame speed into 0.
#pragma once

#include <algorithm>

namespace vx {

inline constexpr int kMaxDecorFrameRate = 120;

constexpr int DecorFrameRate(int fps) { return std::clamp(fps, 1, kMaxDecorFrameRate); }

} // namespace vx
