// Offline composition of whole frames by the program sequencer, for 1, 4 and 16 areas (page
// text, a picture, a clock area and scrolling text, in turn) on screens of 512x256 and
// 1920x1080, on one core. Counters:
//   fps                 frames composed per second
//   line_rate_fps       frames per second a 1 Gbit/s line carries for that screen, counting only
//                       the 3 bytes of each pixel (the protocol's headers only lower it, so the
//                       ratio below is on the strict side)
//   fps_vs_line_rate    fps / line_rate_fps (goal: at least 10)
//   allocs_per_frame    heap allocations per frame in the steady state (goal: 0; the clock areas
//                       draw their face anew once per second of the time shown, which
//                       allocates, so runs with clocks show a small fraction)
//
// And one area of page text beside seven areas of a video the program's media budget has no
// room for (the benchmark holds all of it), on 512x256: the frames after the first, against
// the page alone in the same run. Counter:
//   vs_alone            fps beside the refused areas / fps of the page alone (goal: about 1; an
//                       area refused for room waits for its next pass instead of opening its
//                       video again in every frame)
#include "bench/AllocationCounter.h"
#include "bench/BenchProgram.h"
#include "hardware/HardwareGlobals.h"
#include "platform/media/MediaBudget.h"
#include "platform/sys/MediaKind.h"
#include "playback/players/PagePlayer.h"
#include "playback/players/ProgramSequencer.h"
#include "playback/render/PakWriter.h"
#include "tests/support/media/ClaimingClips.h"

extern "C" {
#include <libavutil/pixfmt.h>
}

#include <QImage>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <chrono>
#include <list>
#include <string>

namespace {

struct Size {
    int w, h;
};
constexpr Size kSizes[] = {{512, 256}, {1920, 1080}};

void BM_OfflineCompose(benchmark::State& state)
{
    const Size size = kSizes[state.range(0)];
    const int areas = int(state.range(1));
    QTemporaryDir dir;
    vx::bench::Program p(dir.path(), size.w, size.h, areas);
    vx::Surface target(size.w, size.h);
    vx::CProgramSequencer seq;
    seq.Start(p.context, &target, &p.list);
    for (int i = 0; i < 30; ++i)
        seq.NextFrame();
    long frames = 0, allocs = 0;
    double seconds = 0;
    for (auto _ : state) {
        const long before = vx::AllocationCount();
        const auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < 10; ++i)
            seq.NextFrame();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        allocs += vx::AllocationCount() - before;
        frames += 10;
    }
    const double fps = frames / seconds;
    const double lineFps = 125e6 / (double(size.w) * size.h * 3);
    state.counters["fps"] = fps;
    state.counters["line_rate_fps"] = lineFps;
    state.counters["fps_vs_line_rate"] = fps / lineFps;
    state.counters["allocs_per_frame"] = double(allocs) / double(frames);
}

BENCHMARK(BM_OfflineCompose)
    ->ArgsProduct({{0, 1}, {1, 4, 16}})
    ->ArgNames({"size", "areas"})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(0.5);

// Seconds that `frames` frames after the first take, offline.
double PageSeconds(vx::bench::Program& p, int frames)
{
    vx::Surface target(p.screen.Width, p.screen.Height);
    vx::CPagePlayer page(p.list[0], &target, p.context);
    page.RenderFrame();
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i)
        page.RenderFrame();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void BM_AreasRefusedForRoom(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString video = dir.path() + "/clip.h264";
    if (!vx::testclips::WriteClaimedH264(video.toStdString(), {64, 64, 0, 0, AV_PIX_FMT_YUV420P, 1, 24})) {
        state.SkipWithError("the video could not be made");
        return;
    }
    vx::bench::Program alone(dir.path(), 512, 256, 1), beside(dir.path(), 512, 256, 1);
    for (int i = 0; i < 7; ++i) {
        vx::AreaRecord& a = beside.areas.emplace_back();
        a.Type = vx::AREA_FILE;
        a.Content = vx::MakeEmptyContent(a.Type);
        a.Left = i * 64;
        a.Right = a.Left + 64;
        a.Bottom = 64;
        a.AlphaValue = 100;
        vx::FileItem it;
        it.FileType = MEDIA_VIDEO;
        it.FileName = video;
        a.FileItems()->push_back(it);
        beside.list[0].Areas.push_back(&a);
    }
    vx::CMediaBudget& budget = vx::CMediaBudget::Program();
    vx::CMediaBytes hold(budget);
    hold.Take(budget.Bytes() - budget.Held());
    constexpr int kFrames = 60;
    double aloneSeconds = 0, besideSeconds = 0;
    for (auto _ : state) {
        aloneSeconds += PageSeconds(alone, kFrames);
        besideSeconds += PageSeconds(beside, kFrames);
    }
    state.counters["vs_alone"] = aloneSeconds / besideSeconds;
}

BENCHMARK(BM_AreasRefusedForRoom)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

BENCHMARK_MAIN();
