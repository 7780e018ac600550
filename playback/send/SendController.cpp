#include "playback/send/SendController.h"

#include "hardware/DeviceGlobals.h"
#include "hardware/DeviceLink.h"
#include "hardware/HardwareGlobals.h"
#include "hardware/MainWindowMessages.h"
#include "hardware/OutputWindowMessages.h"
#include "platform/ini/LangText.h"
#include "playback/send/SendState.h"

#include <stdexcept>

namespace vx {

namespace {

constexpr char kSection[] = "DIALOG_SENDPROGRAM";
constexpr char kCheckSection[] = "D2EDE";

QString Text(int key)
{
    return LoadLangText(g_langText, kSection, key);
}

constexpr uint8_t kRecordMarked = 71; // 'G'
constexpr uint8_t kNoSignalWhileSending = 32;

bool ShortForm()
{
    return g_controllerType.load() == 3;
}

const CardCell* Cells()
{
    return g_cardLayout.cells;
}
int CellCount()
{
    return g_cardLayout.cells ? g_cardLayout.rows * g_cardLayout.columns : 0;
}

} // namespace

SendController::SendController(ISendDialogHost& host, DeviceApi& api, SendContent content)
    : host_(host), api_(api), content_(std::move(content))
{
    if (!content_.playTimeTenths || !content_.hasFlash || !content_.controllerMemory)
        throw std::invalid_argument(
            "send dialog: the play list's time, its Flash check and the cards' memory are needed");
}

QString SendController::TimeText(unsigned seconds)
{
    return FormatLangText(FormatLangText(Text(1017), int(seconds / 60)), int(seconds % 60));
}

QString SendController::RemainingText(int seconds)
{
    const int s = seconds < 0 ? 0 : seconds;
    return QString::asprintf(" - %02d:%02d:%02d", s / 3600, (s % 3600) / 60, s % 60);
}

void SendController::Init()
{
    g_previewWhileSending = 1;
    const int32_t tenths = content_.playTimeTenths();
    currentTenths_ = tenths > 0 ? tenths : 0;
    currentSeconds_ = unsigned(currentTenths_ / 10);
    currentTimeText_ = TimeText(currentSeconds_);
    maxTimeText_ = TimeText(MaxRecordSeconds(g_screenParams, content_.controllerMemory()));
    g_sendSpeed = 0;
}

void SendController::OnSend()
{
    // A click while the controllers are being prepared (the preparation dispatches messages)
    // would start a second preparation inside the first.
    if (preparing_)
        return;
    // The cards' frame budget, the one the senders stop at: a play list longer than it would be
    // cut short, so it is refused before anything is sent.
    if (currentSeconds_ > MaxRecordSeconds(g_screenParams, content_.controllerMemory()) ||
        !PlayListFitsCards(currentTenths_, g_screenParams, content_.controllerMemory())) {
        host_.SetStatus(kStatusState, Text(1018));
        host_.ShowMessage(Text(1018), Text(1019));
        return;
    }
    host_.SetStatus(kStatusRemaining, QString());
    if (g_sending.load() == 1) {
        g_sending = 0;
        host_.ToOutput(WM_ENABLE_REFRESH, 1, 0);
        host_.ToOutput(WM_SET_OUTPUT_MODE, OUTPUT_IDLE, 0);
        host_.ToMain(WM_ENABLE_HEARTBEAT, 1, 0);
        host_.SetButtonText(Text(1011));
        host_.SetStatus(kStatusState, Text(1015));
        // The output window's idle mode ends a real-time file sender without a report, so the
        // controllers get their normal block back here.
        if (sendMode_ == kSendRealTime) {
            ApplySendLayout();
            ReopenForType();
            Broadcast();
            RestoreSendLayout();
        }
        return;
    }
    retryCount_ = 0;
    if (!g_deviceHandle.load()) {
        host_.SetStatus(kStatusState, Text(1013));
        return;
    }
    PrepareControllers();
}

void SendController::ApplySendLayout()
{
    if (!layout_)
        layout_.emplace(api_, g_screenParams, SplitCountRule::WhenSplitMarked);
}

void SendController::RestoreSendLayout()
{
    layout_.reset();
}

void SendController::PrepareControllers()
{
    preparing_ = true;
    host_.EnableButton(false);
    // The mode follows the content at every preparation, retries included.
    sendMode_ = content_.hasFlash() ? kSendRealTime : kSendFrameByFrame;
    host_.ShowSendMode(sendMode_);

    host_.ToOutput(WM_SET_OUTPUT_MODE, OUTPUT_SEND_BACKGROUND, 0);
    host_.Wait(10, true);
    host_.ToOutput(WM_ENABLE_REFRESH, 0, 0);
    host_.ToMain(WM_ENABLE_HEARTBEAT, 0, 0);
    host_.Wait(10, false);

    // The parameter block and the layout are written under the device mutex: the live sender
    // and the heartbeat read them on their threads.
    ScreenParams& p = g_screenParams;
    {
        std::lock_guard lock(g_deviceMutex);
        savedNoSignal_ = p.u8(vx::sp::kNoSignal);
        p.setU8(vx::sp::kNoSignal, kNoSignalWhileSending);
        ApplySendLayout();
    }

    bool ok;
    {
        auto lock = ReopenConnection(api_, kNormalReplyTimeoutMs);
        CWinpcap* h = g_deviceHandle.load();
        ok = h != nullptr;
        if (h)
            api_.SetScreenParaBroadcast(h, &p, ShortForm());
    }
    if (ok) {
        host_.SetButtonText(Text(1020));
        host_.SetStatus(kStatusState, Text(1021));
        host_.SetProgress(0);
        host_.Wait(1, true);
        auto lock = ReopenConnection(api_, kStoreParamsTimeoutMs);
        p.setU8(vx::sp::kRecordMark, kRecordMarked);
        CWinpcap* h = g_deviceHandle.load();
        ok = h && api_.SetScreenPara(h, Cells(), CellCount(), &p, false, ShortForm());
    }
    if (!ok) {
        PrepareFailed();
        preparing_ = false;
        host_.EnableButton(true);
        return;
    }
    {
        auto lock = ReopenConnection(api_, FrameReplyTimeoutMs(g_controllerType.load()));
        p.setU8(vx::sp::kRecordMark, 0);
        p.setU8(vx::sp::kNoSignal, savedNoSignal_);
        RestoreSendLayout();
    }
    g_sending = 1;
    SendCounters& c = g_sendCounters;
    const int32_t tenths = content_.playTimeTenths();
    c.TotalFrames = TotalFramesFor(tenths, p.u8(vx::sp::kFps));
    c.RateFrames = 0;
    c.RateTime = 0;
    c.SentFrames = 0;
    preparing_ = false;
    host_.EnableButton(true);
    if (sendMode_ == kSendFrameByFrame)
        host_.ToOutput(WM_SET_OUTPUT_MODE, OUTPUT_RECORD_AND_SEND, 0);
    else
        host_.ToOutput(WM_SET_OUTPUT_MODE, OUTPUT_PLAY_ALL, 1);
}

void SendController::PrepareFailed()
{
    ScreenParams& p = g_screenParams;
    host_.SetStatus(kStatusState, Text(1014));
    host_.ToOutput(WM_SET_OUTPUT_MODE, OUTPUT_IDLE, 0);
    host_.ToMain(WM_ENABLE_HEARTBEAT, 1, 0);
    {
        auto lock = ReopenConnection(api_, kNormalReplyTimeoutMs);
        p.setU8(vx::sp::kRecordMark, 0);
        p.setU8(vx::sp::kNoSignal, savedNoSignal_);
        if (CWinpcap* h = g_deviceHandle.load())
            api_.SetScreenParaBroadcast(h, &p, ShortForm());
        RestoreSendLayout();
    }
    host_.ToOutput(WM_ENABLE_REFRESH, 1, 0);
    host_.SetButtonText(Text(1011));
    g_sending = 0;
}

void SendController::Broadcast()
{
    std::lock_guard lock(g_deviceMutex);
    if (CWinpcap* h = g_deviceHandle.load())
        api_.SetScreenParaBroadcast(h, &g_screenParams, ShortForm());
}

void SendController::ReopenForType()
{
    const int type = g_controllerType.load();
    if (type == 2 || type == 3)
        auto lock = ReopenConnection(api_, kNormalReplyTimeoutMs);
}

void SendController::FinishIdle(int statusKey)
{
    host_.SetStatus(kStatusState, Text(statusKey));
    host_.SetStatus(kStatusRemaining, QString());
}

void SendController::OnSendProgress(int code, int value)
{
    switch (code) {
    case kSendDone:
        ApplySendLayout();
        ReopenForType();
        host_.ToMain(WM_ENABLE_HEARTBEAT, 1, 0);
        Broadcast();
        host_.ToOutput(WM_ENABLE_REFRESH, 1, 0);
        FinishIdle(1012);
        host_.SetProgress(100);
        g_sending = 0;
        host_.SetButtonText(Text(1011));
        RestoreSendLayout();
        if (disconnectWhenDone == 1) {
            {
                std::lock_guard lock(g_deviceMutex);
                if (CWinpcap* h = g_deviceHandle.exchange(nullptr))
                    api_.CloseCap(h);
            }
            host_.SetStatus(kStatusState,
                            host_.Status(kStatusState) + QStringLiteral("  ") +
                                LoadLangText(g_langText, kCheckSection, 1010));
            host_.EnableButton(false);
        }
        return;
    case kSendNoDevice:
        ApplySendLayout();
        host_.ToMain(WM_ENABLE_HEARTBEAT, 1, 0);
        Broadcast();
        host_.ToOutput(WM_ENABLE_REFRESH, 1, 0);
        FinishIdle(1013);
        host_.ToOutput(WM_SET_OUTPUT_MODE, OUTPUT_IDLE, 0);
        host_.SetButtonText(Text(1011));
        g_sending = 0;
        RestoreSendLayout();
        return;
    case kSendFailed:
        if (retryOnFailure == 1 && retryCount_ < 3) {
            ++retryCount_;
            PrepareControllers();
            return;
        }
        ApplySendLayout();
        ReopenForType();
        g_sending = 0;
        host_.ToMain(WM_ENABLE_HEARTBEAT, 1, 0);
        Broadcast();
        host_.ToOutput(WM_ENABLE_REFRESH, 1, 0);
        host_.SetButtonText(Text(1011));
        FinishIdle(1014);
        host_.ToOutput(WM_SET_OUTPUT_MODE, OUTPUT_IDLE, 0);
        RestoreSendLayout();
        return;
    case kSendCancelled:
        ApplySendLayout();
        ReopenForType();
        host_.ToMain(WM_ENABLE_HEARTBEAT, 1, 0);
        Broadcast();
        host_.ToOutput(WM_ENABLE_REFRESH, 1, 0);
        host_.ToOutput(WM_SET_OUTPUT_MODE, OUTPUT_IDLE, 0);
        FinishIdle(1015);
        RestoreSendLayout();
        return;
    case kSendPercent:
        if (value != g_lastShownPercent) {
            host_.SetProgress(value);
            g_lastShownPercent = value;
        }
        return;
    case kSendRecordingFinished:
        host_.ToOutput(WM_SET_OUTPUT_MODE, OUTPUT_IDLE, 0);
        return;
    case kSendRemaining:
        host_.SetStatus(kStatusRemaining, LoadLangText(g_langText, kCheckSection, 1011) + RemainingText(value));
        return;
    default:
        return;
    }
}

bool SendController::Sending() const
{
    return g_sending.load() == 1 || preparing_;
}

bool SendController::CanClose()
{
    if (Sending()) {
        host_.ShowMessage(Text(1022), Text(1019));
        return false;
    }
    g_previewWhileSending = 1;
    return true;
}

} // namespace vx
