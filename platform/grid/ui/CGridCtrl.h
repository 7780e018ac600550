// The grid control: a table view over a GridModel whose cells are drawn by DrawGridCell, with
// the model's row heights, column widths and merged ranges. Fixed rows and columns are cells
// like the others (they hold the captions) and cannot be selected.
//
// Code that fills a grid it is handed (the spreadsheet import library) must be built against
// this same grid layer: it works on the model and view classes declared here.
#pragma once

#include "platform/grid/GridModel.h"

#include <QTableView>

namespace vx {

struct CellID {
    int row = -1, col = -1;
    bool IsValid() const { return row >= 0 && col >= 0; }
};

class CGridCtrl : public QTableView {
    Q_OBJECT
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

signals:
    // The left mouse button or a paging or arrow key was released over the grid.
    void cellReleased();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    void ApplyLayout();

    GridModel m_model;
    COLORREF m_lineColor = 0xFFFFFFFF; // the colour the style sheet holds; none yet
};

} // namespace vx
