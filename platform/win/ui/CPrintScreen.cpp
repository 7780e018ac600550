/*
 * Lets the user pick a desktop window or a screen rectangle over one frozen screenshot. Prepare
 * captures the shot once and keeps three images: the raw shot, a dimmed copy, and the composed
 * picture that paintEvent copies to the widget. Each mouse move rebuilds the composed picture from
 * the dimmed copy. In mode 0 this goes through the window finder and ComposeWindow; in mode 1 it
 * goes through the vx drag helpers and ComposeRectangle. The screenshot and finder are
 * process-wide hooks that SetSources replaces for every later dialog.
 */
#include "platform/win/ui/CPrintScreen.h"

#include "platform/win/WinTypes.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

#include <cstdint>

namespace {

const QColor kHighlight(0x00, 0xAE, 0xFF); // 0xFFAE00 as a colour reference

CPrintScreen::Screenshot& ScreenshotHook()
{
    // The default hook grabs the whole desktop (window 0) of the primary screen as RGB32. Without
    // a primary screen it yields a null image, which Prepare replaces with black.
    static CPrintScreen::Screenshot hook = [] {
        QScreen* screen = QGuiApplication::primaryScreen();
        return screen ? screen->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32) : QImage();
    };
    return hook;
}

CPrintScreen::WindowFinder& FinderHook()
{
    // The default finder asks X11 for the topmost viewable top-level window under the point.
    static CPrintScreen::WindowFinder hook = vx::DesktopWindowAt;
    return hook;
}

// Fills `r` at opacity alpha / 255 (170 gives about 0.67). save and restore keep the painter's
// full opacity for whatever is drawn next.
void Blend(QPainter& p, const QRect& r, const QColor& c, int alpha)
{
    p.save();
    p.setOpacity(alpha / 255.0);
    p.fillRect(r, c);
    p.restore();
}

// The screenshot blended at constant alpha 140 over black: each channel keeps 140/255 of its
// value (a grey of 200 becomes 109).
QImage Dimmed(const QImage& shot)
{
    QImage out = shot.convertToFormat(QImage::Format_RGB32);
    constexpr std::uint32_t kAlpha = 140;
    for (int y = 0; y < out.height(); ++y) {
        // Treating the scan line as 32-bit words is valid only because `out` was converted to
        // RGB32. Alpha is forced to 0xFF and each channel is scaled on its own.
        auto* line = reinterpret_cast<std::uint32_t*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            const std::uint32_t p = line[x];
            line[x] = 0xFF000000u | ((p >> 16 & 0xFF) * kAlpha / 255) << 16 | ((p >> 8 & 0xFF) * kAlpha / 255) << 8 |
                ((p & 0xFF) * kAlpha / 255);
        }
    }
    return out;
}

} // namespace

// Replaces both hooks for all later dialogs. An empty screenshot function makes Prepare use a
// black shot, and an empty finder makes every move find no window.
void CPrintScreen::SetSources(Screenshot screenshot, WindowFinder finder)
{
    ScreenshotHook() = std::move(screenshot);
    FinderHook() = std::move(finder);
}

CPrintScreen::CPrintScreen(QWidget* parent)
    : QDialog(parent, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Dialog)
{
    setMouseTracking(true);
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(12);
    setFont(f);
}

void CPrintScreen::Prepare()
{
    // DoModal calls Prepare and exec() then raises showEvent, which calls it again. The flag keeps
    // the screenshot from being taken twice.
    if (m_prepared)
        return;
    m_prepared = true;
    m_shot = ScreenshotHook() ? ScreenshotHook()() : QImage();
    if (m_shot.isNull()) {
        // Without a screenshot the dialog still works, over a 640 x 480 black picture.
        m_shot = QImage(640, 480, QImage::Format_RGB32);
        m_shot.fill(Qt::black);
    }
    m_dimmed = Dimmed(m_shot);
    // The first paint, before any mouse move, shows the dimmed shot with the prompt bar.
    m_composed = m_dimmed.copy();
    {
        QPainter p(&m_composed);
        DrawPromptBar(p);
    }
    // The dialog is placed at the origin with the screenshot's size, so a widget pixel addresses
    // the same pixel of m_shot.
    setGeometry(0, 0, m_shot.width(), m_shot.height());
    // The last highlighted window belongs to this run only.
    m_highlighted = 0;
    m_picked = vx::DesktopWindow();
    m_drag = vx::PickDrag();
}

