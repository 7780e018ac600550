#include "platform/media/MediaDecoder.h"

#include "platform/media/MediaBudget.h"
#include "platform/media/PicturePool.h"
#include "platform/media/SampleTables.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
#include <libavutil/mathematics.h>
#include <libavutil/mem.h>
#include <libavutil/pixdesc.h>
}

#include "platform/sys/RegularFile.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace vx {

namespace {

// Decoding problems are reported through results; the library stays quiet. No allocation of
// the library may exceed the largest a real file needs.
void SetUpLibraries()
{
    static std::once_flag once;
    std::call_once(once, [] {
        av_log_set_level(AV_LOG_QUIET);
        av_max_alloc(CMediaDecoder::kMaxAllocationBytes);
    });
}

// Consecutive failures after which a stream counts as broken.
constexpr int kMaxFailures = 64;

constexpr int kIoBufferBytes = 64 * 1024;

// What opening a file may read of it: far more than the format probe and the stream analysis
// read of any file that plays.
constexpr std::int64_t kOpenReadBudget = 64LL << 20;

// Formats that read further files or network streams named inside the file (playlists,
// concatenation lists, image sequences, session descriptions, composition playlists). A file
// plays from its own descriptor only, so these are refused outright; any other format that asks
// for a nested open is refused by RefuseNestedOpen.
constexpr const char* kReferringFormats[] = {"hls", "dash", "concat", "image2", "imf", "sdp", "rtsp", "rtp"};

bool IsReferringFormat(const AVInputFormat* format)
{
    if (format->flags & AVFMT_NOFILE)
        return true; // opens its input by itself
    for (const char* name : kReferringFormats)
        if (std::strcmp(format->name, name) == 0)
            return true;
    return false;
}

int RefuseNestedOpen(AVFormatContext*, AVIOContext**, const char*, int, AVDictionary**)
{
    return AVERROR(EPERM);
}

int DecodeThreads()
{
    const unsigned n = std::thread::hardware_concurrency();
    return int(std::clamp(n, 1U, 16U));
}

std::int64_t AlignUp(std::int64_t v, std::int64_t to)
{
    return (v + to - 1) / to * to;
}

// The pictures the stream analysis of a video stream may decode: its decoders take their
// pictures from FFmpeg itself, so what they may hold is kept by the size of each picture. Such a
// decoder keeps at most 17 pictures (the 16 references H.264 and HEVC allow and the one it
// decodes).
constexpr int kAnalysisPictures = 17;

struct AnalysisLimit {
    std::int64_t maxPixels = 1; // the largest picture decoded (1: none at all)
    std::int64_t bytes = 0;     // what its pictures may hold together
};

// The analysis of the stream that is played: its pictures together stay within the picture
// budget of one video, and within the size the container gives them (with the rows and height
// rounded up as decoders do) when it gives one. 4:2:0 of 8 bits is analysed up to 8K; 4:4:4 of
// more than 8 bits, and a format not known before the analysis, up to DCI 4K. The decoder that
// plays the stream has the budget itself and decodes up to 8K in any format.
AnalysisLimit AnalysedPictures(const AVCodecParameters* p)
{
    constexpr int kWidestPixelBits = 48; // 4:4:4 of 16-bit samples
    const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(AVPixelFormat(p->format));
    const int bits = desc && !(desc->flags & AV_PIX_FMT_FLAG_HWACCEL) ? av_get_padded_bits_per_pixel(desc) : 0;
    const std::int64_t pictureBits = std::int64_t(kAnalysisPictures) * (bits > 0 ? bits : kWidestPixelBits);
    AnalysisLimit l;
    l.maxPixels = std::min(CMediaDecoder::kMaxVideoPixels, CMediaDecoder::kPictureBudgetBytes * 8 / pictureBits);
    if (p->width > 0 && p->height > 0)
        l.maxPixels = std::min(l.maxPixels, AlignUp(p->width, 64) * AlignUp(p->height, 64));
    l.bytes = l.maxPixels * pictureBits / 8;
    return l;
}

// A decoder that makes its pictures itself rather than taking them from get_buffer2: a library
// that FFmpeg wraps (libdav1d for AV1, say) keeps its pictures in a pool of its own.
bool MakesOwnPictures(const AVCodec* codec)
{
    return codec->wrapper_name != nullptr;
}

// How a decoder that makes its own pictures is run, and what it can hold at once.
struct MadePicturesPlan {
    int threads = 1;
    bool lowDelay = false; // one picture at a time, all threads on it
    int pictures = 0;      // pictures of the stream's size to reserve
};

// What such a decoder holds with `framesAtOnce` pictures in progress: the reference pictures of
// its codec (8 slots for AV1 and VP9, 3 for VP8, 16 for the rest); for each picture in progress
// that picture, its source before it is scaled up (super-resolution) and, when several are in
// progress, what a frame thread keeps of it besides (its coefficients and block data, measured at
// under 3 pictures' worth); the picture waiting to be output, a copy of it with film grain added,
// and the pictures the caller keeps, which are such copies when the stream has grain.
int MadePictures(AVCodecID codec, int framesAtOnce)
{
    const int references = codec == AV_CODEC_ID_AV1 || codec == AV_CODEC_ID_VP9 ? 8 : codec == AV_CODEC_ID_VP8 ? 3 : 16;
    const int perFrame = framesAtOnce > 1 ? 5 : 2;
    return references + perFrame * std::max(framesAtOnce, 1) + 2 + CPicturePool::kPicturesHeldByCaller;
}

// libdav1d decodes as many pictures at once as the square root of its threads, rounded up, or
// one when asked for low delay (its threads then all work on the one picture). Its threads are
// as many as those of other decoders while what that holds fits the video's picture budget;
// past it, fewer pictures are decoded at once, down to one. Any other library is taken to have a
// picture in progress on each of its threads.
MadePicturesPlan PlanMadePictures(const AVCodec* codec, const AVCodecParameters* p)
{
    MadePicturesPlan plan;
    plan.threads = DecodeThreads();
    if (std::strcmp(codec->name, "libdav1d") != 0) {
        plan.pictures = MadePictures(codec->id, plan.threads);
        return plan;
    }
    const std::int64_t picture = CPicturePool::MadePictureBytes(p->width, p->height, p->format);
    int framesAtOnce = int(std::ceil(std::sqrt(double(plan.threads))));
    while (framesAtOnce > 1 && MadePictures(codec->id, framesAtOnce) * picture > CMediaDecoder::kPictureBudgetBytes)
        --framesAtOnce;
    if (framesAtOnce > 1)
        plan.threads = std::min(plan.threads, framesAtOnce * framesAtOnce);
    plan.lowDelay = framesAtOnce == 1;
    plan.pictures = MadePictures(codec->id, framesAtOnce);
    return plan;
}

// One stream analysis at a time in the program: what its pictures may hold is taken from the
// program's media budget for as long as it runs, so that analyses of many videos opened at once
// (or of a file of many streams) cannot add up.
std::mutex g_analysisLock;

} // namespace

