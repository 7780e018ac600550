// A rectangular range of grid cells, bounds inclusive. The unset range (all bounds -1) stands for
// a single cell wherever a merge range is asked for.
#pragma once

namespace vx {

struct CellRange {
    int minRow = -1, minCol = -1, maxRow = -1, maxCol = -1;

    // All four bounds >= 0 and last >= first.
    bool IsValid() const { return minRow >= 0 && minCol >= 0 && maxRow >= minRow && maxCol >= minCol; }
    // Cells covered; an unset or invalid range counts as one cell.
    long long Count() const { return IsValid() ? (long long)(maxRow - minRow + 1) * (maxCol - minCol + 1) : 1; }
    bool Contains(int row, int col) const
    {
        return IsValid() && row >= minRow && row <= maxRow && col >= minCol && col <= maxCol;
    }
    bool Intersects(const CellRange& o) const
    {
        return IsValid() && o.IsValid() && minRow <= o.maxRow && o.minRow <= maxRow && minCol <= o.maxCol &&
            o.minCol <= maxCol;
    }
    bool operator==(const CellRange&) const = default;
};

} // namespace vx
