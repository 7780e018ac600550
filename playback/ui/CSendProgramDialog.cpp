#include "playback/ui/CSendProgramDialog.h"

#include "playback/SendDialogMessages.h"
#include "platform/ini/LangText.h"
#include "platform/win/MessageWait.h"
#include "platform/win/MessageWindow.h"
#include "platform/win/ui/DlgItem.h"
#include "playback/SendState.h"
#include "program/EditGlobals.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>

#include <chrono>
#include <thread>

namespace {

constexpr char kSection[] = "DIALOG_SENDPROGRAM";
constexpr char kCheckSection[] = "D2EDE";

// Dialog units of the template to pixels (the base units of the default dialog font).
QRect Dlu(int x, int y, int w, int h)
{
    auto px = [](int v) { return v * 3 / 2; };
    auto py = [](int v) { return v * 13 / 8; };
    return QRect(px(x), py(y), px(w), py(h));
}

template <typename W>
W* Place(W* w, int id, QRect r)
{
    SetDlgCtrlId(w, id);
    w->setGeometry(r);
    return w;
}

} // namespace

CSendProgramDialog::CSendProgramDialog(DeviceApi& api, vx::SendContent content, QWidget* parent)
    : QDialog(parent), controller_(*this, api, std::move(content))
{
    setFixedSize(Dlu(0, 0, 320, 152).size() + QSize(0, 22));
    labels_[0] = Place(new QLabel(this), IDC_MAX_LABEL, Dlu(17, 23, 73, 20));
    maxTime_ = Place(new QLineEdit(this), IDC_MAX_TIME, Dlu(96, 19, 56, 13));
    labels_[1] = Place(new QLabel(this), IDC_CURRENT_LABEL, Dlu(170, 23, 73, 18));
    currentTime_ = Place(new QLineEdit(this), IDC_CURRENT_TIME, Dlu(249, 19, 56, 13));
    labels_[2] = Place(new QLabel(this), IDC_SPEED_LABEL, Dlu(18, 49, 71, 13));
    speed_ = Place(new QComboBox(this), IDC_SPEED, Dlu(96, 47, 56, 12));
    labels_[3] = Place(new QLabel(this), IDC_MODE_LABEL, Dlu(170, 47, 74, 13));
    mode_ = Place(new QComboBox(this), IDC_MODE, Dlu(248, 45, 56, 12));
    preview_ = Place(new QCheckBox(this), IDC_PREVIEW, Dlu(18, 72, 129, 14));
    disconnect_ = Place(new QCheckBox(this), IDC_DISCONNECT, Dlu(170, 71, 129, 14));
    retry_ = Place(new QCheckBox(this), IDC_RETRY, Dlu(18, 96, 166, 14));
    progress_ = Place(new QProgressBar(this), IDC_PROGRESS, Dlu(7, 120, 225, 14));
    send_ = Place(new QPushButton(this), IDC_SEND, Dlu(240, 116, 73, 20));
    maxTime_->setReadOnly(true);
    currentTime_->setReadOnly(true);
    progress_->setRange(0, 100);
    progress_->setValue(0);
    send_->setAutoDefault(false);

    // The status bar: parts with right edges 50, 300 and the window's right end.
    auto* bar = new QFrame(this);
    SetDlgCtrlId(bar, IDC_STATUS_BAR);
    bar->setGeometry(0, height() - 22, width(), 22);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(2, 0, 2, 0);
    for (int i = 0; i < 3; ++i) {
        status_[i] = new QLabel(bar);
        status_[i]->setFrameShape(QFrame::Panel);
        status_[i]->setFrameShadow(QFrame::Sunken);
        row->addWidget(status_[i], i == 2 ? 1 : 0);
    }
    status_[0]->setFixedWidth(50);
    status_[1]->setFixedWidth(250);

    // OnInitDialog
    vx::g_previewWhileSending = 1;
    ApplyTexts();
    hwnd_ = CreateMessageWindow(
        [this](HWND, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
            if (message == WM_SEND_PROGRESS)
                OnSendProgress(int(wParam), int(lParam));
            return 0;
        },
        this);
    vx::g_sendProgramWnd = hwnd_;
    controller_.Init();
    currentTime_->setText(controller_.CurrentTimeText());
    maxTime_->setText(controller_.MaxTimeText());
    speed_->setCurrentIndex(0);
    mode_->setCurrentIndex(0);
    preview_->setChecked(true);
    disconnect_->setChecked(false);
    retry_->setChecked(true);
    CommitControls();

    connect(send_, &QPushButton::clicked, this, [this] { OnSend(); });
    connect(speed_, &QComboBox::currentIndexChanged, this, [this](int i) {
        CommitControls();
        vx::g_sendSpeed = i < 0 ? 0 : i;
    });
    connect(preview_, &QCheckBox::clicked, this, [this] {
        CommitControls();
        vx::g_previewWhileSending = preview_->isChecked() ? 1 : 0;
    });
    connect(mode_, &QComboBox::currentIndexChanged, this, [this] { CommitControls(); });
    connect(disconnect_, &QCheckBox::clicked, this, [this] { CommitControls(); });
    connect(retry_, &QCheckBox::clicked, this, [this] { CommitControls(); });
}

