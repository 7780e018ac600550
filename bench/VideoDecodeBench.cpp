// Offline video: decoding a 1080p clip (H.264, and AV1) and scaling every picture to a 512 x 256 area through
// CVideoPlayer (sample-grabber mode, one picture per output frame), as frames per second and as
// a ratio to FFmpeg's own decoding of the same clip in the same run ("vs_ffmpeg"; the goal is
// at least 0.9). Heap allocations per frame in the steady state are counted for both
// ("allocs_per_frame", "ffmpeg_allocs_per_frame") on the threads that call into FFmpeg (the
// benchmark's and the player's decoder thread), not on FFmpeg's own decoding threads, whose
// work is the same either way: the player adds none of its own.
#include "playback/content/VideoPlayer.h"
#include "tests/support/media/MediaClips.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <benchmark/benchmark.h>

#include <QDir>
#include <QTemporaryDir>

#include <sys/prctl.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>

namespace {

std::atomic<long> g_allocations{0};
std::atomic<long> g_callerAllocations{0}; // on the benchmark's own thread only

// Allocations count on threads named kCounted: the benchmark's thread and the threads it starts
// (a new thread takes its creator's name). FFmpeg's decoding threads start while the
// benchmark's thread is named otherwise (NamedForDecoders), so they are left out.
constexpr char kCounted[] = "bench-main";
thread_local int t_counted = -1;
bool Counted()
{
    if (t_counted < 0) {
        char name[17] = {};
        prctl(PR_GET_NAME, name);
        t_counted = std::strcmp(name, kCounted) == 0 ? 1 : 0;
    }
    return t_counted >= 1;
}
void CountAllocation()
{
    if (Counted())
        g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (t_counted == 2)
        g_callerAllocations.fetch_add(1, std::memory_order_relaxed);
}
struct NamedForDecoders {
    NamedForDecoders() { prctl(PR_SET_NAME, "ffmpeg-pool"); }
    ~NamedForDecoders() { prctl(PR_SET_NAME, kCounted); }
};

constexpr int kFps = 25;
constexpr int kFrames = 75; // 3 s
constexpr int kAreaW = 512, kAreaH = 256;

// The clips, 1080p in Matroska: H.264 as cameras and editors write it (CABAC, deblocking,
// B-frames), and AV1, which a library FFmpeg wraps decodes into pictures of its own.
enum class Codec { H264, Av1 };

const std::string& Clip(Codec codec)
{
    static QTemporaryDir dir;
    static std::string paths[2];
    std::string& path = paths[int(codec)];
    if (!path.empty())
        return path;
    path = QDir(dir.path()).filePath(codec == Codec::H264 ? "hd.mkv" : "hd-av1.mkv").toStdString();
    vx::testclips::ClipSpec spec;
    spec.width = 1920;
    spec.height = 1080;
    spec.fps = kFps;
    spec.frames = kFrames;
    spec.container = "matroska";
    if (codec == Codec::H264) {
        spec.codec = avcodec_find_encoder_by_name("libx264") ? "libx264" : "mpeg4";
        spec.preset = "veryfast";
    } else {
        spec.codec = "libsvtav1";
        spec.codecOptions = {{"preset", "10"}, {"crf", "30"}};
    }
    spec.paint = [](vx::testclips::Yuv& p, int i) {
        for (int y = 0; y < p.height; ++y)
            for (int x = 0; x < p.width; ++x)
                p.y[y * p.yStride + x] = std::uint8_t(((x + 3 * i) ^ (y * 2 + i)) + ((x * y * 2654435761u) >> 29));
        for (int y = 0; y < p.height / 2; ++y)
            for (int x = 0; x < p.width / 2; ++x) {
                p.u[y * p.uStride + x] = std::uint8_t(x + i * 4);
                p.v[y * p.vStride + x] = std::uint8_t(y + i * 2);
            }
    };
    if (!vx::testclips::WriteClip(path, spec))
        std::abort();
    return path;
}

using Clock = std::chrono::steady_clock;
double Since(Clock::time_point t0)
{
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

// FFmpeg alone: every packet of the clip through the decoder, on as many threads as the machine
// has and otherwise as FFmpeg sets it up. Returns the seconds from the first packet to the last
// picture; allocations are counted between the 10th and the 50th picture (the steady state,
// before the decoder drains).
double DecodeWithFfmpeg(const std::string& clip, long* steadyAllocs, int* steadyFrames)
{
    AVFormatContext* fmt = nullptr;
    if (avformat_open_input(&fmt, clip.c_str(), nullptr, nullptr) < 0 || avformat_find_stream_info(fmt, nullptr) < 0)
        std::abort();
    const int stream = av_find_best_stream(fmt, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    const AVCodec* codec = avcodec_find_decoder(fmt->streams[stream]->codecpar->codec_id);
    AVCodecContext* ctx = avcodec_alloc_context3(codec);
    avcodec_parameters_to_context(ctx, fmt->streams[stream]->codecpar);
    ctx->thread_count = 0;
    ctx->thread_type = FF_THREAD_FRAME | FF_THREAD_SLICE;
    {
        NamedForDecoders naming;
        if (avcodec_open2(ctx, codec, nullptr) < 0)
            std::abort();
    }
    AVPacket* pkt = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    int frames = 0;
    long allocsAt10 = 0, allocsAt50 = 0;
    const auto t0 = Clock::now();
    auto drain = [&] {
        while (avcodec_receive_frame(ctx, frame) == 0) {
            benchmark::DoNotOptimize(frame->data[0][0]);
            if (++frames == 10)
                allocsAt10 = g_allocations.load();
            else if (frames == 50)
                allocsAt50 = g_allocations.load();
        }
    };
    while (av_read_frame(fmt, pkt) >= 0) {
        if (pkt->stream_index == stream)
            avcodec_send_packet(ctx, pkt);
        av_packet_unref(pkt);
        drain();
    }
    avcodec_send_packet(ctx, nullptr);
    drain();
    const double seconds = Since(t0);
    *steadyAllocs = allocsAt50 - allocsAt10;
    *steadyFrames = 40;
    av_frame_free(&frame);
    av_packet_free(&pkt);
    avcodec_free_context(&ctx);
    avformat_close_input(&fmt);
    return seconds;
}

// The player: every output frame grabbed into the area. Seconds from the first request to the
// last picture; allocations as above.
double DecodeWithPlayer(const std::string& clip, long* steadyAllocs, long* callerAllocs, int* steadyFrames)
{
    vx::CVideoPlayer player;
    player.GrabberMode = 1;
    player.FrameRate = kFps;
    {
        NamedForDecoders naming;
        if (!player.CreateGraph() || player.BuildGraph(QString::fromStdString(clip), kAreaW, kAreaH) != 0)
            std::abort();
    }
    player.SetRange(0, std::int64_t(kFrames) * 10000000 / kFps);
    player.Run();
    vx::Surface area(kAreaW, kAreaH);
    int frames = 0;
    long allocsAt10 = 0, allocsAt50 = 0, callerAt10 = 0;
    const auto t0 = Clock::now();
    while (!player.IsFinished()) {
        player.GrabFrame(area, kAreaW, kAreaH);
        benchmark::DoNotOptimize(area.Row(0)[0]);
        if (++frames == 10) {
            allocsAt10 = g_allocations.load();
            callerAt10 = g_callerAllocations.load();
        } else if (frames == 50) {
            allocsAt50 = g_allocations.load();
            *callerAllocs = g_callerAllocations.load() - callerAt10;
        }
    }
    const double seconds = Since(t0);
    *steadyAllocs = allocsAt50 - allocsAt10;
    *steadyFrames = 40;
    return seconds;
}

// Each iteration decodes the clip once each way, back to back, so both figures of the ratio see
// the same state of the machine; the frame rates are those of each way's fastest iteration, so
// that a burst of load from other processes on a shared machine does not decide the ratio.
void OfflineDecodeScale(benchmark::State& state, Codec codec)
{
    const std::string& clip = Clip(codec);
    prctl(PR_SET_NAME, kCounted);
    t_counted = 2;
    double ffmpegSeconds = 1e9, playerSeconds = 1e9;
    long ffmpegAllocs = 0, playerAllocs = 0, callerAllocs = 0;
    int ffmpegFrames = 0, playerFrames = 0;
    for (auto _ : state) {
        long a = 0;
        int n = 0;
        ffmpegSeconds = std::min(ffmpegSeconds, DecodeWithFfmpeg(clip, &a, &n));
        ffmpegAllocs += a;
        ffmpegFrames += n;
        long c = 0;
        playerSeconds = std::min(playerSeconds, DecodeWithPlayer(clip, &a, &c, &n));
        playerAllocs += a;
        callerAllocs += c;
        playerFrames += n;
    }
    const double ffmpegFps = kFrames / ffmpegSeconds;
    const double playerFps = kFrames / playerSeconds;
    state.counters["player_fps"] = playerFps;
    state.counters["ffmpeg_fps"] = ffmpegFps;
    state.counters["vs_ffmpeg"] = playerFps / ffmpegFps;
    state.counters["allocs_per_frame"] = double(playerAllocs) / playerFrames;
    state.counters["ffmpeg_allocs_per_frame"] = double(ffmpegAllocs) / ffmpegFrames;
    state.counters["caller_allocs_per_frame"] = double(callerAllocs) / playerFrames;
}

void BM_OfflineDecodeScale1080p(benchmark::State& state)
{
    OfflineDecodeScale(state, Codec::H264);
}
BENCHMARK(BM_OfflineDecodeScale1080p)->Unit(benchmark::kMillisecond)->Iterations(20)->UseRealTime();

// AV1, whose decoder the player runs one picture at a time with all its threads on it, against
// FFmpeg's own setup of the same decoder.
void BM_OfflineDecodeScale1080pAv1(benchmark::State& state)
{
    OfflineDecodeScale(state, Codec::Av1);
}
BENCHMARK(BM_OfflineDecodeScale1080pAv1)->Unit(benchmark::kMillisecond)->Iterations(20)->UseRealTime();

} // namespace

// Every heap allocation of the process goes through these wrappers (FFmpeg's aligned buffers
// through posix_memalign), which count those of the counted threads and hand over to the C
// library.
extern "C" {
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void* __libc_memalign(std::size_t, std::size_t);
void* malloc(std::size_t n)
{
    CountAllocation();
    return __libc_malloc(n);
}
void* calloc(std::size_t n, std::size_t m)
{
    CountAllocation();
    return __libc_calloc(n, m);
}
void* realloc(void* p, std::size_t n)
{
    CountAllocation();
    return __libc_realloc(p, n);
}
int posix_memalign(void** out, std::size_t align, std::size_t n)
{
    CountAllocation();
    void* p = __libc_memalign(align, n);
    if (!p)
        return 12; // ENOMEM
    *out = p;
    return 0;
}
void* aligned_alloc(std::size_t align, std::size_t n)
{
    CountAllocation();
    return __libc_memalign(align, n);
}
void* memalign(std::size_t align, std::size_t n)
{
    CountAllocation();
    return __libc_memalign(align, n);
}
}

BENCHMARK_MAIN();
