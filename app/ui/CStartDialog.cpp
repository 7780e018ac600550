/*
 * Shows the start-up splash picture and fades it out. The constructor copies the picture onto a
 * transparent premultiplied-ARGB surface of the dialog's fixed size. The first show sets full
 * opacity and starts a single-shot timer of kShowTime milliseconds. When the timer fires, OnTimer
 * steps the opacity down while pumping messages, then closes the dialog. paintEvent redraws the
 * surface at the current opacity.
 */
#include "app/ui/CStartDialog.h"

#include "app/ui/Artwork.h"
#include "platform/win/MessageWait.h"

#include <QPainter>
#include <QTimer>

CStartDialog::CStartDialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    // Without a translucent background, the picture's transparent pixels would be painted over
    // instead of showing the desktop.
    setAttribute(Qt::WA_TranslucentBackground);
    const QImage picture = SplashPicture();
    setFixedSize(picture.size());
    m_surface = QImage(size(), QImage::Format_ARGB32_Premultiplied);
    m_surface.fill(Qt::transparent);
    {
        QPainter p(&m_surface);
        p.drawImage(0, 0, picture);
    }
    m_timer = new QTimer(this);
    m_timer->setSingleShot(true);
    m_timer->setInterval(kShowTime);
    connect(m_timer, &QTimer::timeout, this, &CStartDialog::OnTimer);
}

void CStartDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Only the first show starts the timer; a later re-show leaves the fade as it is.
    if (m_opened)
        return;
    m_opened = true;
    UpdateLayeredAlpha(255);
    m_timer->start();
}

void CStartDialog::OnTimer()
{
    m_timer->stop();
    // 252, 248, …, 4 gives 63 repaints; alpha 0 is never painted, because the dialog closes
    // instead.
    for (int alpha = 252; alpha > 0; alpha -= 4) {
        UpdateLayeredAlpha(alpha);
        WaitWithMessages(1);
    }
    done(QDialog::Rejected);
}

void CStartDialog::UpdateLayeredAlpha(int alpha)
{
    m_alpha = alpha;
    if (isVisible())
        repaint();
}

void CStartDialog::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // Source mode clears the previous frame, so a lower opacity is not drawn over old pixels.
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.fillRect(rect(), Qt::transparent);
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    p.setOpacity(m_alpha / 255.0);
    p.drawImage(0, 0, m_surface);
}