CMediaDecoder::PictureLimits CMediaDecoder::LimitsFor(int width, int height, int threads)
{
    // Room for the picture a decoder allocates, with the padding decoders add to the rows and
    // the height.
    const std::int64_t cost = AlignUp(std::max(width, 1), 64) * AlignUp(std::max(height, 1), 64);
    PictureLimits l;
    if (std::int64_t(width) * height > kMaxVideoPixels || cost > kDecodePixelBudget)
        return l;
    l.threads = int(std::clamp<std::int64_t>(kDecodePixelBudget / cost, 1, std::max(threads, 1)));
    l.maxPixels = kDecodePixelBudget / l.threads;
    return l;
}

CMediaDecoder::CMediaDecoder()
{
    SetUpLibraries();
}

CMediaDecoder::~CMediaDecoder()
{
    Close();
}

// Reads of the file go through our own I/O on the descriptor checked at the open; each read
// gives up when the decoder is interrupted.
int CMediaDecoder::ReadIo(void* self, uint8_t* buf, int size)
{
    auto* d = static_cast<CMediaDecoder*>(self);
    for (;;) {
        if (d->m_interrupted.load())
            return AVERROR_EXIT;
        if (d->m_readBudget >= 0) {
            if (d->m_readBudget == 0)
                return AVERROR_EOF;
            size = int(std::min<std::int64_t>(size, d->m_readBudget));
        }
        const ssize_t n = ::read(d->m_fd, buf, std::size_t(size));
        if (n > 0) {
            if (d->m_readBudget >= 0)
                d->m_readBudget -= n;
            return int(n);
        }
        if (n == 0)
            return AVERROR_EOF;
        if (errno != EINTR)
            return AVERROR(errno);
    }
}

