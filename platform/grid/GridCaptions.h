// The captioned tables of the table editor and the spreadsheet import: one fixed row and one
// fixed column holding the numbers of the data rows and columns, and data cells in the table
// colours.
#pragma once

#include "platform/grid/GridModel.h"

namespace vx {

inline constexpr COLORREF kCaptionBackColor = 0xF4DCB4;
inline constexpr int kCaptionSize = 24;         // height of row 0, width of column 0
inline constexpr unsigned kTableCellFormat = 5; // centred both ways
inline constexpr COLORREF kTableTextColor = 0x8241E2;
inline constexpr COLORREF kTableBackColor = 0;

// Removes all cells and builds dataRows x dataColumns data cells under a caption row and
// beside a caption column (24 pixels, background kCaptionBackColor, numbered captions).
// Data cells keep the grid's defaults. False (the grid unchanged) when the size is refused.
bool ResetCaptionedGrid(GridModel& grid, int dataRows, int dataColumns);
// Numbers the caption cells 1..n in the fixed column and the fixed row, centred both ways.
void NumberCaptions(GridModel& grid);
// Gives a data cell the table's colours and format.
void SetTableCellLook(GridModel& grid, int row, int col);

} // namespace vx
