#include "tests/support/media/MediaClips.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
}

#include <gif_lib.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

namespace vx::testclips {

void Yuv::Fill(int x0, int y0, int x1, int y1, int Y, int U, int V)
{
    for (int yy = y0; yy < y1; ++yy)
        std::memset(y + yy * yStride + x0, Y, size_t(x1 - x0));
    for (int yy = y0 / 2; yy < (y1 + 1) / 2; ++yy) {
        std::memset(u + yy * uStride + x0 / 2, U, size_t((x1 + 1) / 2 - x0 / 2));
        std::memset(v + yy * vStride + x0 / 2, V, size_t((x1 + 1) / 2 - x0 / 2));
    }
}

void PaintIndex(Yuv& p, int index)
{
    for (int bit = 0; bit < 10; ++bit) {
        const int x0 = bit * p.width / 10, x1 = (bit + 1) * p.width / 10;
        const bool one = (index >> (9 - bit)) & 1;
        p.Fill(x0, 0, x1, p.height, one ? 235 : 16, 128, 128);
    }
}

int ReadIndex(const Surface& s)
{
    int index = 0;
    for (int bit = 0; bit < 10; ++bit) {
        const int x = (2 * bit + 1) * s.Width() / 20;
        const std::uint32_t p = s.Row(s.Height() / 2)[x];
        const int g = int((p >> 8) & 0xFF);
        if (g > 80 && g < 176)
            return -1;
        index = index * 2 + (g >= 176 ? 1 : 0);
    }
    return index;
}

namespace {

struct Encoder {
    AVCodecContext* ctx = nullptr;
    AVStream* stream = nullptr;
    ~Encoder() { avcodec_free_context(&ctx); }
};

bool Drain(AVFormatContext* fmt, Encoder& e, AVFrame* frame)
{
    if (avcodec_send_frame(e.ctx, frame) < 0)
        return false;
    AVPacket* pkt = av_packet_alloc();
    bool ok = true;
    for (;;) {
        const int r = avcodec_receive_packet(e.ctx, pkt);
        if (r == AVERROR(EAGAIN) || r == AVERROR_EOF)
            break;
        if (r < 0) {
            ok = false;
            break;
        }
        av_packet_rescale_ts(pkt, e.ctx->time_base, e.stream->time_base);
        pkt->stream_index = e.stream->index;
        if (av_interleaved_write_frame(fmt, pkt) < 0) {
            ok = false;
            break;
        }
    }
    av_packet_free(&pkt);
    return ok;
}

bool AddAudio(AVFormatContext* fmt, Encoder& a, int rate)
{
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_PCM_S16LE);
    a.stream = avformat_new_stream(fmt, nullptr);
    a.ctx = avcodec_alloc_context3(codec);
    if (!codec || !a.stream || !a.ctx)
        return false;
    a.ctx->sample_fmt = AV_SAMPLE_FMT_S16;
    a.ctx->sample_rate = rate;
    av_channel_layout_default(&a.ctx->ch_layout, 1);
    a.ctx->time_base = {1, rate};
    if (avcodec_open2(a.ctx, codec, nullptr) < 0)
        return false;
    a.stream->time_base = a.ctx->time_base;
    return avcodec_parameters_from_context(a.stream->codecpar, a.ctx) >= 0;
}

// Writes `samples` samples of a tone through the audio encoder, starting at sample `first`.
bool WriteTone(AVFormatContext* fmt, Encoder& a, std::int64_t first, int samples)
{
    AVFrame* f = av_frame_alloc();
    f->format = AV_SAMPLE_FMT_S16;
    f->sample_rate = a.ctx->sample_rate;
    av_channel_layout_default(&f->ch_layout, 1);
    f->nb_samples = samples;
    bool ok = av_frame_get_buffer(f, 0) >= 0;
    if (ok) {
        auto* s = reinterpret_cast<std::int16_t*>(f->data[0]);
        for (int i = 0; i < samples; ++i)
            s[i] = std::int16_t(8000 * std::sin(double(first + i) * 0.05));
        f->pts = first;
        ok = Drain(fmt, a, f);
    }
    av_frame_free(&f);
    return ok;
}

} // namespace

