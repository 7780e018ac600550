#include "platform/grid/ui/CGridCtrl.h"

#include "platform/grid/GridCellDraw.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>

namespace vx {

namespace {

class GridCellDelegate : public QStyledItemDelegate {
public:
    GridCellDelegate(const GridModel& model, QTableView* view) : QStyledItemDelegate(view), m_model(model), m_view(view)
    {}

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        GridCellState state;
        state.selected = option.state & QStyle::State_Selected;
        state.focused = index == m_view->currentIndex() && m_view->hasFocus();
        const QPalette& pal = option.palette;
        state.highlightBack = PixelToColorref(pal.color(QPalette::Highlight).rgb());
        state.highlightText = PixelToColorref(pal.color(QPalette::HighlightedText).rgb());
        DrawGridCell(*p, m_model, index.row(), index.column(), option.rect, state);
    }

private:
    const GridModel& m_model;
    QTableView* m_view;
};

QString LineColorSheet(COLORREF c)
{
    return QStringLiteral("QTableView { gridline-color: #%1%2%3; }")
        .arg(ColorrefR(c), 2, 16, QLatin1Char('0'))
        .arg(ColorrefG(c), 2, 16, QLatin1Char('0'))
        .arg(ColorrefB(c), 2, 16, QLatin1Char('0'));
}

} // namespace

CGridCtrl::CGridCtrl(QWidget* parent) : QTableView(parent)
{
    setModel(&m_model);
    setItemDelegate(new GridCellDelegate(m_model, this));
    horizontalHeader()->hide();
    verticalHeader()->hide();
    for (QHeaderView* h : {horizontalHeader(), verticalHeader()}) {
        h->setMinimumSectionSize(0);
        h->setSectionResizeMode(QHeaderView::Fixed);
    }
    setWordWrap(true);
    connect(&m_model, &GridModel::layoutSettingsChanged, this, &CGridCtrl::ApplyLayout);
    connect(&m_model, &QAbstractItemModel::modelReset, this, &CGridCtrl::ApplyLayout);
    ApplyLayout();
}

void CGridCtrl::ApplyLayout()
{
    for (int r = 0; r < m_model.GetRowCount(); ++r)
        verticalHeader()->resizeSection(r, m_model.GetRowHeight(r));
    for (int c = 0; c < m_model.GetColumnCount(); ++c)
        horizontalHeader()->resizeSection(c, m_model.GetColumnWidth(c));
    clearSpans();
    for (const CellRange& r : m_model.MergedRanges())
        setSpan(r.minRow, r.minCol, r.maxRow - r.minRow + 1, r.maxCol - r.minCol + 1);
    if (m_lineColor != m_model.GetGridLineColor()) {
        m_lineColor = m_model.GetGridLineColor();
        setStyleSheet(LineColorSheet(m_lineColor));
    }
    viewport()->update();
}

CellID CGridCtrl::GetFocusCell() const
{
    const QModelIndex i = currentIndex();
    return i.isValid() ? CellID{i.row(), i.column()} : CellID{};
}

void CGridCtrl::SetFocusCell(int row, int col)
{
    setCurrentIndex(m_model.index(row, col));
}

CellRange CGridCtrl::GetSelectedCellRange() const
{
    const QModelIndexList list = selectionModel() ? selectionModel()->selectedIndexes() : QModelIndexList();
    if (list.isEmpty())
        return CellRange();
    CellRange r{list.front().row(), list.front().column(), list.front().row(), list.front().column()};
    for (const QModelIndex& i : list) {
        r.minRow = std::min(r.minRow, i.row());
        r.maxRow = std::max(r.maxRow, i.row());
        r.minCol = std::min(r.minCol, i.column());
        r.maxCol = std::max(r.maxCol, i.column());
    }
    return r;
}

void CGridCtrl::SetSelectedRange(const CellRange& range)
{
    if (!selectionModel())
        return;
    selectionModel()->clearSelection();
    if (!range.IsValid())
        return;
    const QItemSelection sel(m_model.index(range.minRow, range.minCol), m_model.index(range.maxRow, range.maxCol));
    selectionModel()->select(sel, QItemSelectionModel::Select);
}

void CGridCtrl::mouseReleaseEvent(QMouseEvent* event)
{
    QTableView::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton)
        emit cellReleased();
}

void CGridCtrl::keyReleaseEvent(QKeyEvent* event)
{
    QTableView::keyReleaseEvent(event);
    switch (event->key()) {
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_End:
    case Qt::Key_Home:
    case Qt::Key_Left:
    case Qt::Key_Up:
    case Qt::Key_Right:
    case Qt::Key_Down:
        emit cellReleased();
        break;
    default:
        break;
    }
}

} // namespace vx
