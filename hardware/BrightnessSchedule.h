// The timed-brightness schedule: its entries, the process-wide schedule values, their storage
// in section [TIMERBRIGHTNESS] of Setting.cfg, and the evaluation that picks the brightness in
// force at a given time. No widgets and no device calls here.
#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

// One timed-brightness entry: 56 bytes, fourteen 32-bit signed integers in this order.
// The editor keeps start before end and, with UseDate, the start date not after the end date;
// dates and weekdays are kept even while UseDate or UseWeek is 0.
struct BrightnessScheduleEntry {
    int32_t StartHour = 0;   // 0..23
    int32_t StartMinute = 0; // 0..59
    int32_t EndHour = 0;     // 0..23
    int32_t EndMinute = 0;   // 0..59
    int32_t UseDate = 0;     // 1: only between the start and end dates (both included)
    int32_t StartYear = 0;
    int32_t StartMonth = 0; // 1..12
    int32_t StartDay = 0;   // 1..31
    int32_t EndYear = 0;
    int32_t EndMonth = 0;
    int32_t EndDay = 0;
    int32_t UseWeek = 0;         // 1: only on the weekdays of WeekFlag
    int32_t WeekFlag = 0;        // bit 0 Monday ... bit 6 Sunday
    int32_t BrightnessValue = 0; // 0..255, parameter byte 72

    bool operator==(const BrightnessScheduleEntry&) const = default;
};
static_assert(sizeof(BrightnessScheduleEntry) == 56, "BrightnessScheduleEntry is 56 bytes");

// The process-wide schedule values are members of ScreenSetup (hardware/ScreenSetup.h).
// The schedule in list order (the dialogs number the entries from 1 in this order).
extern std::vector<BrightnessScheduleEntry>& g_brightnessSchedule;
// Brightness 0..255 applied while no entry is in force.
extern int& g_defaultBrightness;
// Non-zero while the schedule is active (the main window's timer 101 runs).
extern int& g_scheduleEnabled;
// The number of the entry applied last (from 1), 0 for the default brightness, -1 when nothing
// has been applied since the schedule was loaded or edited.
extern int& g_scheduleActiveIndex;

// Entries read from or written to [TIMERBRIGHTNESS] at most; a larger Count in the file is
// taken as this many (a damaged file must not make the start-up read keys without end).
inline constexpr int kMaxScheduleEntries = 256;

// A local date and time as the evaluation sees it.
struct ScheduleTime {
    int year = 0;
    int month = 0;   // 1..12
    int day = 0;     // 1..31
    int weekday = 1; // 1 Monday ... 7 Sunday
    int hour = 0;
    int minute = 0;
};

// Whether the entry is in force at `now`: start <= now < end on the day's minutes (the end
// minute excluded; minutes compared unsigned, so a broken time never matches), the date range
// when UseDate is set, today's bit of WeekFlag when UseWeek is set.
bool IsEntryInForce(const BrightnessScheduleEntry& entry, const ScheduleTime& now);

// The outcome of one evaluation of the schedule.
struct ScheduleDecision {
    int activeIndex = 0; // the entry in force (from 1), 0 for the default brightness
    int brightness = 0;  // the brightness that belongs to it
    bool send = false;   // it differs from what was applied last: apply it
};

// The entry in force at `now` is the last of the entries in force in list order (0 when none:
// the default brightness). It is to be applied once, when it differs from `activeIndex`.
ScheduleDecision EvaluateSchedule(const std::vector<BrightnessScheduleEntry>& entries, int defaultBrightness,
                                  int activeIndex, const ScheduleTime& now);

// The schedule as stored.
struct BrightnessScheduleSettings {
    std::vector<BrightnessScheduleEntry> entries;
    int defaultBrightness = 0;
    int enabled = 0;
};

// Reads [TIMERBRIGHTNESS] of `file` (full path, or relative to the program folder): the default
// brightness, IsStart, and Count entries (0..kMaxScheduleEntries) from the numbered keys; a
// missing key reads as 0, a missing section gives an empty, disabled schedule.
BrightnessScheduleSettings LoadBrightnessSchedule(const QString& file);

// Writes the section: DefaultBrightnessVaule, IsStart, Count, then every entry with its number.
// Keys of entries numbered above the new Count that an earlier save left stay in the file,
// unread. False when a write failed.
bool SaveBrightnessSchedule(const BrightnessScheduleSettings& settings, const QString& file);

// The same on the process-wide values and Setting.cfg. Loading also sets
// g_scheduleActiveIndex to -1 first.
void LoadBrightnessScheduleGlobals();
bool SaveBrightnessScheduleGlobals();

// The day numbers 1 (Monday) .. 7 (Sunday) of the bits set in WeekFlag, joined with ",".
QString WeekdaysText(int weekFlag);

// The seven texts of the list row of the entry at position `index` (from 0): number,
// brightness, start time, end time, start date, end date, weekdays.
QStringList ScheduleRowTexts(const BrightnessScheduleEntry& entry, int index);
