// The drawing of one grid cell, shared by every grid view: background, fixed-cell edges and
// text. Covered cells of a merged range draw nothing at all; a text centred vertically is laid
// out in a rectangle that reaches past the cell's margins, other texts are drawn with word
// breaks into the text rectangle.
#pragma once

#include "platform/grid/GridModel.h"

#include <QRect>
#include <QRectF>
#include <Qt>

class QPainter;

namespace vx {

inline constexpr int kGridCellMargin = 3; // between a cell's edge and its text rectangle

struct GridCellState {
    bool selected = false;
    bool focused = false;
    COLORREF highlightBack = 0x6A240A;
    COLORREF highlightText = 0xFFFFFF;
};

// The text rectangle of a cell drawn into `cell`.
QRect GridTextRect(const QRect& cell);
// The layout rectangle of a vertically centred text: 6 pixels further left and 14 wider than
// the text rectangle, as tall; right to left mirrored (6 further right, reaching 8 past the left).
QRectF GridCenteredLayout(const QRect& textRect, Qt::LayoutDirection direction = Qt::LeftToRight);

// Draws cell (row, col) into `rect` (for the top-left cell of a merged range, the rectangle of
// the whole range). Returns true; a covered cell returns at once without drawing.
bool DrawGridCell(QPainter& p, const GridModel& grid, int row, int col, const QRect& rect,
                  const GridCellState& state = GridCellState());

} // namespace vx
