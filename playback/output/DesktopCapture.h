// The screen-capture mode's frames: the desktop region under the output window, copied into
// the frame buffer. Works where the desktop can be read (X11; not Wayland).
#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>

namespace vx {

struct OutputFrame;

// The desktop picture of `rect` (desktop coordinates) as a 32-bit image of that size; parts
// outside every screen are black. Null when no screen can be read.
QImage GrabDesktop(const QRect& rect);

// CaptureDesktopFrame: fills the frame buffer from the desktop region that starts at the
// output window's top-left corner (output width x height), draws the cursor into it when it
// lies over the window (whatever IsShowMouse says), then queues the frame. False (nothing
// queued) without a frame buffer or a readable desktop.
bool CaptureDesktopFrame(OutputFrame& frame, const QRect& windowRect, QPoint cursor);

} // namespace vx
