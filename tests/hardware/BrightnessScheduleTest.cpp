/*
 * Checks the brightness timetable: when an entry is in force by daily minutes, date range and
 * weekday bits, and which entry EvaluateSchedule picks and whether it asks for a send. It also
 * checks the texts of a table row and the saving and loading of the TIMERBRIGHTNESS section. Entry
 * and At build the inputs, and the store tests each write to a fresh temporary directory, so every
 * file starts empty.
 */
#include "hardware/BrightnessSchedule.h"
#include "platform/ini/IniFile.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Only the times and brightness are set; the date and week fields keep their defaults.
BrightnessScheduleEntry Entry(int sh, int sm, int eh, int em, int brightness)
{
    BrightnessScheduleEntry e;
    e.StartHour = sh;
    e.StartMinute = sm;
    e.EndHour = eh;
    e.EndMinute = em;
    e.BrightnessValue = brightness;
    return e;
}

// 2024-01-29 was a Monday.
ScheduleTime At(int hour, int minute, int year = 2024, int month = 1, int day = 29, int weekday = 1)
{
    // Weekday runs from 1 for Monday to 7 for Sunday.
    return {year, month, day, weekday, hour, minute};
}

TEST(BrightnessScheduleEval, DailyWindowExcludesTheEndMinute)
{
    const auto e = Entry(9, 30, 10, 30, 100);
    struct Case {
        int h, m;
        bool inForce;
    } cases[] = {
        {9, 29, false}, {9, 30, true}, {10, 0, true}, {10, 29, true}, {10, 30, false}, {23, 59, false},
    };
    // An entry from 9:30 to 10:30 is in force from 9:30 through 10:29.
    for (const auto& c : cases)
        EXPECT_EQ(IsEntryInForce(e, At(c.h, c.m)), c.inForce) << c.h << ":" << c.m;
    // A time that could not be converted (-1) never matches: minutes are compared unsigned.
    EXPECT_FALSE(IsEntryInForce(Entry(-1, -1, 10, 0, 1), At(9, 0)));
}

TEST(BrightnessScheduleEval, DateRangeIsWholeDatesBothIncluded)
{
    auto e = Entry(0, 0, 23, 59, 50);
    e.UseDate = 1;
    e.StartYear = 2024, e.StartMonth = 1, e.StartDay = 25;
    e.EndYear = 2024, e.EndMonth = 2, e.EndDay = 5;
    struct Case {
        int y, mo, d;
        bool inForce;
    } cases[] = {
        {2024, 1, 24, false}, {2024, 1, 25, true}, {2024, 1, 30, true},
        {2024, 2, 5, true},   {2024, 2, 6, false}, {2023, 1, 30, false},
    };
    // Both end dates count, at any time of day; the 2023 date falls outside on the year alone.
    for (const auto& c : cases)
        EXPECT_EQ(IsEntryInForce(e, At(12, 0, c.y, c.mo, c.d)), c.inForce) << c.mo << "/" << c.d;
    e.UseDate = 0; // the dates stay stored but no longer apply
    EXPECT_TRUE(IsEntryInForce(e, At(12, 0, 2030, 6, 1)));
}

TEST(BrightnessScheduleEval, WeekdayBitsMondayToSunday)
{
    auto e = Entry(0, 0, 23, 59, 50);
    e.UseWeek = 1;
    e.WeekFlag = 1; // Monday only
    // Bit 0 is Monday and bit 6 (64) is Sunday; the second date here is given weekday 7.
    EXPECT_TRUE(IsEntryInForce(e, At(8, 0, 2024, 1, 29, 1)));
    EXPECT_FALSE(IsEntryInForce(e, At(8, 0, 2024, 2, 4, 7)));
    e.WeekFlag = 64; // Sunday only
    EXPECT_FALSE(IsEntryInForce(e, At(8, 0, 2024, 1, 29, 1)));
    EXPECT_TRUE(IsEntryInForce(e, At(8, 0, 2024, 2, 4, 7)));
    e.UseWeek = 0;
    EXPECT_TRUE(IsEntryInForce(e, At(8, 0, 2024, 1, 30, 2)));
}

TEST(BrightnessScheduleEval, AppliesTheEntryInForceOnceAndTheLastOfOverlappingOnes)
{
    const std::vector<BrightnessScheduleEntry> list = {Entry(9, 30, 10, 30, 100), Entry(10, 0, 11, 0, 200)};
    // Nothing applied yet: the entry in force is sent.
    auto d = EvaluateSchedule(list, 7, -1, At(9, 45));
    EXPECT_TRUE(d.send);
    EXPECT_EQ(d.activeIndex, 1);
    EXPECT_EQ(d.brightness, 100);
    // Later in the same window nothing is sent.
    EXPECT_FALSE(EvaluateSchedule(list, 7, 1, At(9, 50)).send);
    // Both in force: the later one decides, and it is sent only once.
    d = EvaluateSchedule(list, 7, 1, At(10, 15));
    EXPECT_TRUE(d.send);
    EXPECT_EQ(d.activeIndex, 2);
    EXPECT_EQ(d.brightness, 200);
    EXPECT_FALSE(EvaluateSchedule(list, 7, 2, At(10, 20)).send);
    // None in force: the default brightness, once.
    d = EvaluateSchedule(list, 7, 2, At(11, 0));
    EXPECT_TRUE(d.send);
    EXPECT_EQ(d.activeIndex, 0);
    EXPECT_EQ(d.brightness, 7);
    EXPECT_FALSE(EvaluateSchedule(list, 7, 0, At(12, 0)).send);
    // After a reload (-1) the default is sent again even though it did not change.
    EXPECT_TRUE(EvaluateSchedule(list, 7, -1, At(12, 0)).send);
}

