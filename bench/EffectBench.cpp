// Step time of every transition kind (and of the column kinds over a changing new picture), and
// a border frame, as a ratio to a plain full-frame copy of the same size measured just before
// ("vs_copy"), with the heap allocations per step ("allocs_per_step"; the goal is 0).
#include "bench/AllocationCounter.h"
#include "bench/CopyBaseline.h"
#include "platform/gdi/Blit.h"
#include "playback/decor/AreaBorder.h"
#include "playback/decor/TransitionEffect.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>

namespace {

struct Size {
    int w, h;
};
constexpr Size kSizes[] = {{128, 32}, {512, 256}, {1920, 1080}};

void Paint(vx::Surface& s, int seed)
{
    for (int y = 0; y < s.Height(); ++y)
        for (int x = 0; x < s.Width(); ++x)
            s.Row(y)[x] = 0xFF000000u | std::uint32_t((x * 7 + y * 13 + seed) * 2654435761u >> 8);
}

vx::Surface Picture(int w, int h, int seed)
{
    vx::Surface s(w, h);
    Paint(s, seed);
    return s;
}

void BM_FullFrameCopy(benchmark::State& state)
{
    const Size sz = kSizes[state.range(0)];
    vx::Surface src = Picture(sz.w, sz.h, 1), dst(sz.w, sz.h);
    for (auto _ : state) {
        vx::BitBlt(dst, 0, 0, sz.w, sz.h, src, 0, 0);
        benchmark::DoNotOptimize(dst.Row(0)[0]);
    }
    state.SetLabel(std::to_string(sz.w) + "x" + std::to_string(sz.h));
}

// Each iteration is one whole transition of 50 steps, set against the copy. The steps are
// timed together (a clock read per step would weigh on the smallest pictures), unless the new
// picture changes before every step (a video entering; the column kinds then turn it again):
// one pixel is written between steps, outside the timing.
void TransitionSteps(benchmark::State& state, bool changingPicture)
{
    const int kind = int(state.range(0));
    const Size sz = kSizes[state.range(1)];
    vx::Surface newPic = Picture(sz.w, sz.h, 2), target(sz.w, sz.h);
    const double copy = CopySeconds(target, newPic);
    Paint(target, 3);
    vx::CTransitionEffect fx;
    long allocs = 0, steps = 0;
    double seconds = 0;
    // Runs `step` timed, with its allocations counted.
    auto timed = [&](auto step) {
        const long before = vx::AllocationCount();
        const auto t0 = std::chrono::steady_clock::now();
        step();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        allocs += vx::AllocationCount() - before;
    };
    for (auto _ : state) {
        state.PauseTiming();
        fx.Init(&newPic, &target, sz.w, sz.h, 25, 20, kind); // 50 steps
        state.ResumeTiming();
        if (!changingPicture) {
            timed([&] {
                while (fx.Step())
                    ++steps;
            });
            continue;
        }
        for (int drawn = 1; drawn;) {
            newPic.Row(0)[0] ^= 1;
            timed([&] { drawn = fx.Step(); });
            steps += drawn;
        }
    }
    state.counters["vs_copy"] = seconds / double(steps) / copy;
    state.counters["allocs_per_step"] = double(allocs) / double(steps);
    state.SetLabel("kind " + std::to_string(kind) + " " + std::to_string(sz.w) + "x" + std::to_string(sz.h));
}

void BM_TransitionStep(benchmark::State& state)
{
    TransitionSteps(state, false);
}
void BM_TransitionStepChangingPicture(benchmark::State& state)
{
    TransitionSteps(state, true);
}

void BM_BorderFrame(benchmark::State& state)
{
    const int style = int(state.range(0));
    const Size sz = kSizes[state.range(1)];
    vx::Surface target(sz.w, sz.h);
    const double copy = CopySeconds(target, Picture(sz.w, sz.h, 1));
    vx::CAreaBorder border;
    border.Setup(&target, {4, 4, sz.w - 4, sz.h - 4});
    border.Build(style, 0xFFFFFF);
    long allocs = 0, frames = 0;
    double seconds = 0;
    for (auto _ : state) {
        const long before = vx::AllocationCount();
        const auto t0 = std::chrono::steady_clock::now();
        border.Draw();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        allocs += vx::AllocationCount() - before;
        ++frames;
    }
    state.counters["vs_copy"] = seconds / double(frames) / copy;
    state.counters["allocs_per_step"] = double(allocs) / double(frames);
}

void Register()
{
    benchmark::RegisterBenchmark("FullFrameCopy", BM_FullFrameCopy)->DenseRange(0, 2)->MinTime(0.1);
    // <name>/kind<k>/<w>x<h> for every kind of [first, last] and every size.
    auto kinds = [](const std::string& name, void (*fn)(benchmark::State&), int first, int last) {
        for (int kind = first; kind <= last; ++kind)
            for (int s = 0; s < 3; ++s)
                benchmark::RegisterBenchmark((name + "/kind" + std::to_string(kind) + "/" +
                                              std::to_string(kSizes[s].w) + "x" + std::to_string(kSizes[s].h))
                                                 .c_str(),
                                             fn)
                    ->Args({kind, s})
                    ->MinTime(0.05);
    };
    kinds("TransitionStep", BM_TransitionStep, 2, 61);
    kinds("TransitionStepChangingPicture", BM_TransitionStepChangingPicture, 45, 48);
    for (int style : {1, 5, 9, 12})
        benchmark::RegisterBenchmark(("BorderFrame/style" + std::to_string(style)).c_str(), BM_BorderFrame)
            ->Args({style, 2})
            ->MinTime(0.05);
}

} // namespace

int main(int argc, char** argv)
{
    Register();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
