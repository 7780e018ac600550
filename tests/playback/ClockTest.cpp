// Clock drawing: dial marks and hands, the time offsets, the redraw gate, the 5-second cycle,
// the digital texts in their formats and the lunar texts of the shown date. Texts are checked
// as built; drawing them is covered by the GUI tests.
#include "playback/decor/ClockDial.h"
#include "playback/decor/ClockImage.h"
#include "playback/decor/ClockText.h"

#include "platform/ini/LangText.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <ctime>

using namespace vx;

namespace {

// Runs each test in UTC, so that local time is predictable.
class ClockTest : public ::testing::Test {
protected:
    // Saves TZ and the language number, then switches to UTC and the C time locale. tzset makes
    // the C library reread TZ.
    void SetUp() override
    {
        const char* tz = std::getenv("TZ");
        m_savedTz = tz ? tz : "";
        m_hadTz = tz != nullptr;
        setenv("TZ", "UTC", 1);
        tzset();
        std::setlocale(LC_TIME, "C");
        m_savedLanguage = g_langText.languageNumber;
    }
    // Restores TZ, unsetting it if it was absent before, and restores the global language number
    // that the lunar test changes.
    void TearDown() override
    {
        if (m_hadTz)
            setenv("TZ", m_savedTz.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
        g_langText.languageNumber = m_savedLanguage;
    }

    // timegm reads the fields as UTC whatever TZ says, so the expected instants are fixed.
    static std::int64_t At(int y, int mo, int d, int h, int mi, int s)
    {
        std::tm t{};
        t.tm_year = y - 1900;
        t.tm_mon = mo - 1;
        t.tm_mday = d;
        t.tm_hour = h;
        t.tm_min = mi;
        t.tm_sec = s;
        return std::int64_t(timegm(&t));
    }
    static std::tm Tm(std::int64_t when)
    {
        std::tm t{};
        const std::time_t tt = std::time_t(when);
        gmtime_r(&tt, &t);
        return t;
    }

    // A clock reading `now` and `tick` through the test's own sources.
    void Attach(CClockImage& clock)
    {
        // The clock reads the time and tick through these callbacks, so each test steps m_now and
        // m_tick by hand.
        clock.CurrentTime = [this] { return m_now; };
        clock.CurrentTick = [this] { return m_tick; };
    }

    // m_now is in epoch seconds. m_tick counts milliseconds, as the 5000 for five seconds in the
    // cycle test shows.
    std::int64_t m_now = 0, m_tick = 1000;

private:
    std::string m_savedTz;
    bool m_hadTz = false;
    int m_savedLanguage = 0;
};

TEST_F(ClockTest, CircularDialMarks)
{
    // On a 200x100 area the 60 marks lie on an ellipse 8 pixels inside the edges: mark 15 at x =
    // 100 + 92 and mark 0 at y = 50 - 42. RadiusFor gives 42 for this area, the smaller half-size
    // 50 less 8. Every fifth mark is an hour mark.
    const auto marks = DialMarks(200, 100, 0);
    ASSERT_EQ(marks.size(), 60u);
    const struct {
        int i;
        double x, y;
    } expected[] = {{0, 100, 8}, {15, 192, 50}, {30, 100, 92}, {45, 8, 50}};
    for (const auto& e : expected) {
        EXPECT_NEAR(marks[std::size_t(e.i)].centre.x(), e.x, 1e-3) << e.i;
        EXPECT_NEAR(marks[std::size_t(e.i)].centre.y(), e.y, 1e-3) << e.i;
        EXPECT_TRUE(marks[std::size_t(e.i)].hour);
    }
    EXPECT_FALSE(marks[1].hour);
    EXPECT_EQ(CClockImage::RadiusFor(200, 100), 42);
}

TEST_F(ClockTest, SquareDialMarksMirrorEachQuarter)
{
    // The square dial lists its marks in groups of four: a mark, its mirror top to bottom, its
    // mirror left to right, and a fourth with the same y. Marks 15 and 45 come last, at positions
    // 60 and 61. Type 2 gives no marks.
    const auto marks = DialMarks(100, 100, 1);
    ASSERT_EQ(marks.size(), 62u);
    EXPECT_NEAR(marks[0].centre.x(), 50, 1e-3); // mark 0
    EXPECT_NEAR(marks[0].centre.y(), 8, 1e-3);
    EXPECT_NEAR(marks[60].centre.x(), 92, 1e-3); // mark 15
    EXPECT_NEAR(marks[60].centre.y(), 50, 1e-3);
    EXPECT_NEAR(marks[61].centre.x(), 8, 1e-3); // mark 45
    for (std::size_t i = 0; i + 3 < 60; i += 4) {
        const QPointF a = marks[i].centre;
        EXPECT_NEAR(marks[i + 1].centre.x(), a.x(), 1e-3);
        EXPECT_NEAR(marks[i + 1].centre.y(), 100 - a.y(), 1e-3);
        EXPECT_NEAR(marks[i + 2].centre.x(), 100 - a.x(), 1e-3);
        EXPECT_NEAR(marks[i + 3].centre.y(), a.y(), 1e-3);
        // Every mark lies on the square 8 pixels inside the area.
        EXPECT_TRUE(std::abs(a.y() - 8) < 1e-3 || std::abs(a.x() - 92) < 1e-3) << i;
    }
    // Mark 5 (i = 5, the fifth group) is an hour mark, mark 7 a minute mark.
    EXPECT_TRUE(marks[20].hour);
    EXPECT_FALSE(marks[28].hour);
    EXPECT_TRUE(DialMarks(100, 100, 2).empty());
}

TEST_F(ClockTest, SmallDialsStayFinite)
{
    // Down to a 1-pixel area the marks stay finite and the radius stays at 1. The draw only has to
    // complete.
    for (int size : {1, 8, 16, 17}) {
        for (const DialMark& m : DialMarks(size, size, 0)) {
            ASSERT_TRUE(std::isfinite(m.centre.x()) && std::isfinite(m.centre.y())) << size;
        }
        EXPECT_EQ(CClockImage::RadiusFor(size, size), 1) << size;
        ClockRecord rec;
        CClockImage clock;
        Attach(clock);
        clock.Init(size, size, 0, &rec);
        Surface s(size, size);
        clock.Draw(s);
    }
}

TEST_F(ClockTest, HandsPointAtTheirTime)
{
    // At 3:30 the hour hand lies halfway between 3 and 4: 105 degrees.
    const int r = 42;
    // Point 0 is the centre and point 2 the tip. The hand reaches 4r/7 for the hour hand and 3r/4,
    // 31.5 truncated to 31, for the minute hand.
    const auto hour = ClockHand(200, 200, 3.5, 12, 1, r / 7.0, 4 * r / 7.0);
    const double tip = 4 * r / 7.0, a = 105 * 3.14159265358979 / 180;
    EXPECT_EQ(hour[0], QPoint(100, 100));
    EXPECT_EQ(hour[2], QPoint(int(100 + tip * std::sin(a)), int(100 - tip * std::cos(a))));
    // The minute hand at 30 minutes points straight down, its sides two minutes either way.
    const auto minute = ClockHand(200, 200, 30, 60, 2, r / 6.0, 3 * r / 4.0);
    EXPECT_EQ(minute[2], QPoint(100, 100 + int(3 * r / 4.0)));
    EXPECT_EQ(minute[1].y(), minute[3].y());
    EXPECT_LT(minute[3].x(), 100);
    EXPECT_GT(minute[1].x(), 100);
}

TEST_F(ClockTest, AnalogDialDrawsMarksAndHandsOncePerSecond)
{
    ClockRecord rec;
    // HourMarkType 1 draws square hour marks. Pixel (1, 1) shows the background colour 0x202020
    // whenever the dial is drawn afresh.
    rec.ShowType = 0;
    rec.HourMarkWidth = 6;
    rec.HourMarkType = 1;
    CClockImage clock;
    Attach(clock);
    m_now = At(2020, 1, 1, 3, 0, 0);
    clock.Init(200, 100, 0x202020, &rec);
    Surface s(200, 100);
    EXPECT_EQ(clock.Draw(s), 1);
    EXPECT_EQ(s.GetPixel(192, 50), rec.HourMarkColor); // square hour mark 15
    EXPECT_EQ(s.GetPixel(1, 1), 0x202020u);
    EXPECT_EQ(s.GetPixel(100 + 15, 49), rec.HourPointerColor); // the hour hand toward 3
    // The same second again leaves the picture alone; the next second redraws it.
    s.SetPixel(1, 1, 0xABCDEF);
    clock.Draw(s);
    EXPECT_EQ(s.GetPixel(1, 1), 0xABCDEFu);
    ++m_now;
    clock.Draw(s);
    EXPECT_EQ(s.GetPixel(1, 1), 0x202020u);
    // The dial is kept between redraws, but not past a change of its marks.
    rec.HourMarkColor = 0x00FFFF;
    ++m_now;
    clock.Draw(s);
    EXPECT_EQ(s.GetPixel(192, 50), 0x00FFFFu);
}

TEST_F(ClockTest, ShownTimeMovesByTheOffset)
{
    ClockRecord rec;
    CClockImage clock;
    Attach(clock);
    m_now = 1'000'000'000;
    clock.Init(10, 10, 0, &rec);
    // Init keeps the record's address, so later edits to rec, and even assigning it anew, reach
    // the clock. TimeLagType 1 subtracts the offset, while the default adds it.
    rec.TimeLagType = 1;
    rec.HourNum = 1;
    clock.ComputeShownTime();
    EXPECT_EQ(clock.ShownTime, m_now - 3600);
    rec = ClockRecord{};
    rec.SecondNum = 30;
    clock.ComputeShownTime();
    EXPECT_EQ(clock.ShownTime, m_now + 30);
    // Offsets beyond 32 bits of seconds.
    rec.HourNum = 1'000'000;
    rec.SecondNum = 0;
    clock.ComputeShownTime();
    EXPECT_EQ(clock.ShownTime, m_now + 3'600'000'000LL);
}

TEST_F(ClockTest, CycleEndsAfterFiveSeconds)
{
    ClockRecord rec;
    rec.ShowType = 7; // draws nothing
    CClockImage clock;
    Attach(clock);
    clock.Init(10, 10, 0, &rec);
    Surface s(10, 10);
    // Draw keeps returning 1 up to 5000 ms after StartTick and returns 0 one millisecond later.
    // Setting StartTick to the current tick starts a new cycle.
    m_tick += 5000;
    EXPECT_EQ(clock.Draw(s), 1);
    ++m_tick;
    EXPECT_EQ(clock.Draw(s), 0);
    clock.StartTick = m_tick;
    EXPECT_EQ(clock.Draw(s), 1);
}

TEST_F(ClockTest, DigitalDateFormats)
{
    // 15:04:05 on Tuesday 5 March 2019, in UTC.
    const std::tm t = Tm(At(2019, 3, 5, 15, 4, 5));
    // Format 0 uses the Chinese unit characters, 1 uses dashes and 2 uses slashes in
    // month/day/year order. YearType 1 gives a two-digit year. A part that is hidden still leaves
    // its separator, as "/05/2019" shows.
    struct Case {
        int y, m, d, format, yearType;
        const char16_t* text;
    } cases[] = {
        {1, 1, 1, 2, 1, u"03/05/19"},   {1, 0, 1, 2, 0, u"/05/2019"}, {1, 1, 1, 0, 0, u"2019年03月05日"},
        {1, 1, 1, 1, 0, u"2019-03-05"}, {0, 1, 1, 0, 0, u"03月05日"}, {1, 1, 0, 2, 0, u"03/2019"},
        {0, 0, 1, 0, 0, u"05日"},       {0, 1, 0, 1, 0, u"03"},       {1, 0, 0, 0, 1, u"19年"},
        {0, 0, 0, 0, 0, u""},
    };
    for (const Case& c : cases) {
        ClockRecord rec;
        rec.IsShowYear = c.y;
        rec.IsShowMonth = c.m;
        rec.IsShowDay = c.d;
        rec.ShowFormat = c.format;
        rec.YearType = c.yearType;
        EXPECT_EQ(DigitalDateText(t, rec), QString::fromUtf16(c.text));
    }
    ClockRecord week;
    week.IsShowWeek = 1;
    // Format 0 gives the Chinese weekday name and format 1 an English abbreviation. AnalogDateText
    // always gives year-month-day with dashes.
    EXPECT_EQ(DigitalWeekdayText(t, week), QStringLiteral(u"星期二"));
    week.ShowFormat = 1;
    EXPECT_EQ(DigitalWeekdayText(t, week), QStringLiteral("Tues."));
    week.IsShowWeek = 0;
    EXPECT_TRUE(DigitalWeekdayText(t, week).isEmpty());
    EXPECT_EQ(AnalogDateText(t), QStringLiteral("2019-03-05"));
}

TEST_F(ClockTest, DigitalTimeFormatsWithTheTwelveHourMarker)
{
    const std::tm t = Tm(At(2019, 3, 5, 15, 4, 5));
    // Language 1 and language 3 pick the two character sets for the units. HourType 1 gives a
    // 12-hour clock, and IsHalfDay puts AM or PM in front, which is all that remains when no part
    // is shown.
    struct Case {
        int h, m, s, format, hourType, halfDay, language;
        const char16_t* text;
    } cases[] = {
        {1, 1, 1, 0, 0, 0, 1, u"15时04分05秒"}, {1, 1, 1, 0, 0, 0, 3, u"15時04分05秒"},
        {1, 1, 1, 1, 0, 0, 1, u"15:04:05"},     {1, 1, 1, 2, 1, 0, 1, u"03:04:05"},
        {1, 1, 1, 1, 1, 1, 1, u"PM 03:04:05"},  {1, 0, 1, 0, 0, 0, 1, u"15时05秒"},
        {1, 0, 0, 1, 0, 0, 1, u"15"},           {0, 1, 1, 0, 1, 1, 1, u"PM 04分05秒"},
        {0, 1, 1, 1, 0, 0, 1, u"04:05"},        {0, 0, 1, 0, 1, 1, 1, u"PM 05秒"},
        {0, 0, 0, 0, 1, 1, 1, u"PM"},           {0, 0, 0, 0, 0, 0, 1, u""},
    };
    for (const Case& c : cases) {
        ClockRecord rec;
        rec.IsShowHour = c.h;
        rec.IsShowMinite = c.m;
        rec.IsShowSecond = c.s;
        rec.ShowFormat = c.format;
        rec.HourType = c.hourType;
        rec.IsHalfDay = c.halfDay;
        EXPECT_EQ(DigitalTimeText(t, rec, c.language), QString::fromUtf16(c.text));
    }
    const std::tm morning = Tm(At(2019, 3, 5, 9, 0, 0));
    ClockRecord rec;
    rec.HourType = 1;
    rec.IsHalfDay = 1;
    rec.ShowFormat = 1;
    EXPECT_EQ(DigitalTimeText(morning, rec, 1), QStringLiteral("AM 09:00:00"));
}

TEST_F(ClockTest, LunarTextsOfTheShownDate)
{
    ClockRecord rec;
    CClockImage clock;
    Attach(clock);
    clock.Init(10, 10, 0, &rec);
    // The lunar texts follow the global language number, which TearDown restores.
    g_langText.languageNumber = 1;
    clock.ShownTime = At(2020, 1, 1, 12, 0, 0);
    clock.BuildLunarTexts();
    EXPECT_EQ(clock.LunarYearText, QStringLiteral(u"己亥(猪)年"));
    EXPECT_EQ(clock.LunarDayText, QStringLiteral(u"腊月初七"));
    g_langText.languageNumber = 3;
    clock.ShownTime = At(2020, 5, 23, 12, 0, 0);
    clock.BuildLunarTexts();
    EXPECT_EQ(clock.LunarDayText, QStringLiteral(u"閏四月初一"));
    // Outside the table both texts are empty.
    clock.ShownTime = At(1900, 5, 23, 12, 0, 0);
    clock.BuildLunarTexts();
    EXPECT_TRUE(clock.LunarYearText.isEmpty());
    EXPECT_TRUE(clock.LunarDayText.isEmpty());
    clock.ShownTime = At(2150, 5, 23, 12, 0, 0);
    clock.BuildLunarTexts();
    EXPECT_TRUE(clock.LunarDayText.isEmpty());
}

} // namespace
