/*
 * Copies the desktop under the output window into the frame buffer. GrabDesktop stitches the
 * covered part of each screen into one image. CaptureDesktopFrame reads the frame size under
 * g_frameMutex and grabs without the lock. It then copies the picture and draws the cursor under
 * the lock again, and queues the frame after releasing it.
 */
#include "playback/output/DesktopCapture.h"

#include "playback/output/OutputFrame.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPixmap>
#include <QScreen>

namespace vx {

QImage GrabDesktop(const QRect& rect)
{
    // Without a GUI application there are no screens to read.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()) || rect.isEmpty())
        return {};
    QImage out(rect.size(), QImage::Format_RGB32);
    out.fill(Qt::black);
    bool any = false;
    QPainter painter(&out);
    for (QScreen* screen : QGuiApplication::screens()) {
        const QRect part = rect.intersected(screen->geometry());
        if (part.isEmpty())
            continue;
        // grabWindow takes coordinates local to the screen; the piece is then placed relative to
        // the requested rectangle.
        const QPoint local = part.topLeft() - screen->geometry().topLeft();
        const QPixmap shot = screen->grabWindow(0, local.x(), local.y(), part.width(), part.height());
        if (shot.isNull())
            continue;
        painter.drawPixmap(part.topLeft() - rect.topLeft(), shot);
        any = true;
    }
    painter.end();
    // Null rather than an all-black image, so the caller can tell that nothing was read.
    return any ? out : QImage();
}

bool CaptureDesktopFrame(OutputFrame& frame, const QRect& windowRect, QPoint cursor)
{
    int width = 0, height = 0;
    {
        std::lock_guard lock(g_frameMutex);
        width = frame.FrameWidth;
        height = frame.FrameHeight;
    }
    if (width <= 0 || height <= 0)
        return false;
    // Read the desktop before taking the lock: the copy under it is then one conversion.
    const QImage shot = GrabDesktop(QRect(windowRect.topLeft(), QSize(width, height)));
    if (shot.isNull())
        return false;
    {
        std::lock_guard lock(g_frameMutex);
        // If the frame was resized while the desktop was read, the shot no longer fits and is
        // dropped.
        if (frame.FrameWidth != width || frame.FrameHeight != height)
            return false;
        CopyPictureToFrame(frame, shot);
        QPoint at;
        if (CursorInWindow(windowRect, cursor, &at))
            DrawCursorIntoFrame(frame, at.x(), at.y());
    }
    QueueFrameForSend(frame);
    return true;
}

} // namespace vx