int CPrintScreen::DoModal()
{
    Prepare();
    return exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

void CPrintScreen::showEvent(QShowEvent* event)
{
    Prepare();
    QDialog::showEvent(event);
}

void CPrintScreen::DrawPromptBar(QPainter& p)
{
    // Centres the prompt. With a screen 800 wide and text 200 wide, px is 300, and the black bar
    // spans x 284 to 515 and is 20 high.
    const int tw = p.fontMetrics().horizontalAdvance(m_prompt);
    const int px = (m_shot.width() - tw) / 2;
    Blend(p, QRect(px - 16, 0, tw + 32, 20), Qt::black, 170);
    p.setPen(Qt::white);
    p.drawText(QPoint(px, 4 + p.fontMetrics().ascent()), m_prompt);
}

void CPrintScreen::paintEvent(QPaintEvent*)
{
    // Painting only copies the finished image; all drawing happens in the Compose methods.
    QPainter(this).drawImage(0, 0, m_composed);
}

void CPrintScreen::ComposeWindow()
{
    // Starting again from the dimmed copy removes the previous window's highlight.
    m_composed = m_dimmed.copy();
    QPainter p(&m_composed);
    const QRect r = m_picked.rect;
    // Copies the undimmed pixels of the window's rectangle back, so the picked window appears lit.
    p.drawImage(r.topLeft(), m_shot, r);
    p.setPen(QPen(kHighlight, 4));
    p.setBrush(Qt::NoBrush);
    // A 4-pixel frame from (left - 2, top - 2) to (right + 3, bottom + 3).
    p.drawRect(QRect(QPoint(r.left() - 2, r.top() - 2), QPoint(r.right() + 1, r.bottom() + 1)));
    DrawPromptBar(p);
}

void CPrintScreen::ComposeRectangle(QPoint pointer)
{
    m_composed = m_dimmed.copy();
    QPainter p(&m_composed);
    const vx::PickRect& r = m_drag.rect;
    // A negative left means there is no rectangle to draw; the magnifier is still drawn.
    if (r.left >= 0) {
        // right and bottom are exclusive here: width is right - left.
        const QRect q(r.left, r.top, r.right - r.left, r.bottom - r.top);
        p.drawImage(q.topLeft(), m_shot, q);
        const QString label = QString::asprintf("(%d,%d,%d,%d)", r.left, r.top, r.right - r.left, r.bottom - r.top);
        Blend(p, QRect(r.left + 1, r.top + 1, p.fontMetrics().horizontalAdvance(label) + 8, 16), Qt::black, 170);
        p.setPen(Qt::white);
        p.drawText(QPoint(r.left + 4, r.top + 3 + p.fontMetrics().ascent()), label);
        p.setPen(kHighlight);
        p.setBrush(Qt::NoBrush);
        p.drawRect(q.adjusted(0, 0, -1, -1));
        // Draws eight 7 x 7 handles at the corners and edge midpoints, skipping the centre. For
        // left 100 and right 200, the xs values are 97, 146 and 196, so the handles centre on 100,
        // 150 and 199.
        const int cx = r.left + (r.right - r.left) / 2, cy = r.top + (r.bottom - r.top) / 2;
        const int xs[3] = {r.left - 3, cx - 4, r.right - 4};
        const int ys[3] = {r.top - 3, cy - 4, r.bottom - 4};
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                if (i != 1 || j != 1)
                    p.fillRect(xs[i], ys[j], 7, 7, kHighlight);
    }
    // The magnifier: 21 x 21 pixels around the pointer, four times enlarged.
    int mx = 0, my = 0;
    vx::MagnifierOrigin(pointer.x(), pointer.y(), m_shot.width(), m_shot.height(), mx, my);
    // The 21 x 21 source is 10 pixels on each side of the pointer. Scaled by four, it fills the 84
    // x 84 box.
    const QImage source = m_shot.copy(pointer.x() - 10, pointer.y() - 10, 21, 21);
    p.drawImage(QRect(mx, my, 84, 84), source);
    // The pointer's pixel is source pixel 10, which lands on box pixels 40 to 43. The two bands
    // cross exactly there.
    Blend(p, QRect(mx + 40, my, 4, 84), kHighlight, 170);
    Blend(p, QRect(mx, my + 40, 84, 4), kHighlight, 170);
    p.setPen(Qt::black);
    p.setBrush(Qt::NoBrush);
    p.drawRect(mx, my, 83, 83);
    // A black strip below the box shows the pointer's coordinates.
    p.fillRect(mx, my + 84, 84, 16, Qt::black);
    p.setPen(Qt::white);
    p.drawText(QPoint(mx + 4, my + 86 + p.fontMetrics().ascent()),
               QString::asprintf("(%d,%d)", pointer.x(), pointer.y()));
    DrawPromptBar(p);
}

void CPrintScreen::SetGripCursor()
{
    // The shape is indexed by grip: 0 is the arrow and 9 is the move-all cross. Values outside 0
    // to 9 fall back to the arrow.
    static const Qt::CursorShape shapes[10] = {
        Qt::ArrowCursor,     Qt::SizeFDiagCursor, Qt::SizeVerCursor,   Qt::SizeBDiagCursor, Qt::SizeHorCursor,
        Qt::SizeFDiagCursor, Qt::SizeVerCursor,   Qt::SizeBDiagCursor, Qt::SizeHorCursor,   Qt::SizeAllCursor};
    setCursor(shapes[m_drag.grip >= 0 && m_drag.grip <= 9 ? m_drag.grip : 0]);
}

void CPrintScreen::mousePressEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    // In rectangle mode, a left press records the grip under the pointer (0 while there is no
    // rectangle) and the reference point that DragPick moves from.
    if (m_mode == 1 && event->button() == Qt::LeftButton) {
        m_drag.grip = m_drag.rect.left >= 0 ? vx::PickGripAt(m_drag.rect, pos.x(), pos.y()) : 0;
        m_drag.refX = pos.x();
        m_drag.refY = pos.y();
        SetGripCursor();
    }
}