TEST(BrightnessScheduleText, RowTextsAndWeekdays)
{
    auto e = Entry(7, 5, 22, 0, 180);
    e.StartYear = 2024, e.StartMonth = 3, e.StartDay = 9;
    e.EndYear = 2025, e.EndMonth = 12, e.EndDay = 31;
    e.WeekFlag = 0x45;
    // Row index 2 shows as 3. Times are zero-padded and dates are not. 0x45 sets bits 0, 2 and 6,
    // shown as days 1, 3 and 7.
    EXPECT_EQ(ScheduleRowTexts(e, 2), (QStringList{"3", "180", "07:05", "22:00", "2024-3-9", "2025-12-31", "1,3,7"}));
    EXPECT_EQ(WeekdaysText(0), "");
    EXPECT_EQ(WeekdaysText(0x7F), "1,2,3,4,5,6,7");
}

class BrightnessScheduleStore : public ::testing::Test {
protected:
    // The store tests stop when the temporary directory could not be made.
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    QString File() const { return m_dir.path() + "/Setting.cfg"; }
    QTemporaryDir m_dir;
};

TEST_F(BrightnessScheduleStore, RoundTripKeepsEveryField)
{
    BrightnessScheduleSettings s;
    s.defaultBrightness = 33;
    s.enabled = 1;
    for (int i = 0; i < 3; ++i) {
        BrightnessScheduleEntry e;
        // Relies on the 14 int32 fields from StartHour lying in a row; entry i gets 100i+k+1 in
        // field k.
        int32_t* f = &e.StartHour;
        for (int k = 0; k < 14; ++k)
            f[k] = 100 * i + k + 1;
        s.entries.push_back(e);
    }
    ASSERT_TRUE(SaveBrightnessSchedule(s, File()));
    EXPECT_EQ(ReadIniInt("TIMERBRIGHTNESS", "DefaultBrightnessVaule", File()), 33);
    // Keys count from 1: WeekFlag3 is field 12 of entry index 2, so 200+12+1 is 213;
    // BrightnessValue1 is field 13 of entry 0, so it is 14.
    EXPECT_EQ(ReadIniInt("TIMERBRIGHTNESS", "WeekFlag3", File()), 213);
    EXPECT_EQ(ReadIniInt("TIMERBRIGHTNESS", "BrightnessValue1", File()), 14);
    const auto back = LoadBrightnessSchedule(File());
    EXPECT_EQ(back.defaultBrightness, 33);
    EXPECT_EQ(back.enabled, 1);
    EXPECT_EQ(back.entries, s.entries);
}

TEST_F(BrightnessScheduleStore, MissingSectionIsEmptyAndDisabled)
{
    const auto s = LoadBrightnessSchedule(File());
    EXPECT_TRUE(s.entries.empty());
    EXPECT_EQ(s.defaultBrightness, 0);
    // A missing section loads with a zero default and disabled.
    EXPECT_EQ(s.enabled, 0);
}

TEST_F(BrightnessScheduleStore, ShrinkingLeavesTheKeysOfRemovedEntriesUnread)
{
    BrightnessScheduleSettings s;
    s.entries.assign(5, Entry(1, 0, 2, 0, 9));
    ASSERT_TRUE(SaveBrightnessSchedule(s, File()));
    s.entries.assign(2, Entry(3, 0, 4, 0, 7));
    ASSERT_TRUE(SaveBrightnessSchedule(s, File()));
    // Saving rewrites Count and the kept entries but does not delete the old keys.
    EXPECT_EQ(ReadIniInt("TIMERBRIGHTNESS", "Count", File()), 2);
    EXPECT_EQ(ReadIniInt("TIMERBRIGHTNESS", "StartHour2", File()), 3);
    // Entries 3 to 5 of the earlier save stay in the file; the new Count keeps them unread.
    for (const char* key : {"StartHour3", "StartHour4", "StartHour5"})
        EXPECT_EQ(ReadIniInt("TIMERBRIGHTNESS", key, File()), 1) << key;
    EXPECT_EQ(ReadIniInt("TIMERBRIGHTNESS", "BrightnessValue5", File()), 9);
    EXPECT_EQ(LoadBrightnessSchedule(File()).entries, s.entries);
}

TEST_F(BrightnessScheduleStore, CountIsBounded)
{
    WriteIniInt("TIMERBRIGHTNESS", "Count", 2000000000, File());
    // A huge Count is clamped to kMaxScheduleEntries, and a negative one gives no entries.
    EXPECT_EQ(LoadBrightnessSchedule(File()).entries.size(), std::size_t(kMaxScheduleEntries));
    WriteIniInt("TIMERBRIGHTNESS", "Count", -4, File());
    EXPECT_TRUE(LoadBrightnessSchedule(File()).entries.empty());
}

} // namespace
