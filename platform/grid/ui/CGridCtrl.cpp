/*
 * Builds the grid control from one QTableView for the scrolling cells and, once the model has any
 * fixed row or column, three more views over the same model for the top, the side and the corner.
 * ApplyLayout runs at construction, on every model reset and on layoutSettingsChanged: it creates
 * the frozen views once, copies row heights, column widths, hidden sections and spans into each
 * view through ApplySections, and sizes the main view's hidden headers so they keep room for the
 * fixed cells. PlaceFrozenViews then lays the three views over that room and lines up their scroll
 * positions, and updateGeometries calls it again whenever the view relays itself. An event filter
 * on the frozen viewports passes their wheel turns, presses and releases on to the main view.
 */
#include "platform/grid/ui/CGridCtrl.h"

#include "platform/grid/GridCellDraw.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QWheelEvent>

namespace vx {

namespace {

// Paints each cell with DrawGridCell from the model's own colours and fonts; from the view it
// takes only selection, focus and the palette's highlight colours.
class GridCellDelegate : public QStyledItemDelegate {
public:
    GridCellDelegate(const GridModel& model, QTableView* view) : QStyledItemDelegate(view), m_model(model), m_view(view)
    {}

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        GridCellState state;
        state.selected = option.state & QStyle::State_Selected;
        // A cell is drawn focused only when it is this view's current index and this view holds
        // keyboard focus.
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

// Writes each channel as two hex digits, so R, G and B of 0xC0 each give "#c0c0c0".
QString LineColorSheet(COLORREF c)
{
    return QStringLiteral("QTableView { gridline-color: #%1%2%3; }")
        .arg(ColorrefR(c), 2, 16, QLatin1Char('0'))
        .arg(ColorrefG(c), 2, 16, QLatin1Char('0'))
        .arg(ColorrefB(c), 2, 16, QLatin1Char('0'));
}

// A view over the grid's model drawn as the grid draws its cells, with no headers of Qt's own.
void SetUpGridView(QTableView& view, GridModel& model)
{
    view.setModel(&model);
    view.setItemDelegate(new GridCellDelegate(model, &view));
    view.horizontalHeader()->hide();
    view.verticalHeader()->hide();
    // Fixed sections with no minimum let every model size apply exactly, however small, and keep
    // the user from dragging a section to another size.
    for (QHeaderView* h : {view.horizontalHeader(), view.verticalHeader()}) {
        h->setMinimumSectionSize(0);
        h->setSectionResizeMode(QHeaderView::Fixed);
    }
    view.setWordWrap(true);
}

} // namespace

// Changes made between BeginUpdate and EndUpdate arrive only as a model reset, so both signals
// lead to ApplyLayout; the direct call sizes the views for the model as it stands now.
CGridCtrl::CGridCtrl(QWidget* parent) : QTableView(parent)
{
    SetUpGridView(*this, m_model);
    connect(&m_model, &GridModel::layoutSettingsChanged, this, &CGridCtrl::ApplyLayout);
    connect(&m_model, &QAbstractItemModel::modelReset, this, &CGridCtrl::ApplyLayout);
    ApplyLayout();
}

// A frozen view takes no focus, selection, editing or scrolling of its own: the grid's scroll bars
// drive it, and its viewport's events go through this control's eventFilter.
QTableView* CGridCtrl::MakeFrozenView()
{
    auto* view = new QTableView(this);
    SetUpGridView(*view, m_model);
    view->setFrameShape(QFrame::NoFrame);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setFocusPolicy(Qt::NoFocus);
    view->setSelectionMode(QAbstractItemView::NoSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setAutoScroll(false);
    view->setPalette(palette());
    view->viewport()->installEventFilter(this);
    return view;
}

void CGridCtrl::ApplySections(QTableView& view, bool fixedRows, bool fixedColumns, const std::vector<CellRange>& merged)
{
    const int rows = m_model.GetFixedRowCount();
    const int columns = m_model.GetFixedColumnCount();
    // A view of the fixed rows (columns) is only as tall (wide) as they are: the others lie
    // beyond its edge and need no size. A view of the other rows (columns) hides the fixed ones.
    const int sizedRows = fixedRows ? std::min(rows, m_model.GetRowCount()) : m_model.GetRowCount();
    const int sizedColumns = fixedColumns ? std::min(columns, m_model.GetColumnCount()) : m_model.GetColumnCount();
    // Touches a section only when its size differs from the model's.
    const auto size = [](QHeaderView* header, int section, int size) {
        if (header->sectionSize(section) != size)
            header->resizeSection(section, size);
    };
    for (int r = 0; r < sizedRows; ++r)
        size(view.verticalHeader(), r, m_model.GetRowHeight(r));
    for (int c = 0; c < sizedColumns; ++c)
        size(view.horizontalHeader(), c, m_model.GetColumnWidth(c));
    // Loops up to the larger of the current and the last fixed count, so rows that stopped being
    // fixed are shown again; with fixed rows going from 3 to 1 and m_hiddenRows 3, rows 1 and 2
    // become visible in the main view.
    for (int r = 0; r < std::min(std::max(rows, m_hiddenRows), m_model.GetRowCount()); ++r)
        view.setRowHidden(r, !fixedRows && r < rows);
    for (int c = 0; c < std::min(std::max(columns, m_hiddenColumns), m_model.GetColumnCount()); ++c)
        view.setColumnHidden(c, !fixedColumns && c < columns);
    // Each merged range belongs to the view that shows its top-left cell.
    view.clearSpans();
    // A range is set on a view only when its top-left cell's fixed-ness matches the view's in both
    // directions; with one fixed row and column, a range from (0,2) goes to the top view, from
    // (2,0) to the side view, from (0,0) to the corner.
    for (const CellRange& r : merged)
        if ((r.minRow < rows) == fixedRows && (r.minCol < columns) == fixedColumns)
            view.setSpan(r.minRow, r.minCol, r.maxRow - r.minRow + 1, r.maxCol - r.minCol + 1);
}

void CGridCtrl::ApplyLayout()
{
    // The frozen views are made the first time there is any fixed row or column and kept
    // afterwards; when the counts drop to zero, PlaceFrozenViews hides them through empty
    // geometries.
    const bool frozen = m_model.GetFixedRowCount() > 0 || m_model.GetFixedColumnCount() > 0;
    if (frozen && !m_frozen[kTop]) {
        for (QTableView*& view : m_frozen)
            view = MakeFrozenView();
        // The fixed rows follow the cells across, the fixed columns follow them down.
        const auto follow = [this](QScrollBar* from, QScrollBar* to) {
            connect(from, &QScrollBar::valueChanged, to, &QScrollBar::setValue);
            // A scroll bar clamps its value to its range, so after a range change the frozen bar
            // takes the grid's value again.
            connect(to, &QScrollBar::rangeChanged, this, [from, to] { to->setValue(from->value()); });
        };
        follow(horizontalScrollBar(), m_frozen[kTop]->horizontalScrollBar());
        follow(verticalScrollBar(), m_frozen[kSide]->verticalScrollBar());
    }
    const std::vector<CellRange> merged = m_model.MergedRanges();
    ApplySections(*this, false, false, merged);
    // The sums stay zero without frozen views; with them, fixed rows of heights 20 and 25 give
    // m_frozenHeight 45.
    m_frozenWidth = 0;
    m_frozenHeight = 0;
    if (m_frozen[kTop]) {
        ApplySections(*m_frozen[kTop], true, false, merged);
        ApplySections(*m_frozen[kSide], false, true, merged);
        ApplySections(*m_frozen[kCorner], true, true, merged);
        // Kept for the next ApplySections, which un-hides rows and columns that are no longer
        // fixed.
        m_hiddenRows = m_model.GetFixedRowCount();
        m_hiddenColumns = m_model.GetFixedColumnCount();
        for (int r = 0; r < m_model.GetFixedRowCount(); ++r)
            m_frozenHeight += m_model.GetRowHeight(r);
        for (int c = 0; c < m_model.GetFixedColumnCount(); ++c)
            m_frozenWidth += m_model.GetColumnWidth(c);
    }
    // The view's own headers, hidden under the fixed cells, hold the room for them: the view
    // places them beside the scrolling cells.
    verticalHeader()->setFixedWidth(m_frozenWidth);
    verticalHeader()->setVisible(m_frozenWidth > 0);
    horizontalHeader()->setFixedHeight(m_frozenHeight);
    horizontalHeader()->setVisible(m_frozenHeight > 0);
    // The style sheet is set only when the colour differs from the one last applied.
    if (m_lineColor != m_model.GetGridLineColor()) {
        m_lineColor = m_model.GetGridLineColor();
        setStyleSheet(LineColorSheet(m_lineColor));
    }
    PlaceFrozenViews();
    viewport()->update();
}

// The frame counts on both sides; with frameWidth 1, two rows of 20 and three columns of 64 this
// gives 194 by 42. Fixed rows and columns are included, as they are part of the model's counts.
QSize CGridCtrl::WholeSize() const
{
    int width = 2 * frameWidth();
    int height = width;
    for (int r = 0; r < m_model.GetRowCount(); ++r)
        height += m_model.GetRowHeight(r);
    for (int c = 0; c < m_model.GetColumnCount(); ++c)
        width += m_model.GetColumnWidth(c);
    return {width, height};
}

void CGridCtrl::changeEvent(QEvent* event)
{
    QTableView::changeEvent(event);
    // The fixed cells' views show the grid's colours behind the cells too.
    if (event->type() == QEvent::PaletteChange)
        for (QTableView* view : m_frozen)
            if (view)
                view->setPalette(palette());
}

void CGridCtrl::updateGeometries()
{
    // The base class places the headers first; the frozen views are then laid over their new
    // geometry.
    QTableView::updateGeometries();
    PlaceFrozenViews();
}

void CGridCtrl::PlaceFrozenViews()
{
    if (!m_frozen[kTop])
        return;
    const QRect top = m_frozenHeight > 0 ? horizontalHeader()->geometry() : QRect();
    const QRect side = m_frozenWidth > 0 ? verticalHeader()->geometry() : QRect();
    // The corner takes the side view's columns and the top view's rows: with the vertical header
    // at x 1, width 64, and the horizontal header at y 1, height 20, it is (1, 1, 64, 20).
    const QRect places[kFrozenViews] = {top, side, QRect(side.left(), top.top(), side.width(), top.height())};
    for (int i = 0; i < kFrozenViews; ++i) {
        QTableView* view = m_frozen[i];
        view->setHorizontalScrollMode(horizontalScrollMode());
        view->setVerticalScrollMode(verticalScrollMode());
        view->setGeometry(places[i]);
        view->setVisible(!places[i].isEmpty());
        // Raised so they stay over the grid's viewport and headers.
        view->raise();
    }
    // Geometry changes can move a frozen view's scroll position, so it is lined up with the grid's
    // again.
    m_frozen[kTop]->horizontalScrollBar()->setValue(horizontalScrollBar()->value());
    m_frozen[kSide]->verticalScrollBar()->setValue(verticalScrollBar()->value());
}

CellID CGridCtrl::GetFocusCell() const
{
    const QModelIndex i = currentIndex();
    // No current index gives the default id, row and column -1.
    return i.isValid() ? CellID{i.row(), i.column()} : CellID{};
}

void CGridCtrl::SetFocusCell(int row, int col)
{
    // model.index gives an invalid index for a cell outside the grid.
    setCurrentIndex(m_model.index(row, col));
}

CellRange CGridCtrl::GetSelectedCellRange() const
{
    const QModelIndexList list = selectionModel() ? selectionModel()->selectedIndexes() : QModelIndexList();
    if (list.isEmpty())
        return CellRange();
    // Starts from the first selected index and widens to the bounding box; cells (1,2) and (3,1)
    // give rows 1 to 3 and columns 1 to 2, including unselected cells inside.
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
    // The old selection is cleared even when the range is invalid, so an unset range leaves
    // nothing selected.
    selectionModel()->clearSelection();
    if (!range.IsValid())
        return;
    const QItemSelection sel(m_model.index(range.minRow, range.minCol), m_model.index(range.maxRow, range.maxCol));
    selectionModel()->select(sel, QItemSelectionModel::Select);
}

bool CGridCtrl::eventFilter(QObject* watched, QEvent* event)
{
    QTableView* frozen = nullptr;
    for (QTableView* view : m_frozen)
        if (view && watched == view->viewport())
            frozen = view;
    // Only the frozen viewports are handled here; any other watched object goes to the base class.
    if (!frozen)
        return QTableView::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::Wheel: {
        // Wheel turns over the fixed cells scroll the grid, which the fixed cells follow.
        auto* wheel = static_cast<QWheelEvent*>(event);
        // Only a purely sideways turn scrolls across: an angleDelta of (120, 0) scrolls across,
        // (0, 120) and (120, 120) scroll down.
        const bool across = wheel->angleDelta().x() != 0 && wheel->angleDelta().y() == 0;
        QCoreApplication::sendEvent(across ? horizontalScrollBar() : verticalScrollBar(), event);
        return true;
    }
    case QEvent::MouseButtonPress: {
        // A press on a fixed cell makes it the focus cell, as a press on any other cell does.
        auto* mouse = static_cast<QMouseEvent*>(event);
        // The frozen view shares the model, so the row and column it finds are the grid's own.
        // Presses of any button are swallowed, so the frozen view never selects or scrolls.
        const QModelIndex cell = frozen->indexAt(mouse->position().toPoint());
        if (mouse->button() == Qt::LeftButton && cell.isValid()) {
            setFocus(Qt::MouseFocusReason);
            SetFocusCell(cell.row(), cell.column());
        }
        return true;
    }
    case QEvent::MouseButtonDblClick:
        // Double clicks are swallowed so the frozen view never acts on them.
        return true;
    case QEvent::MouseButtonRelease: {
        // The release goes on to the grid itself, so whoever watches the grid's clicks sees it.
        auto* mouse = static_cast<QMouseEvent*>(event);
        // Maps the position through screen coordinates from the frozen viewport into the grid's,
        // so the release lands at the same place on screen.
        const QPointF at = viewport()->mapFromGlobal(frozen->viewport()->mapToGlobal(mouse->position()));
        QMouseEvent release(QEvent::MouseButtonRelease, at, viewport()->mapToGlobal(at), mouse->button(),
                            mouse->buttons(), mouse->modifiers());
        QCoreApplication::sendEvent(viewport(), &release);
        return true;
    }
    default:
        return QTableView::eventFilter(watched, event);
    }
}

void CGridCtrl::mouseReleaseEvent(QMouseEvent* event)
{
    // The base class handles the release first, so listeners of cellReleased see the updated
    // selection and current cell.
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
