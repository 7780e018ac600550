// Live play end to end on a veth pair: a 1920x1080 picture of four areas is composed (the
// areas drawn with the blits the players use: a copy, a stretch, a blend and a keyed copy over
// a filled ground), presented and queued on this thread, and sent by the live sender through
// the device library to 135 simulated cards. Each frame is sent before the next is composed.
//
// Counters:
//   compose_present_cpu_ms  CPU time of this thread per frame (compose, present, queue)
//   sender_cpu_ms           CPU time of the live sender per frame (copy and send)
//   wire_bytes_per_frame    bytes the host side of the veth pair sent per frame (the interface's
//                           counters), with preamble, gap and FCS per Ethernet frame
//   wire_ms                 the time those bytes take on a 1 Gbit/s line
//   cpu_vs_wire             (compose + sender CPU) / wire time; below 1 the wire, not the CPU,
//                           limits the frame rate
//   cores_busy              CPU time of both threads / wall time (goal: at most 1)
//   frame_mutex_hold_us     time g_frameMutex is held per frame (composing and presenting)
#include "bench/SimulatedLink.h"
#include "devicelink/QuendoDll.h"
#include "hardware/DeviceGlobals.h"
#include "hardware/HardwareGlobals.h"
#include "platform/gdi/Blit.h"
#include "playback/output/LiveSender.h"
#include "playback/output/OutputFrame.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <pthread.h>
#include <thread>

namespace {

double CpuSeconds(clockid_t clock)
{
    timespec ts{};
    clock_gettime(clock, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

// Bytes and frames the interface has sent, from the calling thread's network namespace.
std::pair<double, double> TxCounters(const std::string& interfaceName)
{
    std::ifstream dev("/proc/thread-self/net/dev");
    std::string line;
    while (std::getline(dev, line)) {
        const auto colon = line.find(':');
        if (colon == std::string::npos)
            continue;
        std::string name = line.substr(0, colon);
        name.erase(0, name.find_first_not_of(' '));
        if (name != interfaceName)
            continue;
        std::istringstream fields(line.substr(colon + 1));
        double v[10] = {};
        for (double& x : v)
            fields >> x;
        return {v[8], v[9]}; // transmit bytes, packets
    }
    return {0, 0};
}

// Counts the frames handed to the device library.
class CountingLink : public vx::IFrameLink {
public:
    bool SendFrame(CWinpcap* h, int type, const vx::BitmapFrame& f) override
    {
        const bool ok = vx::QuendoFrameLink().SendFrame(h, type, f);
        sent.fetch_add(1);
        return ok;
    }
    std::atomic<long> sent{0};
};

vx::Surface Picture(int w, int h, int seed)
{
    vx::Surface s(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            s.Row(y)[x] = 0xFF000000u | std::uint32_t((x * 7 + y * 13 + seed) * 2654435761u >> 8);
    return s;
}

void Compose(vx::Surface& dc, const vx::Surface& a, const vx::Surface& b, int step)
{
    dc.Fill(vx::MakeColorref(step, 0, 40));
    vx::BitBlt(dc, 0, 0, 960, 540, a, step % 64, 0);
    vx::StretchBlt(dc, 960, 0, 960, 540, b, 0, 0, 480, 270);
    vx::AlphaBlend(dc, 0, 540, 960, 540, a, 0, 0, 960, 540, 128);
    vx::TransparentBlt(dc, 960, 540, 960, 540, b, 0, 0, 960, 540, 0x000000);
}

void BM_LivePlay(benchmark::State& state)
{
    constexpr int kW = 1920, kH = 1080, kAcross = 15, kDown = 9;
    SimulatedLink sim(kAcross * kDown);
    std::string error;
    CWinpcap* link = sim.Open(&error);
    if (!link) {
        state.SkipWithError(error.c_str());
        return;
    }
    std::vector<CardCell> cells(kAcross * kDown);
    for (int i = 0; i < kAcross * kDown; ++i) {
        CardCell& c = cells[std::size_t(i)];
        c = CardCell{};
        c.setNumber(uint8_t(i + 1));
        c.setX(uint16_t(128 * (i % kAcross)));
        c.setY(uint16_t(120 * (i / kAcross)));
        c.setWidth(128);
        c.setHeight(120);
    }
    {
        std::lock_guard lock(g_deviceMutex);
        AssignCardLayout(g_cardLayout, kDown, kAcross, cells.data());
    }
    g_screenParams.setU8(vx::sp::kTileWidth, 32);
    g_screenParams.setU8(vx::sp::kTileHeight, 8);
    g_deviceHandle = link;
    g_controllerType = 1;

    vx::OutputFrame frame;
    frame.Width = kW;
    frame.Height = kH;
    vx::RebuildFrameBuffers(frame);
    const vx::Surface a = Picture(kW, kH, 1), b = Picture(kW, kH, 2);
    CountingLink counting;
    vx::LiveSenderThread sender(frame, counting);
    sender.Start();
    clockid_t senderClock{};
    pthread_getcpuclockid(sender.NativeHandle(), &senderClock);

    long frames = 0;
    double ui = 0;
    const auto sendOne = [&](double* holdSeconds) {
        const long before = counting.sent.load();
        const double c0 = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
        const auto h0 = std::chrono::steady_clock::now();
        {
            std::lock_guard lock(g_frameMutex);
            Compose(frame.MemDC, a, b, int(frames));
            vx::PresentFrame(frame, {});
        }
        if (holdSeconds)
            *holdSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - h0).count();
        vx::QueueFrameForSend(frame);
        ui += CpuSeconds(CLOCK_THREAD_CPUTIME_ID) - c0;
        while (counting.sent.load() == before)
            std::this_thread::sleep_for(std::chrono::microseconds(100));
    };
    sim.cascade.SetRecording(false);
    sendOne(nullptr); // warm-up

    double hold = 0;
    const auto tx0 = TxCounters(sim.pair.HostInterface());
    ui = 0;
    const double snd0 = CpuSeconds(senderClock);
    const auto wall0 = std::chrono::steady_clock::now();
    for (auto _ : state) {
        sendOne(&hold);
        ++frames;
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
    const double snd = CpuSeconds(senderClock) - snd0;
    const auto tx1 = TxCounters(sim.pair.HostInterface());
    sender.Stop();
    g_deviceHandle = nullptr;
    QN_CloseCap(link);
    if (frames == 0)
        return;
    const double n = double(frames);
    // Each frame on the line also takes its preamble, gap and FCS.
    const double wireBytes = ((tx1.first - tx0.first) + (tx1.second - tx0.second) * (8 + 12 + 4)) / n;
    const double wire = wireBytes / 125e6;
    state.counters["compose_present_cpu_ms"] = ui / n * 1e3;
    state.counters["sender_cpu_ms"] = snd / n * 1e3;
    state.counters["wire_bytes_per_frame"] = wireBytes;
    state.counters["wire_ms"] = wire * 1e3;
    state.counters["cpu_vs_wire"] = (ui + snd) / n / wire;
    state.counters["cores_busy"] = (ui + snd) / wall;
    state.counters["frame_mutex_hold_us"] = hold / n * 1e6;
}
BENCHMARK(BM_LivePlay)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

} // namespace

BENCHMARK_MAIN();
