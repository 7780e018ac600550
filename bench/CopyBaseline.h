// The baseline of the frame benchmarks: seconds per full-frame copy from src into dst, measured
// right before the work it is set against, between the very surfaces that work draws with, so
// that both figures of a ratio see the same state of the machine and the same placement of the
// pictures in memory (which alone moves a copy of the smallest size by up to half).
#pragma once

#include "platform/gdi/Blit.h"

#include <benchmark/benchmark.h>

#include <chrono>

inline double CopySeconds(vx::Surface& dst, const vx::Surface& src)
{
    const int w = dst.Width(), h = dst.Height();
    int reps = 0;
    const auto t0 = std::chrono::steady_clock::now();
    double elapsed = 0;
    do {
        for (int i = 0; i < 20; ++i)
            vx::BitBlt(dst, 0, 0, w, h, src, 0, 0);
        reps += 20;
        benchmark::DoNotOptimize(dst.Row(0)[0]);
        elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    } while (elapsed < 0.05);
    return elapsed / reps;
}
