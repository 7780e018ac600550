/*
 * Drives a program send from the dialog. OnSend checks the play list against the cards' frame
 * budget, then PrepareControllers stops the output window's refresh and the heartbeat, stores the
 * parameter block on the cards in the send layout, and hands frame production to the output
 * window. The sender threads report back through OnSendProgress, which restores the block and the
 * live output for each ending code or runs the preparation again on a failure. g_sending and
 * m_preparing together tell whether a send is under way; m_layout holds the send form only between
 * ApplySendLayout and RestoreSendLayout.
 */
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
    // Type 3 selects the short form of the block in every broadcast and store call below.
    return g_controllerType.load() == 3;
}

const CardCell* Cells()
{
    return g_cardLayout.cells;
}
int CellCount()
{
    // Without a cell table the count is 0, so the store and frame calls get a null table with no
    // cells.
    return g_cardLayout.cells ? g_cardLayout.rows * g_cardLayout.columns : 0;
}

} // namespace

SendController::SendController(ISendDialogHost& host, DeviceApi& api, SendContent content)
    : m_host(host), m_api(api), m_content(std::move(content))
{
    // The hooks are checked once here, so later calls invoke them without testing them.
    if (!m_content.playTimeTenths || !m_content.hasFlash || !m_content.controllerMemory)
        throw std::invalid_argument(
            "send dialog: the play list's time, its Flash check and the cards' memory are needed");
}

QString SendController::TimeText(unsigned seconds)
{
    // The inner FormatLangText fills in the minutes and the outer one the seconds; for example,
    // 125 s gives 2 and 5.
    return FormatLangText(FormatLangText(Text(1017), int(seconds / 60)), int(seconds % 60));
}

QString SendController::RemainingText(int seconds)
{
    // A negative estimate shows as 00:00:00; for example, 3725 s gives " - 01:02:05".
    const int s = seconds < 0 ? 0 : seconds;
    return QString::asprintf(" - %02d:%02d:%02d", s / 3600, (s % 3600) / 60, s % 60);
}

void SendController::Init()
{
    g_previewWhileSending = 1;
    const int32_t tenths = m_content.playTimeTenths();
    // A negative play time counts as 0, and tenths are truncated to whole seconds: 125 tenths
    // gives 12 s.
    m_currentTenths = tenths > 0 ? tenths : 0;
    m_currentSeconds = unsigned(m_currentTenths / 10);
    m_currentTimeText = TimeText(m_currentSeconds);
    m_maxTimeText = TimeText(MaxRecordSeconds(g_screenParams, m_content.controllerMemory()));
    g_sendSpeed = 0;
}

void SendController::OnSend()
{
    // A click while the controllers are being prepared (the preparation dispatches messages)
    // would start a second preparation inside the first.
    if (m_preparing)
        return;
    // The cards' frame budget, the one the senders stop at: a play list longer than it would be
    // cut short, so it is refused before anything is sent.
    if (m_currentSeconds > MaxRecordSeconds(g_screenParams, m_content.controllerMemory()) ||
        !PlayListFitsCards(m_currentTenths, g_screenParams, m_content.controllerMemory())) {
        m_host.SetStatus(kStatusState, Text(1018));
        m_host.ShowMessage(Text(1018), Text(1019));
        return;
    }
    m_host.SetStatus(kStatusRemaining, QString());
    // A click while a send runs stops it: once g_sending is cleared, the sender threads report
    // kSendCancelled at their next check.
    if (g_sending.load() == 1) {
        g_sending = 0;
        m_host.ToOutput(WM_ENABLE_REFRESH, 1, 0);
        m_host.ToOutput(WM_SET_OUTPUT_MODE, OUTPUT_IDLE, 0);
        m_host.ToMain(WM_ENABLE_HEARTBEAT, 1, 0);
        m_host.SetButtonText(Text(1011));
        m_host.SetStatus(kStatusState, Text(1015));
        // The output window's idle mode ends a real-time file sender without a report, so the
        // controllers get their normal block back here.
        if (m_sendMode == kSendRealTime) {
            ApplySendLayout();
            ReopenForType();
            Broadcast();
            RestoreSendLayout();
        }
        return;
    }
    // The retry count restarts with each send the user starts; only kSendFailed retries raise it.
    m_retryCount = 0;
    if (!g_deviceHandle.load()) {
        m_host.SetStatus(kStatusState, Text(1013));
        return;
    }
    PrepareControllers();
}

void SendController::ApplySendLayout()
{
    if (!m_layout)
        m_layout.emplace(m_api, g_screenParams, SplitCountRule::WhenSplitMarked);
}

void SendController::RestoreSendLayout()
{
    m_layout.reset();
}

