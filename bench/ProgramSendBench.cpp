// Frame-by-frame program send on a veth pair to 8 simulated cards: a 512x256 program of four
// areas rendered offline by the program sequencer and stored frame by frame by RecordAndSendThread (acknowledged
// frames). Measured in the same run against the rate the wire allows for the same frames: the
// same number of pictures, already rendered, stored with QN_SendBmp back to back.
//
// Counters:
//   frames_per_s          frames stored per second by the sender thread (render + send)
//   wire_frames_per_s     frames stored per second by the bare export loop
//   vs_wire               the ratio of the two (goal: at least 0.8, rendering never holds the
//                         wire back)
//   render_us_per_frame   time to compose one frame of the four areas
#include <benchmark/benchmark.h>

#include "bench/BenchProgram.h"
#include "bench/SimulatedLink.h"
#include "devicelink/QuendoDll.h"
#include "hardware/DeviceGlobals.h"
#include "hardware/HardwareGlobals.h"
#include "playback/players/ProgramSequencer.h"
#include "playback/send/RecordAndSendThread.h"

#include <QTemporaryDir>

#include <chrono>
#include <memory>

namespace {

constexpr int kW = 512, kH = 256, kAcross = 4, kDown = 2, kFrames = 30;

// The program of four areas (page text, a picture, a clock, scrolling text) played offline by
// the program sequencer, cut after `frames` frames.
class FourAreas : public vx::IOfflinePlayer {
public:
    FourAreas(vx::bench::Program& program, vx::Surface& target, int frames) : m_frames(frames)
    {
        m_sequencer.Start(program.context, &target, &program.list);
    }
    ~FourAreas() override { m_sequencer.Free(); }
    int NextFrame() override { return m_k++ < m_frames ? m_sequencer.NextFrame() : 0; }

private:
    vx::CProgramSequencer m_sequencer;
    int m_frames;
    int m_k = 0;
};

void BM_FrameByFrameSend(benchmark::State& state)
{
    const int cards = kAcross * kDown;
    SimulatedLink sim(cards);
    sim.cascade.SetRecording(false);
    std::string error;
    CWinpcap* link = sim.Open(&error);
    if (!link) {
        state.SkipWithError(error.c_str());
        return;
    }
    g_deviceHandle = link;
    g_controllerType = 1;
    g_screenParams.setU8(vx::sp::kTileWidth, 32);
    g_screenParams.setU8(vx::sp::kTileHeight, 16);
    const int cardW = kW / kAcross, cardH = kH / kDown;
    AssignCardLayout(g_cardLayout, kDown, kAcross, nullptr);
    for (int i = 0; i < cards; ++i) {
        CardCell& c = g_cardLayout.cells[i];
        c.setNumber(uint8_t(i + 1));
        c.setX(uint16_t(cardW * (i % kAcross)));
        c.setY(uint16_t(cardH * (i / kAcross)));
        c.setWidth(uint16_t(cardW));
        c.setHeight(uint16_t(cardH));
    }

    vx::SenderEnv env;
    env.api = &QuendoDeviceApi();
    env.nowMs = [] {
        return unsigned(
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
                .count());
    };
    env.sleepMs = [](int) {};
    bool failed = false;
    env.post = [&](int code, int) { failed |= code == vx::kSendFailed || code == vx::kSendNoDevice; };
    vx::RecordAndSendThread::Hooks hooks;
    QTemporaryDir dir;
    vx::bench::Program program(dir.path(), kW, kH, 4);
    hooks.makePlayer = [&program](vx::Surface& s) -> std::unique_ptr<vx::IOfflinePlayer> {
        return std::make_unique<FourAreas>(program, s, kFrames);
    };
    vx::RecordAndSendThread sender(env, hooks);

    // The same pictures, rendered beforehand, for the bare export loop.
    std::vector<std::vector<uint8_t>> rendered;
    {
        vx::Surface s(kW, kH);
        FourAreas player(program, s, kFrames);
        while (player.NextFrame()) {
            rendered.emplace_back();
            vx::PictureToFrameBuffer(s.Image(), kW, kH, rendered.back());
        }
    }
    const uint16_t tile = uint16_t(32 | 16 << 8);
    auto wireLoop = [&] {
        int round = 0;
        for (int k = 0; k < kFrames; ++k)
            if (!QN_SendBmp(link, 1, k + 1, k == kFrames - 1, rendered[std::size_t(k)].data(), kW, kH, tile,
                            g_cardLayout.cells, cards, 1, 12, &round))
                return false;
        return true;
    };

    vx::g_sending = 1;
    wireLoop(); // warm-up
    double sendSeconds = 0, wireSeconds = 0;
    long runs = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        sender.Run(kW, kH);
        const auto t1 = std::chrono::steady_clock::now();
        const bool wireOk = wireLoop();
        const auto t2 = std::chrono::steady_clock::now();
        if (failed || !wireOk) {
            state.SkipWithError("a frame was not stored");
            break;
        }
        sendSeconds += std::chrono::duration<double>(t1 - t0).count();
        wireSeconds += std::chrono::duration<double>(t2 - t1).count();
        ++runs;
    }
    {
        vx::Surface s(kW, kH);
        FourAreas player(program, s, 200);
        const auto r0 = std::chrono::steady_clock::now();
        while (player.NextFrame()) {}
        state.counters["render_us_per_frame"] =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - r0).count() / 200 * 1e6;
    }
    g_deviceHandle = nullptr;
    QN_CloseCap(link);
    FreeCardLayout(g_cardLayout);
    if (runs == 0)
        return;
    const double frames = double(runs) * kFrames;
    state.counters["frames_per_s"] = frames / sendSeconds;
    state.counters["wire_frames_per_s"] = frames / wireSeconds;
    state.counters["vs_wire"] = wireSeconds / sendSeconds;
}

} // namespace

BENCHMARK(BM_FrameByFrameSend)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

BENCHMARK_MAIN();
