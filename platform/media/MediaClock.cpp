#include "platform/media/MediaClock.h"

#include <atomic>
#include <chrono>

namespace vx {

namespace {

std::int64_t SteadyTicks()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

std::atomic<TickSource> g_tickSource{&SteadyTicks};

} // namespace

std::int64_t MediaTickCount()
{
    return g_tickSource.load(std::memory_order_acquire)();
}

void SetMediaTickSource(TickSource source)
{
    g_tickSource.store(source ? source : &SteadyTicks, std::memory_order_release);
}

} // namespace vx
