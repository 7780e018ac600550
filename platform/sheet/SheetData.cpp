#include "platform/sheet/SheetData.h"

#include <algorithm>

namespace vx {

bool SheetData::Touch(int row, int col)
{
    if (row < 1 || col < 1 || row > kMaxSheetRows || col > kMaxSheetColumns)
        return false;
    lastRow_ = std::max(lastRow_, row);
    lastCol_ = std::max(lastCol_, col);
    return true;
}

bool SheetData::Set(int row, int col, SheetValue value)
{
    if (!Touch(row, col))
        return false;
    if (value.kind == SheetValueKind::Empty)
        values_.erase(Key(row, col));
    else
        values_[Key(row, col)] = std::move(value);
    return true;
}

const SheetValue& SheetData::Value(int row, int col) const
{
    static const SheetValue empty;
    const auto it = values_.find(Key(row, col));
    return it == values_.end() ? empty : it->second;
}

void SheetData::CapUsedRange()
{
    if (lastCol_ > 0 && int64_t(lastRow_) * lastCol_ > kMaxSheetCells)
        lastRow_ = int(kMaxSheetCells / lastCol_);
}

} // namespace vx
