// Rows of a nearest-neighbour stretch: the column map of a stretch and the row gather that
// draws through it. The gather moves sixteen, eight or four pixels per instruction (as the
// active level allows) wherever a group of neighbouring output pixels comes from a short window
// of the source row, which is every enlargement and every reduction down to half width (a
// prepared plan: down to a quarter); other groups take one load per pixel.
#pragma once

#include "platform/simd/SimdLevel.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vx {

// The source index of destination indices i0 .. i0 + n - 1 of a stretch of len source pixels
// (backwards from origin when negative) onto dlen: map[k] = origin + (i0 + k) * len / dlen.
void StretchMap(int* map, int origin, int len, int dlen, int i0, int n);

// One row of a nearest-neighbour stretch: d[i] = s[map[i]] for i in [0, n). The source row
// holds sLen pixels and every map entry lies in [0, sLen); the map may run either way.
void GatherRow(std::uint32_t* d, const std::uint32_t* s, int sLen, const int* map, int n);

// A column map prepared for many rows of one stretch: the window of each group of eight (or,
// with AVX-512, sixteen) output pixels is found once instead of once per row. Preparing reuses the buffers of the
// last preparation, so a plan kept across blits stops allocating once it has seen the widest.
class GatherPlan {
public:
    // Prepares map[0, n) over source rows of sLen pixels, as GatherRow takes them. The map is
    // used in place and must outlive the rows drawn with the plan. The rows are drawn at the
    // level active when the plan was prepared.
    void Prepare(const int* map, int n, int sLen);
    // d[i] = s[map[i]] for i in [0, n) of the prepared map.
    void Row(std::uint32_t* d, const std::uint32_t* s) const;
    // Row() for count destination rows, d + k * dStride taking source row s + rows[k] * sStride
    // (strides in bytes), in one call.
    void Rows(std::uint32_t* d, std::ptrdiff_t dStride, const std::uint32_t* s, std::ptrdiff_t sStride, const int* rows,
              int count) const;

private:
    const int* m_map = nullptr;
    int m_n = 0, m_sLen = 0, m_groups = 0;
    int m_windows = 0;   // windows every planned group takes (1 to 4)
    int m_groupSize = 8; // output pixels per group: 8, or 16 with AVX-512
    bool m_allLoads = false;
    SimdLevel m_level = SimdLevel::Basic;
    // Per group: where its windows start, or -1 for one load per pixel; and its offsets into
    // the windows.
    std::vector<int> m_start;
    std::vector<int> m_offsets;
};

} // namespace vx
