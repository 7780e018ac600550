// The clock's lunar calendar table (generated from python3-lunardate) checked day by day
// against the other Debian source of the calendar, liblunar-date, and the texts of known dates.
#include "playback/decor/LunarCalendar.h"

#include <lunar-date/lunar-date.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>

using vx::LunarData;
using vx::LunarDayText;
using vx::LunarYearText;
using vx::SolarToLunar;
using namespace std::chrono;

namespace {

struct Reference {
    ::LunarDate* date = lunar_date_new();
    ~Reference() { lunar_date_free(date); }

    // The lunar date liblunar-date gives: false when it has none.
    bool Convert(int y, int m, int d, vx::LunarDate& out)
    {
        GError* error = nullptr;
        lunar_date_set_solar_date(date, GDateYear(y), GDateMonth(m), GDateDay(d), 0, &error);
        if (error) {
            g_error_free(error);
            return false;
        }
        gchar* text = lunar_date_strftime(date, "%(nian) %(yue) %(ri)");
        const std::string s = text;
        g_free(text);
        // "2020 *4 1": a leap month is marked with '*'.
        const auto a = s.find(' '), b = s.rfind(' ');
        std::string month = s.substr(a + 1, b - a - 1);
        out.leap = !month.empty() && month[0] == '*';
        if (out.leap)
            month.erase(0, 1);
        out.year = std::atoi(s.c_str());
        out.month = std::atoi(month.c_str());
        out.day = std::atoi(s.c_str() + b + 1);
        return true;
    }
};

struct Known {
    int y, m, d;
    const char16_t* yearText;
    const char16_t* dayText;
    int language;
} const kKnown[] = {
    {2020, 1, 1, u"己亥(猪)年", u"腊月初七", 1},    {2020, 1, 25, u"庚子(鼠)年", u"正月初一", 1},
    {2020, 5, 23, u"庚子(鼠)年", u"闰四月初一", 1}, {2020, 5, 23, u"庚子(鼠)年", u"閏四月初一", 3},
    {1921, 2, 8, u"辛酉(鸡)年", u"正月初一", 1},    {2099, 1, 1, u"戊午(马)年", u"腊月十一", 1},
    {2020, 1, 1, u"己亥(豬)年", u"臘月初七", 3},
};

TEST(LunarCalendar, KnownDatesAgreeWithTheOtherSource)
{
    Reference ref;
    for (const Known& k : kKnown) {
        vx::LunarDate ours, theirs;
        ASSERT_TRUE(SolarToLunar(k.y, k.m, k.d, ours)) << k.y << "-" << k.m << "-" << k.d;
        ASSERT_TRUE(ref.Convert(k.y, k.m, k.d, theirs));
        EXPECT_EQ(ours.year, theirs.year);
        EXPECT_EQ(ours.month, theirs.month);
        EXPECT_EQ(ours.day, theirs.day);
        EXPECT_EQ(ours.leap, theirs.leap);
        EXPECT_EQ(LunarYearText(ours.year, k.language), QString::fromUtf16(k.yearText));
        EXPECT_EQ(LunarDayText(ours, k.language), QString::fromUtf16(k.dayText));
    }
}

// The two sources place two month starts a day apart, both at new moons that fall within minutes
// of midnight in China: lunar 2057 month 9 (2057-09-28 or -29) and lunar 2060 month 4
// (2060-04-30 or 2060-05-01). The table keeps the earlier start; on every other day they agree.
bool InKnownDisagreement(sys_days day)
{
    return (day >= sys_days(year{2057} / 9 / 28) && day <= sys_days(year{2057} / 10 / 27)) ||
        (day >= sys_days(year{2060} / 4 / 30) && day <= sys_days(year{2060} / 5 / 29));
}

TEST(LunarCalendar, EveryDayOfTheTableAgreesWithTheOtherSource)
{
    Reference ref;
    int checked = 0, differing = 0;
    for (sys_days day = sys_days(year{1921} / 2 / 8);; day += days{1}) {
        const year_month_day ymd(day);
        const int y = int(ymd.year()), m = int(unsigned(ymd.month())), d = int(unsigned(ymd.day()));
        vx::LunarDate ours, theirs;
        if (!SolarToLunar(y, m, d, ours))
            break;
        ASSERT_TRUE(ref.Convert(y, m, d, theirs)) << y << "-" << m << "-" << d;
        ++checked;
        const bool same = ours.year == theirs.year && ours.month == theirs.month && ours.day == theirs.day &&
            ours.leap == theirs.leap;
        if (InKnownDisagreement(day)) {
            // One day ahead of the other source: its day before, or its 30th the first of ours.
            EXPECT_FALSE(same) << y << "-" << m << "-" << d;
            EXPECT_TRUE(ours.day == theirs.day + 1 || (ours.day == 1 && theirs.day == 30)) << y << "-" << m << "-" << d;
            ++differing;
            continue;
        }
        ASSERT_TRUE(same) << y << "-" << m << "-" << d << ": " << ours.year << "/" << ours.month << "/" << ours.day
                          << " vs " << theirs.year << "/" << theirs.month << "/" << theirs.day;
    }
    EXPECT_EQ(differing, 60);
    // The table reaches the end of lunar year 2099 (January 2100).
    EXPECT_GT(checked, 65000);
    vx::LunarDate last;
    EXPECT_TRUE(SolarToLunar(2100, 1, 20, last));
    EXPECT_EQ(last.year, 2099);
}

TEST(LunarCalendar, DatesOutsideTheTableHaveNoLunarDate)
{
    vx::LunarDate out;
    EXPECT_FALSE(SolarToLunar(1921, 2, 7, out));
    EXPECT_FALSE(SolarToLunar(1900, 6, 1, out));
    EXPECT_FALSE(SolarToLunar(2100, 6, 1, out));
    EXPECT_FALSE(SolarToLunar(30000, 1, 1, out));
    EXPECT_FALSE(SolarToLunar(2020, 13, 1, out));
    EXPECT_TRUE(LunarDayText(vx::LunarDate{}, 1).isEmpty());
}

TEST(LunarCalendar, TableRowsKeepTheirEncoding)
{
    EXPECT_EQ(LunarData[0], 0xA4Bu);             // 1921
    EXPECT_EQ(LunarData[1], 0x5164Bu);           // 1922: leap month after month 5
    EXPECT_EQ(LunarData[2020 - 1921], 0x40E95u); // leap month after month 4
}

} // namespace