void SendController::PrepareControllers()
{
    m_preparing = true;
    m_host.EnableButton(false);
    // The mode follows the content at every preparation, retries included.
    m_sendMode = m_content.hasFlash() ? kSendRealTime : kSendFrameByFrame;
    m_host.ShowSendMode(m_sendMode);

    // The output window goes to its send-background mode first, and then refresh and the heartbeat
    // stop. The waits give each window time to act before the stores below.
    m_host.ToOutput(WM_SET_OUTPUT_MODE, OUTPUT_SEND_BACKGROUND, 0);
    m_host.Wait(10, true);
    m_host.ToOutput(WM_ENABLE_REFRESH, 0, 0);
    m_host.ToMain(WM_ENABLE_HEARTBEAT, 0, 0);
    m_host.Wait(10, false);

    // The parameter block and the layout are written under the device mutex: the live sender
    // and the heartbeat read them on their threads.
    ScreenParams& p = g_screenParams;
    {
        std::lock_guard lock(g_deviceMutex);
        // The user's no-signal byte is saved so that both the success path and PrepareFailed can
        // put it back.
        m_savedNoSignal = p.u8(vx::sp::kNoSignal);
        p.setU8(vx::sp::kNoSignal, kNoSignalWhileSending);
        ApplySendLayout();
    }

    bool ok;
    {
        // The broadcast goes out first. Only when a handle was open does the stored write follow,
        // with the longer store time-out and the record mark set in the block.
        auto lock = ReopenConnection(m_api, kNormalReplyTimeoutMs);
        CWinpcap* h = g_deviceHandle.load();
        ok = h != nullptr;
        if (h)
            m_api.SetScreenParaBroadcast(h, &p, ShortForm());
    }
    if (ok) {
        m_host.SetButtonText(Text(1020));
        m_host.SetStatus(kStatusState, Text(1021));
        m_host.SetProgress(0);
        m_host.Wait(1, true);
        auto lock = ReopenConnection(m_api, kStoreParamsTimeoutMs);
        // The mark is set only for this store; both paths clear it again right afterwards.
        p.setU8(vx::sp::kRecordMark, kRecordMarked);
        CWinpcap* h = g_deviceHandle.load();
        ok = h && m_api.SetScreenPara(h, Cells(), CellCount(), &p, false, ShortForm());
    }
    // A missing handle and a refused store both end in PrepareFailed. Both exits clear m_preparing
    // and re-enable the button, so the user can start again.
    if (!ok) {
        PrepareFailed();
        m_preparing = false;
        m_host.EnableButton(true);
        return;
    }
    {
        // Reopens with the frame reply time-out of the controller type: 3000 ms for type 2, 500 ms
        // for type 3, and the normal time-out otherwise.
        auto lock = ReopenConnection(m_api, FrameReplyTimeoutMs(g_controllerType.load()));
        p.setU8(vx::sp::kRecordMark, 0);
        p.setU8(vx::sp::kNoSignal, m_savedNoSignal);
        RestoreSendLayout();
    }
    // g_sending becomes 1 only after the cards accepted the block. The counters restart from zero;
    // for example, 125 tenths at 25 fps gives TotalFrames 312.
    g_sending = 1;
    SendCounters& c = g_sendCounters;
    const int32_t tenths = m_content.playTimeTenths();
    c.TotalFrames = TotalFramesFor(tenths, p.u8(vx::sp::kFps));
    c.RateFrames = 0;
    c.RateTime = 0;
    c.SentFrames = 0;
    m_preparing = false;
    m_host.EnableButton(true);
    // Frame-by-frame content is rendered offline by the output window; otherwise the output window
    // plays the whole list, with lParam 1.
    if (m_sendMode == kSendFrameByFrame)
        m_host.ToOutput(WM_SET_OUTPUT_MODE, OUTPUT_RECORD_AND_SEND, 0);
    else
        m_host.ToOutput(WM_SET_OUTPUT_MODE, OUTPUT_PLAY_ALL, 1);
}

void SendController::PrepareFailed()
{
    // Puts the cards back in step with the live block: the mark is cleared, the no-signal byte is
    // restored and broadcast, and the send layout is dropped. Then refresh and the button text
    // come back and g_sending is 0.
    ScreenParams& p = g_screenParams;
    m_host.SetStatus(kStatusState, Text(1014));
    m_host.ToOutput(WM_SET_OUTPUT_MODE, OUTPUT_IDLE, 0);
    m_host.ToMain(WM_ENABLE_HEARTBEAT, 1, 0);
    {
        auto lock = ReopenConnection(m_api, kNormalReplyTimeoutMs);
        p.setU8(vx::sp::kRecordMark, 0);
        p.setU8(vx::sp::kNoSignal, m_savedNoSignal);
        if (CWinpcap* h = g_deviceHandle.load())
            m_api.SetScreenParaBroadcast(h, &p, ShortForm());
        RestoreSendLayout();
    }
    m_host.ToOutput(WM_ENABLE_REFRESH, 1, 0);
    m_host.SetButtonText(Text(1011));
    g_sending = 0;
}

