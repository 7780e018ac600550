// Checks run in a bounded address space: a forked child with `ulimit -v` set, for inputs that
// must not make the program allocate without bound.
#pragma once

#include "tests/support/Sanitizers.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vx::test {

// The address space this process has mapped now, so that a bound can be given as the room a
// check may take beyond what the test process already holds.
inline rlim_t AddressSpaceInUse()
{
    unsigned long pages = 0;
    if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%lu", &pages) != 1)
            pages = 0;
        std::fclose(f);
    }
    return rlim_t(pages) * rlim_t(::sysconf(_SC_PAGESIZE));
}

// Runs `checks` (true when they hold) in a forked child whose address space is limited to
// `bytes`; true when they held and the child ended by itself. A sanitizer build reserves
// terabytes of shadow memory up front and cannot be bounded: there the checks run in this
// process, unbounded.
inline bool HoldsWithin(rlim_t bytes, const std::function<bool()>& checks)
{
    if (kSanitized)
        return checks();
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child < 0)
        return false;
    if (child == 0) {
        const rlimit limit{bytes, bytes};
        ::_exit(::setrlimit(RLIMIT_AS, &limit) == 0 && checks() ? 0 : 1);
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child)
        return false;
    if (WIFSIGNALED(status))
        std::fprintf(stderr, "the bounded child died of signal %d\n", WTERMSIG(status));
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The peak resident memory of this process so far (VmHWM), in bytes; -1 when it cannot be read.
// A forked child starts from its own resident memory, so a bounded child measures its own peak.
inline std::int64_t PeakResidentBytes()
{
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (!status)
        return -1;
    std::int64_t kb = -1;
    char line[256];
    while (kb < 0 && std::fgets(line, sizeof line, status))
        if (std::strncmp(line, "VmHWM:", 6) == 0)
            kb = std::strtoll(line + 6, nullptr, 10);
    std::fclose(status);
    return kb < 0 ? -1 : kb * 1024;
}

// Runs `checks` as HoldsWithin does, and measures them: they must end within `seconds` (the
// child is ended past them) and raise the child's peak resident memory by at most `peakBytes`
// over what it held when it started (as forked, what this process held). A sanitizer build
// runs the checks unmeasured.
inline bool PeakWithin(rlim_t bytes, std::size_t peakBytes, unsigned seconds, const std::function<bool()>& checks)
{
    return HoldsWithin(bytes, [&] {
        if (kSanitized)
            return checks();
        ::alarm(seconds);
        long pages = 0, resident = 0;
        if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
            if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
                resident = 0;
            std::fclose(f);
        }
        const bool held = checks();
        const long long grown = PeakResidentBytes() - resident * ::sysconf(_SC_PAGESIZE);
        if (grown > static_cast<long long>(peakBytes))
            std::fprintf(stderr, "the peak grew by %lld MB\n", grown >> 20);
        return held && grown <= static_cast<long long>(peakBytes);
    });
}

} // namespace vx::test
