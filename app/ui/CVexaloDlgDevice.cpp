// The main window and the device link: opening and closing the connection, the device
// commands, the heartbeat and the timers.
#include "app/ui/CVexaloDlg.h"

#include "app/DeviceCommand.h"
#include "app/Heartbeat.h"
#include "app/MainIds.h"
#include "app/MainTimers.h"
#include "hardware/BrightnessSchedule.h"
#include "hardware/DeviceGlobals.h"
#include "hardware/DeviceLink.h"
#include "hardware/ScreenParamDialogState.h"
#include "platform/win/MessageWindow.h"

#include <QLabel>

#include <mutex>

// The handle comes from a shared global that the device code stores into. This getter only loads
// it.
void* CVexaloDlg::DeviceHandle() const
{
    return g_deviceHandle.load();
}

void CVexaloDlg::OpenDeviceLink()
{
    // Without a device API this does nothing, and the result of the reconnect is discarded.
    if (m_parts.deviceApi)
        (void)ReopenConnection(*m_parts.deviceApi, 200);
}

void CVexaloDlg::CloseDeviceLink()
{
    if (m_parts.deviceApi)
        CloseConnection(*m_parts.deviceApi);
}

// The adapter the last controller search chose (the screen-parameter dialog's search).
QString CVexaloDlg::SearchAdapterName() const
{
    return QString::fromLocal8Bit(g_searchAdapterName);
}

void CVexaloDlg::StartSchedule()
{
    LoadBrightnessScheduleGlobals();
    // Scheduled commands go through SendMessage to this window as WM_DEVICE_COMMAND, so they run
    // through OnOtherMessage and OnDeviceCommand like the commands from dialogs.
    m_schedule = std::make_unique<ScheduleTimer>(
        [this](int code) { return SendMessage(m_hwnd, WM_DEVICE_COMMAND, WPARAM(code), 0); });
    // The globals are loaded first because g_scheduleEnabled decides whether the timer starts at
    // all.
    if (g_scheduleEnabled)
        SetTimer(m_hwnd, kTimerSchedule, kScheduleTimerMs);
}

void CVexaloDlg::StopHeartbeat()
{
    if (m_heartbeat)
        m_heartbeat->Stop();
}

void CVexaloDlg::OnTimer(UINT_PTR id)
{
    switch (id) {
    case kTimerStatus: {
        const FrameRateDisplay shown = OnFrameRateTimer(m_playing, QString::fromLatin1(kMainTitle));
        // OnFrameRateTimer decides where the text goes. When it goes to the status bar, it needs
        // the second label to exist.
        if (shown.inTitle)
            setWindowTitle(shown.text);
        else if (m_statusText[1])
            m_statusText[1]->setText(shown.text);
        break;
    }
    case kTimerHeartbeat:
        if (m_heartbeat)
            OnHeartbeatTimer(*m_heartbeat);
        break;
    case kTimerSchedule:
        if (m_schedule)
            m_schedule->OnTimer();
        break;
    default:
        break;
    }
}

void CVexaloDlg::OnTimedBrightness()
{
    // The schedule timer is off while the dialog edits the schedule. It restarts after
    // EndScheduleEdit only if the schedule is still enabled.
    KillTimer(m_hwnd, kTimerSchedule);
    // RunDialog takes an int by reference, and this dialog passes nothing through it.
    int none = 0;
    RunDialog(ModalDialog::TimerBrightness, none);
    EndScheduleEdit();
    if (g_scheduleEnabled)
        SetTimer(m_hwnd, kTimerSchedule, kScheduleTimerMs);
}

LRESULT CVexaloDlg::OnOtherMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_DEVICE_COMMAND) {
        // A device command that arrives before a device API is bound returns 0.
        if (!m_parts.deviceApi)
            return 0;
        return OnDeviceCommand(*m_parts.deviceApi, int(wParam), lParam);
    }
    return 0; // WM_DEVICE_RESULT and everything else: nothing to do here
}
