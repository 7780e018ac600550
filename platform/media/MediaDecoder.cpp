#include "platform/media/MediaDecoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
#include <libavutil/mathematics.h>
#include <libavutil/mem.h>
}

#include "platform/sys/RegularFile.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <mutex>

#include <sys/stat.h>
#include <unistd.h>

namespace vx {

namespace {

// Decoding problems are reported through results; the library stays quiet.
void QuietLibraries()
{
    static std::once_flag once;
    std::call_once(once, [] { av_log_set_level(AV_LOG_QUIET); });
}

// Consecutive failures after which a stream counts as broken.
constexpr int kMaxFailures = 64;

constexpr int kIoBufferBytes = 64 * 1024;

// What opening a file may read of it: far more than the format probe and the stream analysis
// read of any file that plays.
constexpr std::int64_t kOpenReadBudget = 64LL << 20;

} // namespace

CMediaDecoder::CMediaDecoder()
{
    QuietLibraries();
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
        if (d->interrupted_.load())
            return AVERROR_EXIT;
        if (d->readBudget_ >= 0) {
            if (d->readBudget_ == 0)
                return AVERROR_EOF;
            size = int(std::min<std::int64_t>(size, d->readBudget_));
        }
        const ssize_t n = ::read(d->fd_, buf, std::size_t(size));
        if (n > 0) {
            if (d->readBudget_ >= 0)
                d->readBudget_ -= n;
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
        return ::fstat(d->fd_, &st) == 0 ? int64_t(st.st_size) : AVERROR(errno);
    }
    const off_t at = ::lseek(d->fd_, off_t(offset), whence & ~AVSEEK_FORCE);
    return at < 0 ? AVERROR(errno) : int64_t(at);
}

void CMediaDecoder::Close()
{
    avcodec_free_context(&video_);
    avcodec_free_context(&audio_);
    avformat_close_input(&format_);
    if (io_) {
        av_freep(&io_->buffer);
        avio_context_free(&io_);
    }
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    readBudget_ = -1;
    av_packet_free(&packet_);
    av_frame_free(&frame_);
    videoIndex_ = audioIndex_ = -1;
    draining_ = false;
    failures_ = 0;
    readAny_ = false;
}

bool CMediaDecoder::OpenCodec(int streamIndex, AVCodecContext** ctx)
{
    const AVStream* st = format_->streams[streamIndex];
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
        c->thread_count = 0;
        c->thread_type = FF_THREAD_FRAME | FF_THREAD_SLICE;
    }
    if (avcodec_open2(c, codec, nullptr) < 0) {
        avcodec_free_context(&c);
        return false;
    }
    *ctx = c;
    return true;
}

