/*
 * Builds the caption row and caption column of a grid, numbers them, and gives data cells the
 * table look. All of this goes through GridModel's setters.
 */
#include "platform/grid/GridCaptions.h"

namespace vx {

bool ResetCaptionedGrid(GridModel& grid, int dataRows, int dataColumns)
{
    // The size is checked before anything is deleted, and the count includes the caption row and
    // column. For example, 3 data rows by 4 data columns need 4 x 5 = 20 cells.
    if (dataRows < 0 || dataColumns < 0 || (long long)(dataRows + 1) * (dataColumns + 1) > kGridMaxCells)
        return false;
    grid.DeleteAllItems();
    grid.SetFixedRowCount(1);
    grid.SetFixedColumnCount(1);
    // If growing fails, the grid is left empty rather than half built.
    if (!grid.SetRowCount(dataRows + 1) || !grid.SetColumnCount(dataColumns + 1)) {
        grid.DeleteAllItems();
        return false;
    }
    grid.SetRowHeight(0, kCaptionSize);
    grid.SetColumnWidth(0, kCaptionSize);
    grid.SetFixedBkColor(kCaptionBackColor);
    NumberCaptions(grid);
    return true;
}

// Numbering starts at 1 because cell (0, 0) is the corner shared by the caption row and the
// caption column.
void NumberCaptions(GridModel& grid)
{
    if (grid.GetFixedColumnCount() > 0)
        for (int r = 1; r < grid.GetRowCount(); ++r) {
            grid.SetItemFormat(r, 0, kTableCellFormat);
            grid.SetItemText(r, 0, QString::number(r));
        }
    if (grid.GetFixedRowCount() > 0)
        for (int c = 1; c < grid.GetColumnCount(); ++c) {
            grid.SetItemFormat(0, c, kTableCellFormat);
            grid.SetItemText(0, c, QString::number(c));
        }
}

void SetTableCellLook(GridModel& grid, int row, int col)
{
    grid.SetItemBkColour(row, col, kTableBackColor);
    grid.SetItemFgColour(row, col, kTableTextColor);
    grid.SetItemFormat(row, col, kTableCellFormat);
}

} // namespace vx
