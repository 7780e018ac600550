// A report-style list that shows a progress bar in one column of every row it has a bar for.
// The bar's value is read from the row's status column each time the list paints
// (ProgressFromStatus), so the owner only writes status texts. Bars are made and drawn only while
// both column indices are 0 or more; only InsertItemWithProgress keeps bars and rows paired.
#pragma once

#include "platform/win/ui/ListProgressStatus.h"

#include <QTreeWidget>

#include <vector>

class QProgressBar;

class CListCtrlEx : public QTreeWidget {
public:
    explicit CListCtrlEx(QWidget* parent = nullptr);
    ~CListCtrlEx() override;

    // Set by the owner after it has inserted its columns; -1: no bars.
    int m_progressColumn = -1;
    int m_statusColumn = -1;

    // The owner's words for a cancelled row (no bar) and a failed row (an empty bar), as it
    // writes them in the current language.
    void SetStatusWords(const QString& cancelled, const QString& failed) { m_words = {cancelled, failed}; }

    // Inserts a row with `text` in its first column at `row`, with a bar when both column
    // indices are 0 or more; the row's index.
    int InsertItemWithProgress(int row, const QString& text);
    // Destroys every bar and deletes all rows.
    void ClearItems();

    // Report-list helpers in the list's own terms.
    void InsertColumn(int column, const QString& heading, int width);
    void SetItemText(int row, int column, const QString& text);
    QString GetItemText(int row, int column) const;
    int GetItemCount() const { return topLevelItemCount(); }
    void EnsureVisible(int row);

    // The bar of a row, or null (for tests and owners that want to look).
    QProgressBar* BarOfRow(int row) const;

protected:
    bool viewportEvent(QEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    // Places, fills and shows or hides the bars of the rows (the paint handler's work).
    void LayOutBars();
    void RedrawAll();

    std::vector<QProgressBar*> m_bars;
    StatusWords m_words;
};
