// Clock and timer areas played by the page player with the real clock and countdown drawing:
// where their pictures land, what a transparent area keys out, and their cycles offline.
#include "hardware/HardwareGlobals.h"
#include "playback/players/AreaPlayer.h"
#include "playback/players/PagePlayer.h"
#include "program/Records.h"
#include "tests/playback/PlayerTestSupport.h"
#include "tests/support/QtApp.h"

#include <QApplication>
#include <gtest/gtest.h>

using namespace vx;

namespace {

int Count(const Surface& s, Rect r, COLORREF c)
{
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            n += s.GetPixel(x, y) == c;
    return n;
}

AreaRecord Area(int type, Rect r, COLORREF back)
{
    AreaRecord a = test::MakeArea(type, r);
    a.BackColor = back;
    return a;
}

} // namespace

TEST(PlayerAreas, ClockAndCountdownAreas)
{
    vx::test::EnsureQtApp<QApplication>();
    const std::uint8_t savedFps = g_screenParams.u8(sp::kFps);
    g_screenParams.setU8(sp::kFps, 10);
    const COLORREF programBack = MakeColorref(0, 0, 90);
    const COLORREF marks = MakeColorref(0, 250, 0), timeText = MakeColorref(250, 0, 0);

    ScreenRecord screen;
    screen.Width = 160;
    screen.Height = 80;
    ProgramRecord program;
    program.Screen = &screen;
    program.BackColor = programBack;
    AreaRecord clock = Area(AREA_CLOCK, {0, 0, 80, 80}, MakeColorref(1, 2, 3));
    clock.IsTransparent = 1;
    clock.Clock()->ShowType = 0;
    clock.Clock()->HourMarkColor = marks;
    clock.Clock()->MiniteMarkColor = marks;
    AreaRecord timer = Area(AREA_TIME, {80, 0, 160, 40}, MakeColorref(4, 5, 6));
    TimeRecord& t = *timer.Time();
    t.nYear = 2099;
    t.nMonth = 1;
    t.nDay = 1;
    t.IsShowDay = 1;
    t.ShowStrFont_FontColor = timeText;
    t.TimeStrColor = timeText;
    t.ShowStrFont_FontSize = 16;
    PlayEntry entry{&program, {&clock, &timer}};

    Surface target(160, 80);
    PlayContext context = DefaultPlayContext(1, 10);
    CPagePlayer page(entry, &target, context);
    ASSERT_EQ(page.RenderFrame(), 1);
    // The dial's marks inside the clock's rectangle; its ground keyed out, so the corners show
    // the program's background.
    EXPECT_GT(Count(target, {0, 0, 80, 80}, marks), 20);
    EXPECT_EQ(target.GetPixel(0, 0), programBack);
    EXPECT_EQ(target.GetPixel(79, 79), programBack);
    // The countdown's text on its own ground, only inside its rectangle.
    EXPECT_GT(Count(target, {80, 0, 160, 40}, timeText), 10);
    EXPECT_GT(Count(target, {80, 0, 160, 40}, timer.BackColor), 100);
    EXPECT_EQ(Count(target, {80, 40, 160, 80}, timeText), 0);
    EXPECT_EQ(target.GetPixel(120, 60), programBack);

    // Offline at 10 fps a clock's cycle is 50 frames.
    const auto cycle = [](CAreaPlayer& p) {
        int n = 0;
        while (n < 1000 && p.Draw())
            ++n;
        p.Restart();
        return n;
    };
    CAreaPlayer clockPlayer(&clock, -1, &target, context);
    EXPECT_EQ(cycle(clockPlayer), 50);
    EXPECT_EQ(cycle(clockPlayer), 50);
    // A timer ends its cycle at its first redraw after more than 1000 ms. Offline its seconds
    // turn every 10 frames: the first cycle ends at the first turn after frame 10, however the
    // clock stood when the area was built; after a restart (at a turn) the turn 1000 ms later is
    // not yet more than 1000 ms, so the cycle ends at the one after it.
    CAreaPlayer timerPlayer(&timer, -1, &target, context);
    const int first = cycle(timerPlayer);
    EXPECT_GE(first, 10);
    EXPECT_LE(first, 19);
    EXPECT_EQ(cycle(timerPlayer), 19);
    EXPECT_EQ(cycle(timerPlayer), 19);
    g_screenParams.setU8(sp::kFps, savedFps);
}
