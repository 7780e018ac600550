// Checks run in a bounded address space: a forked child with `ulimit -v` set, for inputs that
// must not make the program allocate without bound.
#pragma once

#include <cstddef>
#include <cstdio>
#include <functional>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vx::test {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
inline constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
inline constexpr bool kSanitized = true;
#else
inline constexpr bool kSanitized = false;
#endif
#else
inline constexpr bool kSanitized = false;
#endif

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
        rusage usage{};
        ::getrusage(RUSAGE_SELF, &usage);
        const long long grown = usage.ru_maxrss * 1024LL - resident * ::sysconf(_SC_PAGESIZE);
        if (grown > static_cast<long long>(peakBytes))
            std::fprintf(stderr, "the peak grew by %lld MB\n", grown >> 20);
        return held && grown <= static_cast<long long>(peakBytes);
    });
}

} // namespace vx::test
