// Top-level windows of the desktop, other programs' included, found by their titles (X11; on
// a desktop without an X server nothing is found). A window is named by its X11 id, which fits
// the 32-bit window handle that mirror areas store.
#pragma once

#include <QRect>
#include <QString>

#include <cstdint>

namespace vx {

// True while `id` names an existing window.
bool IsDesktopWindow(std::uint32_t id);
// The first top-level window whose title is exactly `title` (a window manager's frame is looked
// through to the program's window inside it); 0 when there is none.
std::uint32_t FindDesktopWindow(const QString& title);
// The window's rectangle on the desktop; false when the window is gone.
bool DesktopWindowRect(std::uint32_t id, QRect* rect);

} // namespace vx
