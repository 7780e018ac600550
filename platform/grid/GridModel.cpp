/*
 * Stores a grid as a row-major vector of GridCell, with one height per row and one width per
 * column, and presents it to Qt views as a flat table model. Every change of size, and every
 * insert or delete, goes through Restructure, which rebuilds the whole cell vector and marks the
 * surviving merged ranges again. Cell setters edit in place and emit dataChanged. BeginUpdate and
 * EndUpdate nest a counter, m_bulk, that silences those signals and wraps the work in one model
 * reset. A merged range is stored only on its top-left cell, so MergedRanges scans all cells.
 */
#include "platform/grid/GridModel.h"

#include <algorithm>

namespace vx {

namespace {

// r must lie inside the grid of the given column count. The loop also clears merge on the top-left
// cell, so the range is stored there only after the loop ends.
void MarkRange(std::vector<GridCell>& cells, int columns, const CellRange& r)
{
    for (int row = r.minRow; row <= r.maxRow; ++row)
        for (int col = r.minCol; col <= r.maxCol; ++col) {
            GridCell& c = cells[std::size_t(row) * std::size_t(columns) + std::size_t(col)];
            c.hidden = true;
            c.merge = CellRange();
            c.ownerRow = r.minRow;
            c.ownerCol = r.minCol;
        }
    cells[std::size_t(r.minRow) * std::size_t(columns) + std::size_t(r.minCol)].merge = r;
}

} // namespace

GridModel::GridModel(QObject* parent) : QAbstractTableModel(parent)
{
    m_defaultFixed.backColor = kGridDefaultFixedBackColor;
    m_defaultCell.format = m_defaultFixed.format = 0x4; // left, centred vertically
}

// Negative indices are clamped to 0 before IsFixed picks which default cell to return.
const GridCell& GridModel::Cell(int row, int col) const
{
    if (!IsValid(row, col))
        return DefaultCell(IsFixed(std::max(row, 0), std::max(col, 0)));
    // The column count is taken from m_colWidths.size().
    return m_cells[std::size_t(row) * m_colWidths.size() + std::size_t(col)];
}

// Builds a grid of rows x cols. It applies at most one row insertion or deletion of rowDelta lines
// at rowAt, and one column change of colDelta lines at colAt; a delta of 0 only resizes.
void GridModel::Restructure(int rows, int cols, int rowAt, int rowDelta, int colAt, int colDelta)
{
    const int oldRows = GetRowCount(), oldCols = GetColumnCount();
    // Ranges that the change cuts through or removes are split; the others move along.
    std::vector<CellRange> keep;
    for (CellRange r : MergedRanges()) {
        // A range is cut if it reaches past the new size, if lines are inserted after its first
        // line and up to its last, or if a deleted line falls within it. For example, with rows
        // 2..4, an insertion at 2 shifts the range while an insertion at 3 cuts it.
        bool cut = r.maxRow >= rows || r.maxCol >= cols;
        if (rowDelta > 0)
            cut |= r.minRow < rowAt && rowAt <= r.maxRow;
        if (rowDelta < 0)
            cut |= r.minRow <= rowAt && rowAt <= r.maxRow;
        if (colDelta > 0)
            cut |= r.minCol < colAt && colAt <= r.maxCol;
        if (colDelta < 0)
            cut |= r.minCol <= colAt && colAt <= r.maxCol;
        if (cut)
            continue;
        // A range below the change moves by the delta: with 10 rows, deleting row 3 turns rows
        // 5..6 into 4..5.
        if (rowDelta && r.minRow >= rowAt) {
            r.minRow += rowDelta;
            r.maxRow += rowDelta;
        }
        if (colDelta && r.minCol >= colAt) {
            r.minCol += colDelta;
            r.maxCol += colDelta;
        }
        keep.push_back(r);
    }
    // With at = 2 and delta = 1, n = 2 gives -1 and n = 3 gives 2. With delta = -1, n = 2 gives 3,
    // which skips the deleted row.
    auto oldIndex = [](int n, int at, int delta) {
        // Old index of new index n, or -1 for an inserted line.
        if (delta == 0 || n < at)
            return n;
        if (delta > 0)
            return n < at + delta ? -1 : n - delta;
        return n - delta;
    };
    std::vector<GridCell> cells;
    cells.reserve(std::size_t(rows) * std::size_t(cols));
    std::vector<int> heights(static_cast<std::size_t>(rows)), widths(static_cast<std::size_t>(cols));
    // Fixed counts are clamped to the new size, and new cells inside the fixed area get the fixed
    // defaults.
    const int newFixedRows = std::min(m_fixedRows, rows), newFixedCols = std::min(m_fixedCols, cols);
    for (int r = 0; r < rows; ++r) {
        const int orow = oldIndex(r, rowAt, rowDelta);
        heights[std::size_t(r)] = orow >= 0 && orow < oldRows ? m_rowHeights[std::size_t(orow)] : kGridDefaultRowHeight;
        for (int c = 0; c < cols; ++c) {
            const int ocol = oldIndex(c, colAt, colDelta);
            if (orow >= 0 && orow < oldRows && ocol >= 0 && ocol < oldCols) {
                GridCell cell = m_cells[std::size_t(orow) * std::size_t(oldCols) + std::size_t(ocol)];
                // Every copied cell loses its merge marks; the ranges kept are marked again below,
                // and cut ones end as plain cells.
                cell.hidden = false;
                cell.merge = CellRange();
                cell.ownerRow = cell.ownerCol = -1;
                cells.push_back(std::move(cell));
            } else {
                cells.push_back(DefaultCell(r < newFixedRows || c < newFixedCols));
            }
        }
    }
    for (int c = 0; c < cols; ++c) {
        const int ocol = oldIndex(c, colAt, colDelta);
        widths[std::size_t(c)] = ocol >= 0 && ocol < oldCols ? m_colWidths[std::size_t(ocol)] : kGridDefaultColumnWidth;
    }
    for (const CellRange& r : keep)
        MarkRange(cells, cols, r);
    // Views see the swap as a single reset.
    BeginReset();
    m_cells = std::move(cells);
    m_rowHeights = std::move(heights);
    m_colWidths = std::move(widths);
    m_fixedRows = newFixedRows;
    m_fixedCols = newFixedCols;
    EndReset();
    Changed(true);
}

bool GridModel::SetRowCount(int rows)
{
    // A grid with no columns still limits rows through max(..., 1). The product is computed in
    // long long.
    if (rows < 0 || (long long)rows * std::max(GetColumnCount(), 1) > kGridMaxCells)
        return false;
    // Passing the old row count with delta 0 keeps rows by index, dropping or default-filling
    // lines at the end.
    if (rows != GetRowCount())
        Restructure(rows, GetColumnCount(), GetRowCount(), 0, GetColumnCount(), 0);
    return true;
}

bool GridModel::SetColumnCount(int columns)
{
    if (columns < 0 || (long long)columns * std::max(GetRowCount(), 1) > kGridMaxCells)
        return false;
    if (columns != GetColumnCount())
        Restructure(GetRowCount(), columns, GetRowCount(), 0, GetColumnCount(), 0);
    return true;
}

bool GridModel::SetFixedRowCount(int rows)
{
    if (rows < 0)
        return false;
    const int before = m_fixedRows;
    // The count is set before growing because Restructure clamps to it, which lets the added rows
    // be built as fixed cells. The old count comes back on failure.
    m_fixedRows = rows;
    if (rows > GetRowCount() && !SetRowCount(rows)) {
        m_fixedRows = before;
        return false;
    }
    Changed(true);
    return true;
}

bool GridModel::SetFixedColumnCount(int columns)
{
    if (columns < 0)
        return false;
    const int before = m_fixedCols;
    // The count is set before growing because Restructure clamps to it, which lets the added
    // columns be built as fixed cells. The old count comes back on failure.
    m_fixedCols = columns;
    if (columns > GetColumnCount() && !SetColumnCount(columns)) {
        m_fixedCols = before;
        return false;
    }
    Changed(true);
    return true;
}

int GridModel::GetRowHeight(int row) const
{
    return row >= 0 && row < GetRowCount() ? m_rowHeights[std::size_t(row)] : 0;
}

int GridModel::GetColumnWidth(int col) const
{
    return col >= 0 && col < GetColumnCount() ? m_colWidths[std::size_t(col)] : 0;
}

bool GridModel::SetRowHeight(int row, int height)
{
    if (row < 0 || row >= GetRowCount() || height < 0)
        return false;
    m_rowHeights[std::size_t(row)] = height;
    Changed(true);
    return true;
}

bool GridModel::SetColumnWidth(int col, int width)
{
    if (col < 0 || col >= GetColumnCount() || width < 0)
        return false;
    m_colWidths[std::size_t(col)] = width;
    Changed(true);
    return true;
}

void GridModel::DeleteAllItems()
{
    BeginReset();
    m_cells.clear();
    m_rowHeights.clear();
    m_colWidths.clear();
    m_fixedRows = m_fixedCols = 0;
    EndReset();
    Changed(true);
}

int GridModel::InsertRow(const QString& caption, int before)
{
    const int rows = GetRowCount();
    // An out-of-range position appends the row. The caption goes into column 0 of the new row.
    if (before < 0 || before > rows)
        before = rows;
    if ((long long)(rows + 1) * std::max(GetColumnCount(), 1) > kGridMaxCells)
        return -1;
    Restructure(rows + 1, GetColumnCount(), before, 1, GetColumnCount(), 0);
    if (GetColumnCount() > 0)
        SetItemText(before, 0, caption);
    return before;
}

int GridModel::InsertColumn(const QString& caption, unsigned format, int before)
{
    const int cols = GetColumnCount();
    if (before < 0 || before > cols)
        before = cols;
    if ((long long)(cols + 1) * std::max(GetRowCount(), 1) > kGridMaxCells)
        return -1;
    Restructure(GetRowCount(), cols + 1, GetRowCount(), 0, before, 1);
    // The format is applied to every row of the new column, the fixed ones included.
    for (int r = 0; r < GetRowCount(); ++r)
        SetItemFormat(r, before, format);
    if (GetRowCount() > 0)
        SetItemText(0, before, caption);
    return before;
}

bool GridModel::DeleteRow(int row)
{
    if (row < 0 || row >= GetRowCount())
        return false;
    // This is read before Restructure, which keeps min(fixed, rows). With 2 fixed rows out of 5,
    // deleting row 0 keeps 2 and then drops to 1. With 1 row that is fixed, the clamp already
    // gives 0.
    const bool fixed = row < m_fixedRows;
    Restructure(GetRowCount() - 1, GetColumnCount(), row, -1, GetColumnCount(), 0);
    if (fixed && m_fixedRows > 0)
        --m_fixedRows;
    return true;
}

bool GridModel::DeleteColumn(int col)
{
    if (col < 0 || col >= GetColumnCount())
        return false;
    const bool fixed = col < m_fixedCols;
    Restructure(GetRowCount(), GetColumnCount() - 1, GetRowCount(), 0, col, -1);
    if (fixed && m_fixedCols > 0)
        --m_fixedCols;
    return true;
}

void GridModel::CellChanged(int row, int col)
{
    // In bulk mode the reset closed by the outermost EndUpdate covers the change.
    if (m_bulk)
        return;
    const QModelIndex i = index(row, col);
    emit dataChanged(i, i);
    emit modified();
}

void GridModel::Changed(bool layout)
{
    if (m_bulk)
        return;
    if (layout)
        emit layoutSettingsChanged();
    emit modified();
}

void GridModel::BeginReset()
{
    // In bulk mode the outer reset is already open.
    if (!m_bulk)
        beginResetModel();
}

void GridModel::EndReset()
{
    if (!m_bulk)
        endResetModel();
}

void GridModel::BeginUpdate()
{
    // Only the outermost call opens the reset.
    if (m_bulk++ == 0)
        beginResetModel();
}

void GridModel::EndUpdate()
{
    // An unmatched call is ignored. Only the outermost call closes the reset and sends
    // Changed(true), which now passes because m_bulk is 0.
    if (m_bulk == 0 || --m_bulk > 0)
        return;
    endResetModel();
    Changed(true);
}

bool GridModel::SetItemText(int row, int col, const QString& text)
{
    if (!IsValid(row, col))
        return false;
    At(row, col).text = text;
    CellChanged(row, col);
    return true;
}

bool GridModel::SetItemFormat(int row, int col, unsigned format)
{
    if (!IsValid(row, col))
        return false;
    At(row, col).format = format;
    CellChanged(row, col);
    return true;
}

bool GridModel::SetItemFgColour(int row, int col, COLORREF color)
{
    if (!IsValid(row, col))
        return false;
    At(row, col).textColor = color;
    CellChanged(row, col);
    return true;
}

bool GridModel::SetItemBkColour(int row, int col, COLORREF color)
{
    if (!IsValid(row, col))
        return false;
    At(row, col).backColor = color;
    CellChanged(row, col);
    return true;
}

bool GridModel::SetItemFont(int row, int col, const LogFont& font)
{
    if (!IsValid(row, col))
        return false;
    At(row, col).font = font;
    CellChanged(row, col);
    return true;
}

void GridModel::SetFixedBkColor(COLORREF color)
{
    // Sets the default for fixed cells built later and repaints the existing fixed cells.
    // Changed(false) is used because sizes are not affected.
    m_defaultFixed.backColor = color;
    for (int r = 0; r < GetRowCount(); ++r)
        for (int c = 0; c < GetColumnCount(); ++c)
            if (IsFixed(r, c))
                At(r, c).backColor = color;
    if (!m_bulk && GetRowCount() > 0 && GetColumnCount() > 0)
        emit dataChanged(index(0, 0), index(GetRowCount() - 1, GetColumnCount() - 1));
    Changed(false);
}

void GridModel::SetGridLineColor(COLORREF color)
{
    m_lineColor = color;
    if (!m_bulk)
        emit layoutSettingsChanged();
}

void GridModel::SplitRangeAt(int row, int col)
{
    // The range is copied before the loop clears the field it came from. Only a top-left cell
    // holds a valid range; any other cell returns here.
    const CellRange r = At(row, col).merge;
    if (!r.IsValid())
        return;
    for (int rr = r.minRow; rr <= r.maxRow; ++rr)
        for (int cc = r.minCol; cc <= r.maxCol; ++cc) {
            GridCell& c = At(rr, cc);
            c.hidden = false;
            c.merge = CellRange();
            c.ownerRow = c.ownerCol = -1;
        }
}

bool GridModel::MergeCells(const CellRange& range)
{
    // A single cell is refused.
    if (!range.IsValid() || range.Count() < 2 || range.maxRow >= GetRowCount() || range.maxCol >= GetColumnCount())
        return false;
    // Ranges that overlap are split first, so a cell lies in at most one range. MergedRanges
    // returns a copy, so splitting while iterating is allowed.
    for (const CellRange& r : MergedRanges())
        if (r.Intersects(range))
            SplitRangeAt(r.minRow, r.minCol);
    MarkRange(m_cells, GetColumnCount(), range);
    for (int r = range.minRow; r <= range.maxRow; ++r)
        for (int c = range.minCol; c <= range.maxCol; ++c)
            if (r != range.minRow || c != range.minCol)
                At(r, c).text.clear();
    if (!m_bulk)
        emit dataChanged(index(range.minRow, range.minCol), index(range.maxRow, range.maxCol));
    Changed(true);
    return true;
}

void GridModel::SplitCells(const CellRange& range)
{
    if (!range.IsValid())
        return;
    bool any = false;
    // Only ranges whose top-left cell lies inside range are split; a range overlapping it from
    // outside stays merged.
    for (const CellRange& r : MergedRanges())
        if (range.Contains(r.minRow, r.minCol)) {
            SplitRangeAt(r.minRow, r.minCol);
            any = true;
        }
    if (any) {
        Changed(true);
    }
}

CellRange GridModel::GetMergedRange(int row, int col) const
{
    if (!IsValid(row, col))
        return CellRange();
    const GridCell& c = Cell(row, col);
    // A top-left cell holds its range directly, and a covered cell follows its owner.
    if (c.merge.IsValid())
        return c.merge;
    if (c.hidden && IsValid(c.ownerRow, c.ownerCol))
        return Cell(c.ownerRow, c.ownerCol).merge;
    return CellRange();
}

std::vector<CellRange> GridModel::MergedRanges() const
{
    std::vector<CellRange> out;
    // Only top-left cells count, because covered cells hold the unset range, whose Count is 1.
    for (const GridCell& c : m_cells)
        if (c.merge.Count() >= 2)
            out.push_back(c.merge);
    return out;
}

int GridModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : GetRowCount();
}

int GridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : GetColumnCount();
}

QVariant GridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || !IsValid(index.row(), index.column()))
        return {};
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return Cell(index.row(), index.column()).text;
    return {};
}

bool GridModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !index.isValid())
        return false;
    return SetItemText(index.row(), index.column(), value.toString());
}

QVariant GridModel::headerData(int, Qt::Orientation, int) const
{
    // No header is given; the captions are kept in the fixed cells themselves.
    return {};
}

Qt::ItemFlags GridModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Fixed cells can be neither selected nor edited.
    if (IsFixed(index.row(), index.column()))
        return Qt::ItemIsEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}

} // namespace vx
