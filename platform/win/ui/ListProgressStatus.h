// How a row's status text decides the progress bar of a list with progress bars (CListCtrlEx):
// "成功" full, "失败" or the owner's failed word empty, "", "取消" and the owner's cancelled word no
// bar, otherwise the text's leading decimal integer (a following "%" means nothing): above 100
// full, 0..100 that value, negative no bar, no leading integer 0.
#pragma once

#include <QString>

struct RowProgress {
    bool shown = false;
    int value = 0;
};

// The words the list's owner writes for a cancelled and a failed row in the current language;
// empty: none besides "取消" and "失败".
struct StatusWords {
    QString cancelled;
    QString failed;
};

RowProgress ProgressFromStatus(const QString& status, const StatusWords& words = {});
