/*
 * Holds the current tick source in an atomic function pointer that is never null.
 */
#include "platform/media/MediaClock.h"

#include "platform/sys/TickCount.h"

#include <atomic>

namespace vx {

namespace {

std::int64_t SteadyTicks()
{
    return GetTickCountMs();
}

std::atomic<TickSource> g_tickSource{&SteadyTicks};

} // namespace

std::int64_t MediaTickCount()
{
    return g_tickSource.load(std::memory_order_acquire)();
}

void SetMediaTickSource(TickSource source)
{
    // Null maps back to SteadyTicks, so MediaTickCount never calls a null pointer.
    g_tickSource.store(source ? source : &SteadyTicks, std::memory_order_release);
}

} // namespace vx
