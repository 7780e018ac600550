// The table editor's commands on its grid, apart from the dialog: new tables sized to the
// area, rows and columns inserted and deleted with their captions renumbered, merging, the
// formatting of a selection, what the formatting controls show for a cell, the spreadsheet
// import and the Save As file name.
#pragma once

#include "platform/grid/GridModel.h"
#include "platform/sheet/XlsxReader.h"

#include <QString>

namespace vx {

// Screen pixels per inch, for font sizes in points.
inline constexpr int kScreenPixelsPerInch = 96;

// a * b / c rounded half away from zero; -1 for c = 0.
int MulDiv(int a, int b, int c);

// A new rows x columns table whose rows and columns share the area's height and width exactly.
bool BuildNewTable(GridModel& grid, int rows, int columns, int areaWidth, int areaHeight);

// Inserts a data row before `row` (a column before `col`) in the table look; captions are
// numbered again. False when the row or column is not a data row or column.
bool InsertTableRow(GridModel& grid, int row);
bool InsertTableColumn(GridModel& grid, int col);
// Deletes the rows (columns) of the range, from the last to the first; captions renumbered.
bool DeleteTableRows(GridModel& grid, const CellRange& range);
bool DeleteTableColumns(GridModel& grid, const CellRange& range);

// Splits the cells of the range, then merges it into one range.
bool MergeSelection(GridModel& grid, const CellRange& range);

// Formatting of every cell of a valid range; false for an invalid range.
enum class HorizontalAlign { Left = 0, Centre = 1, Right = 2 };
bool SetRangeFace(GridModel& grid, const CellRange& range, const QString& face);
bool SetRangePointSize(GridModel& grid, const CellRange& range, int points); // 0 counts as 9
bool SetRangeBold(GridModel& grid, const CellRange& range, bool bold);
bool SetRangeItalic(GridModel& grid, const CellRange& range, bool italic);
bool SetRangeUnderline(GridModel& grid, const CellRange& range, bool underline);
bool SetRangeTextColor(GridModel& grid, const CellRange& range, COLORREF color);
bool SetRangeBackColor(GridModel& grid, const CellRange& range, COLORREF color);
bool SetRangeHorizontalAlign(GridModel& grid, const CellRange& range, HorizontalAlign align);
bool SetRangeVerticalCentre(GridModel& grid, const CellRange& range, bool centre);
// Heights of the range's rows, widths of its columns (a negative value changes nothing).
bool SetRangeRowHeight(GridModel& grid, const CellRange& range, int height);
bool SetRangeColumnWidth(GridModel& grid, const CellRange& range, int width);

// What the formatting controls show for a cell.
struct CellFormatView {
    QString face;
    int points = 0;
    bool bold = false, italic = false, underline = false;
    HorizontalAlign align = HorizontalAlign::Left;
    bool verticalCentre = false;
    COLORREF textColor = 0, backColor = 0;
    int rowHeight = 0, columnWidth = 0;
};
CellFormatView DescribeCell(const GridModel& grid, int row, int col);

// Imports the first worksheet of a workbook (numbers shown with their decimals); the grid is
// unchanged unless the result is Ok.
SheetReadResult ImportWorkbook(GridModel& grid, const QString& path);

// The file Save As writes for the name the user chose: the name as typed with ".qng" appended,
// or with its extension in lower case when it already ends in ".qng" in any case.
QString TableSaveAsPath(const QString& chosen);

// True for a path whose last three characters, in lower case, are "qng".
bool IsTableFilePath(const QString& path);

} // namespace vx
