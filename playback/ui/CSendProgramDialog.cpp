/*
 * Builds the send dialog's controls and layout, loads their texts, and hands the sending itself to
 * SendController, which reaches back through the ISendDialogHost methods at the end of the file.
 * The constructor creates a message window whose callback passes WM_SEND_PROGRESS to the
 * controller, and publishes its handle in g_sendProgramWnd. It then initialises the controller and
 * fills the controls from it. CommitControls copies the disconnect and retry boxes into the
 * controller's fields on every change and again at each OnSend, so a send always uses what is
 * shown. Closing is refused while a send runs.
 */
#include "playback/ui/CSendProgramDialog.h"

#include "platform/ini/LangText.h"
#include "platform/win/MessageWait.h"
#include "platform/win/MessageWindow.h"
#include "platform/win/ui/DlgItem.h"
#include "playback/send/SendDialogMessages.h"
#include "playback/send/SendState.h"
#include "program/EditGlobals.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>

#include <chrono>
#include <thread>

namespace {

// Dialog texts come from the first section; the three check box captions come from the second.
constexpr char kSection[] = "DIALOG_SENDPROGRAM";
constexpr char kCheckSection[] = "D2EDE";

// Tags a new widget with its dialog control id and returns the same pointer, so creating it,
// setting its id and storing it fit in one statement.
template <typename W>
W* Make(W* w, int id)
{
    SetDlgCtrlId(w, id);
    return w;
}

} // namespace

