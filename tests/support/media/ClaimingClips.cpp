/*
 * Writes media files whose headers claim more than, or other than, their content: H.264 streams
 * whose sequence parameter sets announce another picture size, MP4 and MOV sample tables and
 * fragment runs counting samples that are not there, deep sample descriptions, index boxes, empty
 * fragments and compressed movie boxes. Most writers first produce a real file with libavcodec and
 * libavformat, through Encode or WriteClip. They then read it back as bytes, patch boxes in place
 * with FindBox, Be32At, Cut and Insert, and write it again. FindBox scans bytes for a
 * four-character type rather than walking the box tree, so each patch takes the first match after
 * the offset it is given.
 */
#include "tests/support/media/ClaimingClips.h"

#include "tests/support/media/MediaClips.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
}

#include <cstring>
#include <functional>
#include <initializer_list>
#include <utility>
#include <vector>

#include <zlib.h>

namespace vx::testclips {

namespace {

using Bytes = std::vector<std::uint8_t>;

// Encodes `frames` flat pictures of w x h with `codec`, handing each packet to `take`.
bool Encode(const char* codec, int w, int h, AVPixelFormat format, int frames, const char* options,
            const std::function<bool(AVPacket*, AVCodecContext*)>& take)
{
    av_log_set_level(AV_LOG_ERROR);
    const AVCodec* c = avcodec_find_encoder_by_name(codec);
    AVCodecContext* ctx = c ? avcodec_alloc_context3(c) : nullptr;
    AVFrame* frame = av_frame_alloc();
    AVPacket* pkt = av_packet_alloc();
    bool ok = ctx && frame && pkt;
    if (ok) {
        ctx->width = w;
        ctx->height = h;
        ctx->pix_fmt = format;
        ctx->time_base = {1, 25};
        ctx->framerate = {25, 1};
        ctx->thread_count = 1;
        // A long keyframe interval and no B-frames give few keyframes and packets in presentation
        // order.
        ctx->gop_size = 600;
        ctx->max_b_frames = 0;
        AVDictionary* opts = nullptr;
        // `options` is a list such as "preset=ultrafast,x264-params=ref=2:bframes=0", split at
        // commas into key=value pairs; avcodec_open2 removes the keys it uses from the dictionary,
        // which is then freed.
        av_dict_parse_string(&opts, options, "=", ",", 0);
        ok = avcodec_open2(ctx, c, &opts) >= 0;
        av_dict_free(&opts);
    }
    if (ok) {
        frame->format = format;
        frame->width = w;
        frame->height = h;
        ok = av_frame_get_buffer(frame, 0) >= 0;
    }
    // The pass with i == frames sends no picture, which drains the encoder; its packets still go
    // through `take`.
    for (int i = 0; ok && i <= frames; ++i) {
        if (i < frames) {
            ok = av_frame_make_writable(frame) >= 0;
            // Flat pictures, a little brighter each time.
            const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(format);
            // Chroma rows are rounded up: h = 15 with a vertical shift of 1 gives 8.
            const int chromaRows = -(-h >> desc->log2_chroma_h);
            // For samples wider than 8 bits each byte is 1 or 2, so a sample is 257 or 514, within
            // a 10-bit range; 8-bit luma goes 16, 17, 18 and so on.
            const int luma = desc->comp[0].depth > 8 ? 1 + i % 2 : 16 + i; // bytes of samples in range
            // Planes after the first are zeroed; each fill covers the plane's full line size,
            // padding included.
            for (int p = 0; ok && p < 4 && frame->data[p]; ++p)
                std::memset(frame->data[p], p == 0 ? luma : 0,
                            std::size_t(frame->linesize[p]) * std::size_t(p == 0 ? h : chromaRows));
            frame->pts = i;
        }
        ok = ok && avcodec_send_frame(ctx, i < frames ? frame : nullptr) >= 0;
        while (ok) {
            const int r = avcodec_receive_packet(ctx, pkt);
            // EAGAIN means the encoder wants the next picture and EOF that draining is complete;
            // either one ends this pass.
            if (r == AVERROR(EAGAIN) || r == AVERROR_EOF)
                break;
            // A `take` that returns false stops the whole encode.
            ok = r >= 0 && take(pkt, ctx);
            av_packet_unref(pkt);
        }
    }
    av_packet_free(&pkt);
    av_frame_free(&frame);
    avcodec_free_context(&ctx);
    return ok;
}

// H.264 bits of one NAL unit without its emulation prevention bytes.
class BitReader {
public:
    explicit BitReader(const Bytes& b) : m_b(b) {}
    // Bits are read from the top of each byte; reading past the end gives zeros, so a short unit
    // never reads out of bounds.
    std::uint32_t Bit() { return m_pos < m_b.size() * 8 ? (m_b[m_pos / 8] >> (7 - m_pos % 8)) & 1 : 0; }
    std::uint32_t Bits(int n)
    {
        std::uint32_t v = 0;
        for (int i = 0; i < n; ++i, ++m_pos)
            v = v << 1 | Bit();
        return v;
    }
    std::uint32_t Ue()
    {
        int zeros = 0;
        while (Bits(1) == 0 && zeros < 32)
            ++zeros;
        // Exp-Golomb: for the bits 00101 there are two zeros, then 01 is read, giving 3 + 1 = 4.
        return (1u << zeros) - 1 + Bits(zeros);
    }
    std::size_t Pos() const { return m_pos; }

private:
    const Bytes& m_b;
    std::size_t m_pos = 0;
};

class BitWriter {
public:
    void Bits(std::uint32_t v, int n)
    {
        for (int i = n - 1; i >= 0; --i) {
            // Each new byte starts at zero, so only 1 bits need setting and a partial last byte
            // ends in zeros.
            if (m_used % 8 == 0)
                m_b.push_back(0);
            m_b.back() |= std::uint8_t(((v >> i) & 1) << (7 - m_used % 8));
            ++m_used;
        }
    }
    void Ue(std::uint32_t v)
    {
        int len = 0;
        // len is the bit length of v + 1 minus one: v = 4 gives len 2 and writes 00, then 101.
        while ((v + 1) >> (len + 1))
            ++len;
        Bits(0, len);
        Bits(v + 1, len + 1);
    }
    const Bytes& Out() const { return m_b; }

private:
    Bytes m_b;
    std::size_t m_used = 0;
};

Bytes Unescape(const std::uint8_t* p, std::size_t n)
{
    Bytes out;
    for (std::size_t i = 0; i < n; ++i) {
        // Drops a 3 that follows two zero bytes of the input: 00 00 03 01 becomes 00 00 01.
        if (i >= 2 && p[i] == 3 && p[i - 1] == 0 && p[i - 2] == 0)
            continue;
        out.push_back(p[i]);
    }
    return out;
}

Bytes Escape(const Bytes& rbsp)
{
    Bytes out;
    int zeros = 0;
    for (std::uint8_t b : rbsp) {
        // After two zeros, a byte of 0 to 3 gets a 3 before it and the zero count restarts from
        // that byte: 00 00 00 becomes 00 00 03 00.
        if (zeros >= 2 && b <= 3) {
            out.push_back(3);
            zeros = 0;
        }
        out.push_back(b);
        zeros = b == 0 ? zeros + 1 : 0;
    }
    return out;
}

// The sequence parameter set `sps` (header byte included, no emulation prevention) with its
// picture size replaced by w x h (multiples of 16, frame coding).
Bytes ResizeSps(const Bytes& sps, int w, int h)
{
    BitReader r(sps);
    r.Bits(8); // NAL header
    const std::uint32_t profile = r.Bits(8);
    r.Bits(16); // constraints and level
    r.Ue();     // id
    // For these profiles the chroma format, the bit depths and two flags come next.
    if (profile == 100 || profile == 110 || profile == 122 || profile == 244 || profile == 44) {
        if (r.Ue() == 3) // chroma format
            r.Bits(1);
        r.Ue();    // luma depth
        r.Ue();    // chroma depth
        r.Bits(2); // transform bypass; no scaling matrices (the encoder writes none)
    }
    r.Ue(); // frame number bits
    const std::uint32_t pocType = r.Ue();
    // The code reads one more field only for picture order type 0.
    if (pocType == 0)
        r.Ue();
    r.Ue();    // references
    r.Bits(1); // gaps allowed
    // sizeAt and restAt bracket the two sizes, width then height, each in macroblocks minus one.
    const std::size_t sizeAt = r.Pos();
    r.Ue();
    r.Ue();
    const std::size_t restAt = r.Pos();
    // The rest up to the stop bit.
    std::size_t end = sps.size() * 8;
    // Walks back over the zero padding to the stop bit; end then excludes it.
    while (end > restAt && ((sps[(end - 1) / 8] >> (7 - (end - 1) % 8)) & 1) == 0)
        --end;
    --end;
    BitReader copy(sps);
    BitWriter out;
    for (std::size_t i = 0; i < sizeAt; ++i)
        out.Bits(copy.Bits(1), 1);
    // Sizes go in units of 16: 64 x 48 is written as 3 and 2, the bits 00100 and 011.
    out.Ue(std::uint32_t(w / 16 - 1));
    out.Ue(std::uint32_t(h / 16 - 1));
    // Moves the copy past the old sizes; the value read is dropped.
    copy.Bits(int(restAt - sizeAt));
    for (std::size_t i = restAt; i < end; ++i)
        out.Bits(copy.Bits(1), 1);
    out.Bits(1, 1); // stop bit, then zeros to the byte's end
    return out.Out();
}

// Gives every sequence parameter set of an Annex B packet the size w x h; false when it has none.
bool ClaimSize(Bytes& packet, int w, int h)
{
    Bytes out;
    bool resized = false;
    std::size_t i = 0;
    while (i < packet.size()) {
        // A unit starts at a three-byte start code whose next byte has 7 in its low five bits;
        // with a four-byte start code the leading zero is copied as an ordinary byte and the match
        // comes one byte later.
        const bool start = i + 3 < packet.size() && packet[i] == 0 && packet[i + 1] == 0 && packet[i + 2] == 1;
        if (!start || (packet[i + 3] & 0x1F) != 7) {
            out.push_back(packet[i++]);
            continue;
        }
        std::size_t end = i + 3;
        // The unit ends before the next 00 00 00 or 00 00 01, or at the end of the packet.
        while (end + 3 <= packet.size() && !(packet[end] == 0 && packet[end + 1] == 0 && packet[end + 2] <= 1))
            ++end;
        if (end + 3 > packet.size())
            end = packet.size();
        const Bytes escaped = Escape(ResizeSps(Unescape(&packet[i + 3], end - i - 3), w, h));
        // The rewritten unit always gets a three-byte start code.
        out.insert(out.end(), {0, 0, 1});
        out.insert(out.end(), escaped.begin(), escaped.end());
        i = end;
        resized = true;
    }
    packet = std::move(out);
    return resized;
}

// Offset of the first box of `type` at or after `from`; npos when there is none.
std::size_t FindBox(const std::vector<char>& f, const char* type, std::size_t from = 0)
{
    // The type is searched from `from` on, and the box's offset is four bytes before it, so
    // passing a box's offset plus 8 steps past that box's own type; starting at 4 keeps i - 4 from
    // wrapping.
    for (std::size_t i = std::max<std::size_t>(from, 4); i + 4 <= f.size(); ++i)
        if (std::memcmp(&f[i], type, 4) == 0)
            return i - 4;
    return std::string::npos;
}

void Be32At(std::vector<char>& f, std::size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        f[at + std::size_t(i)] = char(v >> (24 - 8 * i));
}

std::uint32_t Be32Of(const std::vector<char>& f, std::size_t at)
{
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
        v = v << 8 | std::uint8_t(f[at + std::size_t(i)]);
    return v;
}

// Ends the file the muxer writes (once its header is written) and frees the muxer; whether the
// file was ended.
bool Finish(AVFormatContext* fmt, bool headerWritten)
{
    // The trailer is written only after a header, and the file is closed only if it was opened.
    const bool ended = headerWritten && av_write_trailer(fmt) >= 0;
    if (fmt->pb)
        avio_closep(&fmt->pb);
    avformat_free_context(fmt);
    return ended;
}

std::size_t BoxSize(const std::vector<char>& f, std::size_t at)
{
    // The 32-bit size field at the box's first byte.
    return Be32Of(f, at);
}

// Takes the box at `at` out of the file; `parents` are the boxes it is in, which shrink by as much.
std::vector<char> Cut(std::vector<char>& f, std::size_t at, std::initializer_list<std::size_t> parents)
{
    // `parents` are offsets before `at`, which the erase does not move; each must contain the box,
    // since its size is reduced by the box's.
    const std::size_t size = BoxSize(f, at);
    std::vector<char> box(f.begin() + std::ptrdiff_t(at), f.begin() + std::ptrdiff_t(at + size));
    f.erase(f.begin() + std::ptrdiff_t(at), f.begin() + std::ptrdiff_t(at + size));
    for (std::size_t parent : parents)
        Be32At(f, parent, std::uint32_t(BoxSize(f, parent) - size));
    return box;
}

// Puts `box` into the file at `at`, inside `parents` (which start before `at`), which grow by as much.
void Insert(std::vector<char>& f, std::size_t at, const std::vector<char>& box,
            std::initializer_list<std::size_t> parents)
{
    // Same rule as Cut: the parents start before `at`, so their offsets stay valid after the
    // insert.
    f.insert(f.begin() + std::ptrdiff_t(at), box.begin(), box.end());
    for (std::size_t parent : parents)
        Be32At(f, parent, std::uint32_t(BoxSize(f, parent) + box.size()));
}

} // namespace

bool WriteClaimedH264(const std::string& path, const ClaimedH264& spec)
{
    AVFormatContext* fmt = nullptr;
    if (avformat_alloc_output_context2(&fmt, nullptr, spec.container.c_str(), path.c_str()) < 0)
        return false;
    std::vector<AVStream*> streams;
    for (int i = 0; i < spec.streams; ++i)
        if (AVStream* st = avformat_new_stream(fmt, nullptr))
            streams.push_back(st);
    // With no claimed width there is nothing to resize, so `claimed` starts true; otherwise at
    // least one packet must carry a sequence parameter set for the call to succeed.
    bool headerWritten = false, claimed = spec.claimedWidth <= 0;
    const std::string options = "preset=ultrafast,x264-params=ref=" + std::to_string(spec.references) + ":bframes=0";
    const bool ok = int(streams.size()) == spec.streams &&
        Encode("libx264", spec.width, spec.height, AVPixelFormat(spec.pixelFormat), spec.frames, options.c_str(),
               [&](AVPacket* p, AVCodecContext* c) {
                   // The streams take their parameters from the encoder's context, which is first
                   // seen here, so the file is opened and its header written at the first packet.
                   if (!headerWritten) {
                       for (AVStream* st : streams)
                           if (avcodec_parameters_from_context(st->codecpar, c) < 0)
                               return false;
                       if (avio_open(&fmt->pb, path.c_str(), AVIO_FLAG_WRITE) < 0 ||
                           avformat_write_header(fmt, nullptr) < 0)
                           return false;
                       headerWritten = true;
                   }
                   Bytes data(p->data, p->data + p->size);
                   if (spec.claimedWidth > 0 && ClaimSize(data, spec.claimedWidth, spec.claimedHeight))
                       claimed = true;
                   bool written = true;
                   // Every stream gets the same bytes, each copy carrying the packet's properties
                   // and rescaled from the encoder's 1/25 to the stream's time base.
                   for (AVStream* st : streams) {
                       AVPacket* out = av_packet_alloc();
                       written = written && out && av_new_packet(out, int(data.size())) >= 0 &&
                           av_packet_copy_props(out, p) >= 0;
                       if (written) {
                           std::memcpy(out->data, data.data(), data.size());
                           av_packet_rescale_ts(out, c->time_base, st->time_base);
                           out->stream_index = st->index;
                           written = av_write_frame(fmt, out) >= 0;
                       }
                       av_packet_free(&out);
                   }
                   return written;
               });
    const bool closed = Finish(fmt, headerWritten);
    // False if encoding, writing or closing failed, or if a claimed size was asked for and no
    // packet carried a parameter set.
    return ok && closed && claimed;
}

bool WriteMp4ClaimingSamples(const std::string& path, std::uint32_t samples, bool movieInFree)
{
    ClipSpec spec;
    spec.width = 32;
    spec.height = 32;
    spec.frames = 10;
    spec.container = "mp4";
    if (!WriteClip(path, spec))
        return false;
    std::vector<char> f = ReadFile(path);
    const std::size_t stsz = FindBox(f, "stsz"), stts = FindBox(f, "stts"), stsc = FindBox(f, "stsc");
    if (stsz == std::string::npos || stts == std::string::npos || stsc == std::string::npos)
        return false;
    // Every sample one byte (no table), all of them in the first chunk, each one tick long.
    Be32At(f, stsz + 12, 1);
    // In stsz, 12 is the uniform size and 16 the sample count; in stts, 12 is the entry count and
    // 16 the first entry's sample count, with its duration at 20 kept; in stsc, 12 is the entry
    // count and 20 the samples per chunk.
    Be32At(f, stsz + 16, samples);
    Be32At(f, stts + 12, 1);
    Be32At(f, stts + 16, samples);
    Be32At(f, stsc + 12, 1);
    Be32At(f, stsc + 20, samples);
    // Renaming moov to free leaves a file that keeps the table bytes but has no movie box.
    if (movieInFree)
        std::memcpy(&f[FindBox(f, "moov") + 4], "free", 4);
    WriteFile(path, f);
    return true;
}

bool WriteMp4NestingDescriptions(const std::string& path, int levels)
{
    const auto box = [](const char* type, const std::vector<char>& body) {
        std::vector<char> b(8);
        Be32At(b, 0, std::uint32_t(8 + body.size()));
        std::memcpy(&b[4], type, 4);
        b.insert(b.end(), body.begin(), body.end());
        return b;
    };
    std::vector<char> inner;
    // Each level holds two copies of the previous one, so the size roughly doubles: the first stsd
    // is 204 bytes (an entry of 94, a body of 8 + 2 x 94), the second 612 (entries of 298).
    for (int level = 0; level < levels; ++level) {
        // An entry: its header, then boxes that begin at 16, 36, 52, 72 and 86 bytes into it and
        // end at 94, where the description of the next level is.
        std::vector<char> entry(16);
        // The entry's first 16 bytes are its size, the type mp4v and zeros.
        std::memcpy(&entry[4], "mp4v", 4);
        for (const int size : {20, 16, 20, 14, 8}) {
            std::vector<char> skip = box("skip", std::vector<char>(std::size_t(size - 8)));
            entry.insert(entry.end(), skip.begin(), skip.end());
        }
        entry.insert(entry.end(), inner.begin(), inner.end());
        Be32At(entry, 0, std::uint32_t(entry.size()));
        std::vector<char> body(8);
        // The stsd body: version and flags zero, then an entry count of 2.
        Be32At(body, 4, 2);
        for (int i = 0; i < 2; ++i)
            body.insert(body.end(), entry.begin(), entry.end());
        inner = box("stsd", body);
    }
    // An ftyp with major brand isom, minor version 512 and isom as its compatible brand.
    std::vector<char> f = box("ftyp", {'i', 's', 'o', 'm', 0, 0, 2, 0, 'i', 's', 'o', 'm'});
    // The trak holds the stsd directly, with no mdia, minf or stbl in between.
    const std::vector<char> moov = box("moov", box("trak", inner));
    f.insert(f.end(), moov.begin(), moov.end());
    WriteFile(path, f);
    return true;
}

bool WriteFragmentedMp4ClaimingSamples(const std::string& path, const ClaimedRuns& spec)
{
    AVFormatContext* fmt = nullptr;
    if (avformat_alloc_output_context2(&fmt, nullptr, "mp4", path.c_str()) < 0)
        return false;
    // One picture: one fragment, with a run of one sample in every track.
    bool headerWritten = false;
    // A single 16 x 16 MPEG-4 picture, whose packet is copied into every track.
    const bool ok = Encode("mpeg4", 16, 16, AV_PIX_FMT_YUV420P, 1, "", [&](AVPacket* p, AVCodecContext* c) {
        if (!headerWritten) {
            // Tracks are created at the first packet, once the encoder's parameters can be copied
            // into them.
            for (int t = 0; t < spec.tracks; ++t) {
                AVStream* st = avformat_new_stream(fmt, nullptr);
                if (!st || avcodec_parameters_from_context(st->codecpar, c) < 0)
                    return false;
                st->time_base = c->time_base;
            }
            AVDictionary* options = nullptr;
            // empty_moov leaves the samples out of the movie box and frag_keyframe starts a
            // fragment at each keyframe, so the one picture makes one moof.
            av_dict_set(&options, "movflags", "frag_keyframe+empty_moov", 0);
            headerWritten =
                avio_open(&fmt->pb, path.c_str(), AVIO_FLAG_WRITE) >= 0 && avformat_write_header(fmt, &options) >= 0;
            av_dict_free(&options);
            if (!headerWritten)
                return false;
        }
        bool written = true;
        for (int t = 0; written && t < spec.tracks; ++t) {
            AVPacket* copy = av_packet_clone(p);
            written = copy != nullptr;
            if (written) {
                av_packet_rescale_ts(copy, c->time_base, fmt->streams[t]->time_base);
                copy->stream_index = t;
                written = av_interleaved_write_frame(fmt, copy) >= 0;
            }
            av_packet_free(&copy);
        }
        return written;
    });
    if (!Finish(fmt, headerWritten) || !ok)
        return false;

    std::vector<char> f = ReadFile(path);
    // Only the data offset and the first sample's flags stay in the header of each run: durations,
    // sizes and flags come from the track's defaults, or the run says it lists a size for each.
    int runs = 0;
    for (std::size_t at = FindBox(f, "trun"); at != std::string::npos; at = FindBox(f, "trun", at + 8), ++runs) {
        // The mask keeps the data-offset (0x1) and first-sample-flags (0x4) presence bits, clears
        // the version byte and every per-sample field, and may add per-sample sizes (0x200); the
        // count at 12 becomes spec.samples, while the bytes the muxer wrote after it stay as they
        // were.
        const std::uint32_t flags = (Be32Of(f, at + 8) & 0x5) | (spec.sizeTable ? 0x200 : 0);
        Be32At(f, at + 8, flags);
        Be32At(f, at + 12, spec.samples);
    }
    const std::size_t moof = FindBox(f, "moof");
    // The patches below assume one fragment holding one run per track.
    if (runs != spec.tracks || moof == std::string::npos || FindBox(f, "moof", moof + 8) != std::string::npos)
        return false;
    switch (spec.place) {
    case RunPlace::Fragment:
        break;
    case RunPlace::OversizedFragment:
        // A moof size reaching far past the end of the file.
        Be32At(f, moof, 0x7FFFFFFF);
        break;
    case RunPlace::UserData:
        // Renamed to udta, the fragment's runs sit in a user-data box.
        std::memcpy(&f[moof + 4], "udta", 4);
        break;
    case RunPlace::MetaData: {
        // A handler of iTunes metadata, as the muxer writes for its own.
        std::vector<char> handler(33);
        // 33 bytes: an 8-byte header, 4 of version and flags, a 4-byte zero field, the handler
        // type mdir in 4, 12 zero bytes and a one-byte empty name.
        Be32At(handler, 0, 33);
        std::memcpy(&handler[4], "hdlr", 4);
        std::memcpy(&handler[16], "mdir", 4);
        std::memcpy(&f[moof + 4], "meta", 4);
        // The handler goes first in the renamed box, which grows by 33.
        Insert(f, moof + 8, handler, {moof});
        break;
    }
    case RunPlace::SampleEntry: {
        // The first track's fragment goes into its sample description; the track's defaults
        // (mvex) come before the track, so that the run is read as the track's.
        const std::vector<char> run = Cut(f, FindBox(f, "traf", moof), {});
        Cut(f, moof, {});
        const std::size_t moov = FindBox(f, "moov");
        // mvex moves from its place in moov to just after mvhd; moov shrinks and then grows by the
        // same size.
        const std::vector<char> defaults = Cut(f, FindBox(f, "mvex", moov), {moov});
        const std::size_t mvhd = FindBox(f, "mvhd", moov);
        Insert(f, mvhd + BoxSize(f, mvhd), defaults, {moov});
        const std::size_t trak = FindBox(f, "trak", moov), mdia = FindBox(f, "mdia", trak),
                          minf = FindBox(f, "minf", mdia), stbl = FindBox(f, "stbl", minf),
                          stsd = FindBox(f, "stsd", stbl), entry = FindBox(f, "mp4v", stsd);
        // The run is appended at the end of the first track's mp4v entry, and all seven boxes from
        // moov down grow by its size.
        Insert(f, entry + BoxSize(f, entry), run, {moov, trak, mdia, minf, stbl, stsd, entry});
        break;
    }
    }
    WriteFile(path, f);
    return true;
}

namespace {

void Be64At(std::vector<char>& f, std::size_t at, std::uint64_t v)
{
    Be32At(f, at, std::uint32_t(v >> 32));
    Be32At(f, at + 4, std::uint32_t(v));
}

// A box of `type` whose body is `body`.
std::vector<char> MakeBox(const char* type, const std::vector<char>& body)
{
    std::vector<char> b(8);
    Be32At(b, 0, std::uint32_t(8 + body.size()));
    std::memcpy(&b[4], type, 4);
    b.insert(b.end(), body.begin(), body.end());
    return b;
}

bool WriteFragmentedClip(const std::string& path)
{
    ClipSpec spec;
    spec.width = 32;
    spec.height = 32;
    spec.frames = 10;
    spec.container = "mp4";
    spec.movflags = "frag_keyframe+empty_moov";
    return WriteClip(path, spec);
}

} // namespace

bool WriteFragmentedMp4WithIndexes(const std::string& path, const ClaimedIndexes& spec)
{
    if (!WriteFragmentedClip(path))
        return false;
    std::vector<char> f = ReadFile(path);
    for (int k = 0; k < spec.boxes; ++k) {
        // Version 1, the muxer's track, a tick of a millisecond, then the offset of the first
        // reference, smaller for each box; without references, no byte of it has its top bit
        // set, as the demuxer takes one in the place of a reference's size for one of a kind it
        // refuses.
        const auto before = std::uint64_t(spec.boxes - k);
        // A sidx body: 32 bytes of header fields, plus 12 bytes for each reference only when
        // `held`; otherwise the count claims references that the box does not hold.
        std::vector<char> index(32 + (spec.held ? 12 * std::size_t(spec.references) : 0));
        // Version 1 with zero flags, reference ID 1 at 4, timescale 1000 at 8, earliest time zero
        // at 12, the first offset at 20, and at 28 a zero reserved half and the reference count.
        index[0] = 1;
        Be32At(index, 4, 1);
        Be32At(index, 8, 1000);
        // With boxes = 3 the first offsets are 3, 2 and 1, shifted left 32 when held; otherwise
        // they are split in 7-bit groups over two bytes, so 200 becomes the bytes 01 and 48, and
        // no byte reaches 0x80 while the value stays below 16384.
        Be64At(index, 20, spec.held ? before << 32 : (before >> 7) << 48 | (before & 0x7F) << 40);
        Be32At(index, 28, std::uint32_t(spec.references));
        for (std::size_t i = 0; spec.held && i < std::size_t(spec.references); ++i) {
            // Each reference: type bit clear with size 1, duration 1 and zero access-point fields.
            Be32At(index, 32 + 12 * i, 1);
            Be32At(index, 36 + 12 * i, 1);
        }
        const std::vector<char> box = MakeBox("sidx", index);
        f.insert(f.end(), box.begin(), box.end());
        if (!spec.held) {
            // A 4096-byte free box of 0x01 bytes follows, and none of those bytes has its top bit
            // set.
            const std::vector<char> filler = MakeBox("free", std::vector<char>(4088, 1));
            f.insert(f.end(), filler.begin(), filler.end());
        }
    }
    WriteFile(path, f);
    return true;
}

bool WriteFragmentedMp4WithEmptyFragments(const std::string& path, int tracks, int fragments)
{
    ClaimedRuns runs;
    runs.tracks = tracks;
    runs.samples = 1;
    if (!WriteFragmentedMp4ClaimingSamples(path, runs))
        return false;
    std::vector<char> f = ReadFile(path);
    // Each appended moof is an 8-byte header with nothing in it.
    const std::vector<char> empty = MakeBox("moof", {});
    for (int i = 0; i < fragments; ++i)
        f.insert(f.end(), empty.begin(), empty.end());
    WriteFile(path, f);
    return true;
}

bool CompressMovie(const std::string& path)
{
    std::vector<char> f = ReadFile(path);
    const std::size_t moov = FindBox(f, "moov");
    // Needs the media data before the movie box and the movie box at the end of the file; a
    // missing mdat gives npos, which is greater than any offset.
    if (moov == std::string::npos || FindBox(f, "mdat") > moov || moov + BoxSize(f, moov) != f.size())
        return false;
    // The movie's children, without its 8-byte header, are what gets compressed.
    const std::vector<char> movie(f.begin() + std::ptrdiff_t(moov + 8), f.end());
    uLongf packedSize = compressBound(uLong(movie.size()));
    std::vector<char> packed(packedSize);
    if (compress(reinterpret_cast<Bytef*>(packed.data()), &packedSize, reinterpret_cast<const Bytef*>(movie.data()),
                 uLong(movie.size())) != Z_OK)
        return false;
    packed.resize(packedSize);
    std::vector<char> unpacked(4);
    // cmvd holds the uncompressed size, then the zlib stream; dcom names the method.
    Be32At(unpacked, 0, std::uint32_t(movie.size()));
    unpacked.insert(unpacked.end(), packed.begin(), packed.end());
    std::vector<char> body = MakeBox("dcom", {'z', 'l', 'i', 'b'});
    const std::vector<char> data = MakeBox("cmvd", unpacked);
    body.insert(body.end(), data.begin(), data.end());
    // The old movie box is dropped and moov{cmov{dcom, cmvd}} takes its place at the end.
    f.resize(moov);
    const std::vector<char> compressed = MakeBox("moov", MakeBox("cmov", body));
    f.insert(f.end(), compressed.begin(), compressed.end());
    WriteFile(path, f);
    return true;
}

bool WriteCompressedMovieClaimingSamples(const std::string& path, int tracks, std::uint32_t samples)
{
    if (!WriteMp4ClaimingSamples(path, samples))
        return false;
    std::vector<char> f = ReadFile(path);
    const std::size_t moov = FindBox(f, "moov"), trak = FindBox(f, "trak", moov);
    if (moov == std::string::npos || trak == std::string::npos)
        return false;
    const std::vector<char> track(f.begin() + std::ptrdiff_t(trak),
                                  f.begin() + std::ptrdiff_t(trak + BoxSize(f, trak)));
    // Copies of the first track go in before it, each growing moov: tracks = 3 leaves three
    // identical trak boxes.
    for (int i = 1; i < tracks; ++i)
        Insert(f, trak, track, {moov});
    WriteFile(path, f);
    return CompressMovie(path);
}

bool WriteMovClaimingSound(const std::string& path, std::uint32_t samples)
{
    ClipSpec spec;
    spec.container = "mov";
    spec.audioRate = 8000;
    if (!WriteClip(path, spec))
        return false;
    std::vector<char> f = ReadFile(path);
    // The sound's track comes second: its tables are the last ones.
    std::size_t stsz = std::string::npos, stts = std::string::npos;
    // Keeps the last stsz and stts in the file.
    for (std::size_t at = FindBox(f, "stsz"); at != std::string::npos; at = FindBox(f, "stsz", at + 8))
        stsz = at;
    for (std::size_t at = FindBox(f, "stts"); at != std::string::npos; at = FindBox(f, "stts", at + 8))
        stts = at;
    // The sound must have a uniform sample size (no table) and one run of durations of 1, so only
    // the counts need changing.
    if (stsz == std::string::npos || stts == std::string::npos || Be32Of(f, stsz + 12) == 0 ||
        Be32Of(f, stts + 12) != 1 || Be32Of(f, stts + 20) != 1)
        return false;
    Be32At(f, stsz + 16, samples);
    Be32At(f, stts + 16, samples);
    WriteFile(path, f);
    return true;
}

bool WriteLongMov(const std::string& path, int frames, int fps)
{
    // Two pictures written by the muxer (1 x 1 grey, a few bytes each, in one chunk), then grown
    // to `frames`: as many pictures in the media data, and the tables and durations to match.
    av_log_set_level(AV_LOG_ERROR);
    AVFormatContext* fmt = nullptr;
    if (avformat_alloc_output_context2(&fmt, nullptr, "mov", path.c_str()) < 0)
        return false;
    AVStream* st = avformat_new_stream(fmt, nullptr);
    AVPacket* pkt = av_packet_alloc();
    bool ok = st && pkt;
    if (ok) {
        st->codecpar->codec_type = AVMEDIA_TYPE_VIDEO;
        st->codecpar->codec_id = AV_CODEC_ID_RAWVIDEO;
        st->codecpar->codec_tag = MKTAG('r', 'a', 'w', ' ');
        st->codecpar->format = AV_PIX_FMT_GRAY8;
        st->codecpar->bits_per_coded_sample = 40;
        st->codecpar->width = 1;
        st->codecpar->height = 1;
        st->time_base = {1, fps};
        AVDictionary* opts = nullptr;
        // use_editlist 0 keeps the muxer from writing an edit list.
        av_dict_set(&opts, "use_editlist", "0", 0);
        ok = avio_open(&fmt->pb, path.c_str(), AVIO_FLAG_WRITE) >= 0 && avformat_write_header(fmt, &opts) >= 0;
        av_dict_free(&opts);
    }
    for (int i = 0; ok && i < 2; ++i) {
        ok = av_new_packet(pkt, 1) >= 0;
        if (!ok)
            break;
        pkt->data[0] = std::uint8_t(i);
        // pts in 1/fps units, rescaled to the time base the header left on the stream.
        pkt->pts = pkt->dts = av_rescale_q(i, AVRational{1, fps}, st->time_base);
        pkt->duration = av_rescale_q(1, AVRational{1, fps}, st->time_base);
        pkt->flags |= AV_PKT_FLAG_KEY;
        pkt->stream_index = st->index;
        ok = av_write_frame(fmt, pkt) >= 0;
        av_packet_unref(pkt);
    }
    ok = ok && av_write_trailer(fmt) >= 0;
    av_packet_free(&pkt);
    if (fmt->pb)
        avio_closep(&fmt->pb);
    avformat_free_context(fmt);
    if (!ok)
        return false;

    const std::vector<char> two = ReadFile(path);
    const std::size_t mdat = FindBox(two, "mdat"), moov = FindBox(two, "moov");
    if (mdat == std::string::npos || moov == std::string::npos || moov < mdat)
        return false;
    // mdat holds the two pictures after its 8-byte header: an mdat of 24 bytes gives 8 bytes a
    // picture.
    const std::size_t sample = (Be32Of(two, mdat) - 8) / 2; // the muxer's bytes a picture
    // The new mdat starts where the old one did, so the chunk offset in the movie box still points
    // at the first picture; its `frames` pictures are all zero bytes.
    std::vector<char> f(two.begin(), two.begin() + std::ptrdiff_t(mdat));
    const std::size_t grown = f.size();
    f.resize(grown + 8 + sample * std::size_t(frames));
    Be32At(f, grown, std::uint32_t(8 + sample * std::size_t(frames)));
    std::memcpy(&f[grown + 4], "mdat", 4);
    const std::size_t at = f.size();
    f.insert(f.end(), two.begin() + std::ptrdiff_t(moov), two.end());
    // Boxes are searched from `at`, the start of the copied movie box, so the media bytes before
    // it are never matched.
    const std::size_t stsz = FindBox(f, "stsz", at), stts = FindBox(f, "stts", at), stsc = FindBox(f, "stsc", at);
    const std::size_t mvhd = FindBox(f, "mvhd", at), mdhd = FindBox(f, "mdhd", at), tkhd = FindBox(f, "tkhd", at);
    for (std::size_t box : {stsz, stts, stsc, mvhd, mdhd, tkhd})
        if (box == std::string::npos)
            return false;
    // One-byte samples without a table, one run of durations, one chunk; version 0 headers.
    if (Be32Of(f, stsz + 12) != sample || Be32Of(f, stts + 12) != 1 || Be32Of(f, stsc + 12) != 1 || f[mvhd + 8] != 0 ||
        f[mdhd + 8] != 0 || f[tkhd + 8] != 0)
        return false;
    // Offsets in version 0 boxes: the timescales are at 20 in mdhd and mvhd, the durations at 24,
    // and the track duration at 28 in tkhd.
    const std::uint32_t tick = Be32Of(f, stts + 20), trackScale = Be32Of(f, mdhd + 20),
                        movieScale = Be32Of(f, mvhd + 20);
    const std::uint64_t length = std::uint64_t(frames) * tick;
    Be32At(f, stsz + 16, std::uint32_t(frames));
    Be32At(f, stts + 16, std::uint32_t(frames));
    Be32At(f, stsc + 20, std::uint32_t(frames));
    Be32At(f, mdhd + 24, std::uint32_t(length));
    // For example, frames 900, tick 1, track scale 30 and movie scale 1000 give a media duration
    // of 900 and a movie and track duration of 30000.
    Be32At(f, mvhd + 24, std::uint32_t(length * movieScale / trackScale));
    Be32At(f, tkhd + 28, std::uint32_t(length * movieScale / trackScale));
    WriteFile(path, f);
    return true;
}

} // namespace vx::testclips
