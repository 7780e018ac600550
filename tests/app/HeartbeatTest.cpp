#include "app/Heartbeat.h"
#include "app/MainTimers.h"

#include "DeviceTestSupport.h"

#include <chrono>
#include <condition_variable>

namespace {

using Clock = std::chrono::steady_clock;

class HeartbeatTest : public LiveSetUpTest {
protected:
    void SetUp() override
    {
        LiveSetUpTest::SetUp();
        api.during = [this](const FakeCall& c) {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_times.push_back(Clock::now());
            if (onBeat)
                onBeat(c);
            m_cv.notify_all();
        };
    }
    // Waits until `n` heartbeats were sent (or a generous limit passed).
    bool WaitBeats(std::size_t n)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_cv.wait_for(lock, std::chrono::seconds(10), [&] { return m_times.size() >= n; });
    }
    // Waits until the burst is over.
    static void WaitIdle(const HeartbeatThread& t)
    {
        const auto end = Clock::now() + std::chrono::seconds(10);
        while (t.Busy() && Clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    std::function<void(const FakeCall&)> onBeat;
    std::mutex m_mutex;
    std::condition_variable m_cv;
    std::vector<Clock::time_point> m_times;
};

TEST_F(HeartbeatTest, ABurstIsThreeBeatsAbout100msApartWithTheMutexFreeBetween)
{
    HeartbeatThread t(api);
    ASSERT_TRUE(t.Start());
    ASSERT_TRUE(OnHeartbeatTimer(t));
    ASSERT_TRUE(WaitBeats(1));
    // During the pause another thread can take the mutex: a lock asked for after the first beat
    // is granted before the burst is over (the thread lets go of it right after the call).
    std::size_t beatsWhenLocked = 0;
    {
        std::lock_guard<std::recursive_mutex> device(g_deviceMutex);
        std::lock_guard<std::mutex> lock(m_mutex);
        beatsWhenLocked = m_times.size();
    }
    EXPECT_LT(beatsWhenLocked, 3u);
    ASSERT_TRUE(WaitBeats(3));
    WaitIdle(t);
    EXPECT_FALSE(t.Busy());
    ASSERT_EQ(api.Names(), (std::vector<std::string>(3, "SendHeartBeat")));
    for (const FakeCall& c : api.Snapshot())
        EXPECT_EQ(c.handle, FakeHandle());
    for (int i = 1; i < 3; ++i)
        EXPECT_GE(m_times[i] - m_times[i - 1], std::chrono::milliseconds(95));
    t.Stop();
}

TEST_F(HeartbeatTest, TimerAsksOnlyWhileIdleAndANullHandleEndsTheBurst)
{
    HeartbeatThread t(api);
    ASSERT_TRUE(t.Start());
    std::atomic<bool> askedWhileBusy{true};
    onBeat = [&](const FakeCall&) {
        askedWhileBusy = OnHeartbeatTimer(t); // the thread is inside its burst
        g_deviceHandle = nullptr;             // the link goes away
    };
    ASSERT_TRUE(OnHeartbeatTimer(t));
    ASSERT_TRUE(WaitBeats(1));
    WaitIdle(t);
    t.Stop();
    EXPECT_FALSE(askedWhileBusy);
    EXPECT_EQ(api.Snapshot().size(), 1u);
    EXPECT_FALSE(t.Busy());
}

TEST_F(HeartbeatTest, StopDuringABurstJoinsAfterTheCurrentBeat)
{
    HeartbeatThread t(api);
    ASSERT_TRUE(t.Start());
    // Stop is asked for while the first beat is being sent, so it takes effect in the first
    // pause however the threads are scheduled.
    std::thread stopper;
    onBeat = [&](const FakeCall&) {
        if (stopper.joinable())
            return;
        stopper = std::thread([&] { t.Stop(); });
        while (t.Request()) // refused once Stop has raised its flag
            std::this_thread::yield();
    };
    ASSERT_TRUE(t.Request());
    ASSERT_TRUE(WaitBeats(1));
    stopper.join();
    t.Stop(); // already stopped: returns at once
    EXPECT_EQ(api.Snapshot().size(), 1u);
    EXPECT_TRUE(DeviceMutexFree());
    EXPECT_FALSE(t.Request());
    EXPECT_FALSE(t.Start());
}

TEST_F(HeartbeatTest, WithoutALinkABurstSendsNothing)
{
    g_deviceHandle = nullptr;
    HeartbeatThread t(api);
    ASSERT_TRUE(t.Start());
    {
        // The mutex is held until the burst waits for it, so the burst is known to have run
        // (not merely to have been stopped before it began).
        std::lock_guard<std::recursive_mutex> device(g_deviceMutex);
        ASSERT_TRUE(t.Request());
        ASSERT_TRUE(t.Request());
        const auto end = Clock::now() + std::chrono::seconds(10);
        while (!DeviceMutexHasWaiter() && Clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        EXPECT_TRUE(t.Busy());
    }
    WaitIdle(t);
    t.Stop();
    EXPECT_TRUE(api.Snapshot().empty());
}

} // namespace
