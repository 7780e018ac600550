/*
 * Supplies the playback millisecond tick from a monotonic clock, cut to 32 bits so it wraps.
 */
#include "playback/PlayClock.h"

#include <chrono>

namespace vx {

std::uint32_t SystemTickCount()
{
    using namespace std::chrono;
    return std::uint32_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

} // namespace vx
