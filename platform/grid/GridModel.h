// The grid's data: a rectangle of cells, its fixed (caption) rows and columns, the height of each
// row and the width of each column, and the merged ranges. Row and column 0.. count from the
// top-left corner, fixed ones included. It is the item model behind the grid view
// (ui/CGridCtrl) and is used on its own where no window is needed (table files, imports).
#pragma once

#include "platform/grid/GridCell.h"

#include <QAbstractTableModel>

#include <vector>

namespace vx {

inline constexpr int kGridDefaultRowHeight = 20;
inline constexpr int kGridDefaultColumnWidth = 64;
inline constexpr COLORREF kGridDefaultFixedBackColor = 0xF0F0F0;
// The most cells a grid holds; larger sizes are refused.
inline constexpr long long kGridMaxCells = 4'000'000;

class GridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit GridModel(QObject* parent = nullptr);

    // Sizes. New rows and columns get the default cell of their kind and the default size;
    // fixed counts never exceed the counts.
    int GetRowCount() const { return int(m_rowHeights.size()); }
    int GetColumnCount() const { return int(m_colWidths.size()); }
    bool SetRowCount(int rows);
    bool SetColumnCount(int columns);
    int GetFixedRowCount() const { return m_fixedRows; }
    int GetFixedColumnCount() const { return m_fixedCols; }
    bool SetFixedRowCount(int rows);
    bool SetFixedColumnCount(int columns);
    bool IsFixed(int row, int col) const { return row < m_fixedRows || col < m_fixedCols; }

    int GetRowHeight(int row) const;
    int GetColumnWidth(int col) const;
    bool SetRowHeight(int row, int height);
    bool SetColumnWidth(int col, int width);

    // Removes every row and column.
    void DeleteAllItems();
    // Inserts a row (column) before `before`, or at the end for -1; returns its index or -1.
    int InsertRow(const QString& caption, int before = -1);
    int InsertColumn(const QString& caption, unsigned format, int before = -1);
    bool DeleteRow(int row);
    bool DeleteColumn(int col);

    // Cells; reading outside the grid gives the default cell, writing outside does nothing.
    bool IsValid(int row, int col) const
    {
        return row >= 0 && col >= 0 && row < GetRowCount() && col < GetColumnCount();
    }
    const GridCell& Cell(int row, int col) const;
    QString GetItemText(int row, int col) const { return Cell(row, col).text; }
    unsigned GetItemFormat(int row, int col) const { return Cell(row, col).format; }
    COLORREF GetItemFgColour(int row, int col) const { return Cell(row, col).textColor; }
    COLORREF GetItemBkColour(int row, int col) const { return Cell(row, col).backColor; }
    const LogFont& GetItemFont(int row, int col) const { return Cell(row, col).font; }
    bool SetItemText(int row, int col, const QString& text);
    bool SetItemFormat(int row, int col, unsigned format);
    bool SetItemFgColour(int row, int col, COLORREF color);
    bool SetItemBkColour(int row, int col, COLORREF color);
    bool SetItemFont(int row, int col, const LogFont& font);

    // The default cell of a kind (fixed or not): what new cells start from.
    GridCell& DefaultCell(bool fixed) { return fixed ? m_defaultFixed : m_defaultCell; }
    const GridCell& DefaultCell(bool fixed) const { return fixed ? m_defaultFixed : m_defaultCell; }
    // The background of the fixed cells, present and future.
    void SetFixedBkColor(COLORREF color);
    COLORREF GetGridLineColor() const { return m_lineColor; }
    void SetGridLineColor(COLORREF color);

    // Merging: the range is first split wherever it meets another merged range, then becomes
    // one range held by its top-left cell, the covered cells losing their texts. A range of
    // fewer than two cells or reaching outside the grid is refused.
    bool MergeCells(const CellRange& range);
    // Splits every merged range whose top-left cell lies in `range`.
    void SplitCells(const CellRange& range);
    // The merged range a cell belongs to (its own for a top-left cell, its owner's for a
    // covered cell); the unset range for a cell outside any.
    CellRange GetMergedRange(int row, int col) const;
    // The top-left cells of all merged ranges, with their ranges.
    std::vector<CellRange> MergedRanges() const;

    // Many changes at once: views and listeners hear of them only once, at EndUpdate, as a
    // reset. Pairs may nest.
    void BeginUpdate();
    void EndUpdate();

    // QAbstractTableModel
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // None: the grid's captions are its fixed cells.
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

signals:
    // Row heights, column widths, merges, fixed counts or the line colour changed.
    void layoutSettingsChanged();
    // Any cell, size or structure changed.
    void modified();

private:
    GridCell& At(int row, int col) { return m_cells[std::size_t(row) * m_colWidths.size() + std::size_t(col)]; }
    GridCell NewCell(int row, int col) const { return DefaultCell(IsFixed(row, col)); }
    void CellChanged(int row, int col);
    void Changed(bool layout);
    void BeginReset();
    void EndReset();
    void SplitRangeAt(int row, int col);
    void Restructure(int rows, int cols, int rowAt, int rowDelta, int colAt, int colDelta);

    std::vector<GridCell> m_cells;
    std::vector<int> m_rowHeights;
    std::vector<int> m_colWidths;
    int m_fixedRows = 0;
    int m_fixedCols = 0;
    GridCell m_defaultCell;
    GridCell m_defaultFixed;
    COLORREF m_lineColor = 0xC0C0C0;
    int m_bulk = 0;
};

} // namespace vx