void SendController::Broadcast()
{
    std::lock_guard lock(g_deviceMutex);
    // Broadcasts whatever form g_screenParams is in, so callers apply the send layout first and
    // restore it afterwards.
    if (CWinpcap* h = g_deviceHandle.load())
        m_api.SetScreenParaBroadcast(h, &g_screenParams, ShortForm());
}

void SendController::ReopenForType()
{
    const int type = g_controllerType.load();
    // Only types 2 and 3 reopen the connection before the broadcast.
    if (type == 2 || type == 3)
        auto lock = ReopenConnection(m_api, kNormalReplyTimeoutMs);
}

void SendController::FinishIdle(int statusKey)
{
    m_host.SetStatus(kStatusState, Text(statusKey));
    m_host.SetStatus(kStatusRemaining, QString());
}

void SendController::OnSendProgress(int code, int value)
{
    switch (code) {
    // Each ending code applies the send layout, broadcasts the block, turns refresh and the
    // heartbeat back on and restores the layout. The codes differ in the status text, in whether
    // the connection is reopened and in whether the output window is set idle.
    case kSendDone:
        ApplySendLayout();
        ReopenForType();
        m_host.ToMain(WM_ENABLE_HEARTBEAT, 1, 0);
        Broadcast();
        m_host.ToOutput(WM_ENABLE_REFRESH, 1, 0);
        FinishIdle(1012);
        m_host.SetProgress(100);
        g_sending = 0;
        m_host.SetButtonText(Text(1011));
        RestoreSendLayout();
        // With the option set, the handle is swapped out under the mutex before it is closed, so
        // no other thread can pick it up. The button stays disabled because no connection remains.
        if (disconnectWhenDone == 1) {
            {
                std::lock_guard lock(g_deviceMutex);
                if (CWinpcap* h = g_deviceHandle.exchange(nullptr))
                    m_api.CloseCap(h);
            }
            m_host.SetStatus(kStatusState,
                             m_host.Status(kStatusState) + QStringLiteral("  ") +
                                 LoadLangText(g_langText, kCheckSection, 1010));
            m_host.EnableButton(false);
        }
        return;
    case kSendNoDevice:
        ApplySendLayout();
        m_host.ToMain(WM_ENABLE_HEARTBEAT, 1, 0);
        Broadcast();
        m_host.ToOutput(WM_ENABLE_REFRESH, 1, 0);
        FinishIdle(1013);
        m_host.ToOutput(WM_SET_OUTPUT_MODE, OUTPUT_IDLE, 0);
        m_host.SetButtonText(Text(1011));
        g_sending = 0;
        RestoreSendLayout();
        return;
    case kSendFailed:
        // Up to three retries, each running the whole preparation again, which also picks the mode
        // again. With m_retryCount at 0, 1 and 2 the send retries; at 3 it ends as failed.
        if (retryOnFailure == 1 && m_retryCount < 3) {
            ++m_retryCount;
            PrepareControllers();
            return;
        }
        ApplySendLayout();
        ReopenForType();
        g_sending = 0;
        m_host.ToMain(WM_ENABLE_HEARTBEAT, 1, 0);
        Broadcast();
        m_host.ToOutput(WM_ENABLE_REFRESH, 1, 0);
        m_host.SetButtonText(Text(1011));
        FinishIdle(1014);
        m_host.ToOutput(WM_SET_OUTPUT_MODE, OUTPUT_IDLE, 0);
        RestoreSendLayout();
        return;
    // g_sending is already 0 here, because the thread only reports this code after seeing it
    // cleared.
    case kSendCancelled:
        ApplySendLayout();
        ReopenForType();
        m_host.ToMain(WM_ENABLE_HEARTBEAT, 1, 0);
        Broadcast();
        m_host.ToOutput(WM_ENABLE_REFRESH, 1, 0);
        m_host.ToOutput(WM_SET_OUTPUT_MODE, OUTPUT_IDLE, 0);
        FinishIdle(1015);
        RestoreSendLayout();
        return;
    case kSendPercent:
        // g_lastShownPercent is shared, so a value already on screen is not set again.
        if (value != g_lastShownPercent) {
            m_host.SetProgress(value);
            g_lastShownPercent = value;
        }
        return;
    case kSendRecordingFinished:
        m_host.ToOutput(WM_SET_OUTPUT_MODE, OUTPUT_IDLE, 0);
        return;
    case kSendRemaining:
        // value is the thread's estimate in seconds; for example, 3725 is shown after the label as
        // " - 01:02:05".
        m_host.SetStatus(kStatusRemaining, LoadLangText(g_langText, kCheckSection, 1011) + RemainingText(value));
        return;
    default:
        return;
    }
}

bool SendController::Sending() const
{
    return g_sending.load() == 1 || m_preparing;
}

bool SendController::CanClose()
{
    if (Sending()) {
        m_host.ShowMessage(Text(1022), Text(1019));
        return false;
    }
    // Closing resets the preview flag to 1, as Init does.
    g_previewWhileSending = 1;
    return true;
}

} // namespace vx
