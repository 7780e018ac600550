// Presenting a frame (the 32-bit output picture into the 24-bit bottom-up frame buffer) as a
// ratio to a plain memcpy of the same 24-bit frame measured in the same run ("vs_memcpy"; the
// goal is at most 3), with the heap allocations per frame ("allocs_per_frame"; the goal is 0).
#include "bench/AllocationCounter.h"
#include "playback/output/OutputFrame.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>

namespace {

struct Size {
    int w, h;
};
constexpr Size kSizes[] = {{256, 256}, {1024, 512}, {1920, 1080}};

// Seconds per memcpy of one 24-bit frame of that size.
double MemcpySeconds(std::size_t bytes)
{
    std::vector<std::uint8_t> a(bytes, 1), b(bytes, 2);
    int reps = 0;
    const auto t0 = std::chrono::steady_clock::now();
    double elapsed = 0;
    do {
        for (int i = 0; i < 10; ++i) {
            std::memcpy(b.data(), a.data(), bytes);
            benchmark::ClobberMemory();
        }
        reps += 10;
        elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    } while (elapsed < 0.05);
    return elapsed / reps;
}

void BM_PresentFrame(benchmark::State& state)
{
    const Size sz = kSizes[state.range(0)];
    vx::OutputFrame frame;
    frame.Width = sz.w;
    frame.Height = sz.h;
    if (!vx::RebuildFrameBuffers(frame)) {
        state.SkipWithError("no buffers");
        return;
    }
    for (int y = 0; y < sz.h; ++y)
        for (int x = 0; x < sz.w; ++x)
            frame.MemDC.Row(y)[x] = 0xFF000000u | std::uint32_t((x * 7 + y * 13) * 2654435761u >> 8);
    const double copy = MemcpySeconds(frame.FrameBytes);
    vx::PresentOptions options;
    long allocs = 0, frames = 0;
    double seconds = 0;
    for (auto _ : state) {
        const long before = vx::AllocationCount();
        const auto t0 = std::chrono::steady_clock::now();
        vx::PresentFrame(frame, options);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        allocs += vx::AllocationCount() - before;
        ++frames;
        benchmark::DoNotOptimize(frame.FrameBits[0]);
    }
    state.counters["vs_memcpy"] = seconds / double(frames) / copy;
    state.counters["allocs_per_frame"] = double(allocs) / double(frames);
    state.SetLabel(std::to_string(sz.w) + "x" + std::to_string(sz.h));
}
BENCHMARK(BM_PresentFrame)->DenseRange(0, 2);

} // namespace

BENCHMARK_MAIN();
