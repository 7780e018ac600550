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
#include "bench/AllocationCounter.h"
#include "hardware/HardwareGlobals.h"
#include "playback/PagePlayer.h"
#include "playback/PakWriter.h"
#include "playback/ProgramSequencer.h"
#include "program/Records.h"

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

vx::Surface Picture(int w, int h, int seed)
{
    vx::Surface s(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            s.Row(y)[x] = 0xFF000000u | std::uint32_t((x * 7 + y * 13 + seed) * 2654435761u >> 8);
    return s;
}

// A program of n areas in an even grid over the screen, with their files in dir.
struct Program {
    vx::ScreenRecord screen;
    vx::ProgramRecord program;
    std::list<vx::AreaRecord> areas;
    vx::PlayList list;
    vx::PlayContext context = vx::DefaultPlayContext(1, 30);

    Program(const QString& dir, Size size, int n)
    {
        // The media items take the screen's frame rate from the screen parameters.
        g_screenParams.setU8(vx::sp::kFps, 30);
        context.CachePath = [dir](const QString& guid) { return dir + "/" + guid + ".pak"; };
        screen.Width = size.w;
        screen.Height = size.h;
        program.Screen = &screen;
        program.StopType = 1;
        program.PlayTime = 1000000;
        program.BackColor = 0x203040;
        list.push_back({&program, {}});
        const int across = n == 1 ? 1 : n == 4 ? 2 : 4;
        const int w = size.w / across, h = size.h / across;
        for (int i = 0; i < n; ++i) {
            vx::AreaRecord& a = areas.emplace_back();
            a.Left = (i % across) * w;
            a.Top = (i / across) * h;
            a.Right = a.Left + w;
            a.Bottom = a.Top + h;
            a.ID = i + 1;
            a.AlphaValue = 100;
            a.Type = std::array{vx::AREA_MULTI_TEXT, vx::AREA_FILE, vx::AREA_CLOCK,
                                vx::AREA_SINGLE_LINE_TEXT}[size_t(i % 4)];
            a.Content = vx::MakeEmptyContent(a.Type);
            a.IsTransparent = i % 2;
            const QString guid = QString("a%1").arg(i);
            if (a.Type == vx::AREA_MULTI_TEXT) {
                vx::MultiTextItem it;
                it.Guid = guid;
                it.DelayTime = 1000000;
                a.MultiTextItems()->push_back(it);
                vx::CPakWriter wr;
                wr.Open(dir + "/" + guid + ".pak", w, h, 0, 0);
                wr.WritePage(Picture(w, h, i));
                wr.Commit(1);
            } else if (a.Type == vx::AREA_FILE) {
                vx::FileItem it;
                it.FileType = 4;
                it.DelayTime = 1000000;
                it.FileName = dir + "/" + guid + ".png";
                Picture(w, h, i).Image().save(it.FileName.q());
                a.FileItems()->push_back(it);
            } else if (a.Type == vx::AREA_SINGLE_LINE_TEXT) {
                vx::SingleLineTextItem it;
                it.Guid = guid;
                it.IsLeftMove = 1;
                it.StepPixel = 2.0f;
                it.StopType = 0;
                it.LeftMoveTime = 1000000;
                a.SingleLineItems()->push_back(it);
                vx::CPakWriter wr;
                wr.Open(dir + "/" + guid + ".pak", w, h, 0, 1, w / 2);
                vx::Surface strip = Picture(w, h, i);
                for (int k = 0; k < 8; ++k)
                    wr.WritePage(strip);
                wr.WritePage(strip, 0, 0, w / 2, h);
                wr.Commit(9);
            }
            list.back().Areas.push_back(&a);
        }
    }
};

void BM_OfflineCompose(benchmark::State& state)
{
    const Size size = kSizes[state.range(0)];
    const int areas = int(state.range(1));
    QTemporaryDir dir;
    Program p(dir.path(), size, areas);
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

} // namespace

BENCHMARK_MAIN();
