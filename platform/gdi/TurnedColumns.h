// Columns of a vertical nearest-neighbour stretch drawn from the rows of a turned picture,
// where each column has its own height: the destination is written band by band of eight
// rows across its whole width, so a large one is written in order and past the caches, and
// eight neighbouring columns are gathered and turned into eight rows in registers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vx {

// What destination column x shows, where source is set: it covers rows [top, height - top),
// top in [0, height / 2], and row y takes source[((y - top) * step) >> 32] (step: source
// pixels per row, 32.32 fixed point). Every index it takes must lie within the source row.
// Steps up to 2 (a shrink to no less than half) draw fastest.
struct TurnedColumn {
    const std::uint32_t* source = nullptr;
    int top = 0;
    std::uint64_t step = 0;
};

// The columns of one drawing, set one by one and then drawn together.
class TurnedColumnDrawing {
public:
    // Room for width columns, none of them set; allocates only to grow.
    void Reset(int width);
    int Width() const { return int(m_columns.size()); }
    // Column x (in [0, Width())), replacing what it held.
    TurnedColumn& operator[](int x) { return m_columns[size_t(x)]; }
    const TurnedColumn& operator[](int x) const { return m_columns[size_t(x)]; }
    // Draws column x alone into d (stride in pixels) at once, a pixel at a time, if it is set,
    // and unsets it: for a column that a later one at the same x is to cover.
    void DrawNow(int x, std::uint32_t* d, std::ptrdiff_t dStride, int height);
    // Draws the set columns into d (stride in pixels) over rows [0, height), then unsets them.
    // Each source row holds sourceLength pixels. Pixels no column covers keep what they had.
    void Draw(std::uint32_t* d, std::ptrdiff_t dStride, int height, int sourceLength);

private:
    std::vector<TurnedColumn> m_columns;
    // Per strip of eight columns: the rows all of them cover from the top (height unless all
    // are set), and the highest row any covers.
    struct Strip {
        int top, highest;
    };
    std::vector<Strip> m_strips;
};

} // namespace vx
