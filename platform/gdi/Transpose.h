// A picture turned about its main diagonal: the columns of one surface as the rows of another,
// for drawing that goes down source columns, which then read memory in order.
#pragma once

#include "platform/gdi/Gather.h"
#include "platform/gdi/Surface.h"

#include <cstddef>
#include <cstdint>

namespace vx {

// dst pixel (y, x) = src pixel (x, y) for x in [0, w) and y in [0, h): column x of src becomes
// row x of dst. w and h are clipped to what both surfaces hold.
void Transpose(Surface& dst, const Surface& src, int w, int h);

// Neighbouring columns turned back from as many rows: d[y * dStride + k] = s[k * sStride + y]
// for y in [0, rows) and k in [0, columns) (strides in pixels), columns a multiple of 8. Blocks
// of eight rows go at a time where the processor allows (level limits the instruction set,
// for tests); sixteen columns write whole cache lines of d.
void TransposeStrip(std::uint32_t* d, std::ptrdiff_t dStride, const std::uint32_t* s, std::ptrdiff_t sStride,
                    int columns, int rows, SimdLevel level = SimdLevel::Avx2);

} // namespace vx
