// Rows of a nearest-neighbour stretch: the column map of a stretch and the row gather that
// draws through it. The gather moves eight (or four) pixels per instruction wherever a group
// of neighbouring output pixels comes from a short window of the source row, which is every
// enlargement and every reduction down to half width; other groups take one load per pixel.
#pragma once

#include <cstdint>

namespace vx {

// The source index of destination indices i0 .. i0 + n - 1 of a stretch of len source pixels
// (backwards from origin when negative) onto dlen: map[k] = origin + (i0 + k) * len / dlen.
void StretchMap(int* map, int origin, int len, int dlen, int i0, int n);

// The instruction sets the gather can use, in increasing order. Every level gives the same
// pixels; the processor is asked at run time which ones it has.
enum class SimdLevel { Basic, Ssse3, Avx2 };
SimdLevel BestSimdLevel();

// One row of a nearest-neighbour stretch: d[i] = s[map[i]] for i in [0, n). The source row
// holds sLen pixels and every map entry lies in [0, sLen); the map may run either way.
void GatherRow(std::uint32_t* d, const std::uint32_t* s, int sLen, const int* map, int n);
// The same with the instruction set limited to level (clamped to what the processor has).
void GatherRow(std::uint32_t* d, const std::uint32_t* s, int sLen, const int* map, int n,
               SimdLevel level);

} // namespace vx