CSendProgramDialog::CSendProgramDialog(DeviceApi& api, vx::SendContent content, QWidget* parent)
    : QDialog(parent), m_controller(*this, api, std::move(content))
{
    // Two columns of label and value (the play times, the speed and the mode), the options,
    // the progress with the Send button, and the status bar; the dialog is as large as they
    // need and keeps that size.
    m_labels[0] = Make(new QLabel(this), IDC_MAX_LABEL);
    m_maxTime = Make(new QLineEdit(this), IDC_MAX_TIME);
    m_labels[1] = Make(new QLabel(this), IDC_CURRENT_LABEL);
    m_currentTime = Make(new QLineEdit(this), IDC_CURRENT_TIME);
    m_labels[2] = Make(new QLabel(this), IDC_SPEED_LABEL);
    m_speed = Make(new QComboBox(this), IDC_SPEED);
    m_labels[3] = Make(new QLabel(this), IDC_MODE_LABEL);
    m_mode = Make(new QComboBox(this), IDC_MODE);
    m_preview = Make(new QCheckBox(this), IDC_PREVIEW);
    m_disconnect = Make(new QCheckBox(this), IDC_DISCONNECT);
    m_retry = Make(new QCheckBox(this), IDC_RETRY);
    m_progress = Make(new QProgressBar(this), IDC_PROGRESS);
    m_send = Make(new QPushButton(this), IDC_SEND);
    m_maxTime->setReadOnly(true);
    m_currentTime->setReadOnly(true);
    m_progress->setRange(0, 100);
    m_progress->setValue(0);
    m_send->setAutoDefault(false);

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSizeConstraint(QLayout::SetFixedSize);
    auto* grid = new QGridLayout;
    grid->setContentsMargins(16, 16, 16, 8);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(10);
    const int minimumValueWidth = 84; // the template's 56 dialog units
    grid->addWidget(m_labels[0], 0, 0);
    grid->addWidget(m_maxTime, 0, 1);
    grid->addWidget(m_labels[1], 0, 3);
    grid->addWidget(m_currentTime, 0, 4);
    grid->addWidget(m_labels[2], 1, 0);
    grid->addWidget(m_speed, 1, 1);
    grid->addWidget(m_labels[3], 1, 3);
    grid->addWidget(m_mode, 1, 4);
    // The four value fields share one minimum width so the two label and value columns line up.
    for (QWidget* w : {static_cast<QWidget*>(m_maxTime), static_cast<QWidget*>(m_currentTime),
                       static_cast<QWidget*>(m_speed), static_cast<QWidget*>(m_mode)})
        w->setMinimumWidth(minimumValueWidth);
    // Column 2 holds no widget; its minimum width is the gap between the left and right label and
    // value pairs.
    grid->setColumnMinimumWidth(2, 16);
    grid->addWidget(m_preview, 2, 0, 1, 2);
    grid->addWidget(m_disconnect, 2, 3, 1, 2);
    grid->addWidget(m_retry, 3, 0, 1, 5);
    auto* sendRow = new QHBoxLayout;
    sendRow->setSpacing(8);
    // Stretch 1 gives the progress bar all spare width while the Send button keeps its own size.
    sendRow->addWidget(m_progress, 1);
    sendRow->addWidget(m_send);
    grid->addLayout(sendRow, 4, 0, 1, 5);
    root->addLayout(grid);

    // The status bar: parts with right edges 50, 300 and the window's right end, wider where
    // their texts need it.
    auto* bar = new QFrame(this);
    SetDlgCtrlId(bar, IDC_STATUS_BAR);
    bar->setFixedHeight(22);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(2, 0, 2, 0);
    for (int i = 0; i < 3; ++i) {
        m_status[i] = new QLabel(bar);
        m_status[i]->setFrameShape(QFrame::Panel);
        m_status[i]->setFrameShadow(QFrame::Sunken);
        // Only the last part stretches, so it runs to the window's right end.
        row->addWidget(m_status[i], i == 2 ? 1 : 0);
    }
    m_status[0]->setMinimumWidth(50);
    m_status[1]->setMinimumWidth(250);
    root->addWidget(bar);
    setMinimumWidth(480); // the template's 320 dialog units

    // OnInitDialog
    vx::g_previewWhileSending = 1;
    // Texts go in before any index is set, because ApplyTexts clears and refills both combo boxes.
    ApplyTexts();
    m_hwnd = CreateMessageWindow(
        [this](HWND, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
            // Only WM_SEND_PROGRESS is handled; wParam and lParam become the int code and value,
            // and every message returns 0.
            if (message == WM_SEND_PROGRESS)
                OnSendProgress(int(wParam), int(lParam));
            return 0;
        },
        this);
    // Published so the sender threads can post their progress to this window.
    vx::g_sendProgramWnd = m_hwnd;
    // The controller is initialised before its current and maximum time texts are read into the
    // read-only fields.
    m_controller.Init();
    m_currentTime->setText(m_controller.CurrentTimeText());
    m_maxTime->setText(m_controller.MaxTimeText());
    m_speed->setCurrentIndex(0);
    m_mode->setCurrentIndex(0);
    m_preview->setChecked(true);
    m_disconnect->setChecked(false);
    m_retry->setChecked(true);
    // Hands the default choices (disconnect off, retry on) to the controller before any send.
    CommitControls();

    // Signals are connected only after the defaults are set, so filling and presetting the combo
    // boxes does not run these handlers.
    connect(m_send, &QPushButton::clicked, this, [this] { OnSend(); });
    connect(m_speed, &QComboBox::currentIndexChanged, this, [this](int i) {
        CommitControls();
        // An index of -1 (an empty combo box) is stored as speed 0.
        vx::g_sendSpeed = i < 0 ? 0 : i;
    });
    connect(m_preview, &QCheckBox::clicked, this, [this] {
        CommitControls();
        vx::g_previewWhileSending = m_preview->isChecked() ? 1 : 0;
    });
    connect(m_mode, &QComboBox::currentIndexChanged, this, [this] { CommitControls(); });
    connect(m_disconnect, &QCheckBox::clicked, this, [this] { CommitControls(); });
    connect(m_retry, &QCheckBox::clicked, this, [this] { CommitControls(); });
}

