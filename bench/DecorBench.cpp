// Particle borders and clock frames, each as a ratio to a plain full-frame copy of the same size
// measured just before ("vs_copy"; the goal is at most 4).
//   ParticleFrame: one Step (update and draw of both emitters) with 1000 live particles at 512x256,
//   for sprites of 4, 8 and 16 pixels at birth.
//   ClockFrame: an analog dial redrawn in full at 256x256 (the once-per-second frame), and a
//   frame of the same second (the gate alone).
#include "bench/CopyBaseline.h"
#include "hardware/HardwareGlobals.h"
#include "playback/ClockImage.h"
#include "playback/ParticleBorder.h"
#include "platform/gdi/Blit.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>

namespace {

vx::Surface Picture(int w, int h)
{
    vx::Surface s(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            s.Row(y)[x] = 0xFF000000u | std::uint32_t((x * 7 + y * 13) * 2654435761u >> 8);
    return s;
}

// Times one call of `frame` per iteration and reports it as a ratio to `copy`.
template <class Frame>
void TimeFrames(benchmark::State& state, double copy, const vx::Surface& target, Frame frame)
{
    double seconds = 0;
    long frames = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        frame();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        ++frames;
        benchmark::DoNotOptimize(target.Row(0)[0]);
    }
    state.counters["vs_copy"] = seconds / double(frames) / copy;
}

void Put(const QString& path, const QByteArray& data)
{
    QDir().mkpath(path.left(path.lastIndexOf('/')));
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(data);
}

// A program folder with a long-lived, slowly drifting particle kind 1 of the given start size
// (1 = 16 pixels; it shrinks to half over its life) and a round sprite 0.
void MakeParticleFiles(const QString& home, float size)
{
    vx::ParticleParams p;
    p.SystemLife = -1;
    p.LifeMin = p.LifeMax = 10000;
    p.Spread = 6.28f;
    p.SpeedMin = 0;
    p.SpeedMax = 3;
    p.SizeStart = size;
    p.SizeEnd = size / 2;
    p.SizeVar = 1;
    p.SpinStart = 0.2f;
    p.SpinEnd = 0.1f;
    p.SpinVar = 1;
    p.ColorStart = {1, 1, 1, 1};
    p.ColorEnd = {1, 1, 1, 0.3f};
    p.AlphaVar = 1;
    const auto bytes = p.ToBytes();
    Put(home + "/data/src/1.p", QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size())));
    QImage sprite(16, 16, QImage::Format_ARGB32);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const int d2 = (x - 8) * (x - 8) + (y - 8) * (y - 8);
            sprite.setPixel(x, y, qRgba(255, 255, 255, d2 < 64 ? 255 - d2 * 3 : 0));
        }
    QByteArray png;
    QBuffer buf(&png);
    buf.open(QIODevice::WriteOnly);
    sprite.save(&buf, "PNG");
    Put(home + "/data/src/par/0.png", png);
}

void BM_ParticleFrame(benchmark::State& state)
{
    const float size = float(state.range(0)) / 16;
    QTemporaryDir home;
    MakeParticleFiles(home.path(), size);
    setenv("VEXALO_HOME", QFile::encodeName(home.path()).constData(), 1);
    g_screenParams.setU8(vx::sp::kFps, 30);
    const int w = 512, h = 256;
    vx::AreaRecord area;
    area.Right = w;
    area.Bottom = h;
    vx::CParticleBorder border;
    border.Init(area, 1, 0, 0x00C0FF);
    vx::Surface background = Picture(w, h), target(w, h);
    const double copy = CopySeconds(target, background);
    while (border.Emitter1->ParticleCount < vx::kMaxParticles || border.Emitter2->ParticleCount < vx::kMaxParticles)
        border.Step(target);
    TimeFrames(state, copy, target, [&] { border.Step(target); });
    state.counters["live"] = border.Emitter1->ParticleCount + border.Emitter2->ParticleCount;
    state.SetLabel("sprites " + std::to_string(state.range(0)) + " px at birth");
    unsetenv("VEXALO_HOME");
}

void BM_ClockFrame(benchmark::State& state)
{
    const bool redraw = state.range(0) != 0;
    const int size = 256;
    vx::ClockRecord rec; // analog, circular, default marks and hands
    vx::CClockImage clock;
    clock.CurrentTime = [] { return std::int64_t(1'551'798'245); };
    clock.Init(size, size, 0x101010, &rec);
    vx::Surface background = Picture(size, size), target(size, size);
    const double copy = CopySeconds(target, background);
    TimeFrames(state, copy, target, [&] {
        if (redraw)
            clock.LastSecond = -1;
        clock.Draw(target);
    });
    state.SetLabel(redraw ? "redraw" : "same second");
}

} // namespace

BENCHMARK(BM_ParticleFrame)->Arg(4)->Arg(8)->Arg(16)->MinTime(0.5);
BENCHMARK(BM_ClockFrame)->Arg(1)->Arg(0)->MinTime(0.2);
BENCHMARK_MAIN();
