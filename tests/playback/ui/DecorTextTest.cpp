// The texts of clock and timer areas drawn with real fonts: where the digital clock, the dial's
// date lines and the countdown put their texts, each in its own colour.
#include "playback/decor/ClockImage.h"
#include "playback/decor/CountdownText.h"

#include "tests/support/QtApp.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>

using namespace vx;

namespace {

// Ground, time text and fixed text each get their own colour, so BoxOf can find each text on its
// own.
constexpr COLORREF kGround = 0x000000, kTime = 0x00FF00, kFixed = 0x0000FF;

// The bounding box of the pixels of one colour; empty (right < left) when there are none.
Rect BoxOf(const Surface& s, COLORREF c)
{
    // Starting at INT_MAX and -1 lets the first match set all four edges. Right and bottom are
    // exclusive (x + 1, y + 1), so a single pixel at (3, 4) gives {3, 4, 4, 5}. With no match,
    // right stays -1, which tests check to mean "none of this colour".
    Rect r{INT_MAX, INT_MAX, -1, -1};
    for (int y = 0; y < s.Height(); ++y)
        for (int x = 0; x < s.Width(); ++x)
            if (s.GetPixel(x, y) == c) {
                r.left = std::min(r.left, x);
                r.top = std::min(r.top, y);
                r.right = std::max(r.right, x + 1);
                r.bottom = std::max(r.bottom, y + 1);
            }
    return r;
}

class DecorText : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The texts are drawn with real fonts, which need the GUI application to exist first.
        vx::test::EnsureGuiApp();
        // Fixing the zone to UTC makes the fixed epoch below read as 15:04:05 on any host.
        setenv("TZ", "UTC", 1);
        tzset();
    }
};

