// The grid control: a table view over a GridModel whose cells are drawn by DrawGridCell, with
// the model's row heights, column widths and merged ranges. Fixed rows and columns hold the
// captions and cannot be selected; they stay in view while the other cells scroll (three
// small views over the same model show them along the top, down the side and in the corner).
//
// Code that fills a grid it is handed (the spreadsheet import library) must be built against
// this same grid layer: it works on the model and view classes declared here.
#pragma once

#include "platform/grid/GridModel.h"

#include <QTableView>

#include <vector>

namespace vx {

struct CellID {
    int row = -1, col = -1;
    bool IsValid() const { return row >= 0 && col >= 0; }
};

class CGridCtrl : public QTableView {
    Q_OBJECT
    enum Frozen { kTop, kSide, kCorner, kFrozenViews };

public:
    explicit CGridCtrl(QWidget* parent = nullptr);

    GridModel& Model() { return m_model; }
    const GridModel& Model() const { return m_model; }

    // The focus cell, or an invalid id when there is none.
    CellID GetFocusCell() const;
    void SetFocusCell(int row, int col);
    // The range from the first to the last selected row and column; unset without selection.
    CellRange GetSelectedCellRange() const;
    void SetSelectedRange(const CellRange& range);

    // The size that shows every cell without scrolling, the frame included.
    QSize WholeSize() const;

    // The views that show the fixed rows above the cells, the fixed columns beside them, and
    // the corner where both meet; null while the grid has none of them.
    QTableView* FrozenRows() const { return m_frozen[kTop]; }
    QTableView* FrozenColumns() const { return m_frozen[kSide]; }
    QTableView* FrozenCorner() const { return m_frozen[kCorner]; }

signals:
    // The left mouse button or a paging or arrow key was released over the grid.
    void cellReleased();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void updateGeometries() override;
    void changeEvent(QEvent* event) override;

private:
    void ApplyLayout();
    // Sizes, hidden rows and columns, and merged ranges (of `merged`) of one view: `fixedRows`
    // and `fixedColumns` say whether the view shows the fixed (true) or the other (false) ones.
    void ApplySections(QTableView& view, bool fixedRows, bool fixedColumns, const std::vector<CellRange>& merged);
    QTableView* MakeFrozenView();
    void PlaceFrozenViews();

    GridModel m_model;
    QTableView* m_frozen[kFrozenViews] = {};
    int m_frozenWidth = 0;  // of the fixed columns
    int m_frozenHeight = 0; // of the fixed rows
    // The fixed rows and columns the views were last set up for (the ones hidden in the views
    // of the other cells).
    int m_hiddenRows = 0;
    int m_hiddenColumns = 0;
    COLORREF m_lineColor = 0xFFFFFFFF; // the colour the style sheet holds; none yet
};

} // namespace vx