int64_t CMediaDecoder::SeekIo(void* self, int64_t offset, int whence)
{
    auto* d = static_cast<CMediaDecoder*>(self);
    if (whence & AVSEEK_SIZE) {
        struct stat st {};
        return ::fstat(d->m_fd, &st) == 0 ? int64_t(st.st_size) : AVERROR(errno);
    }
    const off_t at = ::lseek(d->m_fd, off_t(offset), whence & ~AVSEEK_FORCE);
    return at < 0 ? AVERROR(errno) : int64_t(at);
}

void CMediaDecoder::Close()
{
    avcodec_free_context(&m_video);
    m_pictures.reset();
    avcodec_free_context(&m_audio);
    avformat_close_input(&m_format);
    if (m_io) {
        av_freep(&m_io->buffer);
        avio_context_free(&m_io);
    }
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    m_readBudget = -1;
    av_packet_free(&m_packet);
    av_frame_free(&m_frame);
    m_videoIndex = m_audioIndex = -1;
    m_draining = false;
    m_failures = 0;
    m_readAny = false;
    m_madePictures = 0;
}

bool CMediaDecoder::OpenCodec(int streamIndex, AVCodecContext** ctx)
{
    const AVStream* st = m_format->streams[streamIndex];
    const AVCodec* codec = avcodec_find_decoder(st->codecpar->codec_id);
    if (!codec)
        return false;
    AVCodecContext* c = avcodec_alloc_context3(codec);
    if (!c)
        return false;
    if (avcodec_parameters_to_context(c, st->codecpar) < 0) {
        avcodec_free_context(&c);
        return false;
    }
    c->pkt_timebase = st->time_base;
    if (st->codecpar->codec_type == AVMEDIA_TYPE_VIDEO) {
        const int width = st->codecpar->width, height = st->codecpar->height;
        if (!MakesOwnPictures(codec)) {
            // Every decoding thread holds pictures of its own: the threads share one budget, and
            // a picture past a thread's share (whatever size the container claimed) fails to
            // decode.
            const PictureLimits limits = LimitsFor(width, height, DecodeThreads());
            if (limits.threads == 0) {
                avcodec_free_context(&c);
                return false;
            }
            c->max_pixels = limits.maxPixels;
            c->thread_count = limits.threads;
            c->thread_type = FF_THREAD_FRAME | FF_THREAD_SLICE;
        } else {
            // Its pictures are never seen as they are made: it makes none larger than the
            // stream's size, and what it can hold at that size is reserved before its first
            // picture.
            if (std::int64_t(width) * height > kMaxVideoPixels) {
                avcodec_free_context(&c);
                return false;
            }
            const MadePicturesPlan plan = PlanMadePictures(codec, st->codecpar);
            c->max_pixels = std::int64_t(width) * height;
            c->thread_count = plan.threads;
            if (plan.lowDelay)
                c->flags |= AV_CODEC_FLAG_LOW_DELAY;
            m_madePictures = plan.pictures;
        }
        // All its pictures together stay within one budget.
        m_pictures = std::make_unique<CPicturePool>(kPictureBudgetBytes, CMediaBudget::Program());
        m_pictures->Serve(c);
    }
    if (avcodec_open2(c, codec, nullptr) < 0) {
        avcodec_free_context(&c);
        m_madePictures = 0;
        return false;
    }
    *ctx = c;
    return true;
}