// A clock of the surface's size at 2019-03-05 15:04:05 (a Tuesday).
void StartClock(CClockImage& clock, const ClockRecord& rec, const Surface& s)
{
    // 1'551'798'245 = 1'551'744'000 (2019-03-05 00:00 UTC) + 15 h + 4 min + 5 s. The tick is held
    // at 0 so nothing moves between draws.
    clock.CurrentTime = [] { return std::int64_t(1'551'798'245); };
    clock.CurrentTick = [] { return std::int64_t(0); };
    // The clock is made exactly the surface's size on the black ground, so margins can be measured
    // against the surface width.
    clock.Init(s.Width(), s.Height(), kGround, &rec);
}

ClockRecord DigitalClock()
{
    ClockRecord c;
    // Year, month and day are off, so only the time line is drawn. Both fonts share one family and
    // differ only in colour.
    c.ShowType = 1;
    c.IsShowYear = c.IsShowMonth = c.IsShowDay = 0;
    c.DateTimeFont_FontName = u"DejaVu Sans";
    c.DateTimeFont_FontColor = kTime;
    c.ShowStrFont_FontName = u"DejaVu Sans";
    c.ShowStrFont_FontColor = kFixed;
    return c;
}

TEST_F(DecorText, DigitalOneLineCentresFixedTextAndTimeAsOneRow)
{
    ClockRecord c = DigitalClock();
    c.ShowStr = u"AB";
    CClockImage clock;
    Surface s(200, 40);
    StartClock(clock, c, s);
    ASSERT_EQ(clock.Draw(s), 1);
    EXPECT_EQ(clock.TimeText, QStringLiteral(u"15时04分05秒"));
    const Rect time = BoxOf(s, kTime), fixed = BoxOf(s, kFixed);
    ASSERT_GT(time.right, time.left);
    ASSERT_GT(fixed.right, fixed.left);
    EXPECT_LT(fixed.right, time.left); // the fixed text stands before the time
    // The row is centred: its margins differ by little more than a blank.
    EXPECT_NEAR(fixed.left, 200 - time.right, 12);
    EXPECT_NEAR(time.top + time.bottom, 40, 8);
}

TEST_F(DecorText, DigitalFixedTextAloneIsCentred)
{
    ClockRecord c = DigitalClock();
    // With hour, minute and second all off, the time text is empty and only the fixed text is
    // drawn.
    c.IsShowHour = c.IsShowMinite = c.IsShowSecond = 0;
    c.ShowStr = u"ABCD";
    CClockImage clock;
    Surface s(200, 40);
    StartClock(clock, c, s);
    clock.Draw(s);
    EXPECT_TRUE(clock.TimeText.isEmpty());
    const Rect fixed = BoxOf(s, kFixed);
    ASSERT_GT(fixed.right, fixed.left);
    EXPECT_NEAR(fixed.left, 200 - fixed.right, 12); // centred with its trailing blank
    // A right edge of -1 from BoxOf means no pixel of the time colour was drawn.
    EXPECT_EQ(BoxOf(s, kTime).right, -1);
}

TEST_F(DecorText, DigitalLinesStackFixedTextFirst)
{
    ClockRecord c = DigitalClock();
    c.IsMutleLineShow = 1;
    c.IsShowYear = c.IsShowMonth = c.IsShowDay = 1;
    c.ShowFormat = 1;
    c.ShowStr = u"AB";
    CClockImage clock;
    Surface s(160, 120);
    StartClock(clock, c, s);
    clock.Draw(s);
    EXPECT_EQ(clock.DateText, QStringLiteral("2019-03-05"));
    const Rect time = BoxOf(s, kTime), fixed = BoxOf(s, kFixed);
    ASSERT_GT(time.bottom, time.top);
    EXPECT_LT(fixed.bottom, time.top);
    // One line of this font is under 25 pixels tall, so a taller box holds both the date and the
    // time.
    EXPECT_GT(time.bottom - time.top, 25); // two lines: the date and the time
}

TEST_F(DecorText, DialDateLinesInTheLowerHalf)
{
    ClockRecord c;
    c.IsShowDate = 1;
    c.IsShowWeek2 = 1;
    c.DateFont_FontName = u"DejaVu Sans";
    c.DateFont_FontColor = 0xFF00FF;
    CClockImage clock;
    Surface s(200, 200);
    StartClock(clock, c, s);
    clock.Draw(s);
    EXPECT_EQ(clock.DateText, QStringLiteral("2019-03-05"));
    EXPECT_EQ(clock.WeekdayText, QStringLiteral(u"星期二"));
    const Rect lines = BoxOf(s, 0xFF00FF);
    ASSERT_GT(lines.bottom, lines.top);
    // The date lines start at or below y = 100, the middle of the 200-pixel dial.
    EXPECT_GE(lines.top, 100);
    EXPECT_LE(lines.bottom, 200);
}

// Inherits the app and UTC setup. Each test then changes only the fixed text and the line layout.
struct Countdown : DecorText {
    TimeRecord rec;
    CountdownState state;
    Surface s{240, 60};
    void SetUp() override
    {
        DecorText::SetUp();
        rec.TimeType = 0;
        rec.IsShowDay = rec.IsShowHour = rec.IsShowMinute = rec.IsShowSecond = 1;
        rec.TimeStrColor = kTime;
        rec.ShowStrFont_FontColor = kFixed;
        rec.ShowStrFont_FontName = u"DejaVu Sans";
        // The target, 2030-01-01, lies after the fixed now in 2019, so the count stays positive.
        rec.nYear = 2030;
        rec.nMonth = rec.nDay = 1;
        state.Width = 240;
        state.Height = 60;
        state.BackColor = kGround;
        state.Time = &rec;
        // The same instant as the clock tests, but in milliseconds (× 1000).
        state.CurrentTimeMs = [] { return std::int64_t(1'551'798'245'000); };
        state.CurrentTick = [] { return std::int64_t(0); };
    }
};

TEST_F(Countdown, OneLineFixedTextThenTime)
{
    rec.ShowStr = u"Left ";
    DrawCountdownText(state, s);
    const Rect time = BoxOf(s, kTime), fixed = BoxOf(s, kFixed);
    ASSERT_GT(time.right, time.left);
    // Unlike the digital clock's centred row, the countdown's fixed text starts at the left edge.
    EXPECT_LT(fixed.left, 3);
    EXPECT_LE(fixed.right, time.left);
    EXPECT_NEAR(time.top + time.bottom, 60, 8);
}

TEST_F(Countdown, SeveralLinesPutTheFixedTextAbove)
{
    rec.ShowStr = u"Left";
    rec.IsMutleLineShow = 1;
    DrawCountdownText(state, s);
    const Rect time = BoxOf(s, kTime), fixed = BoxOf(s, kFixed);
    ASSERT_GT(time.right, time.left);
    EXPECT_LT(fixed.bottom, time.top);
    EXPECT_LT(time.left, 3);
}

TEST_F(Countdown, WithoutFixedTextTheTimeIsCentredVertically)
{
    rec.IsMutleLineShow = 1;
    DrawCountdownText(state, s);
    const Rect time = BoxOf(s, kTime);
    ASSERT_GT(time.right, time.left);
    EXPECT_LT(time.left, 3);
    EXPECT_NEAR(time.top + time.bottom, 60, 8);
    EXPECT_EQ(BoxOf(s, kFixed).right, -1);
}

} // namespace
