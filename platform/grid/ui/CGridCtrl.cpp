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
    GridCellDelegate(const GridModel& model, QTableView* view) : QStyledItemDelegate(view), model_(model), view_(view)
    {}

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        GridCellState state;
        state.selected = option.state & QStyle::State_Selected;
        state.focused = index == view_->currentIndex() && view_->hasFocus();
        const QPalette& pal = option.palette;
        state.highlightBack = PixelToColorref(pal.color(QPalette::Highlight).rgb());
        state.highlightText = PixelToColorref(pal.color(QPalette::HighlightedText).rgb());
        DrawGridCell(*p, model_, index.row(), index.column(), option.rect, state);
    }

private:
    const GridModel& model_;
    QTableView* view_;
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
    setModel(&model_);
    setItemDelegate(new GridCellDelegate(model_, this));
    horizontalHeader()->hide();
    verticalHeader()->hide();
    for (QHeaderView* h : {horizontalHeader(), verticalHeader()}) {
        h->setMinimumSectionSize(0);
        h->setSectionResizeMode(QHeaderView::Fixed);
    }
    setWordWrap(true);
    connect(&model_, &GridModel::layoutSettingsChanged, this, &CGridCtrl::ApplyLayout);
    connect(&model_, &QAbstractItemModel::modelReset, this, &CGridCtrl::ApplyLayout);
    ApplyLayout();
}

void CGridCtrl::ApplyLayout()
{
    for (int r = 0; r < model_.GetRowCount(); ++r)
        verticalHeader()->resizeSection(r, model_.GetRowHeight(r));
    for (int c = 0; c < model_.GetColumnCount(); ++c)
        horizontalHeader()->resizeSection(c, model_.GetColumnWidth(c));
    clearSpans();
    for (const CellRange& r : model_.MergedRanges())
        setSpan(r.minRow, r.minCol, r.maxRow - r.minRow + 1, r.maxCol - r.minCol + 1);
    if (lineColor_ != model_.GetGridLineColor()) {
        lineColor_ = model_.GetGridLineColor();
        setStyleSheet(LineColorSheet(lineColor_));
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
    setCurrentIndex(model_.index(row, col));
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
    const QItemSelection sel(model_.index(range.minRow, range.minCol), model_.index(range.maxRow, range.maxCol));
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
