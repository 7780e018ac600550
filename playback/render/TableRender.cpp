/*
 * Draws a table file into the pages of a page cache. RenderTableFileToPak picks, once, the leading
 * columns that fit the page width and groups the rows into pages by height. It has DrawTablePage
 * draw each page into one reused Surface, which CPakWriter then writes. DrawTablePage clears the
 * page, draws the border and grid lines with one pen, then fills each shown cell over its spans
 * and lays out its text. Sums of sizes are kept in 64 bits and clamped before they reach the
 * drawing calls.
 */
#include "playback/render/TableRender.h"

#include "platform/gdi/Draw.h"
#include "playback/render/PakWriter.h"

#include <QPainter>

#include <algorithm>

namespace vx {

namespace {

// Sizes from the file, where a negative one counts as 0.
int64_t RowHeight(const TableFile& t, int r)
{
    return std::max(t.RowHeights[std::size_t(r)], 0);
}
int64_t ColumnWidth(const TableFile& t, int c)
{
    return std::max(t.ColumnWidths[std::size_t(c)], 0);
}

int Clamp(int64_t v)
{
    // Keeps a 64-bit sum within ±2^30, so the int conversion, and the few pixels added to it
    // later, cannot overflow.
    return int(std::clamp<int64_t>(v, -(int64_t(1) << 30), int64_t(1) << 30));
}

} // namespace

void DrawTablePage(Surface& page, const TableFile& t, const GridItem& item, int first, int count, bool single,
                   int columns, int tableWidth)
{
    page.Fill(0);
    int64_t s = 0;
    for (int g = 0; g < count; ++g)
        s += RowHeight(t, first + g);
    const int width = page.Width();
    // Centred: a page 800 wide and a table 600 wide give left 100 and right 700.
    const int left = (width - tableWidth) / 2;
    const int right = Clamp((int64_t(width) + tableWidth) / 2);
    const int bottom = Clamp(s);
    const Pen pen{PenStyle::Solid, std::max(item.LineWidth, 1), item.LineColor};
    DrawRectangle(page, Rect{left, 0, right, bottom}, pen, Brush::Hollow());
    int64_t x = left;
    // One vertical line between each pair of drawn columns, columns - 1 lines in all.
    for (int j = 0; j + 1 < columns; ++j) {
        x += ColumnWidth(t, j);
        DrawLine(page, Clamp(x), 0, Clamp(x), bottom, pen);
    }
    int64_t y = 0;
    for (int g = 0; g + 1 < count; ++g) {
        y += RowHeight(t, first + g);
        DrawLine(page, left, Clamp(y), right, Clamp(y), pen);
    }

    y = 0;
    for (int g = 0; g < count; ++g) {
        const int row = first + g;
        x = left;
        for (int j = 0; j < columns; ++j) {
            const TableFileCell& cell = t.CellAt(row, j);
            // x advances past hidden cells too, so the later columns keep their place.
            const int64_t cellX = x;
            x += ColumnWidth(t, j);
            if (cell.IsShown == 0)
                continue;
            // A range never reaches past the table's last row or column.
            const int lastCol = int(std::min<int64_t>(int64_t(j) + std::max(cell.ColSpan, 0), t.Columns - 1));
            const int lastRow = int(std::min<int64_t>(int64_t(row) + std::max(cell.RowSpan, 0), t.Rows - 1));
            // k and b end at the right and bottom of the spanned range, so a ColSpan of 1 at
            // column 2 adds the widths of columns 2 and 3.
            int64_t k = cellX, b = y;
            for (int c = j; c <= lastCol; ++c)
                k += ColumnWidth(t, c);
            for (int r = row; r <= lastRow; ++r)
                b += RowHeight(t, r);
            const int64_t fillRight = lastCol >= columns - 1 ? k - 1 : k;
            // A range ending at the last drawn column, or at the page's last row, stops one pixel
            // short. For a single over-tall row the bottom is always one pixel short.
            const int64_t fillBottom = single || lastRow - first >= count - 1 ? b - 1 : b;
            page.FillRect(Rect{Clamp(cellX + 1), Clamp(y + 1), Clamp(fillRight), Clamp(fillBottom)}, cell.BackColor);
            if (!cell.Text.empty()) {
                QPainter painter(&page.Image());
                DrawLayoutText(painter, QRectF(double(cellX), double(y + 2), double(k - cellX + 3), double(b - y - 1)),
                               QString::fromStdU16String(cell.Text), MakeFont(cell.Font), cell.TextColor, cell.Format);
            }
        }
        y += RowHeight(t, row);
    }
}

int RenderTableFileToPak(const TableFile& t, const GridItem& item, int width, int height, const QString& pakPath)
{
    CPakWriter writer;
    Surface page;
    if (!page.Create(width, height) || !writer.Open(pakPath, width, height, 0, 0))
        return 0;
    if (t.Rows <= 0 || t.Columns <= 0) {
        if (!writer.WritePage(page) || !writer.Commit(1))
            return 0;
        return 1;
    }
    // The columns that fit side by side; the first one always.
    int columns = 0;
    int64_t tableWidth = 0;
    // Widths 300, 300, 300 on a page 800 wide give 2 columns and a table 600 wide.
    while (columns < t.Columns && tableWidth + ColumnWidth(t, columns) <= width)
        tableWidth += ColumnWidth(t, columns++);
    if (columns == 0) {
        columns = 1;
        tableWidth = ColumnWidth(t, 0);
    }
    const int drawnWidth = Clamp(tableWidth);
    int pages = 0;
    bool ok = true;
    auto emitPage = [&](int first, int count, bool single) {
        DrawTablePage(page, t, item, first, count, single, columns, drawnWidth);
        ok = ok && writer.WritePage(page);
        ++pages;
    };
    if (!item.IsShowCaption && !item.IsFixedColumns) {
        int first = 0, count = 0;
        int64_t used = 0;
        // A row is added while it fits, and adding the last row emits the page. A row that does
        // not fit ends a non-empty page and is tried again on the next one, because i is not
        // advanced. If the page is empty, the row gets a page of its own with single set. Rows
        // 200, 200, 200 on a page 500 high give pages {0,1} and {2}.
        for (int i = 0; i < t.Rows && ok;) {
            if (used + RowHeight(t, i) <= height) {
                ++count;
                used += RowHeight(t, i);
                if (i == t.Rows - 1)
                    emitPage(first, count, false);
                ++i;
            } else if (count > 0) {
                emitPage(first, count, false);
                first = i;
                count = 0;
                used = 0;
            } else {
                emitPage(i, 1, true);
                first = ++i;
            }
        }
    }
    // For items with captions or fixed columns, pages is still 0 here.
    if (!ok || !writer.Commit(pages)) {
        writer.Cancel();
        return 0;
    }
    return pages;
}

int RenderTableToPages(const GridItem& item, int width, int height, const ProgramFolder& folder)
{
    const QString guid = item.Guid.q();
    if (!IsGuidText(guid.toStdU16String()))
        return 0;
    TableFile table;
    // An unreadable table is rendered as an empty one, which gives a single blank page.
    if (ReadTableFile(folder.ContentPath(guid, "qng"), table) != TableReadStatus::Ok)
        table = TableFile();
    return RenderTableFileToPak(table, item, width, height, folder.PakPath(guid));
}

} // namespace vx
