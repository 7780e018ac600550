/*
 * Carries out the table editor's commands on a GridModel: structural changes (new table, insert,
 * delete, merge) and per-cell formatting over a CellRange. The structural commands wrap their work
 * in BeginUpdate and EndUpdate, and they renumber the captions after rows or columns change. The
 * formatting commands walk the range through ForRange, which clips it to the grid. Point sizes and
 * pixel font heights convert through MulDiv at 96 pixels per inch. DescribeCell reads back what
 * the setters wrote, including the alignment bits of the format.
 */
#include "program/TableEditing.h"

#include "platform/grid/GridCaptions.h"
#include "platform/sheet/SheetToGrid.h"
#include "platform/sheet/WorkbookReader.h"
#include "program/TableFile.h"

#include <cmath>
#include <cstdlib>

namespace vx {

namespace {

// Every data cell of the range, for a valid range inside the grid.
template <typename F>
bool ForRange(GridModel& grid, const CellRange& range, F&& f)
{
    // An invalid range does nothing and reports false, and every formatting command passes that
    // result on.
    if (!range.IsValid())
        return false;
    // Only the upper ends are clipped to the grid; the lower ends are taken as they are.
    const int lastRow = std::min(range.maxRow, grid.GetRowCount() - 1);
    const int lastCol = std::min(range.maxCol, grid.GetColumnCount() - 1);
    for (int r = range.minRow; r <= lastRow; ++r)
        for (int c = range.minCol; c <= lastCol; ++c)
            f(r, c);
    return true;
}

// Reads each cell's font, lets `change` edit the copy and stores it back, so fields the lambda
// leaves alone keep their values.
template <typename F>
bool ForRangeFonts(GridModel& grid, const CellRange& range, F&& change)
{
    return ForRange(grid, range, [&](int r, int c) {
        LogFont f = grid.GetItemFont(r, c);
        change(f);
        grid.SetItemFont(r, c, f);
    });
}

} // namespace

int MulDiv(int a, int b, int c)
{
    // Division by zero yields -1 instead of failing.
    if (c == 0)
        return -1;
    // The product is formed in 64 bits, so 1000000 * 1000 does not overflow before the division.
    const long long p = (long long)a * b;
    // Rounds the magnitude half up by adding |c|/2 before the truncating division: 7 * 1 / 2 gives
    // (7 + 1) / 2 = 4, and -7 * 1 / 2 gives -4 once the sign is restored.
    const long long q = (std::llabs(p) + std::llabs((long long)c) / 2) / std::llabs((long long)c);
    // The result is negative when exactly one of the product and c is negative.
    return int(((p < 0) != (c < 0)) ? -q : q);
}

bool BuildNewTable(GridModel& grid, int rows, int columns, int areaWidth, int areaHeight)
{
    // Sizes that are not positive are refused before the grid is touched.
    if (rows <= 0 || columns <= 0)
        return false;
    grid.BeginUpdate();
    // Row and column 0 are captions, so the data cells run from 1 to rows and from 1 to columns.
    const bool ok = ResetCaptionedGrid(grid, rows, columns);
    if (ok) {
        for (int r = 1; r <= rows; ++r)
            for (int c = 1; c <= columns; ++c)
                SetTableCellLook(grid, r, c);
        // The sizes sum exactly to the area: a height of 10 over 3 rows gives 3, 3, 4.
        const std::vector<int32_t> heights = EvenShares(areaHeight, rows), widths = EvenShares(areaWidth, columns);
        for (int i = 1; i <= rows; ++i)
            grid.SetRowHeight(i, heights[std::size_t(i - 1)]);
        for (int i = 1; i <= columns; ++i)
            grid.SetColumnWidth(i, widths[std::size_t(i - 1)]);
    }
    // EndUpdate runs even when the reset failed, so every BeginUpdate is matched by an EndUpdate.
    grid.EndUpdate();
    return ok;
}

bool InsertTableRow(GridModel& grid, int row)
{
    // Only a data row may be the insertion point; the caption rows and any index past the end are
    // refused.
    if (row < grid.GetFixedRowCount() || row >= grid.GetRowCount())
        return false;
    grid.BeginUpdate();
    // A negative index is taken as failure; the captions are renumbered and the update is ended in
    // either case.
    const int at = grid.InsertRow(QString(), row);
    if (at >= 0)
        for (int c = grid.GetFixedColumnCount(); c < grid.GetColumnCount(); ++c)
            SetTableCellLook(grid, at, c);
    NumberCaptions(grid);
    grid.EndUpdate();
    return at >= 0;
}

bool InsertTableColumn(GridModel& grid, int col)
{
    if (col < grid.GetFixedColumnCount() || col >= grid.GetColumnCount())
        return false;
    grid.BeginUpdate();
    // The new column is created with kTableCellFormat, then each of its data cells gets the table
    // look.
    const int at = grid.InsertColumn(QString(), kTableCellFormat, col);
    if (at >= 0)
        for (int r = grid.GetFixedRowCount(); r < grid.GetRowCount(); ++r)
            SetTableCellLook(grid, r, at);
    NumberCaptions(grid);
    grid.EndUpdate();
    return at >= 0;
}

bool DeleteTableRows(GridModel& grid, const CellRange& range)
{
    if (!range.IsValid())
        return false;
    grid.BeginUpdate();
    // Deletes from the highest index down, so removing a row does not shift the rows still to be
    // deleted; the top is clipped to the last row.
    for (int r = std::min(range.maxRow, grid.GetRowCount() - 1); r >= range.minRow; --r)
        grid.DeleteRow(r);
    NumberCaptions(grid);
    grid.EndUpdate();
    return true;
}

bool DeleteTableColumns(GridModel& grid, const CellRange& range)
{
    if (!range.IsValid())
        return false;
    grid.BeginUpdate();
    // Deletes from the right for the same reason as the rows.
    for (int c = std::min(range.maxCol, grid.GetColumnCount() - 1); c >= range.minCol; --c)
        grid.DeleteColumn(c);
    NumberCaptions(grid);
    grid.EndUpdate();
    return true;
}

bool MergeSelection(GridModel& grid, const CellRange& range)
{
    if (!range.IsValid())
        return false;
    // The range's cells are split first and then merged as one; the result is what MergeCells
    // reports.
    grid.SplitCells(range);
    return grid.MergeCells(range);
}

bool SetRangeFace(GridModel& grid, const CellRange& range, const QString& face)
{
    return ForRangeFonts(grid, range, [&](LogFont& f) { f.face = face; });
}

bool SetRangePointSize(GridModel& grid, const CellRange& range, int points)
{
    // The height is stored negative, which is what DescribeCell expects: 12 points gives
    // -MulDiv(12, 96, 72) = -16 pixels, and 0 counts as 9 points, giving -12.
    const int height = -MulDiv(points == 0 ? 9 : points, kScreenPixelsPerInch, 72);
    return ForRangeFonts(grid, range, [&](LogFont& f) { f.height = height; });
}

bool SetRangeBold(GridModel& grid, const CellRange& range, bool bold)
{
    // DescribeCell reads any weight above 400 as bold.
    return ForRangeFonts(grid, range, [&](LogFont& f) { f.weight = bold ? 700 : 400; });
}

bool SetRangeItalic(GridModel& grid, const CellRange& range, bool italic)
{
    return ForRangeFonts(grid, range, [&](LogFont& f) { f.italic = italic; });
}

bool SetRangeUnderline(GridModel& grid, const CellRange& range, bool underline)
{
    return ForRangeFonts(grid, range, [&](LogFont& f) { f.underline = underline; });
}

bool SetRangeTextColor(GridModel& grid, const CellRange& range, COLORREF color)
{
    return ForRange(grid, range, [&](int r, int c) { grid.SetItemFgColour(r, c, color); });
}

bool SetRangeBackColor(GridModel& grid, const CellRange& range, COLORREF color)
{
    return ForRange(grid, range, [&](int r, int c) { grid.SetItemBkColour(r, c, color); });
}

bool SetRangeHorizontalAlign(GridModel& grid, const CellRange& range, HorizontalAlign align)
{
    return ForRange(grid, range, [&](int r, int c) {
        // Bits 0 and 1 hold the horizontal alignment (1 centre, 2 right); they are cleared and the
        // enum value is put in, so the other format bits survive.
        grid.SetItemFormat(r, c, (grid.GetItemFormat(r, c) & ~3u) | unsigned(align));
    });
}

bool SetRangeVerticalCentre(GridModel& grid, const CellRange& range, bool centre)
{
    return ForRange(grid, range, [&](int r, int c) {
        // Bit 2 is the vertical-centre flag, and only that bit is set or cleared.
        grid.SetItemFormat(r, c, centre ? grid.GetItemFormat(r, c) | 4u : grid.GetItemFormat(r, c) & ~4u);
    });
}

bool SetRangeRowHeight(GridModel& grid, const CellRange& range, int height)
{
    if (!range.IsValid() || height < 0)
        return false;
    // A height of 0 is accepted; only negative values are refused.
    for (int r = range.minRow; r <= range.maxRow; ++r)
        grid.SetRowHeight(r, height);
    return true;
}

bool SetRangeColumnWidth(GridModel& grid, const CellRange& range, int width)
{
    if (!range.IsValid() || width < 0)
        return false;
    for (int c = range.minCol; c <= range.maxCol; ++c)
        grid.SetColumnWidth(c, width);
    return true;
}

CellFormatView DescribeCell(const GridModel& grid, int row, int col)
{
    const GridCell& cell = grid.Cell(row, col);
    CellFormatView v;
    v.face = cell.font.face;
    // The inverse of SetRangePointSize: -16 pixels gives -MulDiv(-16, 72, 96) = 12 points.
    v.points = -MulDiv(cell.font.height, 72, kScreenPixelsPerInch);
    v.bold = cell.font.weight > 400;
    v.italic = cell.font.italic;
    v.underline = cell.font.underline;
    // Centre is tested before right, so a format with both bits set reads as centre.
    v.align = (cell.format & 1) ? HorizontalAlign::Centre
        : (cell.format & 2)     ? HorizontalAlign::Right
                                : HorizontalAlign::Left;
    v.verticalCentre = cell.format & 4;
    v.textColor = cell.textColor;
    v.backColor = cell.backColor;
    v.rowHeight = grid.GetRowHeight(row);
    v.columnWidth = grid.GetColumnWidth(col);
    return v;
}

SheetReadResult ImportWorkbook(GridModel& grid, const QString& path)
{
    SheetData sheet;
    const SheetReadResult result = ReadWorkbookFirstSheet(path, sheet);
    if (result != SheetReadResult::Ok)
        return result;
    // The sheet was read, but FillGridFromSheet refused it, and this is reported as TooLarge.
    return FillGridFromSheet(grid, sheet, NumberText::Decimal) ? SheetReadResult::Ok : SheetReadResult::TooLarge;
}

QString TableSaveAsPath(const QString& chosen)
{
    // Keeps the typed name and replaces only its last four characters, so "Plan.QNG" becomes
    // "Plan.qng"; any other name gets the extension appended, so "Plan.txt" becomes
    // "Plan.txt.qng".
    if (chosen.endsWith(QLatin1String(".qng"), Qt::CaseInsensitive))
        return chosen.left(chosen.size() - 4) + QStringLiteral(".qng");
    return chosen + QStringLiteral(".qng");
}

bool IsTableFilePath(const QString& path)
{
    return path.right(3).toLower() == QLatin1String("qng");
}

} // namespace vx
