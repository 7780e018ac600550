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
    QString CurrentTimeText() const { return currentTimeText_; }
    QString MaxTimeText() const { return maxTimeText_; }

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

    int SendModeInUse() const { return sendMode_; }
    int RetryCount() const { return retryCount_; }
    bool Preparing() const { return preparing_; }
    unsigned CurrentSeconds() const { return currentSeconds_; }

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

    ISendDialogHost& host_;
    DeviceApi& api_;
    SendContent content_;
    unsigned currentSeconds_ = 0;
    int32_t currentTenths_ = 0;
    QString currentTimeText_;
    QString maxTimeText_;
    int retryCount_ = 0;
    int sendMode_ = kSendFrameByFrame;
    bool preparing_ = false;
    uint8_t savedNoSignal_ = 0;
    // The block in the form it is sent in, while a step of the send needs it.
    std::optional<SendForm> layout_;
};

} // namespace vx
