/*
 * Sizes a push button to its text plus the style's margins, never narrower than its height.
 */
#include "platform/win/ui/CompactButton.h"

#include <QStyle>

#include <algorithm>

QSize CompactButton::sizeHint() const
{
    const int height = QPushButton::sizeHint().height();
    const int margin = style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, this);
    const int width = fontMetrics().horizontalAdvance(text()) + 2 * margin + 4;
    // Taking the maximum with the height keeps a one-glyph button square.
    return {std::max(width, height), height};
}
