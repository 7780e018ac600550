// A picture turned about its main diagonal: the columns of one surface as the rows of another,
// for drawing that goes down source columns, which then read memory in order.
#pragma once

#include "platform/gdi/Surface.h"

namespace vx {

// dst pixel (y, x) = src pixel (x, y) for x in [0, w) and y in [0, h): column x of src becomes
// row x of dst. w and h are clipped to what both surfaces hold.
void Transpose(Surface& dst, const Surface& src, int w, int h);

} // namespace vx