void CPrintScreen::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    if (m_mode == 0) {
        const vx::DesktopWindow w =
            FinderHook() ? FinderHook()(mapToGlobal(pos), std::uint32_t(winId())) : vx::DesktopWindow();
        // Recomposing and repainting happen only when the window under the pointer changes, not on
        // every move.
        if (w.id != m_highlighted) {
            m_highlighted = w.id;
            m_picked = w;
            ComposeWindow();
            repaint();
        }
        return;
    }
    const Qt::MouseButtons buttons = event->buttons();
    // Only a drag with the left button alone changes the rectangle. Hovering, or holding the right
    // button, just updates the grip cursor.
    if (buttons == Qt::LeftButton) {
        vx::DragPick(m_drag, pos.x(), pos.y(), m_shot.width(), m_shot.height());
    } else if (buttons == Qt::NoButton || buttons == Qt::RightButton) {
        m_drag.grip = m_drag.rect.left >= 0 ? vx::PickGripAt(m_drag.rect, pos.x(), pos.y()) : 0;
        SetGripCursor();
    }
    ComposeRectangle(pos);
    repaint();
}

void CPrintScreen::mouseReleaseEvent(QMouseEvent* event)
{
    // A right-button release cancels in either mode.
    if (event->button() == Qt::RightButton)
        Cancel();
}

void CPrintScreen::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // In window mode the picked title is kept, cut to 255 characters.
    if (m_mode == 0)
        m_pickedTitle = m_picked.title.left(255);
    accept();
}

void CPrintScreen::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape)
        Cancel();
}

void CPrintScreen::Cancel()
{
    // Marks the rectangle as cancelled so that callers reading Rect() can tell it apart from a
    // picked one.
    m_drag.rect = vx::kPickCancelled;
    reject();
}
