/*
 * Stores and evaluates the timed-brightness schedule. Load and save walk one table of key names
 * and member pointers, so each entry is read and written as fourteen numbered keys in the same
 * order. The Globals variants move the result into or out of the process-wide schedule values.
 * EvaluateSchedule takes the last applied index and reports a send only when the entry in force
 * changes.
 */
#include "hardware/BrightnessSchedule.h"

#include "platform/ini/ConfigFile.h"
#include "platform/ini/IniFile.h"

#include <algorithm>
#include <iterator>

namespace {

// The numbered keys of an entry, in the order they are read and written.
struct EntryKey {
    const char* name;
    int32_t BrightnessScheduleEntry::*field;
};
// Keys follow this table's order, not the struct's, so entry 1 gives StartHour1, StartMinute1, ...
// WeekFlag1.
constexpr EntryKey kEntryKeys[] = {
    {"StartHour", &BrightnessScheduleEntry::StartHour},
    {"StartMinute", &BrightnessScheduleEntry::StartMinute},
    {"EndHour", &BrightnessScheduleEntry::EndHour},
    {"EndMinute", &BrightnessScheduleEntry::EndMinute},
    {"BrightnessValue", &BrightnessScheduleEntry::BrightnessValue},
    {"UseDate", &BrightnessScheduleEntry::UseDate},
    {"StartYear", &BrightnessScheduleEntry::StartYear},
    {"StartMonth", &BrightnessScheduleEntry::StartMonth},
    {"StartDay", &BrightnessScheduleEntry::StartDay},
    {"EndYear", &BrightnessScheduleEntry::EndYear},
    {"EndMonth", &BrightnessScheduleEntry::EndMonth},
    {"EndDay", &BrightnessScheduleEntry::EndDay},
    {"UseWeek", &BrightnessScheduleEntry::UseWeek},
    {"WeekFlag", &BrightnessScheduleEntry::WeekFlag},
};
static_assert(std::size(kEntryKeys) == 14);

QString EntryKeyName(const EntryKey& key, int number)
{
    return QString::fromLatin1(key.name) + QString::number(number);
}

int ClampCount(int count)
{
    return std::clamp(count, 0, kMaxScheduleEntries);
}

// A date as one comparable number (year, then month, then day).
int64_t DateKey(int64_t year, int64_t month, int64_t day)
{
    // Month and day take two decimal digits each, so year Y, month 3, day 5 becomes Y * 10000 +
    // 305.
    return (year * 100 + month) * 100 + day;
}

QString Format2(int hour, int minute)
{
    return QString::asprintf("%02d:%02d", hour, minute);
}

} // namespace

bool IsEntryInForce(const BrightnessScheduleEntry& e, const ScheduleTime& now)
{
    const uint32_t minute = uint32_t(now.hour * 60 + now.minute);
    const uint32_t start = uint32_t(e.StartHour) * 60u + uint32_t(e.StartMinute);
    const uint32_t end = uint32_t(e.EndHour) * 60u + uint32_t(e.EndMinute);
    // An entry from 08:00 to 17:30 covers minutes 480..1049, so at 17:30 it is already out of
    // force. An end that is not after the start, such as 22:00 to 06:00, matches no minute.
    if (!(start <= minute && minute < end))
        return false;
    if (e.UseDate) {
        const int64_t today = DateKey(now.year, now.month, now.day);
        if (today < DateKey(e.StartYear, e.StartMonth, e.StartDay) || today > DateKey(e.EndYear, e.EndMonth, e.EndDay))
            return false;
    }
    if (e.UseWeek) {
        const int bit = now.weekday - 1;
        // Weekday 1..7 maps to bits 0..6, and a weekday outside that range matches nothing.
        if (bit < 0 || bit > 6 || !(e.WeekFlag & (1 << bit)))
            return false;
    }
    return true;
}

