/*
 * Tests a message-window layer on the Win32 model. A window is made from a procedure and an
 * optional owner QObject. Posted messages wait in a queue until messages are pumped. Sent messages
 * run at once on the window's own thread, or are handed to that thread while the sender blocks and
 * keeps serving sends aimed at its own windows. The fixture records the windows it makes and
 * destroys them after each test. The tests cover dead handles, sends across threads and between
 * threads that send to each other, threads that end, timers inside WaitWithMessages, CPU use while
 * waiting, and ThreadMessageQueue on its own.
 */
#include "platform/win/MessageWait.h"
#include "platform/win/MessageWindow.h"
#include "platform/win/ThreadMessageQueue.h"
#include "tests/support/AppBootstrap.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <time.h>
#include <vector>

namespace {

class MessageLayerTest : public ::testing::Test {
protected:
    // Runs once before the suite, so the core application exists before any window or QThread
    // call.
    static void SetUpTestSuite() { EnsureCoreApplication(); }
    void TearDown() override
    {
        // m_made can hold handles a test already destroyed; DestroyMessageWindow then just returns
        // false, as the test at 273 shows.
        for (HWND h : m_made)
            DestroyMessageWindow(h);
        // Runs what is still queued on this thread, so no message from this test reaches the next
        // one.
        PumpMessages();
    }
    HWND Make(WindowProc proc, QObject* owner = nullptr)
    {
        // Recording the handle at once means TearDown destroys it even when a failed ASSERT ends
        // the test early.
        m_made.push_back(CreateMessageWindow(std::move(proc), owner));
        return m_made.back();
    }
    std::vector<HWND> m_made;
};

constexpr UINT WM_TEST = WM_USER + 1;

TEST_F(MessageLayerTest, PostedMessagesRunLaterInOrderAndSentOnesAtOnce)
{
    std::vector<std::pair<UINT, WPARAM>> seen;
    // Returns lp * 2, so the send at 260 with lp 21 answers 42.
    HWND w = Make([&](HWND, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
        seen.emplace_back(m, wp);
        return lp * 2;
    });
    ASSERT_TRUE(PostMessage(w, WM_TEST, 1, 0));
    ASSERT_TRUE(PostMessage(w, WM_TEST, 2, 0));
    // PostMessage only queues; nothing runs before the pump.
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(SendMessage(w, WM_TEST + 1, 3, 21), 42); // direct on the own thread
    ASSERT_EQ(seen.size(), 1u);
    // The sent message ran at 260, before the pump; the posted ones follow in the order they were
    // posted.
    PumpMessages();
    EXPECT_EQ(seen, (std::vector<std::pair<UINT, WPARAM>>{{WM_TEST + 1, 3}, {WM_TEST, 1}, {WM_TEST, 2}}));
}

TEST_F(MessageLayerTest, DestroyedHandlesAreDeadAndNeverReused)
{
    int calls = 0;
    auto proc = [&](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return ++calls; };
    HWND a = Make(proc);
    // The message is already queued when the window is destroyed; calls staying 0 at 279 shows the
    // queued message is dropped, not delivered.
    ASSERT_TRUE(PostMessage(a, WM_TEST, 0, 0)); // queued, then the window goes
    EXPECT_TRUE(DestroyMessageWindow(a));
    EXPECT_FALSE(DestroyMessageWindow(a));
    EXPECT_FALSE(IsWindow(a));
    EXPECT_FALSE(PostMessage(a, WM_TEST, 0, 0));
    // On a dead handle the send returns 0 and SetTimer returns 0 without running anything.
    EXPECT_EQ(SendMessage(a, WM_TEST, 0, 0), 0);
    EXPECT_EQ(SetTimer(a, 1, 10), 0u);
    PumpMessages();
    EXPECT_EQ(calls, 0);
    // Across 100 create and destroy cycles no new window gets the dead handle back.
    for (int i = 0; i < 100; ++i) {
        HWND b = CreateMessageWindow(proc);
        EXPECT_NE(b, a);
        DestroyMessageWindow(b);
    }
    EXPECT_EQ(PostMessage(nullptr, WM_TEST, 0, 0), false);
}

TEST_F(MessageLayerTest, WindowProcMayDestroyItsOwnWindow)
{
    HWND w = nullptr;
    // The procedure destroys its own window on the first message; the second posted message must
    // then be dropped with no call into the destroyed window.
    w = Make([&](HWND h, UINT, WPARAM, LPARAM) -> LRESULT { return DestroyMessageWindow(h); });
    PostMessage(w, WM_TEST, 0, 0);
    PostMessage(w, WM_TEST, 0, 0);
    PumpMessages();
    EXPECT_FALSE(IsWindow(w));
}

TEST_F(MessageLayerTest, SendFromAnotherThreadRunsOnTheWindowThreadAndBlocks)
{
    const auto uiThread = QThread::currentThread();
    std::atomic<bool> onUi{false};
    // Returns wp + 1, so the worker's send of 41 answers 42.
    HWND w = Make([&](HWND, UINT m, WPARAM wp, LPARAM) -> LRESULT {
        onUi = QThread::currentThread() == uiThread;
        return LRESULT(wp + 1);
    });
    std::atomic<LRESULT> result{-1};
    std::atomic<bool> done{false};
    std::thread worker([&] {
        result = SendMessage(w, WM_TEST, 41, 0);
        done = true;
    });
    QElapsedTimer t;
    t.start();
    // This thread must run messages while it waits; without them the worker's send is never served
    // and the loop ends only at the 10 s bound.
    while (!done && t.elapsed() < 10000)
        WaitWithMessages(5);
    worker.join();
    EXPECT_EQ(result.load(), 42);
    EXPECT_TRUE(onUi);

    // A sender waiting on a window that is destroyed before it answers gets 0.
    HWND gone = Make([](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 7; });
    // -1 is the marker for "no answer yet"; the send below must replace it with 0.
    result = -1;
    std::atomic<bool> sending{false};
    std::thread late([&] {
        sending = true;
        result = SendMessage(gone, WM_TEST, 0, 0);
    });
    while (!sending)
        QThread::msleep(1);
    // Gives the send time to be queued before the window goes.
    QThread::msleep(50); // let the message be queued
    DestroyMessageWindow(gone);
    // t has kept running since the first part, so this bound covers both parts.
    while (result.load() == -1 && t.elapsed() < 20000)
        WaitWithMessages(5);
    late.join();
    EXPECT_EQ(result.load(), 0);
}

TEST_F(MessageLayerTest, WindowOfAnotherThreadGetsPostsThere)
{
    QThread thread;
    QObject owner;
    // A window made with this owner belongs to the owner's thread, not to the thread that calls
    // Make.
    owner.moveToThread(&thread);
    thread.start();
    std::atomic<QThread*> ranOn{nullptr};
    HWND w = Make(
        [&](HWND, UINT, WPARAM, LPARAM) -> LRESULT {
            ranOn = QThread::currentThread();
            return 5;
        },
        &owner);
    // Sent from the test thread, the procedure runs on the owner's thread, and the send waits for
    // its answer of 5.
    EXPECT_EQ(SendMessage(w, WM_TEST, 0, 0), 5);
    EXPECT_EQ(ranOn.load(), &thread);
    ranOn = nullptr;
    ASSERT_TRUE(PostMessage(w, WM_TEST, 0, 0));
    QElapsedTimer t;
    t.start();
    // The post runs on the owner's thread with no pumping here, so this thread only polls.
    while (!ranOn && t.elapsed() < 10000)
        QThread::msleep(1);
    EXPECT_EQ(ranOn.load(), &thread);
    // After quit and wait, the window still exists but its thread runs no messages.
    thread.quit();
    thread.wait();
    // the owner's thread has ended: a send does not hang
    EXPECT_EQ(SendMessage(w, WM_TEST, 0, 0), 0);
}

// Each window answers a message n > 0 by sending n - 1 to its peer window and adding 1; 0 is
// answered with 100. Two threads that start such a chain at once only finish when each runs,
// while blocked in its own send, the messages the other sends to it.
struct PingPong {
    // peer[i] is stored by another thread at 388 and read in Answer, so both arrays are atomic.
    std::atomic<HWND> peer[2] = {nullptr, nullptr};
    std::atomic<QThread*> ranOn[2] = {nullptr, nullptr};
    // peer[1 - side] holds the window that the thread of this side made (stored at 388), so after
    // the first send crosses threads the chain continues on the same window's thread. Worked from
    // 3: 3 → 2 → 1 → 0 answers 100, and each return adds 1, giving 103.
    LRESULT Answer(int side, WPARAM n)
    {
        ranOn[side] = QThread::currentThread();
        return n == 0 ? 100 : SendMessage(peer[1 - side], WM_TEST, n - 1, 0) + 1;
    }
};

TEST_F(MessageLayerTest, TwoThreadsThatSendToEachOtherBothComplete)
{
    PingPong pp;
    std::atomic<int> made{0};
    std::atomic<LRESULT> result[2] = {-1, -1};
    std::atomic<QThread*> threadOf[2] = {nullptr, nullptr};
    auto run = [&](int side) {
        threadOf[side] = QThread::currentThread();
        HWND own = CreateMessageWindow([&pp, side](HWND, UINT, WPARAM n, LPARAM) { return pp.Answer(side, n); });
        // Fills the slot that the other thread sends to at 392.
        pp.peer[1 - side] = own;
        // The first barrier: neither side sends before both windows exist.
        ++made;
        while (made < 2)
            std::this_thread::yield();
        // The two sends go out at about the same time. Each thread, blocked here, must run the
        // other's message to its own window, or both wait forever.
        result[side] = SendMessage(pp.peer[side], WM_TEST, 3, 0);
        // Stay until the other side's chain has finished with this window too.
        ++made;
        // made reaching 4 means both sides have their results. Until then this thread keeps
        // running its window's messages and posted Qt events, so the other side's chain is served
        // before the window is destroyed.
        while (made < 4)
            SendMessage(own, WM_NULL, 0, 0), QCoreApplication::sendPostedEvents();
        DestroyMessageWindow(own);
    };
    std::thread a(run, 0), b(run, 1);
    a.join();
    b.join();
    EXPECT_EQ(result[0].load(), 103);
    EXPECT_EQ(result[1].load(), 103);
    EXPECT_EQ(pp.ranOn[0].load(), threadOf[0].load()); // each procedure ran on its own thread
    EXPECT_EQ(pp.ranOn[1].load(), threadOf[1].load());
}

TEST_F(MessageLayerTest, WorkerAndUserInterfaceSendingToEachOtherComplete)
{
    const auto uiThread = QThread::currentThread();
    std::atomic<QThread*> uiProcRanOn{nullptr};
    std::vector<UINT> uiSeen;
    HWND ui = Make([&](HWND, UINT m, WPARAM wp, LPARAM) -> LRESULT {
        uiProcRanOn = QThread::currentThread();
        uiSeen.push_back(m);
        return LRESULT(wp * 2);
    });
    std::atomic<HWND> worker{nullptr};
    std::atomic<bool> uiSending{false}, workerServed{false};
    std::atomic<LRESULT> workerResult{-1};
    std::thread t([&] {
        // The worker answers the user-interface thread by sending to it first, so the answer
        // needs the blocked user-interface thread to run the worker's message.
        HWND own = CreateMessageWindow([&](HWND, UINT, WPARAM wp, LPARAM) -> LRESULT {
            // For the UI's send of 41: the UI procedure returns 82, plus 1 gives 83. This send
            // crosses back to the UI thread while that thread is blocked in its own send.
            const LRESULT r = SendMessage(ui, WM_TEST, wp, 0) + 1;
            workerServed = true;
            return r;
        });
        worker = own;
        // Waits until the UI thread is about to send, so the post and the send below arrive while
        // it is blocked.
        while (!uiSending)
            std::this_thread::yield();
        // A posted message is not run by the user-interface thread while it waits in its send.
        PostMessage(ui, WM_TEST + 1, 0, 0);
        // The UI procedure answers 21 * 2 = 42.
        workerResult = SendMessage(ui, WM_TEST, 21, 0);
        // Keeps running messages until its own window has answered the UI, so the window is not
        // destroyed while that send is pending.
        while (!workerServed)
            WaitWithMessages(5);
        DestroyMessageWindow(own);
    });
    while (!worker)
        std::this_thread::yield();
    uiSending = true;
    const LRESULT uiResult = SendMessage(worker, WM_TEST, 41, 0);
    // Takes a copy at once: it holds only what the UI procedure ran while blocked in its send.
    const std::vector<UINT> seenDuringSend = uiSeen;
    while (workerResult == -1)
        WaitWithMessages(5);
    t.join();
    EXPECT_EQ(uiResult, 83);
    EXPECT_EQ(workerResult.load(), 42);
    EXPECT_EQ(uiProcRanOn.load(), uiThread);
    EXPECT_FALSE(seenDuringSend.empty());
    EXPECT_EQ(std::count(seenDuringSend.begin(), seenDuringSend.end(), WM_TEST + 1), 0);
    // The pump runs the posted message that was held back during the send.
    PumpMessages();
    EXPECT_EQ(std::count(uiSeen.begin(), uiSeen.end(), WM_TEST), 2);
    EXPECT_EQ(std::count(uiSeen.begin(), uiSeen.end(), WM_TEST + 1), 1);
}

TEST_F(MessageLayerTest, SendToAWindowWhoseThreadHasEndedReturnsAtOnce)
{
    int calls = 0;
    auto proc = [&calls](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return ++calls; };
    // The thread ended before the send.
    HWND orphan = nullptr;
    // The thread ends right after creating the window, so the window has no live thread.
    std::thread([&] { orphan = CreateMessageWindow(proc); }).join();
    // Recorded so TearDown destroys it like the others.
    m_made.push_back(orphan);
    EXPECT_EQ(SendMessage(orphan, WM_TEST, 0, 0), 0);

    // The thread ends while the send waits for it (it never runs its messages).
    std::atomic<HWND> w{nullptr};
    std::atomic<bool> sent{false};
    std::thread ending([&] {
        w = CreateMessageWindow(proc);
        while (!sent)
            std::this_thread::yield();
        // The thread stays about 20 ms after the send is flagged without running messages, then
        // ends; the send must then return 0.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    });
    while (!w)
        std::this_thread::yield();
    m_made.push_back(w);
    sent = true;
    EXPECT_EQ(SendMessage(w, WM_TEST, 0, 0), 0);
    ending.join();
    EXPECT_EQ(calls, 0);
}

TEST_F(MessageLayerTest, TimersFireInsideAModalWaitUntilKilled)
{
    std::vector<WPARAM> ticks;
    HWND w = Make([&](HWND, UINT m, WPARAM wp, LPARAM) -> LRESULT {
        if (m == WM_TIMER)
            ticks.push_back(wp);
        return 0;
    });
    // SetTimer returns the id it was given; id 0 is refused with 0.
    EXPECT_EQ(SetTimer(w, 101, 20), 101u);
    EXPECT_EQ(SetTimer(w, 0, 20), 0u);
    // A 300 ms wait with a 20 ms timer leaves room for many ticks; at least 3 are required.
    const unsigned waited = WaitWithMessages(300);
    EXPECT_GE(waited, 300u);
    ASSERT_GE(ticks.size(), 3u);
    // Only id 101 ticks, so the refused id 0 made no timer.
    for (WPARAM id : ticks)
        EXPECT_EQ(id, 101u);
    // A gone timer had its chances once a timer of another window, as fast or slower, has
    // ticked three times while messages ran.
    int marks = 0;
    HWND marker = Make([&](HWND, UINT m, WPARAM, LPARAM) -> LRESULT {
        if (m == WM_TIMER)
            ++marks;
        return 0;
    });
    // Uses another window's 20 ms timer as a clock: three of its ticks, within 2000 waits of 5 ms,
    // give a killed timer time to show up if it still fired.
    auto awaitMarks = [&] {
        marks = 0;
        ASSERT_EQ(SetTimer(marker, 7, 20), 7u);
        for (int i = 0; i < 2000 && marks < 3; ++i)
            WaitWithMessages(5);
        EXPECT_TRUE(KillTimer(marker, 7));
        EXPECT_GE(marks, 3);
    };
    // Kill succeeds once; a second kill of the same id returns false.
    EXPECT_TRUE(KillTimer(w, 101));
    EXPECT_FALSE(KillTimer(w, 101));
    ticks.clear();
    awaitMarks();
    EXPECT_TRUE(ticks.empty());

    // a timer started from another thread runs on the window's thread
    std::thread([&] { EXPECT_EQ(SetTimer(w, 2, 10), 2u); }).join();
    // The timer set from the other thread must still deliver WM_TIMER here, on the window's
    // thread.
    for (int i = 0; i < 2000 && ticks.empty(); ++i)
        WaitWithMessages(5);
    EXPECT_FALSE(ticks.empty());
    // Destroying the window also stops its timer id 2, which the check at 530 shows.
    DestroyMessageWindow(w);
    ticks.clear();
    awaitMarks();
    EXPECT_TRUE(ticks.empty());
}

// CPU time of the calling thread in ms; for example 2 s and 500000 ns give 2000 + 0.5 = 2000.5.
double ThreadCpuMs()
{
    timespec ts;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

TEST_F(MessageLayerTest, WaitSleepsInsteadOfSpinning)
{
    const double cpu0 = ThreadCpuMs();
    QElapsedTimer wall;
    wall.start();
    const unsigned waited = WaitWithMessages(400);
    const double cpu = ThreadCpuMs() - cpu0;
    EXPECT_GT(waited, 400u);
    EXPECT_GE(wall.elapsed(), 400);
    // A 400 ms wait must use under a quarter of its wall time in CPU; a busy loop would use about
    // all of it.
    EXPECT_LT(cpu, wall.elapsed() / 4.0) << "cpu " << cpu << " ms";
    // Even a zero timeout reports at least 1 ms waited.
    EXPECT_GE(WaitWithMessages(0), 1u);
}

TEST(ThreadMessageQueueTest, PostsFromManyThreadsArriveAndCloseWakesTheReader)
{
    ThreadMessageQueue q;
    MSG m;
    // An empty queue: Peek fails at once, and Get fails after its 10 ms timeout.
    EXPECT_FALSE(q.Peek(m));
    EXPECT_FALSE(q.Get(m, 10));
    std::vector<std::thread> posters;
    // Four posters each post 100 messages, with message WM_USER + t and wParam i.
    for (int t = 0; t < 4; ++t)
        posters.emplace_back([&q, t] {
            for (int i = 0; i < 100; ++i)
                q.Post(WM_USER + UINT(t), WPARAM(i), 0);
        });
    std::vector<int> next(4, 0);
    // Posters may interleave freely; next[t] checks only that each poster's own messages come in
    // order, 0 to 99.
    for (int n = 0; n < 400; ++n) {
        ASSERT_TRUE(q.Get(m, 5000));
        const int t = int(m.message - WM_USER);
        EXPECT_EQ(int(m.wParam), next[t]++); // each poster's messages in order
    }
    for (auto& p : posters)
        p.join();
    // The 20 ms sleep lets Get below start blocking, with no timeout, before Close wakes it.
    std::thread closer([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        q.Close();
    });
    EXPECT_FALSE(q.Get(m)); // woken by Close, not hanging
    closer.join();
    // Once closed, the queue refuses new posts.
    EXPECT_FALSE(q.Post(WM_USER, 0, 0));
}

} // namespace
