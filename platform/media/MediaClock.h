// The millisecond tick count that media timing runs on (live stays, GIF frame delays, the
// video clock): GetTickCountMs by default; tests install their own source so that timing can
// be driven step by step.
#pragma once

#include <cstdint>

namespace vx {

using TickSource = std::int64_t (*)();

// Milliseconds of the current tick source. Safe to call from any thread.
std::int64_t MediaTickCount();

// Replaces the tick source; null restores GetTickCountMs.
void SetMediaTickSource(TickSource source);

} // namespace vx
