// The work of the main window's timers, as functions its WM_TIMER handler calls:
//
//   timer 1   (1000 ms, always)                      OnFrameRateTimer
//   timer 2   (100 ms, always; stopped while a program is sent to controller memory)
//                                                    OnHeartbeatTimer
//   timer 101 (1500 ms, while g_scheduleEnabled)     ScheduleTimer::OnTimer
//
// The timed-brightness command (32987) ends with EndScheduleEdit (see there). At start-up the main window calls
// LoadBrightnessScheduleGlobals() (hardware/BrightnessSchedule.h) and starts timer 101 when
// g_scheduleEnabled is non-zero.
#pragma once

#include "hardware/BrightnessSchedule.h"
#include "hardware/DeviceGlobals.h" // g_sentFrameCount

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <functional>

class HeartbeatThread;

// Periods of the main window's timers (their ids are in app/MainIds.h).
inline constexpr UINT kFrameRateTimerMs = 1000;
inline constexpr UINT kHeartbeatTimerMs = 100;
inline constexpr UINT kScheduleTimerMs = 1500;

// What timer 1 shows: while playing the window title, otherwise the second field of the status bar.
struct FrameRateDisplay {
    bool inTitle = false;
    QString text;
};

// Timer 1: the frames sent during the last second (at most the configured frame rate, byte 67
// of g_screenParams) and the configured rate, in text 1017 of DIALOG_VEXALO ("... | ...");
// while `playing` the text is `title` + " (" + that + ")". Clears g_sentFrameCount.
FrameRateDisplay OnFrameRateTimer(bool playing, const QString& title);

// Timer 2: asks the heartbeat thread for a burst unless one is running. True when asked.
bool OnHeartbeatTimer(HeartbeatThread& heartbeat);

// The local time as the schedule sees it.
ScheduleTime ToScheduleTime(const QDateTime& local);

// Timer 101: applies the timed-brightness schedule (g_brightnessSchedule, g_defaultBrightness,
// g_scheduleActiveIndex).
//
// The schedule is evaluated once per minute, at the first tick of the minute, however late
// that tick comes (a user-interface thread busy for a few seconds does not skip the minute).
// When the entry in force (the last in force in list order, or the default) differs from the
// one applied last, byte 72 of g_screenParams becomes its brightness and `sendDeviceCommand`
// is called once with code 0 (the main window sends itself WM_DEVICE_COMMAND 0, 0).
//
// A send that fails does not count as applied: it is tried again at the next minute, or, when
// it failed for want of a device link, at the first tick that finds the link open.
class ScheduleTimer {
public:
    using SendDeviceCommand = std::function<LRESULT(int code)>;

    explicit ScheduleTimer(SendDeviceCommand sendDeviceCommand);

    // One tick at local time `now`; true when the schedule was evaluated.
    bool OnTimer(const QDateTime& now = QDateTime::currentDateTime());

private:
    SendDeviceCommand m_send;
    int64_t m_lastMinute = INT64_MIN; // minute of the last tick (minutes since the epoch, local)
    bool m_waitingForLink = false;
};

// The timed-brightness command: the main window stops timer 101, runs CTimerBrightnessSetDialog
// modally and, whatever closed it, calls EndScheduleEdit: g_scheduleActiveIndex becomes -1 and
// the schedule is written to Setting.cfg. It then starts timer 101 again when g_scheduleEnabled
// is non-zero.
void EndScheduleEdit();
