/*
 * Does the work of the main window's timers: the frame-rate text, heartbeat requests and the
 * once-a-minute brightness schedule. ScheduleTimer keeps the last tick's minute and a
 * wait-for-link flag between ticks. OnTimer evaluates the schedule, writes the brightness byte and
 * calls the stored callback with code 0. It records the applied entry only when that call
 * succeeds.
 */
#include "app/MainTimers.h"

#include "app/Heartbeat.h"
#include "hardware/HardwareGlobals.h"
#include "platform/ini/LangText.h"

#include <algorithm>

FrameRateDisplay OnFrameRateTimer(bool playing, const QString& title)
{
    const QString format = LoadLangText(g_langText, "DIALOG_VEXALO", 1017);
    const int fps = g_screenParams.u8(vx::sp::kFps);
    // exchange(0) reads and clears the counter in one step, so no frame is lost between them. With
    // fps 25, 27 counted frames show as 25.
    const int sent = std::min(g_sentFrameCount.exchange(0), fps);
    const QString rates = FormatLangText(format, sent) + " | " + FormatLangText(format, fps);
    FrameRateDisplay d;
    d.inTitle = playing;
    d.text = playing ? title + " (" + rates + ")" : rates;
    return d;
}

bool OnHeartbeatTimer(HeartbeatThread& heartbeat)
{
    // Checking Busy first keeps requests from piling up in the queue while a burst of about 200 ms
    // runs.
    return !heartbeat.Busy() && heartbeat.Request();
}

ScheduleTime ToScheduleTime(const QDateTime& local)
{
    const QDate d = local.date();
    const QTime t = local.time();
    return {d.year(), d.month(), d.day(), d.dayOfWeek(), t.hour(), t.minute()};
}

ScheduleTimer::ScheduleTimer(SendDeviceCommand sendDeviceCommand) : m_send(std::move(sendDeviceCommand))
{}

bool ScheduleTimer::OnTimer(const QDateTime& now)
{
    // Minutes on the local wall clock.
    const int64_t minute = now.date().toJulianDay() * 1440 + now.time().hour() * 60 + now.time().minute();
    const bool newMinute = minute != m_lastMinute;
    // The first tick after start evaluates only at the very start of a minute, as every later
    // minute does; later ticks evaluate at the first tick of each new minute.
    const bool due = m_lastMinute == INT64_MIN ? now.time().second() < 3 : newMinute;
    m_lastMinute = minute;

    const bool linked = g_deviceHandle.load() != nullptr;
    // While waiting for a link, only the link decides; otherwise only a due minute goes on.
    if (m_waitingForLink ? !linked : !due)
        return false;

    const ScheduleDecision d =
        EvaluateSchedule(g_brightnessSchedule, g_defaultBrightness, g_scheduleActiveIndex, ToScheduleTime(now));
    m_waitingForLink = false;
    if (!d.send)
        return true;
    // The brightness byte is written before the send, which reads g_screenParams.
    g_screenParams.setU8(vx::sp::kBrightness, uint8_t(d.brightness));
    if (m_send(0)) {
        g_scheduleActiveIndex = d.activeIndex;
    } else {
        // A failed send is not counted as applied. The wait flag is set only when no link was seen
        // at this tick.
        g_scheduleActiveIndex = -1;
        m_waitingForLink = !linked;
    }
    return true;
}

void EndScheduleEdit()
{
    g_scheduleActiveIndex = -1;
    SaveBrightnessScheduleGlobals();
}
