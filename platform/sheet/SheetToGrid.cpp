/*
 * Turns sheet values into cell texts and copies every cell of the used range into a freshly sized
 * captioned grid, all within one BeginUpdate and EndUpdate pair.
 */
#include "platform/sheet/SheetToGrid.h"

#include "platform/grid/GridCaptions.h"

#include <algorithm>
#include <cmath>

namespace vx {

QString SheetValueText(const SheetValue& v, NumberText numbers)
{
    switch (v.kind) {
    case SheetValueKind::Integer:
        return QString::number(v.integer);
    case SheetValueKind::String:
        return v.text;
    case SheetValueKind::Number: {
        // NaN and infinities give an empty text.
        if (!std::isfinite(v.number))
            return QString();
        if (numbers == NumberText::Truncated) {
            // Any size: the integer part as digits, never a narrowing conversion.
            const double t = std::trunc(v.number);
            // The zero test also turns -0.5, truncated to -0.0, into "0" instead of "-0".
            return t == 0 ? QStringLiteral("0") : QString::asprintf("%.0f", t);
        }
        // "%f" prints six decimals: 12.5 gives "12.500000", then "12.5"; 3 gives "3.", then "3";
        // -0.0000001 gives "-0.000000", then "-0", then "0".
        QString s = QString::asprintf("%f", v.number);
        while (s.endsWith(u'0'))
            s.chop(1);
        if (s.endsWith(u'.'))
            s.chop(1);
        return s == QLatin1String("-0") ? QStringLiteral("0") : s;
    }
    default:
        return QString();
    }
}

bool FillGridFromSheet(GridModel& grid, const SheetData& sheet, NumberText numbers)
{
    // An empty sheet still yields one data row and column.
    const int rows = std::max(sheet.LastRow(), 1);
    const int cols = std::max(sheet.LastColumn(), 1);
    grid.BeginUpdate();
    const bool ok = ResetCaptionedGrid(grid, rows, cols);
    if (ok)
        for (int r = 1; r <= rows; ++r)
            for (int c = 1; c <= cols; ++c) {
                SetTableCellLook(grid, r, c);
                grid.SetItemText(r, c, SheetValueText(sheet.Value(r, c), numbers));
            }
    // Runs even when the reset fails, so every BeginUpdate is paired.
    grid.EndUpdate();
    return ok;
}

} // namespace vx
