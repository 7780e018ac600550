/*
 * Tests the two main-window timers. OnFrameRateTimer turns the count of frames sent since the last
 * tick into a display text, puts it in the title while playing, and resets the count.
 * ScheduleTimer is driven with fixed clock times and a send callback that records the live
 * brightness at each send and returns queued replies. The tests check when the brightness schedule
 * is evaluated, which entry wins, and when a failed or linkless send is tried again.
 */
#include "app/MainTimers.h"
#include "platform/ini/IniFile.h"

#include "DeviceTestSupport.h"

#include <QTemporaryDir>

namespace {

class FrameRateTimerTest : public LiveSetUpTest {};

TEST_F(FrameRateTimerTest, ShowsSentAndConfiguredRatesAndClearsTheCount)
{
    g_screenParams.setU8(vx::sp::kFps, 30);
    const QString title = " LED Vexalo V3.0.3";
    // With 30 Hz configured, a sent count of 40 is shown as 30; when not playing, the text stands
    // alone without the title.
    struct Case {
        int sent;
        bool playing;
        QString expected;
    } cases[] = {
        {25, true, title + " (Frame rate: 25 Hz | Frame rate: 30 Hz)"},
        {40, true, title + " (Frame rate: 30 Hz | Frame rate: 30 Hz)"},
        {7, false, "Frame rate: 7 Hz | Frame rate: 30 Hz"},
    };
    for (const auto& c : cases) {
        g_sentFrameCount = c.sent;
        const FrameRateDisplay d = OnFrameRateTimer(c.playing, title);
        EXPECT_EQ(d.inTitle, c.playing);
        EXPECT_EQ(d.text, c.expected);
        EXPECT_EQ(g_sentFrameCount.load(), 0);
    }
}

BrightnessScheduleEntry Entry(int sh, int sm, int eh, int em, int brightness)
{
    BrightnessScheduleEntry e;
    e.StartHour = sh, e.StartMinute = sm, e.EndHour = eh, e.EndMinute = em;
    e.BrightnessValue = brightness;
    return e;
}

QDateTime At(int h, int m, int s)
{
    // Fixed date, so only the time of day varies between ticks.
    return QDateTime(QDate(2024, 1, 29), QTime(h, m, s));
}

class ScheduleTimerTest : public LiveSetUpTest {
protected:
    void SetUp() override
    {
        LiveSetUpTest::SetUp();
        // One entry from 9:30 to 10:30 at brightness 100; outside it the default 20 applies.
        g_brightnessSchedule = {Entry(9, 30, 10, 30, 100)};
        g_defaultBrightness = 20;
    }
    // Ticks and returns the brightness of each send made by it.
    std::vector<int> Tick(const QDateTime& t)
    {
        sends.clear();
        timer.OnTimer(t);
        return sends;
    }
    std::vector<int> sends;
    std::deque<LRESULT> replies;
    // Every send must use code 0. It returns 1 unless a reply is queued, which lets a test make
    // one send fail.
    ScheduleTimer timer{[this](int code) -> LRESULT {
        EXPECT_EQ(code, 0);
        sends.push_back(g_screenParams.u8(vx::sp::kBrightness));
        if (replies.empty())
            return 1;
        LRESULT r = replies.front();
        replies.pop_front();
        return r;
    }};
};

TEST_F(ScheduleTimerTest, EvaluatesOncePerMinuteAndSendsOnlyChanges)
{
    EXPECT_EQ(Tick(At(10, 0, 1)), std::vector<int>{100});
    EXPECT_EQ(g_screenParams.u8(vx::sp::kBrightness), 100);
    // Index 1 is the first entry; later tests show 0 for the default and -1 for nothing applied
    // yet.
    EXPECT_EQ(g_scheduleActiveIndex, 1);
    EXPECT_TRUE(Tick(At(10, 0, 2)).empty());
    // A second evaluation in the same minute returns false; at 10:01 the schedule is evaluated
    // again, but nothing changed, so nothing is sent.
    EXPECT_FALSE(timer.OnTimer(At(10, 0, 2))); // not evaluated twice in a minute
    EXPECT_TRUE(timer.OnTimer(At(10, 1, 0)));
    EXPECT_TRUE(sends.empty());
    // The end minute is excluded: the default comes back at 10:30.
    EXPECT_EQ(Tick(At(10, 30, 0)), std::vector<int>{20});
    EXPECT_EQ(g_scheduleActiveIndex, 0);
}

TEST_F(ScheduleTimerTest, ALateTickDoesNotSkipTheMinute)
{
    // The tick at 9:29:30 does not evaluate, yet the tick at 9:30:04 still evaluates minute 9:30
    // and sends 100.
    EXPECT_FALSE(timer.OnTimer(At(9, 29, 30))); // first tick mid-minute: wait for the next minute
    EXPECT_FALSE(timer.OnTimer(At(9, 29, 58)));
    // The user-interface thread was busy for six seconds across the minute.
    EXPECT_EQ(Tick(At(9, 30, 4)), std::vector<int>{100});
}

TEST_F(ScheduleTimerTest, OverlappingEntriesSendTheLastOneOnce)
{
    g_brightnessSchedule.push_back(Entry(10, 0, 11, 0, 200));
    // 10:15 lies in both entries: the later one, 200, wins with index 2, so the next minute sends
    // nothing.
    EXPECT_EQ(Tick(At(10, 15, 0)), std::vector<int>{200});
    EXPECT_EQ(g_scheduleActiveIndex, 2);
    EXPECT_TRUE(Tick(At(10, 16, 0)).empty());
}

TEST_F(ScheduleTimerTest, AnEntryAppliedWithoutALinkIsAppliedWhenTheLinkOpens)
{
    g_deviceHandle = nullptr;
    // The one failing reply is used by the first send; the index stays -1, so the entry counts as
    // not applied.
    replies = {0};
    EXPECT_EQ(Tick(At(10, 0, 0)), std::vector<int>{100});
    EXPECT_EQ(g_scheduleActiveIndex, -1);
    // No link yet: nothing is tried, minute after minute.
    EXPECT_TRUE(Tick(At(10, 1, 0)).empty());
    EXPECT_TRUE(Tick(At(10, 2, 0)).empty());
    // The link opens in the middle of a minute: the next tick applies the entry.
    g_deviceHandle = FakeHandle();
    // At 10:02:40, mid-minute, the entry is sent as soon as the link appears, then recorded as
    // index 1.
    EXPECT_EQ(Tick(At(10, 2, 40)), std::vector<int>{100});
    EXPECT_EQ(g_scheduleActiveIndex, 1);
    EXPECT_TRUE(Tick(At(10, 3, 0)).empty());
}

TEST_F(ScheduleTimerTest, AFailedSendWithALinkIsTriedAgainNextMinute)
{
    // With a link, the failed send at 10:00 is not repeated within that minute but is repeated at
    // 10:01.
    replies = {0};
    EXPECT_EQ(Tick(At(10, 0, 0)), std::vector<int>{100});
    EXPECT_TRUE(Tick(At(10, 0, 2)).empty());
    EXPECT_EQ(Tick(At(10, 1, 0)), std::vector<int>{100});
    EXPECT_EQ(g_scheduleActiveIndex, 1);
}

TEST_F(ScheduleTimerTest, EndOfEditStoresTheScheduleAndResendsNextMinute)
{
    QTemporaryDir home;
    // Points the settings file at a temporary home; the base TearDown unsets the variable.
    setenv("VEXALO_HOME", QFile::encodeName(home.path()).constData(), 1);
    EXPECT_EQ(Tick(At(10, 0, 0)), std::vector<int>{100});
    g_scheduleEnabled = 1;
    EndScheduleEdit();
    // EndScheduleEdit writes Count and IsStart to Setting.cfg and resets the index to -1, so
    // 10:01:01 sends 100 again although the brightness did not change.
    EXPECT_EQ(g_scheduleActiveIndex, -1);
    EXPECT_EQ(ReadIniInt("TIMERBRIGHTNESS", "Count", home.path() + "/Setting.cfg"), 1);
    EXPECT_EQ(ReadIniInt("TIMERBRIGHTNESS", "IsStart", home.path() + "/Setting.cfg"), 1);
    EXPECT_EQ(Tick(At(10, 1, 1)), std::vector<int>{100});
    // Clears the global flag again, since the tests share it.
    g_scheduleEnabled = 0;
}

} // namespace
