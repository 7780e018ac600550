// The pauses of the long transfers go through a sleeper the connection holds, so a test can
// replace it and run a 40-second firmware update in no time. A pause ends early when the cancel
// flag is set; the sleeper returns false then.
#pragma once

#include <atomic>

namespace qn {

using PauseFn = bool (*)(void* user, int milliseconds, const std::atomic<int>* cancel);

struct Sleeper {
    PauseFn pause;
    void* user;
};

// Sleeps in slices of at most 20 ms, looking at the cancel flag (may be null) between them.
bool RealPause(void* user, int milliseconds, const std::atomic<int>* cancel);

inline bool Pause(const Sleeper& s, int milliseconds, const std::atomic<int>* cancel = nullptr)
{
    return s.pause(s.user, milliseconds, cancel);
}

} // namespace qn
