// The animated backgrounds delivered in Data/background/1..65: small tiles (the player tiles
// them over the area) whose every animation wraps seamlessly at the tile's edges and from its
// last frame back to its first.
#pragma once

#include "tools/shipdata/GifWriter.h"

namespace vx::shipdata {

inline constexpr int kBackgroundCount = 65;

// Background `number` (1..kBackgroundCount), drawn the same on every run.
PaletteAnimation MakeBackground(int number);

} // namespace vx::shipdata
