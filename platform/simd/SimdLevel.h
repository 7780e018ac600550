// The instruction-set level of the hand-tuned drawing code, one for the whole program: the
// processor is asked once what it has, and every vector path checks the active level before it
// runs. Tests lower the active level to run each path, and the plain code, on one processor.
#pragma once

#include <atomic>

namespace vx {

// In increasing order; each level includes the ones below it. Basic runs the plain code alone
// (no hand-written vector code at all), as on processors outside the x86 family. Avx512 means
// its F, BW, VL and DQ parts together. Every level gives the same pixels.
enum class SimdLevel { Basic, Sse2, Ssse3, Avx2, Avx512 };

// What this processor has: found on first use, Basic outside the x86 family.
SimdLevel DetectedSimdLevel();

namespace detail {
// The active level, or -1 before the first use.
extern std::atomic<int> activeSimdLevel;
SimdLevel FirstActiveSimdLevel();
} // namespace detail

// The level the vector paths use: the detected one unless a ForcedSimdLevel lowers it. One
// relaxed load, cheap enough for a check per row.
inline SimdLevel ActiveSimdLevel()
{
    const int level = detail::activeSimdLevel.load(std::memory_order_relaxed);
    return level >= 0 ? SimdLevel(level) : detail::FirstActiveSimdLevel();
}

// While it lives, the vector paths use at most `level` (never more than the processor has);
// the level before is restored when it goes. For tests, which compare each level's pixels with
// the plain code's: not meant for drawing that runs on other threads meanwhile.
class ForcedSimdLevel {
public:
    explicit ForcedSimdLevel(SimdLevel level);
    ~ForcedSimdLevel();
    ForcedSimdLevel(const ForcedSimdLevel&) = delete;
    ForcedSimdLevel& operator=(const ForcedSimdLevel&) = delete;

private:
    SimdLevel m_before;
};

} // namespace vx
