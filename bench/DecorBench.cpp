// Particle borders and clock frames, each as a ratio to a plain full-frame copy of the same size
// measured just before ("vs_copy"; the goal is at most 4).
//   ParticleFrame: one Step (update and draw of both emitters) with 1000 live particles at 512x256:
//   a trail as a border file makes it (argument 0, the case the goal is for), and for comparison
//   all sprites at 4, 8 or 16 pixels.
//   ClockFrame: an analog dial redrawn in full at 256x256 (the once-per-second frame), and a
//   frame of the same second (the gate alone).
#include "bench/CopyBaseline.h"
#include "hardware/HardwareGlobals.h"
#include "platform/gdi/Blit.h"
#include "playback/decor/ClockImage.h"
#include "playback/decor/ParticleBorder.h"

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

// A program folder with particle kind 1 and a round sprite 0. Fixed sizes (px > 0): long-lived,
// slowly drifting particles of px pixels at birth (1 = 16 pixels) shrinking to half over their
// life, that is all of them at px. The trail (px 0): what a border file is made for, particles
// born at 8 pixels (up to a quarter smaller) that shrink to 2 and fade out over a life of 5.5 to
// 6.5 seconds, drifting 5 to 20 pixels a second in any direction. At 512x256 the border emits 91
// particles a second per emitter, so that life keeps both emitters at their 500-particle cap:
// 1000 live particles of every age, sizes spread from 8 to 2 pixels, the oldest nearly clear and
// those drifting outward leaving the area.
void MakeParticleFiles(const QString& home, int px)
{
    vx::ParticleParams p;
    p.SystemLife = -1;
    p.Spread = 6.28f;
    p.SpinStart = 0.2f;
    p.SpinEnd = 0.1f;
    p.SpinVar = 1;
    p.ColorStart = {1, 1, 1, 1};
    p.AlphaVar = 1;
    if (px > 0) {
        p.LifeMin = p.LifeMax = 10000;
        p.SpeedMin = 0;
        p.SpeedMax = 3;
        p.SizeStart = float(px) / 16;
        p.SizeEnd = p.SizeStart / 2;
        p.SizeVar = 1;
        p.ColorEnd = {1, 1, 1, 0.3f};
    } else {
        p.LifeMin = 5.5f;
        p.LifeMax = 6.5f;
        p.SpeedMin = 5;
        p.SpeedMax = 20;
        p.SizeStart = 0.5f;
        p.SizeEnd = 0.125f;
        p.SizeVar = 0.25f;
        p.ColorEnd = {1, 1, 1, 0};
    }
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
    const int px = int(state.range(0));
    QTemporaryDir home;
    MakeParticleFiles(home.path(), px);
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
    // Until both emitters are full; the trail then runs a little longer, so that the cap holds
    // particles of every age up to their death.
    while (border.Emitter1->ParticleCount < vx::kMaxParticles || border.Emitter2->ParticleCount < vx::kMaxParticles)
        border.Step(target);
    for (int i = 0; px == 0 && i < 60; ++i)
        border.Step(target);
    TimeFrames(state, copy, target, [&] { border.Step(target); });
    state.counters["live"] = border.Emitter1->ParticleCount + border.Emitter2->ParticleCount;
    state.SetLabel(px > 0 ? "sprites " + std::to_string(px) + " px" : "trail: 8 px to 2 px, fading");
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

BENCHMARK(BM_ParticleFrame)->Arg(0)->Arg(4)->Arg(8)->Arg(16)->MinTime(0.5);
BENCHMARK(BM_ClockFrame)->Arg(1)->Arg(0)->MinTime(0.2);
BENCHMARK_MAIN();