CMediaDecoder::OpenResult CMediaDecoder::Open(const QString& path, bool wantVideo, bool wantAudio)
{
    Close();
    interrupted_ = false;
    // Only a regular local file is played: no device, FIFO, folder or network address.
    fd_ = OpenRegularFileDescriptor(path);
    if (fd_ < 0)
        return OpenResult::CannotOpen;
    auto* buffer = static_cast<unsigned char*>(av_malloc(kIoBufferBytes));
    if (buffer)
        io_ = avio_alloc_context(buffer, kIoBufferBytes, 0, this, &CMediaDecoder::ReadIo, nullptr,
                                 &CMediaDecoder::SeekIo);
    if (!io_) {
        av_free(buffer);
        Close();
        return OpenResult::CannotOpen;
    }
    format_ = avformat_alloc_context();
    if (!format_) {
        Close();
        return OpenResult::CannotOpen;
    }
    format_->pb = io_;
    format_->flags |= AVFMT_FLAG_CUSTOM_IO;
    format_->interrupt_callback.callback = [](void* self) -> int {
        return static_cast<CMediaDecoder*>(self)->interrupted_.load() ? 1 : 0;
    };
    format_->interrupt_callback.opaque = this;
    // The name is only a hint to the format probe (by its extension). Whatever a container
    // refers to (playlists, references) may be opened as local files only.
    AVDictionary* options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    const QByteArray name = QFile::encodeName(path);
    // A file that holds no packet where one is looked for would be searched to its end, however
    // large: the open reads a bounded part of it.
    LimitReads(kOpenReadBudget);
    const int opened = avformat_open_input(&format_, name.constData(), nullptr, &options);
    av_dict_free(&options);
    if (opened < 0) {
        format_ = nullptr; // freed by the failed open
        Close();
        return OpenResult::CannotOpen;
    }
    const int analysed = avformat_find_stream_info(format_, nullptr);
    LimitReads(-1);
    if (analysed < 0) {
        Close();
        return OpenResult::CannotOpen;
    }
    bool found = false;
    for (unsigned i = 0; i < format_->nb_streams; ++i) {
        const AVStream* st = format_->streams[i];
        const auto type = st->codecpar->codec_type;
        if (type == AVMEDIA_TYPE_VIDEO && wantVideo && videoIndex_ < 0 &&
            !(st->disposition & AV_DISPOSITION_ATTACHED_PIC) && st->codecpar->width > 0 && st->codecpar->height > 0) {
            found = true;
            if (OpenCodec(int(i), &video_))
                videoIndex_ = int(i);
        } else if (type == AVMEDIA_TYPE_AUDIO && wantAudio && audioIndex_ < 0) {
            found = true;
            if (OpenCodec(int(i), &audio_))
                audioIndex_ = int(i);
        }
    }
    if (!video_ && !audio_) {
        Close();
        return found ? OpenResult::CannotDecode : OpenResult::NoStream;
    }
    packet_ = av_packet_alloc();
    frame_ = av_frame_alloc();
    if (!packet_ || !frame_) {
        Close();
        return OpenResult::CannotOpen;
    }
    return OpenResult::Ok;
}

int CMediaDecoder::VideoWidth() const
{
    return video_ ? video_->width : 0;
}

int CMediaDecoder::VideoHeight() const
{
    return video_ ? video_->height : 0;
}

std::int64_t CMediaDecoder::DurationUs() const
{
    if (!format_ || format_->duration == AV_NOPTS_VALUE || format_->duration < 0)
        return -1;
    return format_->duration;
}

bool CMediaDecoder::SeekMs(std::int64_t ms)
{
    if (!format_)
        return false;
    draining_ = false;
    failures_ = 0;
    nextVideoTime_ = 0;
    if (ms <= 0 && !readAny_)
        return true;
    std::int64_t ts = av_rescale(ms, AV_TIME_BASE, 1000);
    if (format_->start_time != AV_NOPTS_VALUE)
        ts += format_->start_time;
    const bool ok = av_seek_frame(format_, -1, ts, AVSEEK_FLAG_BACKWARD) >= 0;
    if (video_)
        avcodec_flush_buffers(video_);
    if (audio_)
        avcodec_flush_buffers(audio_);
    return ok;
}

std::int64_t CMediaDecoder::StreamTime(bool isVideo) const
{
    const AVStream* st = format_->streams[isVideo ? videoIndex_ : audioIndex_];
    std::int64_t t = frame_->best_effort_timestamp;
    if (t == AV_NOPTS_VALUE)
        t = frame_->pts;
    if (t == AV_NOPTS_VALUE)
        return AV_NOPTS_VALUE;
    if (st->start_time != AV_NOPTS_VALUE)
        t -= st->start_time;
    return t;
}

