// A picture moved by a scroll: what is still to be seen of it after it has scrolled some pixels.
#pragma once

#include "platform/gdi/Surface.h"

namespace vx {

// Copies the w x h picture `src` into `dst` moved `offset` pixels in `direction` (0 left, 1 right,
// 2 up, 3 down); the strip it leaves is not drawn. Other directions draw nothing.
void BlitScrolledBy(Surface& dst, int w, int h, const Surface& src, int direction, int offset);

} // namespace vx
