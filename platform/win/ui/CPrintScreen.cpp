#include "platform/win/ui/CPrintScreen.h"

#include "platform/win/WinTypes.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

namespace {

const QColor kHighlight(0x00, 0xAE, 0xFF); // 0xFFAE00 as a colour reference

CPrintScreen::Screenshot& ScreenshotHook()
{
    static CPrintScreen::Screenshot hook = [] {
        QScreen* screen = QGuiApplication::primaryScreen();
        return screen ? screen->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32) : QImage();
    };
    return hook;
}

CPrintScreen::WindowFinder& FinderHook()
{
    static CPrintScreen::WindowFinder hook = vx::DesktopWindowAt;
    return hook;
}

void Blend(QPainter& p, const QRect& r, const QColor& c, int alpha)
{
    p.save();
    p.setOpacity(alpha / 255.0);
    p.fillRect(r, c);
    p.restore();
}

} // namespace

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
    if (prepared_)
        return;
    prepared_ = true;
    shot_ = ScreenshotHook() ? ScreenshotHook()() : QImage();
    if (shot_.isNull()) {
        shot_ = QImage(640, 480, QImage::Format_RGB32);
        shot_.fill(Qt::black);
    }
    dimmed_ = shot_.copy();
    {
        QPainter p(&dimmed_);
        Blend(p, dimmed_.rect(), Qt::black, 140);
    }
    composed_ = dimmed_.copy();
    {
        QPainter p(&composed_);
        DrawPromptBar(p);
    }
    setGeometry(0, 0, shot_.width(), shot_.height());
    // The last highlighted window belongs to this run only.
    highlighted_ = 0;
    picked_ = vx::DesktopWindow();
    drag_ = vx::PickDrag();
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
    const int tw = p.fontMetrics().horizontalAdvance(prompt_);
    const int px = (shot_.width() - tw) / 2;
    Blend(p, QRect(px - 16, 0, tw + 32, 20), Qt::black, 170);
    p.setPen(Qt::white);
    p.drawText(QPoint(px, 4 + p.fontMetrics().ascent()), prompt_);
}

void CPrintScreen::paintEvent(QPaintEvent*)
{
    QPainter(this).drawImage(0, 0, composed_);
}

void CPrintScreen::ComposeWindow()
{
    composed_ = dimmed_.copy();
    QPainter p(&composed_);
    const QRect r = picked_.rect;
    p.drawImage(r.topLeft(), shot_, r);
    p.setPen(QPen(kHighlight, 4));
    p.setBrush(Qt::NoBrush);
    // A 4-pixel frame from (left - 2, top - 2) to (right + 3, bottom + 3).
    p.drawRect(QRect(QPoint(r.left() - 2, r.top() - 2), QPoint(r.right() + 1, r.bottom() + 1)));
    DrawPromptBar(p);
}

void CPrintScreen::ComposeRectangle(QPoint pointer)
{
    composed_ = dimmed_.copy();
    QPainter p(&composed_);
    const vx::PickRect& r = drag_.rect;
    if (r.left >= 0) {
        const QRect q(r.left, r.top, r.right - r.left, r.bottom - r.top);
        p.drawImage(q.topLeft(), shot_, q);
        const QString label = QString::asprintf("(%d,%d,%d,%d)", r.left, r.top, r.right - r.left, r.bottom - r.top);
        Blend(p, QRect(r.left + 1, r.top + 1, p.fontMetrics().horizontalAdvance(label) + 8, 16), Qt::black, 170);
        p.setPen(Qt::white);
        p.drawText(QPoint(r.left + 4, r.top + 3 + p.fontMetrics().ascent()), label);
        p.setPen(kHighlight);
        p.setBrush(Qt::NoBrush);
        p.drawRect(q.adjusted(0, 0, -1, -1));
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
    vx::MagnifierOrigin(pointer.x(), pointer.y(), shot_.width(), shot_.height(), mx, my);
    const QImage source = shot_.copy(pointer.x() - 10, pointer.y() - 10, 21, 21);
    p.drawImage(QRect(mx, my, 84, 84), source);
    Blend(p, QRect(mx + 40, my, 4, 84), kHighlight, 170);
    Blend(p, QRect(mx, my + 40, 84, 4), kHighlight, 170);
    p.setPen(Qt::black);
    p.setBrush(Qt::NoBrush);
    p.drawRect(mx, my, 83, 83);
    p.fillRect(mx, my + 84, 84, 16, Qt::black);
    p.setPen(Qt::white);
    p.drawText(QPoint(mx + 4, my + 86 + p.fontMetrics().ascent()),
               QString::asprintf("(%d,%d)", pointer.x(), pointer.y()));
    DrawPromptBar(p);
}

void CPrintScreen::SetGripCursor()
{
    static const Qt::CursorShape shapes[10] = {
        Qt::ArrowCursor,     Qt::SizeFDiagCursor, Qt::SizeVerCursor,   Qt::SizeBDiagCursor, Qt::SizeHorCursor,
        Qt::SizeFDiagCursor, Qt::SizeVerCursor,   Qt::SizeBDiagCursor, Qt::SizeHorCursor,   Qt::SizeAllCursor};
    setCursor(shapes[drag_.grip >= 0 && drag_.grip <= 9 ? drag_.grip : 0]);
}

void CPrintScreen::mousePressEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    if (m_mode == 1 && event->button() == Qt::LeftButton) {
        drag_.grip = drag_.rect.left >= 0 ? vx::PickGripAt(drag_.rect, pos.x(), pos.y()) : 0;
        drag_.refX = pos.x();
        drag_.refY = pos.y();
        SetGripCursor();
    }
}

void CPrintScreen::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    if (m_mode == 0) {
        const vx::DesktopWindow w =
            FinderHook() ? FinderHook()(mapToGlobal(pos), std::uint32_t(winId())) : vx::DesktopWindow();
        if (w.id != highlighted_) {
            highlighted_ = w.id;
            picked_ = w;
            ComposeWindow();
            repaint();
        }
        return;
    }
    const Qt::MouseButtons buttons = event->buttons();
    if (buttons == Qt::LeftButton) {
        vx::DragPick(drag_, pos.x(), pos.y(), shot_.width(), shot_.height());
    } else if (buttons == Qt::NoButton || buttons == Qt::RightButton) {
        drag_.grip = drag_.rect.left >= 0 ? vx::PickGripAt(drag_.rect, pos.x(), pos.y()) : 0;
        SetGripCursor();
    }
    ComposeRectangle(pos);
    repaint();
}

void CPrintScreen::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton)
        Cancel();
}

void CPrintScreen::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    if (m_mode == 0)
        pickedTitle_ = picked_.title.left(255);
    accept();
}

void CPrintScreen::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape)
        Cancel();
}

void CPrintScreen::Cancel()
{
    drag_.rect = vx::kPickCancelled;
    reject();
}
