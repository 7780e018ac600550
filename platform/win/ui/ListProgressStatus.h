// How a row's status text decides the progress bar of a list with progress bars (CListCtrlEx):
// "成功" full, "失败" or "Failed" empty, "", "取消" and "Cancelled" no bar, otherwise the text's leading decimal
// integer (a following "%" means nothing): above 100 full, 0..100 that value, negative no bar, no leading integer 0.
#pragma once

#include <QString>

struct RowProgress {
    bool shown = false;
    int value = 0;
};

RowProgress ProgressFromStatus(const QString& status);