bool WriteClip(const std::string& path, const ClipSpec& spec)
{
    av_log_set_level(AV_LOG_ERROR);
    AVFormatContext* fmt = nullptr;
    if (avformat_alloc_output_context2(&fmt, nullptr, spec.container.c_str(), path.c_str()) < 0)
        return false;
    Encoder v, a;
    bool ok = false;
    AVFrame* frame = nullptr;
    do {
        const AVCodec* codec = avcodec_find_encoder_by_name(spec.codec.c_str());
        if (!codec)
            break;
        v.stream = avformat_new_stream(fmt, nullptr);
        v.ctx = avcodec_alloc_context3(codec);
        if (!v.stream || !v.ctx)
            break;
        v.ctx->width = spec.width;
        v.ctx->height = spec.height;
        v.ctx->pix_fmt = AV_PIX_FMT_YUV420P;
        v.ctx->time_base = {1, spec.fps};
        v.ctx->framerate = {spec.fps, 1};
        v.ctx->gop_size = 12;
        v.ctx->max_b_frames = spec.codec == "libx264" ? 3 : 0;
        v.ctx->thread_count = 1;
        if (spec.codec == "mpeg4") {
            v.ctx->flags |= AV_CODEC_FLAG_QSCALE;
            v.ctx->global_quality = FF_QP2LAMBDA * 2;
        }
        if (spec.codec == "libx264")
            av_opt_set(v.ctx->priv_data, "preset", spec.preset.c_str(), 0);
        for (const auto& [name, value] : spec.codecOptions)
            av_opt_set(v.ctx, name.c_str(), value.c_str(), AV_OPT_SEARCH_CHILDREN);
        if (fmt->oformat->flags & AVFMT_GLOBALHEADER)
            v.ctx->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        if (avcodec_open2(v.ctx, codec, nullptr) < 0)
            break;
        v.stream->time_base = v.ctx->time_base;
        if (avcodec_parameters_from_context(v.stream->codecpar, v.ctx) < 0)
            break;
        if (spec.audioRate > 0 && !AddAudio(fmt, a, spec.audioRate))
            break;
        if (avio_open(&fmt->pb, path.c_str(), AVIO_FLAG_WRITE) < 0)
            break;
        AVDictionary* options = nullptr;
        if (!spec.movflags.empty())
            av_dict_set(&options, "movflags", spec.movflags.c_str(), 0);
        const int written = avformat_write_header(fmt, &options);
        av_dict_free(&options);
        if (written < 0)
            break;
        frame = av_frame_alloc();
        frame->format = AV_PIX_FMT_YUV420P;
        frame->width = spec.width;
        frame->height = spec.height;
        if (av_frame_get_buffer(frame, 0) < 0)
            break;
        ok = true;
        std::int64_t samplesWritten = 0;
        for (int i = 0; i < spec.frames && ok; ++i) {
            ok = av_frame_make_writable(frame) >= 0;
            Yuv p{spec.width,     spec.height,        frame->data[0],     frame->data[1],
                  frame->data[2], frame->linesize[0], frame->linesize[1], frame->linesize[2]};
            if (spec.paint)
                spec.paint(p, i);
            else
                PaintIndex(p, i);
            frame->pts = i;
            ok = ok && Drain(fmt, v, frame);
            if (a.ctx) {
                const std::int64_t upTo = std::int64_t(i + 1) * spec.audioRate / spec.fps;
                if (upTo > samplesWritten) {
                    ok = ok && WriteTone(fmt, a, samplesWritten, int(upTo - samplesWritten));
                    samplesWritten = upTo;
                }
            }
        }
        ok = ok && Drain(fmt, v, nullptr);
        if (a.ctx)
            ok = ok && Drain(fmt, a, nullptr);
        ok = ok && av_write_trailer(fmt) >= 0;
    } while (false);
    av_frame_free(&frame);
    if (fmt->pb)
        avio_closep(&fmt->pb);
    avformat_free_context(fmt);
    return ok;
}

bool WriteBarClip(const std::string& path, const std::string& codec, const std::string& container, int width,
                  int height, int frames)
{
    ClipSpec spec;
    spec.width = width;
    spec.height = height;
    spec.frames = frames;
    spec.codec = codec;
    spec.container = container;
    // The encoder's own report of its settings is not wanted in the test's output.
    ::setenv("SVT_LOG", "1", 0);
    if (codec == "libsvtav1")
        spec.codecOptions = {{"preset", "12"}, {"la_depth", "0"}, {"svtav1-params", "lp=1"}};
    else if (codec == "libvpx-vp9")
        spec.codecOptions = {{"deadline", "realtime"}, {"cpu-used", "8"}};
    spec.paint = [](Yuv& p, int index) {
        p.Fill(0, 0, p.width, p.height, 60, 100, 150);
        const int x = index * 64 % std::max(p.width - 64, 1);
        p.Fill(x, 0, std::min(x + 64, p.width), p.height, 200, 128, 128);
    };
    return WriteClip(path, spec);
}

