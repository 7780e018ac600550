/*
 * Edits the card grid, held as a row-major array of rows x columns cells at index r * columns + c.
 * Fresh layouts are built, numbered and chained here, and NormalizeCellPositions repairs the grid
 * positions of a layout read from a file. The remaining functions read a CardLayout through
 * ForEachCard, which visits only cells numbered other than 0, to fill the screen size words of the
 * parameter block, check for duplicate numbers and measure the extent.
 */
#include "hardware/CardLayoutModel.h"

#include <algorithm>
#include <cstddef>

namespace sp = vx::sp;

unsigned ClampEditValue(unsigned value, EditLimits limits, bool* changed)
{
    // A width of 2000 under kCardWidthLimits becomes 1024 and sets *changed, and a null changed
    // pointer is skipped.
    const unsigned clamped = std::min(std::max(value, limits.minimum), limits.maximum);
    if (changed)
        *changed = clamped != value;
    return clamped;
}

std::vector<CardCell> FreshCardCells(int rows, int columns)
{
    // Negative sizes count as 0 and give an empty vector.
    rows = std::max(rows, 0);
    columns = std::max(columns, 0);
    std::vector<CardCell> cells(std::size_t(rows) * std::size_t(columns));
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            CardCell& cell = cells[std::size_t(r) * columns + c];
            cell = CardCell{};
            cell.setNumber(uint8_t(r * columns + c + 1));
            cell.setWidth(kFreshCardWidth);
            cell.setHeight(kFreshCardHeight);
            cell.setRow(r + 1);
            cell.setColumn(c + 1);
        }
    ChainCardPositions(cells.data(), rows, columns);
    return cells;
}

void ChainCardPositions(CardCell* cells, int rows, int columns)
{
    // Row-major order means the left neighbour and the cell above are final before a cell reads
    // them. For example, widths 100 and 120 put the third cell of a row at the first x + 220.
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            CardCell& cell = cells[std::size_t(r) * columns + c];
            if (c > 0) {
                const CardCell& left = cells[std::size_t(r) * columns + c - 1];
                cell.setX(uint16_t(left.x() + left.width()));
            }
            if (r > 0) {
                const CardCell& above = cells[std::size_t(r - 1) * columns + c];
                cell.setY(uint16_t(above.y() + above.height()));
            }
        }
}

void NumberCardsInOrder(CardCell* cells, int rows, int columns, int order)
{
    if (order < 0 || order > 7 || rows <= 0 || columns <= 0)
        return;
    const bool byColumns = order >= 4;
    // Orders 2, 3 start at the bottom row; 5, 7 at the right column.
    const bool outerReversed = byColumns ? (order == 5 || order == 7) : (order == 2 || order == 3);
    // The first line runs right to left (orders 1, 3) or bottom to top (6, 7).
    const bool firstReversed = byColumns ? (order == 6 || order == 7) : (order == 1 || order == 3);
    const int outerCount = byColumns ? columns : rows;
    const int innerCount = byColumns ? rows : columns;
    int number = 1;
    for (int k = 0; k < outerCount; ++k) {
        const int outer = outerReversed ? outerCount - 1 - k : k;
        // The direction alternates on every outer step. Order 0 on a 2 x 3 grid numbers row 0 as
        // 1, 2, 3 from the left and row 1 as 4, 5, 6 from the right, while order 3 starts at the
        // right end of the bottom row.
        const bool reversed = firstReversed != (k % 2 == 1);
        for (int i = 0; i < innerCount; ++i) {
            const int inner = reversed ? innerCount - 1 - i : i;
            const int r = byColumns ? inner : outer;
            const int c = byColumns ? outer : inner;
            cells[std::size_t(r) * columns + c].setNumber(uint8_t(number++));
        }
    }
}

bool NormalizeCellPositions(CardCell* cells, int rows, int columns)
{
    if (rows <= 0 || columns <= 0)
        return true;
    const std::size_t count = std::size_t(rows) * std::size_t(columns);
    std::vector<bool> seen(count, false);
    bool ordered = true;
    // The scan stops at the first cell outside the grid or at a position already taken.
    for (std::size_t i = 0; i < count && ordered; ++i) {
        const int r = cells[i].row();
        const int c = cells[i].column();
        if (r < 1 || r > rows || c < 1 || c > columns) {
            ordered = false;
            break;
        }
        const std::size_t at = std::size_t(r - 1) * columns + std::size_t(c - 1);
        if (seen[at])
            ordered = false;
        seen[at] = true;
    }
    if (ordered)
        return true;
    // With 3 columns, array index 4 takes row 2, column 2.
    for (std::size_t i = 0; i < count; ++i) {
        cells[i].setRow(int(i / std::size_t(columns)) + 1);
        cells[i].setColumn(int(i % std::size_t(columns)) + 1);
    }
    return false;
}

namespace {

template <typename F>
void ForEachCard(const CardLayout& layout, F f)
{
    if (!layout.cells || layout.rows <= 0 || layout.columns <= 0)
        return;
    const std::size_t count = std::size_t(layout.rows) * std::size_t(layout.columns);
    for (std::size_t i = 0; i < count; ++i)
        if (layout.cells[i].number() != 0)
            f(layout.cells[i]);
}

} // namespace

void ScreenSizeFromLayout(ScreenParams& p, const CardLayout& layout)
{
    unsigned w = 0, h = 0;
    ForEachCard(layout, [&](const CardCell& cell) {
        w = std::max<unsigned>(w, cell.width());
        h = std::max<unsigned>(h, cell.height());
    });
    p.setU16(sp::kWidestCard, uint16_t(w));
    p.setU16(sp::kTallestCard, uint16_t(h));
    const unsigned moduleWidth = p.u8(sp::kModuleWidth) ? p.u8(sp::kModuleWidth) : 256u;
    // Width 128, two extraction points and a module width byte of 0 (meaning 256) give 128 * 258 /
    // 256 = 129.
    p.setU16(sp::kCardDataWidth, uint16_t(w * (p.u8(sp::kExtractionPoints) + moduleWidth) / moduleWidth));
    const unsigned moduleHeight = p.u8(sp::kModuleHeight);
    // Module height 16, group height 32 and card height 128 give 128 * 32 / 16 = 256.
    p.setU16(sp::kCardDataHeight, uint16_t(moduleHeight ? h * p.u8(sp::kGroupHeight) / moduleHeight : h));
}

bool CheckCardNumbers(const CardLayout& layout)
{
    bool seen[256] = {};
    bool unique = true;
    ForEachCard(layout, [&](const CardCell& cell) {
        if (seen[cell.number()])
            unique = false;
        seen[cell.number()] = true;
    });
    return unique;
}

std::pair<int, int> LayoutExtent(const CardLayout& layout)
{
    int x = 0, y = 0;
    ForEachCard(layout, [&](const CardCell& cell) {
        // The extent is the largest right and bottom edge reached, not a sum of card sizes.
        x = std::max(x, cell.x() + cell.width());
        y = std::max(y, cell.y() + cell.height());
    });
    return {x, y};
}
