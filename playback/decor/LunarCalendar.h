// The Chinese lunisolar calendar of the clock's lunar texts: a table of lunar years 1921..2099
// (LunarData.cpp, generated) and the walk from a Gregorian date to its lunar date.
//
// A year's value v: when v >= 4095 the year has 13 months and its leap month follows month
// v / 65536; the month lengths are bits 12 down to 0. Otherwise it has 12 months in bits 11
// down to 0. The highest bit belongs to the first month; a set bit is 30 days, a clear bit 29.
// Day 1 of the table is 8 February 1921, the first day of lunar year 1921.
#pragma once

#include <QString>

#include <cstdint>

namespace vx {

inline constexpr int kLunarFirstYear = 1921;
inline constexpr int kLunarYears = 179; // 1921..2099
extern const std::uint32_t LunarData[kLunarYears];

// Days of a common year before each month.
inline constexpr int MonthStartDays[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};

struct LunarDate {
    int year = 0;
    int month = 0; // 1..12
    int day = 0;   // 1..30
    bool leap = false;
};

// The lunar date of a Gregorian date; false for dates outside the table (before 8 February 1921
// or after the last day of lunar year 2099).
bool SolarToLunar(int year, int month, int day, LunarDate& out);

// "己亥(猪)年": the stem, branch and zodiac animal of a lunar year. Language 3 takes the
// traditional forms.
QString LunarYearText(int lunarYear, int language);
// "腊月初七", "闰四月初一": the month (leap months marked) and the day.
QString LunarDayText(const LunarDate& date, int language);

} // namespace vx
