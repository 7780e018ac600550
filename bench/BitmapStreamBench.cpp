// QN_SendBmp on a veth pair to simulated cards, for 512x256 (8 cards) and 1920x1080 (135 cards),
// the live sender's way (fast mode, gap fillers 1, tail fillers 12). Measured in the same run
// against the floor of this machine: a plain loop that sends a picture's frames (the same count
// and lengths: segments, fillers and pacing polls) one by one with pcap_sendpacket.
//
// Counters:
//   pkts_per_s            frames per second the library put on the wire
//   cpu_us_per_frame      CPU time of the sending thread per picture, library
//   floor_cpu_us_per_frame  the same for the plain pcap_sendpacket loop
//   cpu_vs_pcap_loop      the ratio of the two (goal: at most 1.2)
//   wire_bytes_per_frame  bytes on the wire per picture (preamble, gap and FCS included)
//   line_rate_fps         pictures per second a 1 Gbit/s line carries at that size
//   fps_vs_line_rate      pictures per second achieved / line_rate_fps
//   allocs_per_frame      heap allocations of the sending thread per picture (goal: 0)
#include <benchmark/benchmark.h>
#include <pcap/pcap.h>

#include <chrono>
#include <cstring>
#include <ctime>
#include <memory>
#include <vector>

#include "devicelink/QuendoDll.h"
#include "bench/SimulatedLink.h"

