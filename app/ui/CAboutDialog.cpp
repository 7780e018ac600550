/*
 * Builds the about box and animates its picture. The picture is converted to 24-bit RGB and handed
 * to CRipple as blue-green-red rows. On each 30 ms tick, OnRippleStep advances the ripple and
 * copies its output back into m_frame, swapping the channels, and paintEvent draws m_frame. Drops
 * come from one call at construction, from the 3-second timer through OnTimer, and from mouse
 * moves. If Start fails, m_frame stays null: paintEvent draws nothing and the step timer never
 * starts.
 */
#include "app/ui/CAboutDialog.h"

#include "app/ui/Artwork.h"
#include "platform/ini/LangText.h"
#include "platform/win/WinTypes.h"
#include "platform/win/ui/DlgItem.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QTimer>

#include <algorithm>
#include <cstring>

namespace {

constexpr char kSection[] = "DIALOG_ABOUT";

} // namespace

CAboutDialog::CAboutDialog(QWidget* parent)
    : QDialog(parent), m_picture(AboutPicture().convertToFormat(QImage::Format_RGB888))
{
    setWindowIcon(AppIcon());
    setWindowTitle(LoadLangText(g_langText, kSection, 1001));
    setMouseTracking(true);
    const int w = m_picture.width();
    const int h = m_picture.height();
    auto* name = new QLabel(QStringLiteral("LED Vexalo"), this);
    auto* version = new QLabel(QStringLiteral("V3.0.3"), this);
    auto* line = SetDlgCtrlId(new QLabel(LoadLangText(g_langText, kSection, IDC_LINE), this), IDC_LINE);
    auto* ok = SetDlgCtrlId(new QPushButton(QStringLiteral("OK"), this), IDOK);
    // The line below the name wraps where a language needs more than the picture's width.
    line->setWordWrap(true);
    // The height of the wrapped text at that width, but never less than 20 px.
    const int lineHeight = std::max(20, line->heightForWidth(w - 24));
    // Right to left the places are mirrored: the name on the right, OK on the left.
    const auto place = [this, w](QWidget* widget, const QRect& r) {
        // visualRect mirrors r inside a box as wide as the dialog. With w = 328, OK's 236..315
        // becomes 12..91 when the layout runs right to left.
        widget->setGeometry(QStyle::visualRect(layoutDirection(), QRect(0, 0, w, r.bottom() + 1), r));
    };
    for (QLabel* latin : {name, version})
        latin->setAlignment(QStyle::visualAlignment(layoutDirection(), Qt::AlignLeft | Qt::AlignVCenter));
    place(name, QRect(12, h + 10, 150, 20));
    place(version, QRect(12, h + 32, 150, 20));
    place(line, QRect(12, h + 54, w - 24, lineHeight));
    place(ok, QRect(w - 92, h + 16, 80, 28));
    ok->setDefault(true);
    // The text line starts 54 px below the picture; 10 px more is left under it, giving h + 64 +
    // lineHeight.
    setFixedSize(w, h + 64 + lineHeight);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    m_stepTimer = new QTimer(this);
    m_stepTimer->setInterval(kStepInterval);
    connect(m_stepTimer, &QTimer::timeout, this, &CAboutDialog::OnRippleStep);
    m_dropTimer = new QTimer(this);
    m_dropTimer->setInterval(kDropInterval);
    // The drop timer goes through OnTimer with its id, so a call of OnTimer(kDropTimer) acts
    // exactly as a tick does.
    connect(m_dropTimer, &QTimer::timeout, this, [this] { OnTimer(kDropTimer); });

    // The picture's rows as the ripple takes them: blue, green, red.
    const QImage bgr = m_picture.rgbSwapped();
    // The ripple gets the swapped bytes and their row stride. m_frame exists only once Start has
    // succeeded.
    if (m_ripple.Start(w, h, bgr.constBits(), int(bgr.bytesPerLine()))) {
        m_frame = m_picture;
        m_stepTimer->start();
    }
    m_dropTimer->start();
    // The first drop falls at once instead of after 3 seconds.
    m_ripple.Drop(170, 90, 600);
}

void CAboutDialog::OnTimer(int id)
{
    // Any other id is ignored.
    if (id == kDropTimer)
        m_ripple.Drop(164, 100, 600);
}

void CAboutDialog::OnRippleStep()
{
    if (!m_ripple.Started())
        return;
    m_ripple.Step();
    const int w = m_ripple.Width();
    for (int y = 0; y < m_ripple.Height(); ++y) {
        // Rows are addressed by the ripple's Stride, which need not equal 3 * width.
        const uint8_t* in = m_ripple.Output() + std::size_t(y) * std::size_t(m_ripple.Stride());
        uint8_t* out = m_frame.scanLine(y);
        for (int x = 0; x < w; ++x) {
            // Blue-green-red back to red-green-blue for the RGB888 frame.
            out[3 * x] = in[3 * x + 2];
            out[3 * x + 1] = in[3 * x + 1];
            out[3 * x + 2] = in[3 * x];
        }
    }
    // Only the picture's rect is repainted; the labels below it are left alone.
    update(m_frame.rect());
}

void CAboutDialog::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    // With mouse tracking on, every move over the dialog drops at the pointer, with 256 as the
    // third argument where the timed drops use 600.
    m_ripple.Drop(at.x(), at.y(), 256);
    QDialog::mouseMoveEvent(event);
}

void CAboutDialog::paintEvent(QPaintEvent*)
{
    if (m_frame.isNull())
        return;
    QPainter p(this);
    p.drawImage(0, 0, m_frame);
}
