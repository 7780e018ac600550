// Top-level windows of the desktop (X11): the one under a point, with its title.
#pragma once

#include <QRect>
#include <QString>

#include <cstdint>

namespace vx {

struct DesktopWindow {
    std::uint32_t id = 0;   // the X window id; 0 for none
    QRect rect;             // in screen coordinates
    QString title;
};

// The topmost viewable top-level window that contains `pos`, leaving out `exclude`; an empty
// record when there is none or no X display.
DesktopWindow DesktopWindowAt(QPoint pos, std::uint32_t exclude);

// The topmost viewable top-level window whose title is `title`: how a mirror finds its window
// again, since window ids do not last from one run to the next. An empty record when none.
DesktopWindow DesktopWindowByTitle(const QString& title);

// The title of a window (at most 255 characters); empty when it has none or is gone.
QString DesktopWindowTitle(std::uint32_t id);

} // namespace vx