namespace {

thread_local bool t_counting = false;
thread_local long t_allocations = 0;

double ThreadCpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

struct Screen {
    int width, height, cardsAcross, cardsDown, tileWidth, tileHeight;
};

// One picture's frames as the library sends them: per round one segment frame per card with
// its fillers, then one pacing poll per card.
std::vector<std::vector<uint8_t>> PictureFrames(int cards, int rounds)
{
    std::vector<std::vector<uint8_t>> frames;
    const int tail = std::max(12 - 2 * (cards - 1), 1);
    std::vector<uint8_t> segment(14 + 794, 0x5A), filler(1200, 0), poll(14 + 73, 0);
    const uint8_t head[14] = {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xBC, 0x9A, 0x78, 0x56, 0x34, 0x12, 0xDE, 0xF0};
    const uint8_t fillerHead[14] = {0x22, 0x22, 0x22, 0x22, 0x22, 0x22, 0x44, 0x44, 0x44, 0x44, 0x44, 0x44, 0xAA, 0xBB};
    std::memcpy(segment.data(), head, 14);
    std::memcpy(poll.data(), head, 14);
    std::memcpy(filler.data(), fillerHead, 14);
    for (int r = 0; r < rounds; ++r) {
        for (int k = 0; k < cards; ++k) {
            frames.push_back(segment);
            const bool last = k == cards - 1;
            const int n = last ? (r == rounds - 1 ? 20 : tail) : 1;
            for (int i = 0; i < n; ++i)
                frames.push_back(filler);
        }
    }
    for (int k = 0; k < cards; ++k)
        frames.push_back(poll);
    return frames;
}

void BM_SendBmp(benchmark::State& state, Screen s)
{
    const int cards = s.cardsAcross * s.cardsDown;
    SimulatedLink sim(cards);
    sim.cascade.SetRecording(false);
    std::string error;
    CWinpcap* link = sim.Open(&error);
    if (!link) {
        state.SkipWithError(error.c_str());
        return;
    }
    const int cardW = s.width / s.cardsAcross, cardH = s.height / s.cardsDown;
    std::vector<CardCell> cells(static_cast<std::size_t>(cards));
    for (int i = 0; i < cards; ++i) {
        CardCell& c = cells[std::size_t(i)];
        std::memset(&c, 0, sizeof c);
        c.setNumber(uint8_t(i + 1));
        c.setX(uint16_t(cardW * (i % s.cardsAcross)));
        c.setY(uint16_t(cardH * (i / s.cardsAcross)));
        c.setWidth(uint16_t(cardW));
        c.setHeight(uint16_t(cardH));
    }
    const std::size_t stride = std::size_t((s.width + 3) / 4) * 12;
    std::vector<uint8_t> pixels(stride * std::size_t(s.height));
    for (std::size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = uint8_t(i * 2654435761u >> 13);
    const uint16_t tile = uint16_t(s.tileWidth | s.tileHeight << 8);
    const int rounds = (cardW / s.tileWidth) * (cardH / s.tileHeight) * ((s.tileWidth * s.tileHeight * 3 + 767) / 768);
    const auto frames = PictureFrames(cards, rounds);
    double wireBytes = 0;
    for (const auto& f : frames)
        wireBytes += double(std::max<std::size_t>(f.size(), 60) + 4 + 8 + 12);

    int round = 0;
    auto send = [&] {
        return QN_SendBmp(link, 0, 1, 1, pixels.data(), uint16_t(s.width), uint16_t(s.height), tile, cells.data(),
                          cards, 1, 12, &round);
    };
    send(); // warm-up: the thread's workspace and the queue reach their size
    long pictures = 0;
    t_allocations = 0;
    t_counting = true;
    const double cpu0 = ThreadCpuSeconds();
    const auto wall0 = std::chrono::steady_clock::now();
    for (auto _ : state) {
        if (!send()) {
            t_counting = false;
            state.SkipWithError("QN_SendBmp failed");
            break;
        }
        ++pictures;
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
    const double cpu = ThreadCpuSeconds() - cpu0;
    t_counting = false;
    const long allocs = t_allocations;

    // The floor: the same frames, one pcap_sendpacket each, on a handle of our own.
    char errbuf[PCAP_ERRBUF_SIZE] = {};
    pcap_t* raw = pcap_open_live(sim.pair.HostInterface().c_str(), 65536, 1, 1, errbuf);
    double floorCpu = 0;
    if (raw && pictures > 0) {
        const double f0 = ThreadCpuSeconds();
        for (long p = 0; p < pictures; ++p)
            for (const auto& f : frames)
                while (pcap_sendpacket(raw, f.data(), int(f.size())) != 0) {}
        floorCpu = ThreadCpuSeconds() - f0;
    }
    if (raw)
        pcap_close(raw);
    QN_CloseCap(link);
    if (pictures == 0)
        return;

    const double n = double(pictures);
    state.counters["pkts_per_s"] = double(frames.size()) * n / wall;
    state.counters["cpu_us_per_frame"] = cpu / n * 1e6;
    state.counters["floor_cpu_us_per_frame"] = floorCpu / n * 1e6;
    state.counters["cpu_vs_pcap_loop"] = floorCpu > 0 ? cpu / floorCpu : 0;
    state.counters["wire_bytes_per_frame"] = wireBytes;
    const double lineFps = 125e6 / wireBytes;
    state.counters["line_rate_fps"] = lineFps;
    state.counters["fps_vs_line_rate"] = (n / wall) / lineFps;
    state.counters["allocs_per_frame"] = double(allocs) / n;
}

} // namespace

BENCHMARK_CAPTURE(BM_SendBmp, 512x256_8cards, Screen{512, 256, 4, 2, 32, 16})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2.0);
BENCHMARK_CAPTURE(BM_SendBmp, 1920x1080_135cards, Screen{1920, 1080, 15, 9, 32, 8})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(3.0);

// Heap allocations of the sending thread are counted while it is measured; everything goes
// through malloc, calloc or realloc.
extern "C" {
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void* malloc(std::size_t n)
{
    if (t_counting)
        ++t_allocations;
    return __libc_malloc(n);
}
void* calloc(std::size_t n, std::size_t m)
{
    if (t_counting)
        ++t_allocations;
    return __libc_calloc(n, m);
}
void* realloc(void* p, std::size_t n)
{
    if (t_counting)
        ++t_allocations;
    return __libc_realloc(p, n);
}
}

BENCHMARK_MAIN();
