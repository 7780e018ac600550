/*
 * The active level lives in one atomic that starts at -1: the first reader stores the detected
 * level there, and ForcedSimdLevel overwrites it and later restores it. The processor is asked
 * only once, and its answer is kept.
 */
#include "platform/simd/SimdLevel.h"

#include <algorithm>

namespace vx {

namespace detail {
constinit std::atomic<int> activeSimdLevel{-1};

SimdLevel FirstActiveSimdLevel()
{
    const SimdLevel level = DetectedSimdLevel();
    // If a ForcedSimdLevel stored a level after ActiveSimdLevel saw -1, the exchange fails and
    // that forced level is returned.
    int unset = -1;
    // A level forced meanwhile is kept.
    activeSimdLevel.compare_exchange_strong(unset, int(level), std::memory_order_relaxed);
    return SimdLevel(activeSimdLevel.load(std::memory_order_relaxed));
}
} // namespace detail

SimdLevel DetectedSimdLevel()
{
#if defined(__x86_64__) || defined(__i386__)
    static const SimdLevel detected = [] {
        __builtin_cpu_init();
        // Avx512 needs all four AVX-512 parts plus AVX2; lacking any of them drops to the next
        // level.
        if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
            __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512dq") && __builtin_cpu_supports("avx2"))
            return SimdLevel::Avx512;
        if (__builtin_cpu_supports("avx2"))
            return SimdLevel::Avx2;
        if (__builtin_cpu_supports("ssse3"))
            return SimdLevel::Ssse3;
        if (__builtin_cpu_supports("sse2"))
            return SimdLevel::Sse2;
        return SimdLevel::Basic;
    }();
    return detected;
#else
    return SimdLevel::Basic;
#endif
}

ForcedSimdLevel::ForcedSimdLevel(SimdLevel level) : m_before(ActiveSimdLevel())
{
    // Clamped to what the processor has, so forcing Avx512 on an Avx2 processor stores Avx2.
    detail::activeSimdLevel.store(int(std::min(level, DetectedSimdLevel())), std::memory_order_relaxed);
}

ForcedSimdLevel::~ForcedSimdLevel()
{
    detail::activeSimdLevel.store(int(m_before), std::memory_order_relaxed);
}

} // namespace vx
