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

constexpr char kSection[] = "DIALOG_SENDPROGRAM";
constexpr char kCheckSection[] = "D2EDE";

template <typename W>
W* Make(W* w, int id)
{
    SetDlgCtrlId(w, id);
    return w;
}

} // namespace

CSendProgramDialog::CSendProgramDialog(DeviceApi& api, vx::SendContent content, QWidget* parent)
    : QDialog(parent), controller_(*this, api, std::move(content))
{
    // Two columns of label and value (the play times, the speed and the mode), the options,
    // the progress with the Send button, and the status bar; the dialog is as large as they
    // need and keeps that size.
    labels_[0] = Make(new QLabel(this), IDC_MAX_LABEL);
    maxTime_ = Make(new QLineEdit(this), IDC_MAX_TIME);
    labels_[1] = Make(new QLabel(this), IDC_CURRENT_LABEL);
    currentTime_ = Make(new QLineEdit(this), IDC_CURRENT_TIME);
    labels_[2] = Make(new QLabel(this), IDC_SPEED_LABEL);
    speed_ = Make(new QComboBox(this), IDC_SPEED);
    labels_[3] = Make(new QLabel(this), IDC_MODE_LABEL);
    mode_ = Make(new QComboBox(this), IDC_MODE);
    preview_ = Make(new QCheckBox(this), IDC_PREVIEW);
    disconnect_ = Make(new QCheckBox(this), IDC_DISCONNECT);
    retry_ = Make(new QCheckBox(this), IDC_RETRY);
    progress_ = Make(new QProgressBar(this), IDC_PROGRESS);
    send_ = Make(new QPushButton(this), IDC_SEND);
    maxTime_->setReadOnly(true);
    currentTime_->setReadOnly(true);
    progress_->setRange(0, 100);
    progress_->setValue(0);
    send_->setAutoDefault(false);

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSizeConstraint(QLayout::SetFixedSize);
    auto* grid = new QGridLayout;
    grid->setContentsMargins(16, 16, 16, 8);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(10);
    const int minimumValueWidth = 84; // the template's 56 dialog units
    grid->addWidget(labels_[0], 0, 0);
    grid->addWidget(maxTime_, 0, 1);
    grid->addWidget(labels_[1], 0, 3);
    grid->addWidget(currentTime_, 0, 4);
    grid->addWidget(labels_[2], 1, 0);
    grid->addWidget(speed_, 1, 1);
    grid->addWidget(labels_[3], 1, 3);
    grid->addWidget(mode_, 1, 4);
    for (QWidget* w : {static_cast<QWidget*>(maxTime_), static_cast<QWidget*>(currentTime_),
                       static_cast<QWidget*>(speed_), static_cast<QWidget*>(mode_)})
        w->setMinimumWidth(minimumValueWidth);
    grid->setColumnMinimumWidth(2, 16);
    grid->addWidget(preview_, 2, 0, 1, 2);
    grid->addWidget(disconnect_, 2, 3, 1, 2);
    grid->addWidget(retry_, 3, 0, 1, 5);
    auto* sendRow = new QHBoxLayout;
    sendRow->setSpacing(8);
    sendRow->addWidget(progress_, 1);
    sendRow->addWidget(send_);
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
        status_[i] = new QLabel(bar);
        status_[i]->setFrameShape(QFrame::Panel);
        status_[i]->setFrameShadow(QFrame::Sunken);
        row->addWidget(status_[i], i == 2 ? 1 : 0);
    }
    status_[0]->setMinimumWidth(50);
    status_[1]->setMinimumWidth(250);
    root->addWidget(bar);
    setMinimumWidth(480); // the template's 320 dialog units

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