CSendProgramDialog::~CSendProgramDialog()
{
    // g_sendProgramWnd keeps the handle: messages posted to it later go nowhere.
    DestroyMessageWindow(m_hwnd);
}

void CSendProgramDialog::ApplyTexts()
{
    // Keys run in order: 1001 the title, 1002 to 1005 the four labels (label i takes 1002 + i, so
    // m_labels[3] gets 1005), 1006 to 1008 the speeds, 1009 and 1010 the modes, 1011 the button,
    // 1016 the first status part.
    auto text = [](int key) { return LoadLangText(g_langText, kSection, key); };
    setWindowTitle(text(1001));
    for (int i = 0; i < 4; ++i)
        m_labels[i]->setText(text(1002 + i));
    m_preview->setText(LoadLangText(g_langText, kCheckSection, 1012));
    m_disconnect->setText(LoadLangText(g_langText, kCheckSection, 1013));
    m_retry->setText(LoadLangText(g_langText, kCheckSection, 1014));
    // Clearing first keeps the lists from doubling if the texts are applied again.
    m_speed->clear();
    m_speed->addItems({text(1006), text(1007), text(1008)});
    m_mode->clear();
    m_mode->addItems({text(1009), text(1010)});
    m_send->setText(text(1011));
    m_status[0]->setText(text(1016));
}

void CSendProgramDialog::CommitControls()
{
    m_controller.disconnectWhenDone = m_disconnect->isChecked() ? 1 : 0;
    m_controller.retryOnFailure = m_retry->isChecked() ? 1 : 0;
}

QString CSendProgramDialog::StatusText(int part) const
{
    // A part outside 0 to 2 yields an empty string instead of indexing past the array; SetStatus
    // ignores such parts the same way.
    return part >= 0 && part < 3 ? m_status[part]->text() : QString();
}

void CSendProgramDialog::OnSend()
{
    CommitControls();
    m_controller.OnSend();
}

void CSendProgramDialog::OnSendProgress(int code, int value)
{
    m_controller.OnSendProgress(code, value);
}

void CSendProgramDialog::closeEvent(QCloseEvent* event)
{
    if (m_controller.Sending()) {
        // Only the message matters here; the close is refused whatever CanClose returns.
        m_controller.CanClose(); // says why
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void CSendProgramDialog::reject()
{
    // Esc and the close command: refused while a send runs.
    if (!m_controller.CanClose())
        return;
    QDialog::reject();
}

void CSendProgramDialog::ShowMessageBox(const QString& text, const QString& caption)
{
    QMessageBox::information(this, caption, text);
}

void CSendProgramDialog::SetStatus(int part, const QString& text)
{
    if (part >= 0 && part < 3)
        m_status[part]->setText(text);
}

void CSendProgramDialog::SetButtonText(const QString& text)
{
    m_send->setText(text);
}

void CSendProgramDialog::EnableButton(bool enable)
{
    m_send->setEnabled(enable);
}

void CSendProgramDialog::SetProgress(int percent)
{
    m_progress->setValue(percent);
}

void CSendProgramDialog::ShowSendMode(int mode)
{
    // Blocks currentIndexChanged, so a mode shown by the controller does not come back to it
    // through CommitControls.
    QSignalBlocker block(m_mode);
    m_mode->setCurrentIndex(mode);
}

LRESULT CSendProgramDialog::ToOutput(UINT message, WPARAM wParam, LPARAM lParam)
{
    // SendMessage returns only after the output window has handled the message.
    return SendMessage(g_previewWnd, message, wParam, lParam);
}

LRESULT CSendProgramDialog::ToMain(UINT message, WPARAM wParam, LPARAM lParam)
{
    return SendMessage(g_mainWnd, message, wParam, lParam);
}

void CSendProgramDialog::Wait(unsigned ms, bool dispatch)
{
    // Without dispatch, the thread sleeps and handles no messages until the time is up.
    if (dispatch)
        WaitWithMessages(ms);
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}
