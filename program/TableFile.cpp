/*
 * Reads and writes the binary table file of a grid item and moves its contents between that file
 * and a GridModel. Saving copies the grid's data cells into a TableFile, turns merged ranges into
 * spans and hides the cells they cover, then serialises the file with TableFileBytes and writes it
 * atomically. Loading reads the file up to a size cap and checks the header against the length in
 * ParseTableFile before allocating anything. It then rebuilds the captioned grid, its sizes, the
 * cell formats and the merges. What LoadTableFile returns, and the grid it leaves behind, depend
 * on the read status.
 */
#include "program/TableFile.h"

#include "platform/grid/GridCaptions.h"
#include "platform/wire/ByteOrder.h"
#include "platform/sys/FileUtil.h"
#include "platform/sys/RegularFile.h"

#include <QFile>

#include <algorithm>
#include <cstring>

namespace vx {

namespace {

// Needs units of at least 1. It zero-fills the field, then stores at most units - 1 characters, so
// the text is always followed by a zero unit: 600 characters into 512 units keeps 511.
void StoreUtf16Field(uint8_t* out, std::size_t units, const std::u16string& text)
{
    std::memset(out, 0, units * 2);
    const std::size_t n = std::min(text.size(), units - 1);
    for (std::size_t i = 0; i < n; ++i)
        StoreU16(out + 2 * i, uint16_t(text[i]));
}

// Stops at the first zero unit or after `units` units, so a field with no terminator yields all of
// its characters.
std::u16string LoadUtf16Field(const uint8_t* in, std::size_t units)
{
    std::u16string text;
    for (std::size_t i = 0; i < units; ++i) {
        const char16_t c = char16_t(LoadU16(in + 2 * i));
        if (c == 0)
            break;
        text.push_back(c);
    }
    return text;
}

} // namespace

// Five 32-bit fields sit at bytes 0..19, eight single bytes at 20..27 and the 32-unit face name at
// 28, which ends at byte 92 (28 + 64).
void SerializeLogFont(const LogFont& f, uint8_t* out)
{
    StoreU32(out + 0, uint32_t(f.height));
    StoreU32(out + 4, uint32_t(f.width));
    StoreU32(out + 8, uint32_t(f.escapement));
    StoreU32(out + 12, uint32_t(f.orientation));
    StoreU32(out + 16, uint32_t(f.weight));
    out[20] = f.italic ? 1 : 0;
    out[21] = f.underline ? 1 : 0;
    out[22] = f.strikeOut ? 1 : 0;
    out[23] = f.charSet;
    out[24] = f.outPrecision;
    out[25] = f.clipPrecision;
    out[26] = f.quality;
    out[27] = f.pitchAndFamily;
    // A face name longer than 31 characters is cut to 31.
    StoreUtf16Field(out + 28, 32, f.face.toStdU16String());
}

// Reads the offsets that SerializeLogFont writes; any nonzero flag byte reads as true.
LogFont DeserializeLogFont(const uint8_t* in)
{
    LogFont f;
    f.height = int32_t(LoadU32(in + 0));
    f.width = int32_t(LoadU32(in + 4));
    f.escapement = int32_t(LoadU32(in + 8));
    f.orientation = int32_t(LoadU32(in + 12));
    f.weight = int32_t(LoadU32(in + 16));
    f.italic = in[20] != 0;
    f.underline = in[21] != 0;
    f.strikeOut = in[22] != 0;
    f.charSet = in[23];
    f.outPrecision = in[24];
    f.clipPrecision = in[25];
    f.quality = in[26];
    f.pitchAndFamily = in[27];
    f.face = QString::fromStdU16String(LoadUtf16Field(in + 28, 32));
    return f;
}

LogFont DefaultTableFont()
{
    return DefaultGuiLogFont(-12);
}

// Text occupies bytes 0..1023 (512 UTF-16 units), the font 1024..1115, then six 32-bit fields
// 1116..1139, giving 1140 bytes in all.
void TableFileCell::Serialize(uint8_t* out) const
{
    StoreUtf16Field(out, kTableCellTextUnits, Text);
    SerializeLogFont(Font, out + 1024);
    StoreU32(out + 1116, Format);
    StoreU32(out + 1120, TextColor);
    StoreU32(out + 1124, BackColor);
    StoreU32(out + 1128, uint32_t(RowSpan));
    StoreU32(out + 1132, uint32_t(ColSpan));
    StoreU32(out + 1136, IsShown);
}

TableFileCell TableFileCell::Deserialize(const uint8_t* in)
{
    TableFileCell c;
    c.Text = LoadUtf16Field(in, kTableCellTextUnits);
    c.Font = DeserializeLogFont(in + 1024);
    c.Format = LoadU32(in + 1116);
    c.TextColor = LoadU32(in + 1120);
    c.BackColor = LoadU32(in + 1124);
    c.RowSpan = int32_t(LoadU32(in + 1128));
    c.ColSpan = int32_t(LoadU32(in + 1132));
    c.IsShown = LoadU32(in + 1136);
    return c;
}

// Pins the size of a 4 x 4 file: 12 + 16 + 16 + 16 * 1140 = 18284 bytes.
static_assert(kTableHeaderSize + 4 * 4 + 4 * 4 + 16 * kTableCellSize == 18284);

// Each share is the difference of two rounded-down running totals, computed in 64 bits so total *
// i cannot overflow: 100 over 3 parts gives 33, 33, 34. A parts value of 0 or less gives an empty
// vector.
std::vector<int32_t> EvenShares(int total, int parts)
{
    std::vector<int32_t> shares;
    for (int i = 1; i <= parts; ++i)
        shares.push_back(int32_t(int64_t(total) * i / parts - int64_t(total) * (i - 1) / parts));
    return shares;
}

QByteArray DefaultTableFileBytes(int width, int height)
{
    TableFile t;
    t.Rows = t.Columns = 4;
    t.RowHeights = EvenShares(height, 4);
    t.ColumnWidths = EvenShares(width, 4);
    t.Cells.assign(16, TableFileCell());
    return TableFileBytes(t);
}

bool WriteDefaultTableFile(const QString& path, int width, int height)
{
    return WriteFileAtomic(path, DefaultTableFileBytes(width, height));
}

TableReadStatus ParseTableFile(const QByteArray& bytes, TableFile& out)
{
    const auto* p = reinterpret_cast<const uint8_t*>(bytes.constData());
    const int64_t size = bytes.size();
    // A file too short for a header, or with a wrong magic, is Foreign rather than Malformed, so
    // LoadTableFile can tell another kind of file from a damaged table.
    if (size < int64_t(kTableHeaderSize) || LoadU32(p) != kTableFileMagic)
        return TableReadStatus::Foreign;
    const int32_t rows = int32_t(LoadU32(p + 4));
    const int32_t cols = int32_t(LoadU32(p + 8));
    // The counts are read as signed, so a value with the top bit set is a negative count.
    if (rows < 0 || cols < 0)
        return TableReadStatus::Malformed;
    // Checked step by step against the length, so a huge header never allocates anything.
    int64_t need = int64_t(kTableHeaderSize) + 4 * int64_t(rows) + 4 * int64_t(cols);
    if (need > size)
        return TableReadStatus::Malformed;
    const int64_t cellCount = int64_t(rows) * int64_t(cols);
    // Dividing the remaining bytes, instead of multiplying cellCount by 1140, keeps this check
    // free of overflow. A 2 x 2 table needs 12 + 8 + 8 = 28 bytes and four records, 4588 bytes in
    // all.
    if (cellCount > (size - need) / int64_t(kTableCellSize))
        return TableReadStatus::Malformed;
    TableFile t;
    t.Rows = rows;
    t.Columns = cols;
    p += kTableHeaderSize;
    t.RowHeights.resize(std::size_t(rows));
    for (auto& h : t.RowHeights) {
        h = int32_t(LoadU32(p));
        p += 4;
    }
    t.ColumnWidths.resize(std::size_t(cols));
    for (auto& w : t.ColumnWidths) {
        w = int32_t(LoadU32(p));
        p += 4;
    }
    t.Cells.reserve(std::size_t(cellCount));
    // The records follow the widths directly, one per cell, row by row, matching the index that
    // CellAt uses.
    for (int64_t i = 0; i < cellCount; ++i, p += kTableCellSize)
        t.Cells.push_back(TableFileCell::Deserialize(p));
    out = std::move(t);
    return TableReadStatus::Ok;
}

TableReadStatus ReadTableFile(const QString& path, TableFile& out)
{
    QFile f;
    // A path that cannot be opened as a regular file counts as Missing.
    if (!OpenRegularFile(path, f))
        return TableReadStatus::Missing;
    if (f.size() > kMaxTableFileBytes) {
        // Too large to be one of ours; only its magic decides which failure it is.
        const QByteArray head = f.read(4);
        return head.size() == 4 && LoadU32(reinterpret_cast<const uint8_t*>(head.constData())) == kTableFileMagic
            ? TableReadStatus::Malformed
            : TableReadStatus::Foreign;
    }
    QByteArray bytes;
    // The same cap bounds the read, and a failed read is also reported as Missing.
    if (!ReadRegularDescriptor(f.handle(), bytes, kMaxTableFileBytes))
        return TableReadStatus::Missing;
    return ParseTableFile(bytes, out);
}

QByteArray TableFileBytes(const TableFile& t)
{
    // Negative counts are written as 0, so the header always matches the bytes allocated.
    const std::size_t rows = std::size_t(std::max(t.Rows, 0)), cols = std::size_t(std::max(t.Columns, 0));
    // The buffer is zero-filled to its full size, so every offset written below lies inside it.
    QByteArray bytes(qsizetype(kTableHeaderSize + 4 * rows + 4 * cols + kTableCellSize * rows * cols), '\0');
    auto* p = reinterpret_cast<uint8_t*>(bytes.data());
    StoreU32(p, kTableFileMagic);
    StoreU32(p + 4, uint32_t(rows));
    StoreU32(p + 8, uint32_t(cols));
    p += kTableHeaderSize;
    // Short RowHeights or ColumnWidths are padded with 0, and short Cells with a default cell, so
    // the file always holds exactly rows x cols records.
    for (std::size_t i = 0; i < rows; ++i, p += 4)
        StoreU32(p, uint32_t(i < t.RowHeights.size() ? t.RowHeights[i] : 0));
    for (std::size_t i = 0; i < cols; ++i, p += 4)
        StoreU32(p, uint32_t(i < t.ColumnWidths.size() ? t.ColumnWidths[i] : 0));
    const TableFileCell blank;
    for (std::size_t i = 0; i < rows * cols; ++i, p += kTableCellSize)
        (i < t.Cells.size() ? t.Cells[i] : blank).Serialize(p);
    return bytes;
}

int SaveTableFile(const GridModel& grid, const QString& path)
{
    TableFile t;
    // Row and column 0 are captions and are not stored; an empty grid gives a 0 x 0 table.
    t.Rows = std::max(grid.GetRowCount() - 1, 0);
    t.Columns = std::max(grid.GetColumnCount() - 1, 0);
    for (int r = 1; r <= t.Rows; ++r)
        t.RowHeights.push_back(grid.GetRowHeight(r));
    for (int c = 1; c <= t.Columns; ++c)
        t.ColumnWidths.push_back(grid.GetColumnWidth(c));
    t.Cells.resize(std::size_t(t.Rows) * std::size_t(t.Columns));
    for (int r = 0; r < t.Rows; ++r)
        for (int c = 0; c < t.Columns; ++c) {
            const GridCell& g = grid.Cell(r + 1, c + 1);
            TableFileCell& cell = t.Cells[std::size_t(r) * std::size_t(t.Columns) + std::size_t(c)];
            // Cut to 511 characters, so the text fits the field with its terminator.
            cell.Text = g.text.left(int(kTableCellTextUnits) - 1).toStdU16String();
            cell.Font = g.font;
            cell.Format = g.format;
            cell.TextColor = g.textColor;
            cell.BackColor = g.backColor;
            // A merge of at least two cells is stored as spans, clipped to the last data row and
            // column: a merge over rows 1..2 and columns 1..3 gives RowSpan 1 and ColSpan 2.
            if (g.merge.Count() >= 2) {
                cell.RowSpan = std::min(g.merge.maxRow, t.Rows) - g.merge.minRow;
                cell.ColSpan = std::min(g.merge.maxCol, t.Columns) - g.merge.minCol;
            }
        }
    // Cells covered by a range are hidden, whatever order the ranges come in.
    for (int r = 0; r < t.Rows; ++r)
        for (int c = 0; c < t.Columns; ++c) {
            const TableFileCell& top = t.CellAt(r, c);
            // The span's own cell (i = j = 0) keeps its flag, and covered cells beyond the table's
            // edge are skipped.
            for (int i = 0; i <= top.RowSpan && r + i < t.Rows; ++i)
                for (int j = 0; j <= top.ColSpan && c + j < t.Columns; ++j)
                    if (i || j)
                        t.Cells[std::size_t(r + i) * std::size_t(t.Columns) + std::size_t(c + j)].IsShown = 0;
        }
    return WriteFileAtomic(path, TableFileBytes(t)) ? 1 : 0;
}

void BuildDefaultTableGrid(GridModel& grid)
{
    // Data cells 1..4 in both directions get the table look; row and column 0 stay captions.
    ResetCaptionedGrid(grid, 4, 4);
    for (int r = 1; r <= 4; ++r)
        for (int c = 1; c <= 4; ++c)
            SetTableCellLook(grid, r, c);
}

namespace {

// Returns 0 without touching sizes or cells when the grid cannot be reset. It indexes RowHeights,
// ColumnWidths and Cells directly, so they must hold Rows, Columns and Rows x Columns entries, as
// ParseTableFile provides.
int FillGridFromTable(GridModel& grid, const TableFile& t)
{
    if (!ResetCaptionedGrid(grid, t.Rows, t.Columns))
        return 0;
    for (int r = 0; r < t.Rows; ++r)
        if (t.RowHeights[std::size_t(r)] >= 0)
            grid.SetRowHeight(r + 1, t.RowHeights[std::size_t(r)]);
    for (int c = 0; c < t.Columns; ++c)
        if (t.ColumnWidths[std::size_t(c)] >= 0)
            grid.SetColumnWidth(c + 1, t.ColumnWidths[std::size_t(c)]);
    for (int r = 0; r < t.Rows; ++r)
        for (int c = 0; c < t.Columns; ++c) {
            const TableFileCell& cell = t.CellAt(r, c);
            grid.SetItemText(r + 1, c + 1, QString::fromStdU16String(cell.Text));
            grid.SetItemFont(r + 1, c + 1, cell.Font);
            grid.SetItemFormat(r + 1, c + 1, cell.Format);
            grid.SetItemBkColour(r + 1, c + 1, cell.BackColor);
            grid.SetItemFgColour(r + 1, c + 1, cell.TextColor);
        }
    // Spans are kept inside the table; a negative one merges nothing.
    for (int r = 0; r < t.Rows; ++r)
        for (int c = 0; c < t.Columns; ++c) {
            const TableFileCell& cell = t.CellAt(r, c);
            if (cell.RowSpan < 0 || cell.ColSpan < 0 || (cell.RowSpan == 0 && cell.ColSpan == 0))
                continue;
            // Computed in 64 bits, so a huge span cannot overflow before it is clipped to the last
            // row or column.
            const int lastRow = int(std::min<int64_t>(int64_t(r) + cell.RowSpan, t.Rows - 1));
            const int lastCol = int(std::min<int64_t>(int64_t(c) + cell.ColSpan, t.Columns - 1));
            // Grid indices are one more than file indices because of the caption row and column.
            grid.MergeCells(CellRange{r + 1, c + 1, lastRow + 1, lastCol + 1});
        }
    return 1;
}

} // namespace

int LoadTableFile(GridModel& grid, const QString& path)
{
    TableFile t;
    switch (ReadTableFile(path, t)) {
    case TableReadStatus::Missing:
        BuildDefaultTableGrid(grid);
        // Missing also covers a file that exists but cannot be opened or read; checking existence
        // tells these apart, so only an absent file reports 1.
        return QFile::exists(path) ? 0 : 1;
    case TableReadStatus::Foreign:
        BuildDefaultTableGrid(grid);
        return 0;
    case TableReadStatus::Malformed:
        // A damaged table leaves the grid exactly as it was.
        return 0;
    case TableReadStatus::Ok:
        break;
    }
    // An empty 0 x 0 table counts as loaded and does not change the grid.
    if (t.Rows == 0 && t.Columns == 0)
        return 1;
    grid.BeginUpdate();
    const int result = FillGridFromTable(grid, t);
    grid.EndUpdate();
    return result;
}

} // namespace vx
