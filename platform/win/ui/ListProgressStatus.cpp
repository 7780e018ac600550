/*
 * Turns a row's status text into whether its progress bar shows and at what value: fixed success,
 * failure and cancel words are matched first, then the text's leading integer is read.
 */
#include "platform/win/ui/ListProgressStatus.h"

#include <algorithm>

RowProgress ProgressFromStatus(const QString& status, const StatusWords& words)
{
    if (status == QStringLiteral("成功"))
        return {true, 100};
    if (status == QStringLiteral("失败") || (!words.failed.isEmpty() && status == words.failed))
        return {true, 0};
    if (status.isEmpty() || status == QStringLiteral("取消") ||
        (!words.cancelled.isEmpty() && status == words.cancelled))
        return {false, 0};
    // The leading decimal integer, as a C library conversion reads it: blanks, a sign, digits.
    int i = 0;
    const int n = int(status.size());
    while (i < n && (status[i] == ' ' || status[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < n && (status[i] == '-' || status[i] == '+'))
        negative = status[i++] == '-';
    long long value = 0;
    for (; i < n && status[i] >= '0' && status[i] <= '9'; ++i)
        value = std::min<long long>(value * 10 + (status[i].unicode() - '0'), 1000);
    // A sign with no digits, or "-0", keeps 0 and still shows an empty bar.
    if (negative && value > 0)
        return {false, 0};
    return {true, int(std::min<long long>(value, 100))};
}
