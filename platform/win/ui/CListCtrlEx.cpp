/*
 * Implements the progress list on QTreeWidget: rows are top-level items, and a parallel vector
 * holds one viewport-child progress bar per row, index for index. Only rows inserted while both
 * column indices are set get a bar. Every viewport paint runs LayOutBars, which fits each bar to
 * its row's cell in the progress column and sets its value and visibility from the status text.
 * Column resizes and scrolling ask for a full repaint so the bars follow.
 */
#include "platform/win/ui/CListCtrlEx.h"

#include "platform/win/ui/ListProgressStatus.h"

#include <QEvent>
#include <QHeaderView>
#include <QProgressBar>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>

CListCtrlEx::CListCtrlEx(QWidget* parent) : QTreeWidget(parent)
{
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setColumnCount(0);
    // A changed column width redraws the whole list, so the bars follow it.
    connect(header(), &QHeaderView::sectionResized, this, [this] { RedrawAll(); });
}

CListCtrlEx::~CListCtrlEx()
{
    for (QProgressBar* bar : m_bars)
        delete bar;
}

void CListCtrlEx::InsertColumn(int column, const QString& heading, int width)
{
    // QTreeWidget has no column insert, so the labels are rebuilt with the heading spliced in; a
    // column past the end appends. Example: a heading advance of 30, a header margin of 4 and an
    // asked width of 20 give max(20, 30 + 8 + 4) = 42.
    const int n = columnCount();
    QStringList labels;
    for (int i = 0; i < n; ++i)
        labels << headerItem()->text(i);
    labels.insert(std::min(column, n), heading);
    setColumnCount(n + 1);
    setHeaderLabels(labels);
    for (int i = 0; i <= n; ++i)
        headerItem()->setTextAlignment(i, Qt::AlignCenter);
    // As wide as asked, or as the heading needs.
    const int margin = header()->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header());
    const int needed = header()->fontMetrics().horizontalAdvance(heading) + 2 * margin + 4;
    setColumnWidth(std::min(column, n), std::max(width, needed));
}

int CListCtrlEx::InsertItemWithProgress(int row, const QString& text)
{
    row = std::clamp(row, 0, topLevelItemCount());
    if (m_progressColumn >= 0 && m_statusColumn >= 0) {
        auto* bar = new QProgressBar(viewport());
        bar->setRange(0, 100);
        bar->setTextVisible(false);
        bar->setGeometry(QRect());
        bar->hide();
        // The bar index is clamped to the vector's end, because rows added while a column index
        // was -1 have no bar, so the vector can be shorter than the list.
        m_bars.insert(m_bars.begin() + std::min<std::size_t>(std::size_t(row), m_bars.size()), bar);
    }
    auto* item = new QTreeWidgetItem;
    item->setText(0, text);
    for (int c = 0; c < std::max(1, columnCount()); ++c)
        item->setTextAlignment(c, Qt::AlignCenter);
    insertTopLevelItem(row, item);
    return row;
}

void CListCtrlEx::ClearItems()
{
    for (QProgressBar* bar : m_bars)
        delete bar;
    m_bars.clear();
    clear();
}

void CListCtrlEx::SetItemText(int row, int column, const QString& text)
{
    if (QTreeWidgetItem* item = topLevelItem(row)) {
        item->setText(column, text);
        item->setTextAlignment(column, Qt::AlignCenter);
    }
}

QString CListCtrlEx::GetItemText(int row, int column) const
{
    const QTreeWidgetItem* item = topLevelItem(row);
    return item ? item->text(column) : QString();
}

void CListCtrlEx::EnsureVisible(int row)
{
    if (QTreeWidgetItem* item = topLevelItem(row))
        scrollToItem(item);
}

QProgressBar* CListCtrlEx::BarOfRow(int row) const
{
    return row >= 0 && std::size_t(row) < m_bars.size() ? m_bars[std::size_t(row)] : nullptr;
}

bool CListCtrlEx::viewportEvent(QEvent* event)
{
    // Bars are placed before the base class paints, on every viewport paint.
    if (event->type() == QEvent::Paint)
        LayOutBars();
    return QTreeWidget::viewportEvent(event);
}

void CListCtrlEx::scrollContentsBy(int dx, int dy)
{
    RedrawAll();
    QTreeWidget::scrollContentsBy(dx, dy);
}

void CListCtrlEx::RedrawAll()
{
    viewport()->update();
}

void CListCtrlEx::LayOutBars()
{
    if (m_progressColumn < 0 || m_statusColumn < 0)
        return;
    const int n = topLevelItemCount();
    const QRect page = viewport()->rect();
    // Bar i belongs to row i, and the loop stops at whichever of the two runs out first.
    for (int i = 0; i < n && std::size_t(i) < m_bars.size(); ++i) {
        QProgressBar* bar = m_bars[std::size_t(i)];
        QTreeWidgetItem* item = topLevelItem(i);
        const QRect rowRect = visualItemRect(item);
        if (!rowRect.isValid() || !rowRect.intersects(page)) {
            bar->hide();
            continue;
        }
        const int left = header()->sectionViewportPosition(m_progressColumn);
        const int right = left + header()->sectionSize(m_progressColumn);
        // The bar is inset two pixels in the progress section: a section at x 100 and 80 wide, on
        // a row spanning y 40 to 59, gives corners (102, 42) and (177, 57).
        const QRect r(QPoint(left + 2, rowRect.top() + 2), QPoint(right - 2 - 1, rowRect.bottom() - 2));
        const RowProgress p = ProgressFromStatus(item->text(m_statusColumn), m_words);
        if (p.shown)
            bar->setValue(p.value);
        bar->setVisible(p.shown);
        bar->setGeometry(r);
    }
}
