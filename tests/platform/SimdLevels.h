// Instruction-set levels in the drawing tests: each level the processor has is forced in turn,
// so every vector path runs beside the plain code on one processor; a level it lacks cannot be
// run, and the test output says so instead of passing over it in silence.
#pragma once

#include "platform/simd/SimdLevel.h"

#include <gtest/gtest.h>

#include <iostream>
#include <string>

namespace vx {

// Every level, the plain code first.
inline constexpr SimdLevel kSimdLevels[] = {SimdLevel::Basic, SimdLevel::Sse2, SimdLevel::Ssse3, SimdLevel::Avx2,
                                            SimdLevel::Avx512};

inline const char* SimdLevelName(SimdLevel level)
{
    switch (level) {
    case SimdLevel::Basic:
        return "basic";
    case SimdLevel::Sse2:
        return "SSE2";
    case SimdLevel::Ssse3:
        return "SSSE3";
    case SimdLevel::Avx2:
        return "AVX2";
    case SimdLevel::Avx512:
        return "AVX-512";
    }
    return "?";
}

// True when this processor runs `level`; otherwise notes in the output (and in the test's
// properties) that the level's code was not run here.
inline bool SimdLevelRuns(SimdLevel level)
{
    if (level <= DetectedSimdLevel())
        return true;
    std::cout << "[   NOTE   ] this processor lacks " << SimdLevelName(level) << ": " << SimdLevelName(level)
              << " code not run (best level here: " << SimdLevelName(DetectedSimdLevel()) << ")\n";
    ::testing::Test::RecordProperty(std::string("not_run_") + SimdLevelName(level), "processor lacks it");
    return false;
}

// Calls run(level) with each level this processor has forced in turn, the plain code first,
// and notes the levels it lacks.
template <class Run>
void ForEachSimdLevel(Run run)
{
    for (SimdLevel level : kSimdLevels) {
        if (!SimdLevelRuns(level))
            continue;
        ForcedSimdLevel forced(level);
        run(level);
    }
}

} // namespace vx
