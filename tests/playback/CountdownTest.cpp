// Countdown text: the unit texts, the parts absorbing the units not shown, the rounding of the
// span, spans beyond 68 years, and the one-second cycle.
#include "playback/decor/CountdownText.h"

#include <gtest/gtest.h>

using namespace vx;

namespace {

TimeRecord Parts(int day, int hour, int minute, int second, int showType = 0)
{
    TimeRecord r;
    r.IsShowDay = day;
    r.IsShowHour = hour;
    r.IsShowMinute = minute;
    r.IsShowSecond = second;
    r.ShowType = showType;
    return r;
}

constexpr std::int64_t kSpan = 86400 + 2 * 3600 + 3 * 60 + 4; // 1 day 2 h 3 min 4 s

TEST(Countdown, UnitTexts)
{
    const struct {
        int showType;
        const char16_t* text;
    } cases[] = {
        {0, u"1天02时03分04秒"}, {1, u"1天02時03分04秒"}, {2, u"1Day02Hour03Min04Sec"},
        {3, u"1d02h03m04s"},     {4, u"1:02:03:04"},      {9, u"1020304"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CountdownTimeText(kSpan, Parts(1, 1, 1, 1, c.showType)), QString::fromUtf16(c.text)) << c.showType;
}

TEST(Countdown, PartsAbsorbTheUnitsNotShown)
{
    const struct {
        int d, h, m, s, showType;
        std::int64_t span;
        const char16_t* text;
    } cases[] = {
        {0, 1, 1, 0, 0, kSpan, u"26时03分"},    {1, 1, 1, 0, 4, kSpan, u"1:02:03"},  // the trailing colon goes
        {0, 0, 0, 1, 0, 120, u"120秒"},         {1, 0, 1, 0, 0, kSpan, u"1天123分"}, // minutes take the hours
        {1, 0, 0, 1, 0, kSpan, u"1天7384秒"},                                        // seconds take hours and minutes
        {0, 1, 0, 1, 0, kSpan, u"26时184秒"},                                        // seconds take the minutes
        {0, 0, 0, 1, 3, kSpan, u"93784s"},      {0, 0, 0, 0, 0, kSpan, u""},
        {1, 1, 1, 1, 0, 0, u"0天00时00分00秒"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CountdownTimeText(c.span, Parts(c.d, c.h, c.m, c.s, c.showType)), QString::fromUtf16(c.text));
}

TEST(Countdown, SpansBeyondSixtyEightYears)
{
    const std::int64_t century = std::int64_t(36524) * 86400 + 3600; // about 100 years
    EXPECT_EQ(CountdownTimeText(century, Parts(1, 1, 0, 0)), QStringLiteral(u"36524天01时"));
    EXPECT_EQ(CountdownTimeText(century, Parts(0, 0, 0, 1)), QStringLiteral(u"3155677200秒"));
    EXPECT_EQ(CountdownTimeText(-century, Parts(0, 1, 0, 0)), QStringLiteral(u"876577时"));
    // A target far in the future: the span is counted in 64 bits.
    TimeRecord far = Parts(1, 0, 0, 0);
    far.nYear = 2200;
    far.nMonth = 1;
    far.nDay = 1;
    const std::int64_t target = CountdownTarget(far);
    EXPECT_GT(target, std::int64_t(1) << 32);
    EXPECT_EQ(CountdownSeconds(target, 0, 0), target);
}

TEST(Countdown, SpansRoundToWholeSecondsAndCountdownsStopAtZero)
{
    const std::int64_t target = 1'000'000;
    EXPECT_EQ(CountdownSeconds(target, target * 1000 - 59'600, 0), 60);
    EXPECT_EQ(CountdownSeconds(target, target * 1000 - 59'400, 0), 59);
    EXPECT_EQ(CountdownSeconds(target, target * 1000 - 500, 0), 1);      // halves away from zero
    EXPECT_EQ(CountdownSeconds(target, target * 1000 + 10'000, 0), 0);   // countdown passed
    EXPECT_EQ(CountdownSeconds(target, target * 1000 + 10'000, 1), -10); // count-up: 10 s since
    EXPECT_EQ(CountdownTimeText(-10, Parts(0, 0, 0, 1)), QStringLiteral(u"10秒"));
    EXPECT_EQ(CountdownTimeText(60, Parts(0, 0, 1, 1)), QStringLiteral(u"01分00秒"));
    EXPECT_EQ(CountdownSeconds(INT64_MAX, INT64_MIN, 1), 8'000'000'000'000'000LL); // held, no overflow
}

TEST(Countdown, RedrawsOncePerSecondAndEndsItsCycle)
{
    TimeRecord rec = Parts(0, 0, 0, 0); // nothing to write: only the ground is drawn
    std::int64_t nowMs = 5'000'000, tick = 100;
    CountdownState state;
    state.Width = 8;
    state.Height = 8;
    state.BackColor = 0x0000FF;
    state.Time = &rec;
    state.StartTick = tick;
    state.CurrentTimeMs = [&] { return nowMs; };
    state.CurrentTick = [&] { return tick; };
    Surface s(8, 8);
    EXPECT_EQ(DrawCountdownText(state, s), 1);
    EXPECT_EQ(s.GetPixel(3, 3), 0x0000FFu);
    s.Fill(0);
    tick += 1500;
    EXPECT_EQ(DrawCountdownText(state, s), 1); // same second: nothing drawn, no end reported
    EXPECT_EQ(s.GetPixel(3, 3), 0u);
    nowMs += 1000;
    EXPECT_EQ(DrawCountdownText(state, s), 0); // the redraw after 1000 ms ends the cycle
    EXPECT_EQ(s.GetPixel(3, 3), 0x0000FFu);
}

} // namespace