bool RemuxClip(const std::string& from, const std::string& to, const std::string& container)
{
    AVFormatContext* in = nullptr;
    if (avformat_open_input(&in, from.c_str(), nullptr, nullptr) < 0)
        return false;
    AVFormatContext* out = nullptr;
    bool ok = avformat_find_stream_info(in, nullptr) >= 0 &&
        avformat_alloc_output_context2(&out, nullptr, container.c_str(), to.c_str()) >= 0;
    for (unsigned i = 0; ok && i < in->nb_streams; ++i) {
        AVStream* s = avformat_new_stream(out, nullptr);
        ok = s && avcodec_parameters_copy(s->codecpar, in->streams[i]->codecpar) >= 0;
        if (ok) {
            s->codecpar->codec_tag = 0;
            s->time_base = in->streams[i]->time_base;
        }
    }
    ok = ok && avio_open(&out->pb, to.c_str(), AVIO_FLAG_WRITE) >= 0 && avformat_write_header(out, nullptr) >= 0;
    AVPacket* pkt = av_packet_alloc();
    while (ok && av_read_frame(in, pkt) >= 0) {
        av_packet_rescale_ts(pkt, in->streams[pkt->stream_index]->time_base,
                             out->streams[pkt->stream_index]->time_base);
        ok = av_interleaved_write_frame(out, pkt) >= 0;
        av_packet_unref(pkt);
    }
    av_packet_free(&pkt);
    ok = ok && av_write_trailer(out) >= 0;
    if (out && out->pb)
        avio_closep(&out->pb);
    avformat_free_context(out);
    avformat_close_input(&in);
    return ok;
}

bool WriteSound(const std::string& path, int ms, int rate)
{
    AVFormatContext* fmt = nullptr;
    if (avformat_alloc_output_context2(&fmt, nullptr, "wav", path.c_str()) < 0)
        return false;
    Encoder a;
    bool ok = AddAudio(fmt, a, rate) && avio_open(&fmt->pb, path.c_str(), AVIO_FLAG_WRITE) >= 0 &&
        avformat_write_header(fmt, nullptr) >= 0;
    const std::int64_t total = std::int64_t(ms) * rate / 1000;
    for (std::int64_t at = 0; ok && at < total; at += 1024)
        ok = WriteTone(fmt, a, at, int(std::min<std::int64_t>(1024, total - at)));
    ok = ok && Drain(fmt, a, nullptr) && av_write_trailer(fmt) >= 0;
    if (fmt->pb)
        avio_closep(&fmt->pb);
    avformat_free_context(fmt);
    return ok;
}

bool WriteGif(const std::string& path, int w, int h, const std::vector<std::uint32_t>& palette,
              const std::vector<GifFrame>& frames)
{
    int error = 0;
    GifFileType* gif = EGifOpenFileName(path.c_str(), false, &error);
    if (!gif)
        return false;
    int size = 2;
    while (size < int(palette.size()))
        size *= 2;
    std::vector<GifColorType> colors(size_t(size), GifColorType{0, 0, 0});
    for (size_t i = 0; i < palette.size(); ++i)
        colors[i] = {GifByteType(palette[i] >> 16), GifByteType(palette[i] >> 8), GifByteType(palette[i])};
    ColorMapObject* map = GifMakeMapObject(size, colors.data());
    EGifSetGifVersion(gif, true);
    bool ok = EGifPutScreenDesc(gif, w, h, 8, 0, map) == GIF_OK;
    for (const GifFrame& f : frames) {
        GraphicsControlBlock gcb{f.disposal, false, f.delayCs, f.transparent};
        GifByteType ext[4];
        const size_t n = EGifGCBToExtension(&gcb, ext);
        ok = ok && EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, int(n), ext) == GIF_OK;
        ok = ok && EGifPutImageDesc(gif, f.left, f.top, f.width, f.height, false, nullptr) == GIF_OK;
        for (int y = 0; y < f.height && ok; ++y)
            ok = EGifPutLine(gif, const_cast<GifPixelType*>(f.pixels.data()) + y * f.width, f.width) == GIF_OK;
    }
    GifFreeMapObject(map);
    return EGifCloseFile(gif, &error) == GIF_OK && ok;
}

GifFrame SolidGifFrame(int left, int top, int w, int h, int index, int delayCs, int disposal, int transparent)
{
    GifFrame f;
    f.left = left;
    f.top = top;
    f.width = w;
    f.height = h;
    f.delayCs = delayCs;
    f.disposal = disposal;
    f.transparent = transparent;
    f.pixels.assign(size_t(w) * size_t(h), std::uint8_t(index));
    return f;
}

std::vector<char> ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), {});
}

void WriteFile(const std::string& path, const std::vector<char>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
}

} // namespace vx::testclips