// Reads as many packets as the stream analysis may read (it stops at as many bytes), which
// makes every stream it could meet, then goes back to where the packets start.
bool CMediaDecoder::FindStreams()
{
    AVPacket* packet = av_packet_alloc();
    if (!packet)
        return false;
    const std::int64_t start = avio_tell(m_format->pb);
    std::int64_t bytes = 0;
    while (bytes < m_format->probesize && av_read_frame(m_format, packet) >= 0) {
        if (!(m_format->streams[packet->stream_index]->disposition & AV_DISPOSITION_ATTACHED_PIC))
            bytes += packet->size;
        av_packet_unref(packet);
    }
    av_packet_free(&packet);
    return avformat_flush(m_format) >= 0 && avio_seek(m_format->pb, start, SEEK_SET) == start;
}

CMediaDecoder::OpenResult CMediaDecoder::Open(const QString& path, bool wantVideo, bool wantAudio)
{
    Close();
    m_interrupted = false;
    m_analysisCut = false; // kept through the Close of a failed open, for OverBudget
    bool unsized = false;
    if (!OpenContainer(path, wantVideo, true, &unsized))
        return OpenResult::CannotOpen;
    if (unsized) {
        // The analysis could not decode a picture of the played stream (it was larger than the
        // analysis may decode, or the budget had no room) and nothing else told its size: it is
        // analysed again without pictures, so that what the codec's parser reads of the stream
        // stands.
        const bool cut = m_analysisCut;
        Close();
        if (!OpenContainer(path, wantVideo, false, &unsized))
            return OpenResult::CannotOpen;
        m_analysisCut = cut;
    }
    bool found = false;
    for (unsigned i = 0; i < m_format->nb_streams; ++i) {
        const AVStream* st = m_format->streams[i];
        const auto type = st->codecpar->codec_type;
        if (type == AVMEDIA_TYPE_VIDEO && wantVideo && m_videoIndex < 0 &&
            !(st->disposition & AV_DISPOSITION_ATTACHED_PIC) && st->codecpar->width > 0 && st->codecpar->height > 0) {
            found = true;
            if (OpenCodec(int(i), &m_video))
                m_videoIndex = int(i);
        } else if (type == AVMEDIA_TYPE_AUDIO && wantAudio && m_audioIndex < 0) {
            found = true;
            if (OpenCodec(int(i), &m_audio))
                m_audioIndex = int(i);
        }
    }
    if (!m_video && !m_audio) {
        Close();
        return found ? OpenResult::CannotDecode : OpenResult::NoStream;
    }
    m_packet = av_packet_alloc();
    m_frame = av_frame_alloc();
    if (!m_packet || !m_frame) {
        Close();
        return OpenResult::CannotOpen;
    }
    return OpenResult::Ok;
}

