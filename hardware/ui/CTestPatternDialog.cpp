/*
 * Gives the test-pattern dialogs their shared plumbing. The constructor creates a message window
 * of the dialog's own whose WM_TIMER calls the subclass's OnTimer with the timer id, so StartTimer
 * and StopTimer set and kill timers on that window. SendOutputMode forwards a mode to the output
 * window as WM_SET_OUTPUT_MODE. Colour buttons get one icon holding a pressed and a released
 * picture drawn by ButtonLook, and Qt switches between them with the checked state.
 */
#include "hardware/ui/CTestPatternDialog.h"

#include "hardware/OutputWindowMessages.h"
#include "platform/ini/LangText.h"
#include "platform/win/MessageWindow.h"
#include "platform/win/ui/DlgItem.h"

#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>

namespace {

// The look of a channel button: its colour, with a sunken frame when pressed and a raised one
// when released.
QPixmap ButtonLook(vx::COLORREF colour, QSize size, bool pressed)
{
    QPixmap picture(size);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    const QColor fill(vx::ColorrefR(colour), vx::ColorrefG(colour), vx::ColorrefB(colour));
    // The rectangle is inset so the 2-pixel frame stays inside the picture: a 40 x 40 picture
    // gives a 37 x 37 rectangle starting at (1, 1).
    const QRect r = picture.rect().adjusted(1, 1, -2, -2);
    p.fillRect(r, pressed ? fill : fill.darker(180));
    p.setPen(QPen(pressed ? Qt::black : Qt::white, 2));
    p.drawRect(r);
    if (pressed) {
        // The check mark is black on light fills and white on dark ones, so it stays visible on
        // every channel colour.
        p.setPen(QPen(fill.lightness() > 128 ? Qt::black : Qt::white, 2));
        p.drawLine(r.left() + r.width() / 4, r.center().y(), r.center().x(), r.bottom() - r.height() / 4);
        p.drawLine(r.center().x(), r.bottom() - r.height() / 4, r.right() - r.width() / 5, r.top() + r.height() / 4);
    }
    return picture;
}

} // namespace

CTestPatternDialog::CTestPatternDialog(HWND output, const char* section, QWidget* parent)
    : QDialog(parent), m_output(output), m_section(section)
{
    // Text() passes m_section itself, so it does not depend on what the shared section holds
    // later.
    g_langText.section = QString::fromLatin1(section);
    m_hwnd = CreateMessageWindow(
        [this](HWND, UINT message, WPARAM wParam, LPARAM) -> LRESULT {
            // Only WM_TIMER does any work; every other message is answered with 0.
            if (message == WM_TIMER)
                OnTimer(int(wParam));
            return 0;
        },
        this);
}

CTestPatternDialog::~CTestPatternDialog()
{
    // The timers end with the window.
    DestroyMessageWindow(m_hwnd);
}

QString CTestPatternDialog::Text(int key) const
{
    return LoadLangText(g_langText, QString::fromLatin1(m_section), key);
}

QPushButton* CTestPatternDialog::AddColourButton(int id, vx::COLORREF colour, bool pushLike)
{
    auto* button = SetDlgCtrlId(new QPushButton(this), id);
    const QSize size = pushLike ? QSize(40, 40) : QSize(40, 56);
    QIcon icon;
    icon.addPixmap(ButtonLook(colour, size, true), QIcon::Normal, QIcon::On);
    icon.addPixmap(ButtonLook(colour, size, false), QIcon::Normal, QIcon::Off);
    button->setIcon(icon);
    button->setIconSize(size);
    button->setCheckable(true);
    button->setAutoDefault(false);
    button->setFlat(!pushLike);
    return button;
}

QPushButton* CTestPatternDialog::AddReturnButton(const QString& text)
{
    // The return button takes id 1079 and is not auto-default, so Enter does not close the dialog
    // through it.
    auto* button = SetDlgCtrlId(new QPushButton(text, this), 1079);
    button->setAutoDefault(false);
    connect(button, &QPushButton::clicked, this, &QDialog::reject);
    return button;
}

void CTestPatternDialog::SendOutputMode(WPARAM mode, LPARAM arg)
{
    SendMessage(m_output, WM_SET_OUTPUT_MODE, mode, arg);
}

void CTestPatternDialog::StartTimer(int id, unsigned ms)
{
    SetTimer(m_hwnd, UINT_PTR(id), ms);
}

void CTestPatternDialog::StopTimer(int id)
{
    KillTimer(m_hwnd, UINT_PTR(id));
}
