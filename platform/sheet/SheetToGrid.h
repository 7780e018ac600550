// Fills a captioned grid from a worksheet: one data row and column per sheet row and column
// from 1 to the end of the used range (at least one of each), every data cell in the table
// colours with the value's text. Dates, booleans, errors and empty cells give empty texts.
#pragma once

#include "platform/grid/GridModel.h"
#include "platform/sheet/SheetData.h"

namespace vx {

enum class NumberText {
    Decimal,   // "%f" with trailing zeros and point removed: 12.5, 3
    Truncated, // truncated toward zero: 12.7 -> 12, -3.9 -> -3
};

QString SheetValueText(const SheetValue& value, NumberText numbers);

// False (the grid unchanged) only when the grid refuses the size.
bool FillGridFromSheet(GridModel& grid, const SheetData& sheet, NumberText numbers);

} // namespace vx
