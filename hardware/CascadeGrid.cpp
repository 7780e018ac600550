/*
 * Holds the cascade page's cards as one row-by-row vector of rows x columns cells, indexed from 1
 * through Index. Show rebuilds that vector from a layout or from fresh cards. SetNumber, SetWidth
 * and SetHeight edit it in place, and the width and height edits share ForRange's clipping.
 * NumberInOrder renumbers it along an order, and ToLayout chains the positions and copies the
 * cells into a CardLayout. CascadeOrderChoice writes each chosen order into the parameter block
 * and renumbers the grid when the order changes.
 */
#include "hardware/CascadeGrid.h"

#include "hardware/CardLayoutModel.h"
#include "hardware/DeviceGlobals.h"
#include "hardware/HardwareGlobals.h"

#include <algorithm>
#include <mutex>

namespace sp = vx::sp;

namespace {

constexpr int kMaxCount = 255; // the rows and columns edits' maximum

} // namespace

void CascadeGrid::Show(int rows, int columns, const CardCell* cells)
{
    // The counts are clamped before the vector is sized, so a negative count becomes 0 and never
    // reaches the product below; for example, 300 rows become 255.
    m_rows = std::clamp(rows, 0, kMaxCount);
    m_columns = std::clamp(columns, 0, kMaxCount);
    if (!cells) {
        m_cells = FreshCardCells(m_rows, m_columns);
        // Fresh cards start at position 0, 0; ChainCardPositions in ToLayout derives the real
        // positions from the sizes.
        for (CardCell& card : m_cells) {
            card.setX(0);
            card.setY(0);
        }
        return;
    }
    // Every grid position gets exactly one copy: a layout whose positions are missing, repeated
    // or outside the grid is placed in array order.
    std::vector<CardCell> copies(cells, cells + std::size_t(m_rows) * std::size_t(m_columns));
    NormalizeCellPositions(copies.data(), m_rows, m_columns);
    m_cells.assign(copies.size(), CardCell{});
    for (const CardCell& card : copies)
        m_cells[Index(card.row(), card.column())] = card;
}

bool CascadeGrid::SetNumber(int row, int column, unsigned number)
{
    if (!IsCard(row, column))
        return false;
    // Only the low byte is kept: 300 is stored as 44.
    m_cells[Index(row, column)].setNumber(uint8_t(number));
    return true;
}

template <typename Set>
bool CascadeGrid::ForRange(int minRow, int minColumn, int maxRow, int maxColumn, Set set)
{
    // For example, on a 4 x 5 grid the range (0, 2, 9, 3) is clipped to rows 1..4 and columns
    // 2..3, which is eight cards. The result is taken after clipping, so minRow 6 on 4 rows visits
    // nothing and returns false.
    minRow = std::max(minRow, 1);
    minColumn = std::max(minColumn, 1);
    maxRow = std::min(maxRow, m_rows);
    maxColumn = std::min(maxColumn, m_columns);
    for (int r = minRow; r <= maxRow; ++r)
        for (int c = minColumn; c <= maxColumn; ++c)
            set(m_cells[Index(r, c)]);
    return minRow <= maxRow && minColumn <= maxColumn;
}

bool CascadeGrid::SetWidth(int minRow, int minColumn, int maxRow, int maxColumn, unsigned width)
{
    return ForRange(minRow, minColumn, maxRow, maxColumn, [&](CardCell& card) { card.setWidth(uint16_t(width)); });
}

bool CascadeGrid::SetHeight(int minRow, int minColumn, int maxRow, int maxColumn, unsigned height)
{
    return ForRange(minRow, minColumn, maxRow, maxColumn, [&](CardCell& card) { card.setHeight(uint16_t(height)); });
}

void CascadeGrid::NumberInOrder(int order)
{
    NumberCardsInOrder(m_cells.data(), m_rows, m_columns, order);
}

void CascadeGrid::ToLayout(CardLayout& layout)
{
    // Positions are chained on the grid's own cells outside the lock; only the replacement of the
    // layout's array is done while holding g_deviceMutex.
    ChainCardPositions(m_cells.data(), m_rows, m_columns);
    std::lock_guard lock(g_deviceMutex);
    AssignCardLayout(layout, m_rows, m_columns, m_cells.data());
}

QString CascadeGrid::CellText(const CardCell& card)
{
    // Number 0 shows "none" in place of a number. The fields are padded to widths 6 and 7, and the
    // lines are joined by CR LF with a blank line after the number.
    if (card.number() == 0)
        return QString::asprintf("No:  none\r\n\r\nW:%7d\r\nH:%7d", int(card.width()), int(card.height()));
    return QString::asprintf("No:%6d\r\n\r\nW:%7d\r\nH:%7d", int(card.number()), int(card.width()), int(card.height()));
}

OrderClick CascadeOrderChoice::Click(int order, bool checked, ScreenParams& params, CascadeGrid& grid)
{
    OrderClick result;
    if (!checked) {
        // The current order stays selected; another unchecked button simply stays so.
        result.checkAgain = order == m_current;
        return result;
    }
    // Every checked click writes the byte, even a click on the order that is already current.
    params.setU8(sp::kCascadeOrder, uint8_t(order));
    if (order == m_current)
        return result;
    result.uncheck = m_current;
    m_current = order;
    // On an empty grid the new order is still recorded, but renumbered stays false, so no layout
    // push is requested.
    if (grid.Empty())
        return result;
    grid.NumberInOrder(order);
    result.renumbered = true;
    return result;
}
