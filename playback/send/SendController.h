// The send dialog's logic, apart from its widgets: preparing the controllers (the parameter
// block stored on every card with the send layout), starting the frame producer, following
// the progress codes of the sender threads, retrying a failed send, and putting the controllers
// and the live output back afterwards.
//
// The dialog implements the host (its controls and the windows it talks to); tests pass a
// recording host, a fake device and no waits.
#pragma once

#include "hardware/DeviceApi.h"
#include "hardware/SendForm.h"
#include "platform/win/WinTypes.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

namespace vx {

// Parts of the dialog's status bar.
enum SendStatusPart { kStatusTitle = 0, kStatusState = 1, kStatusRemaining = 2 };

class ISendDialogHost {
public:
    virtual ~ISendDialogHost() = default;
    virtual void SetStatus(int part, const QString& text) = 0;
    virtual QString Status(int part) const = 0;
    virtual void SetButtonText(const QString& text) = 0;
    virtual void EnableButton(bool enable) = 0;
    virtual void SetProgress(int percent) = 0;
    // Shows the send mode chosen for the content in the mode combo box.
    virtual void ShowSendMode(int mode) = 0;
    virtual void ShowMessage(const QString& text, const QString& caption) = 0;
    // SendMessage to the output window and to the main window.
    virtual LRESULT ToOutput(UINT message, WPARAM wParam, LPARAM lParam) = 0;
    virtual LRESULT ToMain(UINT message, WPARAM wParam, LPARAM lParam) = 0;
    // Waits; with `dispatch` while the thread's messages are dispatched.
    virtual void Wait(unsigned ms, bool dispatch) = 0;
};

// What the dialog reads of the play list and the cards.
struct SendContent {
    std::function<int32_t()> playTimeTenths; // ComputePlayTimes of the play list
    std::function<bool()> hasFlash;          // HasFlashContent of the play list
    std::function<int()> controllerMemory;   // g_controllerMemory
};

// The two ways of producing the frames.
enum SendMode : int { kSendRealTime = 0, kSendFrameByFrame = 1 };

class SendController {
public:
    // Every hook of `content` must be bound (std::invalid_argument otherwise).
    SendController(ISendDialogHost& host, DeviceApi& api, SendContent content);

    // Dialog initialisation: the play time and the longest recording as texts (key 1017).
    void Init();
    QString CurrentTimeText() const { return m_currentTimeText; }
    QString MaxTimeText() const { return m_maxTimeText; }

    // The Send / Stop button.
    void OnSend();
    // WM_SEND_PROGRESS.
    void OnSendProgress(int code, int value);
    // WM_CLOSE: false (with a message) while a send runs.
    bool CanClose();
    // A send runs or the controllers are being prepared.
    bool Sending() const;

    // The dialog's options (read back from the controls).
    int retryOnFailure = 1;
    int disconnectWhenDone = 0;

    int SendModeInUse() const { return m_sendMode; }
    int RetryCount() const { return m_retryCount; }
    bool Preparing() const { return m_preparing; }
    unsigned CurrentSeconds() const { return m_currentSeconds; }

    // Time text of key 1017 for whole seconds.
    static QString TimeText(unsigned seconds);
    // " - hh:mm:ss" after the remaining-time label.
    static QString RemainingText(int seconds);

private:
    void PrepareControllers();
    void PrepareFailed();
    // Broadcast of the block at the end of a send (with the send layout), and back.
    void Broadcast();
    void ReopenForType();
    void FinishIdle(int statusKey);

    // The split-cascade form of the block for the cards (bytes 45 and 46 derived only while the
    // split mode is marked), and back.
    void ApplySendLayout();
    void RestoreSendLayout();

    ISendDialogHost& m_host;
    DeviceApi& m_api;
    SendContent m_content;
    unsigned m_currentSeconds = 0;
    int32_t m_currentTenths = 0;
    QString m_currentTimeText;
    QString m_maxTimeText;
    int m_retryCount = 0;
    int m_sendMode = kSendFrameByFrame;
    bool m_preparing = false;
    uint8_t m_savedNoSignal = 0;
    // The block in the form it is sent in, while a step of the send needs it.
    std::optional<SendForm> m_layout;
};

} // namespace vx