int CMediaDecoder::ReceiveFrom(AVCodecContext* ctx, bool isVideo)
{
    const int r = avcodec_receive_frame(ctx, frame_);
    if (r == AVERROR(EAGAIN) || r == AVERROR_EOF)
        return 0;
    if (r < 0)
        return ++failures_ > kMaxFailures ? -1 : 0;
    failures_ = 0;
    frameIsVideo_ = isVideo;
    const AVStream* st = format_->streams[isVideo ? videoIndex_ : audioIndex_];
    std::int64_t length = frame_->pkt_duration;
    if (!isVideo && ctx->sample_rate > 0)
        length = av_rescale_q(frame_->nb_samples, AVRational{1, ctx->sample_rate}, st->time_base);
    if (length <= 0 && isVideo) {
        AVRational rate = st->avg_frame_rate.num > 0 ? st->avg_frame_rate : st->r_frame_rate;
        if (rate.num > 0 && rate.den > 0)
            length = av_rescale_q(1, av_inv_q(rate), st->time_base);
    }
    frameLength_ = length > 0 ? length : 0;
    std::int64_t t = StreamTime(isVideo);
    if (t == AV_NOPTS_VALUE)
        t = isVideo ? nextVideoTime_ : 0;
    frameTime_ = t;
    frame_->best_effort_timestamp = t;
    if (isVideo)
        nextVideoTime_ = t + frameLength_;
    return 1;
}

CMediaDecoder::Item CMediaDecoder::Next()
{
    if (!format_)
        return Item::Error;
    for (;;) {
        if (interrupted_)
            return Item::Error;
        for (auto [ctx, isVideo] : {std::pair{video_, true}, std::pair{audio_, false}}) {
            if (!ctx)
                continue;
            const int r = ReceiveFrom(ctx, isVideo);
            if (r > 0)
                return isVideo ? Item::Video : Item::Audio;
            if (r < 0)
                return Item::Error;
        }
        if (draining_)
            return Item::End;
        const int r = av_read_frame(format_, packet_);
        readAny_ = true;
        if (r == AVERROR_EOF || (r < 0 && format_->pb && avio_feof(format_->pb))) {
            // Flush the decoders: what they still hold comes out before the end.
            draining_ = true;
            if (video_)
                avcodec_send_packet(video_, nullptr);
            if (audio_)
                avcodec_send_packet(audio_, nullptr);
            continue;
        }
        if (r < 0)
            return Item::Error;
        AVCodecContext* ctx = packet_->stream_index == videoIndex_ ? video_
            : packet_->stream_index == audioIndex_                 ? audio_
                                                                   : nullptr;
        if (ctx && avcodec_send_packet(ctx, packet_) < 0 && ++failures_ > kMaxFailures) {
            av_packet_unref(packet_);
            return Item::Error;
        }
        av_packet_unref(packet_);
    }
}

std::int64_t CMediaDecoder::TimeMs() const
{
    const AVStream* st = format_->streams[frameIsVideo_ ? videoIndex_ : audioIndex_];
    return av_rescale_q_rnd(frameTime_, st->time_base, AVRational{1, 1000},
                            AVRounding(AV_ROUND_DOWN | AV_ROUND_PASS_MINMAX));
}

std::int64_t CMediaDecoder::EndMs() const
{
    const AVStream* st = format_->streams[frameIsVideo_ ? videoIndex_ : audioIndex_];
    return av_rescale_q_rnd(frameTime_ + frameLength_, st->time_base, AVRational{1, 1000},
                            AVRounding(AV_ROUND_UP | AV_ROUND_PASS_MINMAX));
}

bool CMediaDecoder::IsAtOrAfter(std::int64_t ms) const
{
    const AVStream* st = format_->streams[frameIsVideo_ ? videoIndex_ : audioIndex_];
    return av_compare_ts(frameTime_, st->time_base, ms, AVRational{1, 1000}) >= 0;
}

bool CMediaDecoder::PictureTimeIsAtOrAfter(std::int64_t pictureTime, std::int64_t ms) const
{
    if (!format_ || videoIndex_ < 0)
        return false;
    return av_compare_ts(pictureTime, format_->streams[videoIndex_]->time_base, ms, AVRational{1, 1000}) >= 0;
}

void CMediaDecoder::Interrupt()
{
    interrupted_ = true;
}

void CMediaDecoder::ClearInterrupt()
{
    interrupted_ = false;
}

void CMediaDecoder::LimitReads(std::int64_t bytes)
{
    readBudget_ = bytes;
}

} // namespace vx
