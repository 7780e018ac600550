// The send dialog: stores the play list in the cards' memory. Its logic is SendController;
// the dialog holds the controls (with their ids), receives WM_SEND_PROGRESS from the sender
// threads through a message window of its own (g_sendProgramWnd), and talks to the output and
// main windows by SendMessage.
#pragma once

#include "playback/send/SendController.h"

#include <QDialog>

#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

class CSendProgramDialog : public QDialog, private vx::ISendDialogHost {
    Q_OBJECT
public:
    enum : int {
        IDD = 283,
        IDC_STATUS_BAR = 99,
        IDC_MAX_TIME = 1004,
        IDC_CURRENT_TIME = 1005,
        IDC_SPEED = 1050,
        IDC_MODE = 1051,
        IDC_SEND = 1078,
        IDC_PROGRESS = 1207,
        IDC_MAX_LABEL = 1329,
        IDC_CURRENT_LABEL = 1330,
        IDC_SPEED_LABEL = 1331,
        IDC_MODE_LABEL = 1332,
        IDC_PREVIEW = 1355,
        IDC_DISCONNECT = 1356,
        IDC_RETRY = 1357,
    };

    CSendProgramDialog(DeviceApi& api, vx::SendContent content, QWidget* parent = nullptr);
    ~CSendProgramDialog() override;

    HWND Handle() const { return m_hwnd; }
    vx::SendController& Controller() { return m_controller; }
    QString StatusText(int part) const;

    // Button 1078.
    void OnSend();
    // WM_SEND_PROGRESS.
    void OnSendProgress(int code, int value);

    // Esc and the close command: refused while a send runs.
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    // Message boxes; tests record them instead.
    virtual void ShowMessageBox(const QString& text, const QString& caption);

private:
    void ApplyTexts();
    void CommitControls();

    // ISendDialogHost
    void SetStatus(int part, const QString& text) override;
    QString Status(int part) const override { return StatusText(part); }
    void SetButtonText(const QString& text) override;
    void EnableButton(bool enable) override;
    void SetProgress(int percent) override;
    void ShowSendMode(int mode) override;
    void ShowMessage(const QString& text, const QString& caption) override { ShowMessageBox(text, caption); }
    LRESULT ToOutput(UINT message, WPARAM wParam, LPARAM lParam) override;
    LRESULT ToMain(UINT message, WPARAM wParam, LPARAM lParam) override;
    void Wait(unsigned ms, bool dispatch) override;

    vx::SendController m_controller;
    HWND m_hwnd = nullptr;
    QLabel* m_status[3] = {};
    QLineEdit* m_maxTime = nullptr;
    QLineEdit* m_currentTime = nullptr;
    QComboBox* m_speed = nullptr;
    QComboBox* m_mode = nullptr;
    QCheckBox* m_preview = nullptr;
    QCheckBox* m_disconnect = nullptr;
    QCheckBox* m_retry = nullptr;
    QProgressBar* m_progress = nullptr;
    QPushButton* m_send = nullptr;
    QLabel* m_labels[4] = {};
};