bool CMediaDecoder::OpenContainer(const QString& path, bool wantVideo, bool analysePictures, bool* unsized)
{
    *unsized = false;
    // Only a regular local file is played: no device, FIFO, folder or network address.
    m_fd = OpenRegularFileDescriptor(path);
    if (m_fd < 0)
        return false;
    auto* buffer = static_cast<unsigned char*>(av_malloc(kIoBufferBytes));
    if (buffer)
        m_io = avio_alloc_context(buffer, kIoBufferBytes, 0, this, &CMediaDecoder::ReadIo, nullptr,
                                  &CMediaDecoder::SeekIo);
    if (!m_io) {
        av_free(buffer);
        Close();
        return false;
    }
    m_format = avformat_alloc_context();
    if (!m_format) {
        Close();
        return false;
    }
    m_format->pb = m_io;
    m_format->flags |= AVFMT_FLAG_CUSTOM_IO;
    m_format->interrupt_callback.callback = [](void* self) -> int {
        return static_cast<CMediaDecoder*>(self)->m_interrupted.load() ? 1 : 0;
    };
    m_format->interrupt_callback.opaque = this;
    // Nothing but the one descriptor is read: no file or address that the container names.
    m_format->io_open = &RefuseNestedOpen;
    AVDictionary* options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "none", 0);
    // The name is only a hint to the format probe (by its extension).
    const QByteArray name = QFile::encodeName(path);
    // A file that holds no packet where one is looked for would be searched to its end, however
    // large: the open reads a bounded part of it.
    LimitReads(kOpenReadBudget);
    const AVInputFormat* format = nullptr;
    // A QuickTime or MP4 file is indexed sample by sample as it is opened: one whose tables
    // claim more samples than it can hold is refused before.
    if (av_probe_input_buffer2(m_io, &format, name.constData(), nullptr, 0, 0) < 0 || !format ||
        IsReferringFormat(format) || (std::strncmp(format->name, "mov,", 4) == 0 && !SampleTablesFitFile(m_fd))) {
        av_dict_free(&options);
        Close();
        return false;
    }
    const int opened = avformat_open_input(&m_format, name.constData(), format, &options);
    av_dict_free(&options);
    if (opened < 0) {
        m_format = nullptr; // freed by the failed open
        Close();
        return false;
    }
    // The stream analysis decodes a few pictures with decoders of its own, on one thread each.
    // Only the first video stream, the one that is played, has pictures decoded, within the
    // picture limit and what the program's media budget has left; the other video streams have
    // none, and neither has any stream of a file opened for its sound alone. Its limits reach
    // only the streams known before it starts, so the streams of a file without a header are
    // found first.
    if ((m_format->ctx_flags & AVFMTCTX_NOHEADER) && !FindStreams()) {
        Close();
        return false;
    }
    std::unique_lock<std::mutex> oneAnalysis(g_analysisLock);
    CMediaBytes analysisPictures;
    std::vector<AVDictionary*> analysis(m_format->nb_streams, nullptr);
    // The size the container states of the played stream: a decoder opened with a picture limit
    // below it forgets it, so a stream the analysis could not decode keeps what its container says.
    int playedIndex = -1, statedWidth = 0, statedHeight = 0;
    for (unsigned i = 0; i < m_format->nb_streams; ++i) {
        const AVStream* st = m_format->streams[i];
        av_dict_set(&analysis[i], "threads", "1", 0);
        if (st->codecpar->codec_type != AVMEDIA_TYPE_VIDEO)
            continue;
        std::int64_t maxPixels = 1;
        if (wantVideo && playedIndex < 0 && !(st->disposition & AV_DISPOSITION_ATTACHED_PIC)) {
            playedIndex = int(i);
            statedWidth = st->codecpar->width;
            statedHeight = st->codecpar->height;
            if (analysePictures) {
                const AnalysisLimit wanted = AnalysedPictures(st->codecpar);
                const std::int64_t taken = analysisPictures.TakeUpTo(wanted.bytes);
                m_analysisCut = taken < wanted.bytes;
                maxPixels =
                    std::max<std::int64_t>(1, wanted.maxPixels * taken / std::max<std::int64_t>(wanted.bytes, 1));
            } else {
                // No decoder is opened for it (none is allowed), so nothing is decoded, and the
                // size its parser reads is not checked against a picture limit.
                av_dict_set(&analysis[i], "codec_whitelist", "none", 0);
                maxPixels = kMaxVideoPixels;
            }
        }
        av_dict_set_int(&analysis[i], "max_pixels", maxPixels, 0);
    }
    const int analysed = avformat_find_stream_info(m_format, analysis.data());
    for (AVDictionary*& d : analysis)
        av_dict_free(&d);
    analysisPictures.Clear();
    oneAnalysis.unlock();
    LimitReads(-1);
    if (analysed < 0) {
        Close();
        return false;
    }
    if (playedIndex >= 0) {
        AVCodecParameters* p = m_format->streams[playedIndex]->codecpar;
        if ((p->width <= 0 || p->height <= 0) && statedWidth > 0 && statedHeight > 0) {
            p->width = statedWidth;
            p->height = statedHeight;
        }
        *unsized = analysePictures && (p->width <= 0 || p->height <= 0);
    }
    return true;
}

