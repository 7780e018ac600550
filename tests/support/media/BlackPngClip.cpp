/*
 * Writes Matroska clips of black PNG frames without any encoder, assembling each PNG by hand. The
 * pixel data is a zlib stream of fixed-code deflate that covers any number of zero bytes with
 * 258-byte matches. BitWriter packs the deflate bits, ZerosZlib builds the stream and its
 * checksum, and Chunk frames each PNG part with its length and CRC. WriteBlackPngClip muxes one
 * PNG per frame under a stream header whose size the caller sets.
 */
#include "tests/support/media/BlackPngClip.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/crc.h>
}

#include <cstdint>
#include <vector>

namespace vx::testclips {

namespace {

using Bytes = std::vector<std::uint8_t>;

// Deflate bits, least significant first; Huffman codes go in from their top bit.
class BitWriter {
public:
    explicit BitWriter(Bytes& out) : m_out(out) {}
    void Bits(std::uint32_t value, int count)
    {
        // New bits go in above those still pending; m_used stays below 8 between calls, so a value
        // of up to 32 bits fits in the 64-bit buffer.
        m_bits |= std::uint64_t(value) << m_used;
        m_used += count;
        for (; m_used >= 8; m_used -= 8, m_bits >>= 8)
            m_out.push_back(std::uint8_t(m_bits));
    }
    void Code(std::uint32_t code, int length)
    {
        // Deflate packs Huffman codes from their top bit, so the code is mirrored first:
        // Code(0x30, 8) hands Bits the pattern 0x0C.
        std::uint32_t reversed = 0;
        for (int i = 0; i < length; ++i)
            reversed |= ((code >> i) & 1) << (length - 1 - i);
        Bits(reversed, length);
    }
    void Flush()
    {
        // The last partial byte is written with zero bits above the used ones.
        if (m_used > 0)
            m_out.push_back(std::uint8_t(m_bits));
        m_bits = 0;
        m_used = 0;
    }

private:
    Bytes& m_out;
    std::uint64_t m_bits = 0;
    int m_used = 0;
};

void Be32(Bytes& out, std::uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(std::uint8_t(v >> shift));
}

// A zlib stream of n zero bytes in one block of fixed codes: a literal 0, then matches of 258
// bytes one back, then literals for the rest.
Bytes ZerosZlib(std::uint64_t n)
{
    Bytes out{0x78, 0x01};
    BitWriter w(out);
    w.Bits(1, 1); // last block
    w.Bits(1, 2); // fixed codes
    std::uint64_t left = n;
    auto literalZero = [&] {
        w.Code(0x30, 8);
        --left;
    };
    // The first zero must be a literal so that each match at distance 1 has a byte to copy; n =
    // 517 gives one literal, two matches for 516 bytes and nothing left.
    if (left)
        literalZero();
    for (; left >= 258; left -= 258) {
        w.Code(0xC5, 8); // length 258
        w.Code(0, 5);    // distance 1
    }
    while (left)
        literalZero();
    w.Code(0, 7); // end of block
    w.Flush();
    // Adler-32 of zeros: the first sum stays 1, the second counts the bytes.
    Be32(out, std::uint32_t((n % 65521) << 16 | 1));
    return out;
}

void Chunk(Bytes& png, const char* type, const Bytes& data)
{
    Be32(png, std::uint32_t(data.size()));
    const std::size_t start = png.size();
    png.insert(png.end(), type, type + 4);
    png.insert(png.end(), data.begin(), data.end());
    // Starting from all ones and inverting the result gives the standard CRC-32, taken over the
    // type and data but not the length.
    const AVCRC* table = av_crc_get_table(AV_CRC_32_IEEE_LE);
    Be32(png, av_crc(table, 0xFFFFFFFFu, png.data() + start, png.size() - start) ^ 0xFFFFFFFFu);
}

Bytes BlackPng(int width, int height)
{
    Bytes png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes header;
    Be32(header, std::uint32_t(width));
    Be32(header, std::uint32_t(height));
    header.insert(header.end(), {8, 2, 0, 0, 0}); // 8-bit RGB, no interlace
    Chunk(png, "IHDR", header);
    // Each row: filter byte 0 and three zero bytes per pixel.
    Chunk(png, "IDAT", ZerosZlib(std::uint64_t(height) * (1 + 3 * std::uint64_t(width))));
    Chunk(png, "IEND", {});
    return png;
}

} // namespace

bool WriteBlackPngClip(const std::string& path, const std::vector<std::pair<int, int>>& sizes, int claimedWidth,
                       int claimedHeight)
{
    av_log_set_level(AV_LOG_ERROR);
    AVFormatContext* fmt = nullptr;
    if (avformat_alloc_output_context2(&fmt, nullptr, "matroska", path.c_str()) < 0)
        return false;
    bool ok = false;
    AVPacket* pkt = av_packet_alloc();
    do {
        AVStream* st = avformat_new_stream(fmt, nullptr);
        if (!st || !pkt)
            break;
        st->codecpar->codec_type = AVMEDIA_TYPE_VIDEO;
        st->codecpar->codec_id = AV_CODEC_ID_PNG;
        st->codecpar->width = claimedWidth;
        st->codecpar->height = claimedHeight;
        st->time_base = {1, 25};
        if (avio_open(&fmt->pb, path.c_str(), AVIO_FLAG_WRITE) < 0 || avformat_write_header(fmt, nullptr) < 0)
            break;
        ok = true;
        Bytes png;
        std::pair<int, int> made{0, 0};
        for (int i = 0; i < int(sizes.size()) && ok; ++i) {
            // The PNG is rebuilt only when the size differs from the previous frame's, so a run of
            // one size shares one picture.
            if (sizes[std::size_t(i)] != made) {
                made = sizes[std::size_t(i)];
                png = BlackPng(made.first, made.second);
            }
            ok = av_new_packet(pkt, int(png.size())) >= 0;
            if (!ok)
                break;
            std::copy(png.begin(), png.end(), pkt->data);
            // The frame index is in 1/25 units and is converted to whatever time base the header
            // left on the stream.
            pkt->pts = pkt->dts = av_rescale_q(i, AVRational{1, 25}, st->time_base);
            pkt->duration = av_rescale_q(1, AVRational{1, 25}, st->time_base);
            pkt->flags |= AV_PKT_FLAG_KEY;
            pkt->stream_index = st->index;
            ok = av_interleaved_write_frame(fmt, pkt) >= 0;
        }
        ok = ok && av_write_trailer(fmt) >= 0;
    } while (false);
    av_packet_free(&pkt);
    if (fmt->pb)
        avio_closep(&fmt->pb);
    avformat_free_context(fmt);
    return ok;
}

} // namespace vx::testclips
