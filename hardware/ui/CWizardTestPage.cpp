/*
 * Implements the helpers the wizard test pages share: links that pass device commands and pattern
 * requests on as window messages, text lookup in the page's language section, and a repeating
 * timer that drives OnTimer. It also builds radio groups, labels and three-digit number edits with
 * arrow spins. The value helpers block signals, so values written from code never reach the pages'
 * handlers, and the key handler swallows the keys that would end a dialog.
 */
#include "hardware/ui/CWizardTestPage.h"

#include "hardware/DeviceGlobals.h"
#include "hardware/OutputWindowMessages.h"
#include "platform/ini/LangText.h"
#include "platform/win/MessageWindow.h"
#include "platform/win/ui/DialogKeys.h"
#include "platform/win/ui/DlgItem.h"

#include <QButtonGroup>
#include <QKeyEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QToolButton>
#include <QVBoxLayout>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTimer>

WizardTestLinks WizardTestWindowLinks(HWND mainWnd, HWND outputWnd)
{
    WizardTestLinks links;
    // The window handles are captured by value, so the links stay usable after this function
    // returns.
    links.deviceCommand = [mainWnd](int code) { SendMessage(mainWnd, WM_DEVICE_COMMAND, WPARAM(code), 0); };
    links.showPattern = [outputWnd](int pattern, int argument) {
        SendMessage(outputWnd, WM_SHOW_SETUP_PATTERN, WPARAM(pattern), LPARAM(argument));
    };
    return links;
}

CWizardTestPage::CWizardTestPage(WizardTestLinks links, const char* section, QWidget* parent)
    : QWidget(parent), m_links(std::move(links)), m_section(section), m_timer(new QTimer(this))
{
    connect(m_timer, &QTimer::timeout, this, [this] { OnTimer(); });
}

QString CWizardTestPage::Text(int key) const
{
    return LoadLangText(g_langText, m_section, key);
}

void CWizardTestPage::SetAutoSwitch(bool on)
{
    if (on)
        m_timer->start(int(vx::kWizardSwitchMs));
    else
        m_timer->stop();
}

QButtonGroup* CWizardTestPage::AddRadios(int firstId, const QList<int>& keys, QWidget* parent)
{
    auto* group = new QButtonGroup(this);
    for (int i = 0; i < keys.size(); ++i) {
        // A positive key is looked up as language text, and zero or a negative key is shown as its
        // absolute value, so -16 gives the label "16".
        const QString text = keys[i] > 0 ? Text(keys[i]) : QString::number(-keys[i]);
        // Each button gets dialog id firstId + i but group id i, so Check and the group's ids work
        // with list positions rather than dialog ids.
        group->addButton(SetDlgCtrlId(new QRadioButton(text, parent), firstId + i), i);
    }
    return group;
}

void CWizardTestPage::Check(QButtonGroup* group, int index)
{
    // An index with no button is ignored, and the blocker silences the group so that checking from
    // code does not fire its selection signals.
    if (QAbstractButton* button = group->button(index)) {
        const QSignalBlocker block(group);
        button->setChecked(true);
    }
}

QLabel* CWizardTestPage::AddLabel(int id, const QString& text, QWidget* parent)
{
    auto* label = SetDlgCtrlId(new QLabel(text, parent), id);
    label->setWordWrap(true);
    return label;
}

QLineEdit* CWizardTestPage::AddNumberEdit(int editId, int spinId, std::function<void(int delta)> spin, QWidget* parent)
{
    auto* edit = SetDlgCtrlId(new QLineEdit(parent), editId);
    edit->setMaxLength(3);
    edit->setMaximumWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 12);
    // Only digits, or nothing, pass the validator, so EditNumber's toUInt never meets a sign or
    // letter, and empty text reads as 0.
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
    auto* spinBox = SetDlgCtrlId(new QWidget(parent), spinId);
    // The two arrows side by side, each at its full size.
    auto* arrows = new QHBoxLayout(spinBox);
    arrows->setContentsMargins(0, 0, 0, 0);
    arrows->setSpacing(0);
    const auto arrow = [&](Qt::ArrowType type, int delta) {
        auto* button = new QToolButton(spinBox);
        button->setArrowType(type);
        button->setAutoRepeat(true);
        arrows->addWidget(button);
        // spin and delta are copied into the slot so it outlives this call, and auto-repeat makes
        // a held arrow call spin again and again.
        connect(button, &QToolButton::clicked, this, [spin, delta] { spin(delta); });
    };
    arrow(Qt::UpArrow, -1);
    arrow(Qt::DownArrow, +1);
    return edit;
}

unsigned CWizardTestPage::EditNumber(const QLineEdit* edit)
{
    return edit->text().toUInt();
}

void CWizardTestPage::ShowNumber(QLineEdit* edit, unsigned value)
{
    const QSignalBlocker block(edit);
    edit->setText(QString::number(value));
}

void CWizardTestPage::keyPressEvent(QKeyEvent* event)
{
    // Enter and Esc are accepted and stop here, so they never reach a parent that would treat them
    // as OK or Cancel.
    if (IsDialogEndKey(event)) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}
