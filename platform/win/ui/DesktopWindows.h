// Top-level windows of the desktop (X11): the one under a point, with its title. Mirrors find
// their window again by its title through FindDesktopWindow (platform/win/ForeignWindows.h).
#pragma once

#include <QRect>
#include <QString>

#include <cstdint>

namespace vx {

struct DesktopWindow {
    std::uint32_t id = 0; // the X window id; 0 for none
    QRect rect;           // in screen coordinates
    QString title;
};

// The topmost viewable top-level window that contains `pos`, leaving out `exclude`; an empty
// record when there is none or no X display.
DesktopWindow DesktopWindowAt(QPoint pos, std::uint32_t exclude);

// The title of a window (at most 255 characters); empty when it has none or is gone.
QString DesktopWindowTitle(std::uint32_t id);

} // namespace vx