int CMediaDecoder::VideoWidth() const
{
    return m_video ? m_video->width : 0;
}

int CMediaDecoder::VideoHeight() const
{
    return m_video ? m_video->height : 0;
}

std::int64_t CMediaDecoder::DurationUs() const
{
    if (!m_format || m_format->duration == AV_NOPTS_VALUE || m_format->duration < 0)
        return -1;
    return m_format->duration;
}

int CMediaDecoder::DurationTenths() const
{
    const std::int64_t us = DurationUs();
    return us < 0 ? -1 : int(std::min<std::int64_t>(us / 100000, 0x7FFFFFFF));
}

bool CMediaDecoder::SeekMs(std::int64_t ms)
{
    if (!m_format)
        return false;
    m_draining = false;
    m_failures = 0;
    m_nextVideoTime = 0;
    if (ms <= 0 && !m_readAny)
        return true;
    std::int64_t ts = av_rescale(ms, AV_TIME_BASE, 1000);
    if (m_format->start_time != AV_NOPTS_VALUE)
        ts += m_format->start_time;
    const bool ok = av_seek_frame(m_format, -1, ts, AVSEEK_FLAG_BACKWARD) >= 0;
    if (m_video)
        avcodec_flush_buffers(m_video);
    if (m_audio)
        avcodec_flush_buffers(m_audio);
    return ok;
}

std::int64_t CMediaDecoder::StreamTime(bool isVideo) const
{
    const AVStream* st = m_format->streams[isVideo ? m_videoIndex : m_audioIndex];
    std::int64_t t = m_frame->best_effort_timestamp;
    if (t == AV_NOPTS_VALUE)
        t = m_frame->pts;
    if (t == AV_NOPTS_VALUE)
        return AV_NOPTS_VALUE;
    if (st->start_time != AV_NOPTS_VALUE)
        t -= st->start_time;
    return t;
}

int CMediaDecoder::ReceiveFrom(AVCodecContext* ctx, bool isVideo)
{
    const int r = avcodec_receive_frame(ctx, m_frame);
    if (r == AVERROR(EAGAIN) || r == AVERROR_EOF)
        return 0;
    if (r < 0)
        return ++m_failures > kMaxFailures ? -1 : 0;
    m_failures = 0;
    if (isVideo && MakesOwnPictures(ctx->codec) && !m_pictures->HoldsMadePicture(m_frame)) {
        av_frame_unref(m_frame);
        return -1;
    }
    m_frameIsVideo = isVideo;
    const AVStream* st = m_format->streams[isVideo ? m_videoIndex : m_audioIndex];
    std::int64_t length = m_frame->pkt_duration;
    if (!isVideo && ctx->sample_rate > 0)
        length = av_rescale_q(m_frame->nb_samples, AVRational{1, ctx->sample_rate}, st->time_base);
    if (length <= 0 && isVideo) {
        AVRational rate = st->avg_frame_rate.num > 0 ? st->avg_frame_rate : st->r_frame_rate;
        if (rate.num > 0 && rate.den > 0)
            length = av_rescale_q(1, av_inv_q(rate), st->time_base);
    }
    m_frameLength = length > 0 ? length : 0;
    std::int64_t t = StreamTime(isVideo);
    if (t == AV_NOPTS_VALUE)
        t = isVideo ? m_nextVideoTime : 0;
    m_frameTime = t;
    m_frame->best_effort_timestamp = t;
    if (isVideo)
        m_nextVideoTime = t + m_frameLength;
    return 1;
}

