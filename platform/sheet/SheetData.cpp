/*
 * Keeps a sheet's non-empty values in a hash map keyed by row in the high 32 bits and column in
 * the low, and tracks the used range apart from them. Set and Touch extend the range, Value reads
 * through the map, and CapUsedRange trims rows after loading.
 */
#include "platform/sheet/SheetData.h"

#include <algorithm>

namespace vx {

bool SheetData::Touch(int row, int col)
{
    if (row < 1 || col < 1 || row > kMaxSheetRows || col > kMaxSheetColumns)
        return false;
    m_lastRow = std::max(m_lastRow, row);
    m_lastCol = std::max(m_lastCol, col);
    return true;
}

bool SheetData::Set(int row, int col, SheetValue value)
{
    if (!Touch(row, col))
        return false;
    // Storing the empty value removes the entry, so the map holds only non-empty values.
    if (value.kind == SheetValueKind::Empty)
        m_values.erase(Key(row, col));
    else
        m_values[Key(row, col)] = std::move(value);
    return true;
}

const SheetValue& SheetData::Value(int row, int col) const
{
    static const SheetValue empty;
    const auto it = m_values.find(Key(row, col));
    return it == m_values.end() ? empty : it->second;
}

void SheetData::CapUsedRange()
{
    // With 256 columns the rows are cut to 1000000 / 256 = 3906; the column check guards the
    // division.
    if (m_lastCol > 0 && int64_t(m_lastRow) * m_lastCol > kMaxSheetCells)
        m_lastRow = int(kMaxSheetCells / m_lastCol);
}

} // namespace vx