CSendProgramDialog::~CSendProgramDialog()
{
    // g_sendProgramWnd keeps the handle: messages posted to it later go nowhere.
    DestroyMessageWindow(hwnd_);
}

void CSendProgramDialog::ApplyTexts()
{
    auto text = [](int key) { return LoadLangText(g_langText, kSection, key); };
    setWindowTitle(text(1001));
    for (int i = 0; i < 4; ++i)
        labels_[i]->setText(text(1002 + i));
    preview_->setText(LoadLangText(g_langText, kCheckSection, 1012));
    disconnect_->setText(LoadLangText(g_langText, kCheckSection, 1013));
    retry_->setText(LoadLangText(g_langText, kCheckSection, 1014));
    speed_->clear();
    speed_->addItems({text(1006), text(1007), text(1008)});
    mode_->clear();
    mode_->addItems({text(1009), text(1010)});
    send_->setText(text(1011));
    status_[0]->setText(text(1016));
}

void CSendProgramDialog::CommitControls()
{
    controller_.disconnectWhenDone = disconnect_->isChecked() ? 1 : 0;
    controller_.retryOnFailure = retry_->isChecked() ? 1 : 0;
}

QString CSendProgramDialog::StatusText(int part) const
{
    return part >= 0 && part < 3 ? status_[part]->text() : QString();
}

void CSendProgramDialog::OnSend()
{
    CommitControls();
    controller_.OnSend();
}

void CSendProgramDialog::OnSendProgress(int code, int value)
{
    controller_.OnSendProgress(code, value);
}

void CSendProgramDialog::closeEvent(QCloseEvent* event)
{
    if (controller_.Sending()) {
        controller_.CanClose(); // says why
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void CSendProgramDialog::reject()
{
    // Esc and the close command: refused while a send runs.
    if (!controller_.CanClose())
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
        status_[part]->setText(text);
}

void CSendProgramDialog::SetButtonText(const QString& text)
{
    send_->setText(text);
}

void CSendProgramDialog::EnableButton(bool enable)
{
    send_->setEnabled(enable);
}

void CSendProgramDialog::SetProgress(int percent)
{
    progress_->setValue(percent);
}

void CSendProgramDialog::ShowSendMode(int mode)
{
    QSignalBlocker block(mode_);
    mode_->setCurrentIndex(mode);
}

LRESULT CSendProgramDialog::ToOutput(UINT message, WPARAM wParam, LPARAM lParam)
{
    return SendMessage(g_previewWnd, message, wParam, lParam);
}

LRESULT CSendProgramDialog::ToMain(UINT message, WPARAM wParam, LPARAM lParam)
{
    return SendMessage(g_mainWnd, message, wParam, lParam);
}

void CSendProgramDialog::Wait(unsigned ms, bool dispatch)
{
    if (dispatch)
        WaitWithMessages(ms);
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}