CMediaDecoder::Item CMediaDecoder::Next()
{
    if (!m_format)
        return Item::Error;
    for (;;) {
        // A video whose pictures need more than the budget is not played on in pieces.
        if (m_interrupted || (m_pictures && m_pictures->Refused()))
            return Item::Error;
        for (auto [ctx, isVideo] : {std::pair{m_video, true}, std::pair{m_audio, false}}) {
            if (!ctx)
                continue;
            const int r = ReceiveFrom(ctx, isVideo);
            if (r > 0)
                return isVideo ? Item::Video : Item::Audio;
            if (r < 0)
                return Item::Error;
        }
        if (m_draining)
            return Item::End;
        const int r = av_read_frame(m_format, m_packet);
        m_readAny = true;
        if (r == AVERROR_EOF || (r < 0 && m_format->pb && avio_feof(m_format->pb))) {
            // Flush the decoders: what they still hold comes out before the end.
            m_draining = true;
            if (m_video)
                avcodec_send_packet(m_video, nullptr);
            if (m_audio)
                avcodec_send_packet(m_audio, nullptr);
            continue;
        }
        if (r < 0)
            return Item::Error;
        AVCodecContext* ctx = m_packet->stream_index == m_videoIndex ? m_video
            : m_packet->stream_index == m_audioIndex                 ? m_audio
                                                                     : nullptr;
        if (ctx && ctx == m_video && m_madePictures > 0) {
            // Before the first picture of a decoder that makes its pictures itself.
            const AVCodecParameters* p = m_format->streams[m_videoIndex]->codecpar;
            if (!m_pictures->ReserveMadePictures(p->width, p->height, p->format, m_madePictures)) {
                av_packet_unref(m_packet);
                return Item::Error;
            }
            m_madePictures = 0;
        }
        if (ctx && avcodec_send_packet(ctx, m_packet) < 0 && ++m_failures > kMaxFailures) {
            av_packet_unref(m_packet);
            return Item::Error;
        }
        av_packet_unref(m_packet);
    }
}

std::int64_t CMediaDecoder::TimeMs() const
{
    const AVStream* st = m_format->streams[m_frameIsVideo ? m_videoIndex : m_audioIndex];
    return av_rescale_q_rnd(m_frameTime, st->time_base, AVRational{1, 1000},
                            AVRounding(AV_ROUND_DOWN | AV_ROUND_PASS_MINMAX));
}

std::int64_t CMediaDecoder::EndMs() const
{
    const AVStream* st = m_format->streams[m_frameIsVideo ? m_videoIndex : m_audioIndex];
    return av_rescale_q_rnd(m_frameTime + m_frameLength, st->time_base, AVRational{1, 1000},
                            AVRounding(AV_ROUND_UP | AV_ROUND_PASS_MINMAX));
}

bool CMediaDecoder::IsAtOrAfter(std::int64_t ms) const
{
    const AVStream* st = m_format->streams[m_frameIsVideo ? m_videoIndex : m_audioIndex];
    return av_compare_ts(m_frameTime, st->time_base, ms, AVRational{1, 1000}) >= 0;
}

bool CMediaDecoder::PictureTimeIsAtOrAfter(std::int64_t pictureTime, std::int64_t ms) const
{
    if (!m_format || m_videoIndex < 0)
        return false;
    return av_compare_ts(pictureTime, m_format->streams[m_videoIndex]->time_base, ms, AVRational{1, 1000}) >= 0;
}

void CMediaDecoder::Interrupt()
{
    m_interrupted = true;
}

void CMediaDecoder::ClearInterrupt()
{
    m_interrupted = false;
}

void CMediaDecoder::LimitReads(std::int64_t bytes)
{
    m_readBudget = bytes;
}

bool CMediaDecoder::OverBudget() const
{
    return m_analysisCut || PicturesOverBudget();
}

bool CMediaDecoder::PicturesOverBudget() const
{
    return m_pictures && m_pictures->RefusedForProgram();
}

} // namespace vx
