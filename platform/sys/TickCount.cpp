/*
 * Milliseconds since steady_clock's epoch; only differences between readings mean anything.
 */
#include "platform/sys/TickCount.h"

#include <chrono>

std::int64_t GetTickCountMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
