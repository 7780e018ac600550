/*
 * Paints one grid cell with a QPainter. It fills the background, draws raised edges on a fixed
 * cell or a frame on a focused one, then draws the text. Vertically centred text goes through
 * DrawLayoutText in a widened rectangle; other text uses Qt's word wrap, clipped to the text
 * rectangle. The painter's state is saved and restored around all of this.
 */
#include "platform/grid/GridCellDraw.h"

#include "platform/gdi/Draw.h"

#include <QPainter>

namespace vx {

QRect GridTextRect(const QRect& cell)
{
    return cell.adjusted(kGridCellMargin, 0, -kGridCellMargin, 0);
}

QRectF GridCenteredLayout(const QRect& t, Qt::LayoutDirection direction)
{
    // For a text rectangle with left 10 and width 50: left to right gives x = 4 and width 64,
    // reaching 8 past the right edge; right to left gives x = 2, reaching 6 past it.
    const int reachLeft = direction == Qt::RightToLeft ? 8 : 6;
    return QRectF(t.left() - reachLeft, t.top(), t.width() + 14, t.height());
}

bool DrawGridCell(QPainter& p, const GridModel& grid, int row, int col, const QRect& rect, const GridCellState& state)
{
    const GridCell& cell = grid.Cell(row, col);
    if (cell.IsCovered())
        return true;
    // Not clipped to the cell: a text reaching past it is covered by the neighbour drawn next.
    p.save();
    const bool fixed = grid.IsFixed(row, col);
    // A focused cell keeps its own colours and gets a frame instead of the highlight.
    const bool highlight = state.selected && !state.focused && !fixed;
    const COLORREF back = highlight ? state.highlightBack : cell.backColor;
    const COLORREF text = highlight ? state.highlightText : cell.textColor;
    p.fillRect(rect, QColor::fromRgb(ColorrefToPixel(back)));
    if (fixed) {
        // Raised edges: light at the top and left, dark at the bottom and right.
        p.setPen(QColor(255, 255, 255));
        p.drawLine(rect.topLeft(), rect.topRight());
        p.drawLine(rect.topLeft(), rect.bottomLeft());
        p.setPen(QColor(128, 128, 128));
        p.drawLine(rect.bottomLeft(), rect.bottomRight());
        p.drawLine(rect.topRight(), rect.bottomRight());
    }
    if (state.focused && !fixed) {
        p.setPen(QColor(0, 0, 0));
        // The rectangle is shrunk by one pixel so the outline falls inside rect.
        p.drawRect(rect.adjusted(0, 0, -1, -1));
    }
    const QFont font = MakeFont(cell.font);
    const QRect textRect = GridTextRect(rect);
    // Vertically centred cells are drawn even when their text is empty; other cells skip empty
    // text.
    if (cell.format & DT_VCENTER) {
        DrawLayoutText(p, GridCenteredLayout(textRect, p.layoutDirection()), cell.text, font, text, cell.format);
    } else if (!cell.text.isEmpty()) {
        int flags = Qt::TextWordWrap | Qt::AlignTop;
        flags |= (cell.format & DT_CENTER) ? Qt::AlignHCenter
            : (cell.format & DT_RIGHT)     ? Qt::AlignRight
                                           : Qt::AlignLeft;
        QString t = cell.text;
        // Windows line ends become single newlines before Qt lays out the text.
        t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        p.setFont(font);
        p.setPen(QColor::fromRgb(ColorrefToPixel(text)));
        // The clip is intersected with any clip already set, and p.restore() removes it.
        p.setClipRect(textRect, Qt::IntersectClip);
        p.drawText(textRect, flags, t);
    }
    p.restore();
    return true;
}

} // namespace vx
