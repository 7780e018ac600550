// Instruction-set levels in the drawing tests: a level the processor lacks cannot be run, and
// the test output says so instead of passing over it in silence.
#pragma once

#include "platform/gdi/Gather.h"

#include <gtest/gtest.h>

#include <iostream>
#include <string>

namespace vx {

inline const char* SimdLevelName(SimdLevel level)
{
    switch (level) {
    case SimdLevel::Basic: return "basic";
    case SimdLevel::Ssse3: return "SSSE3";
    case SimdLevel::Avx2: return "AVX2";
    case SimdLevel::Avx512: return "AVX-512";
    }
    return "?";
}

// True when this processor runs `level`; otherwise notes in the output (and in the test's
// properties) that the level's code was not run here.
inline bool SimdLevelRuns(SimdLevel level)
{
    if (level <= BestSimdLevel())
        return true;
    std::cout << "[   NOTE   ] this processor lacks " << SimdLevelName(level) << ": " << SimdLevelName(level)
              << " code not run (best level here: " << SimdLevelName(BestSimdLevel()) << ")\n";
    ::testing::Test::RecordProperty(std::string("not_run_") + SimdLevelName(level), "processor lacks it");
    return false;
}

} // namespace vx
