// A media clock the test moves by hand, and a bounded wait for work on other threads.
#pragma once

#include "platform/media/MediaClock.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>

namespace vx::testclips {

inline std::atomic<std::int64_t> g_fakeNow{0};
inline std::atomic<std::int64_t> g_fakeReads{0};
inline std::int64_t FakeNow()
{
    ++g_fakeReads; // counted before the read: a read counted after an Advance sees it
    return g_fakeNow.load();
}

// Installs itself as the media tick source for its lifetime, starting at 1000 ms.
struct FakeClock {
    FakeClock()
    {
        g_fakeNow = 1000;
        SetMediaTickSource(&FakeNow);
    }
    ~FakeClock() { SetMediaTickSource(nullptr); }
    void Advance(std::int64_t ms) { g_fakeNow += ms; }
    std::int64_t Now() const { return g_fakeNow.load(); }
    // How often the clock has been read: a thread that polls it has looked again.
    std::int64_t Reads() const { return g_fakeReads.load(); }
};

// Polls the condition until it holds; the limit only stops a broken test from hanging.
template <class Condition>
bool Eventually(Condition condition)
{
    for (int i = 0; i < 20000; ++i) {
        if (condition())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return condition();
}

} // namespace vx::testclips
