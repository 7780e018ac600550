/*
 * Waits on the steady clock until a deadline, waking at least every 20 ms to check the cancel
 * flag.
 */
#include "devicelink/Sleeper.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace qn {

bool RealPause(void*, int milliseconds, const std::atomic<int>* cancel)
{
    using clock = std::chrono::steady_clock;
    // A negative duration counts as zero, so the flag is still checked once before returning true.
    const auto until = clock::now() + std::chrono::milliseconds(std::max(milliseconds, 0));
    for (;;) {
        if (cancel && cancel->load(std::memory_order_relaxed))
            return false;
        const auto now = clock::now();
        if (now >= until)
            return true;
        std::this_thread::sleep_for(std::min<clock::duration>(until - now, std::chrono::milliseconds(20)));
    }
}

} // namespace qn