ScheduleDecision EvaluateSchedule(const std::vector<BrightnessScheduleEntry>& entries, int defaultBrightness,
                                  int activeIndex, const ScheduleTime& now)
{
    ScheduleDecision d;
    d.brightness = defaultBrightness;
    // The loop does not stop at the first match, so when entries 2 and 5 are both in force, entry
    // 5 wins.
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (IsEntryInForce(entries[i], now)) {
            d.activeIndex = int(i) + 1;
            d.brightness = entries[i].BrightnessValue;
        }
    }
    // After loading, activeIndex is -1, so the first evaluation sends even the default (0).
    d.send = d.activeIndex != activeIndex;
    return d;
}

BrightnessScheduleSettings LoadBrightnessSchedule(const QString& file)
{
    using namespace SettingKey;
    BrightnessScheduleSettings s;
    s.defaultBrightness = ReadIniInt(kTimerBrightness, kDefaultBrightnessVaule, file);
    s.enabled = ReadIniInt(kTimerBrightness, kIsStart, file);
    // A negative Count reads as 0, and a Count of 1000 reads as 256.
    const int count = ClampCount(ReadIniInt(kTimerBrightness, kCount, file));
    s.entries.resize(std::size_t(count));
    for (int n = 1; n <= count; ++n)
        for (const EntryKey& key : kEntryKeys)
            s.entries[std::size_t(n - 1)].*key.field = ReadIniInt(kTimerBrightness, EntryKeyName(key, n), file);
    return s;
}

bool SaveBrightnessSchedule(const BrightnessScheduleSettings& s, const QString& file)
{
    using namespace SettingKey;
    // Entries beyond the new count that an earlier save left behind stay in the file; Count
    // keeps them unread.
    const int count = ClampCount(int(s.entries.size()));
    bool ok = WriteIniInt(kTimerBrightness, kDefaultBrightnessVaule, s.defaultBrightness, file);
    // Each write comes before && ok, so a failed write does not skip the writes after it.
    ok = WriteIniInt(kTimerBrightness, kIsStart, s.enabled, file) && ok;
    ok = WriteIniInt(kTimerBrightness, kCount, count, file) && ok;
    for (int n = 1; n <= count; ++n)
        for (const EntryKey& key : kEntryKeys)
            ok = WriteIniInt(kTimerBrightness, EntryKeyName(key, n), s.entries[std::size_t(n - 1)].*key.field, file) &&
                ok;
    return ok;
}

void LoadBrightnessScheduleGlobals()
{
    // This is set before reading so that the next evaluation applies whatever is in force.
    g_scheduleActiveIndex = -1;
    BrightnessScheduleSettings s = LoadBrightnessSchedule(kSettingFile);
    g_defaultBrightness = s.defaultBrightness;
    g_scheduleEnabled = s.enabled;
    g_brightnessSchedule = std::move(s.entries);
}

bool SaveBrightnessScheduleGlobals()
{
    BrightnessScheduleSettings s;
    // The schedule is copied, and the globals stay as they are.
    s.entries = g_brightnessSchedule;
    s.defaultBrightness = g_defaultBrightness;
    s.enabled = g_scheduleEnabled;
    return SaveBrightnessSchedule(s, kSettingFile);
}

QString WeekdaysText(int weekFlag)
{
    QStringList days;
    // WeekFlag 5 (bits 0 and 2) gives "1,3", and bits above 6 are ignored.
    for (int bit = 0; bit < 7; ++bit)
        if (weekFlag & (1 << bit))
            days << QString::number(bit + 1);
    return days.join(',');
}

QStringList ScheduleRowTexts(const BrightnessScheduleEntry& e, int index)
{
    // Times are zero-padded ("08:05") but dates are not, so day 5 stays "5".
    return {QString::number(index + 1),
            QString::number(e.BrightnessValue),
            Format2(e.StartHour, e.StartMinute),
            Format2(e.EndHour, e.EndMinute),
            QString::asprintf("%d-%d-%d", e.StartYear, e.StartMonth, e.StartDay),
            QString::asprintf("%d-%d-%d", e.EndYear, e.EndMonth, e.EndDay),
            WeekdaysText(e.WeekFlag)};
}
