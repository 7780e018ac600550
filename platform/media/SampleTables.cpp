#include "platform/media/SampleTables.h"

#include <cstdint>
#include <cstring>
#include <initializer_list>

#include <sys/stat.h>
#include <unistd.h>

namespace vx {

namespace {

// Boxes deeper than the sample tables (moov/trak/mdia/minf/stbl) are not looked into.
constexpr int kTableDepth = 5;

std::uint64_t Be(const unsigned char* p, int bytes)
{
    std::uint64_t v = 0;
    for (int i = 0; i < bytes; ++i)
        v = v << 8 | p[i];
    return v;
}

bool Read(int fd, std::uint64_t at, unsigned char* buf, std::size_t n)
{
    return ::pread(fd, buf, n, off_t(at)) == ssize_t(n);
}

bool Is(const unsigned char* type, const char* name)
{
    return std::memcmp(type, name, 4) == 0;
}

// What a track's tables say about the index the demuxer makes of it.
struct Track {
    bool sound = false;        // its handler is one of sound
    bool sampleTimed = false;  // one duration of one tick for every sample
    std::uint64_t claimed = 0; // samples of a constant size: a count backed by no table
};

// Reads the boxes of [begin, end) down to the sample tables; `track` is the track they are in.
// Adds to `samples` what each track claims once its boxes are read; stops once past `limit`.
void CountSamples(int fd, std::uint64_t begin, std::uint64_t end, int depth, Track* track, std::uint64_t limit,
                  std::uint64_t& samples)
{
    for (std::uint64_t at = begin; at + 8 <= end && samples <= limit;) {
        unsigned char h[16];
        if (!Read(fd, at, h, 8))
            return;
        std::uint64_t size = Be(h, 4), header = 8;
        if (size == 1) {
            if (at + 16 > end || !Read(fd, at + 8, h + 8, 8))
                return;
            size = Be(h + 8, 8);
            header = 16;
        } else if (size == 0) {
            size = end - at; // to the end of its parent
        }
        if (size < header || size > end - at)
            return;
        const unsigned char* type = h + 4;
        // After the header: version and flags, then the fields read here.
        unsigned char body[16];
        const bool full = size >= header + 16 && Read(fd, at + header, body, 16);
        if (Is(type, "trak") && depth < kTableDepth) {
            Track t;
            CountSamples(fd, at + header, at + size, depth + 1, &t, limit, samples);
            // Sound of one tick a sample is indexed by its chunks, whose table is in the file.
            if (!(t.sound && t.sampleTimed))
                samples += t.claimed;
        } else if ((Is(type, "moov") || Is(type, "mdia") || Is(type, "minf") || Is(type, "stbl")) &&
                   depth < kTableDepth) {
            CountSamples(fd, at + header, at + size, depth + 1, track, limit, samples);
        } else if (track && full && Is(type, "hdlr")) {
            track->sound = track->sound || std::memcmp(body + 8, "soun", 4) == 0;
        } else if (track && full && Is(type, "stts")) {
            track->sampleTimed = Be(body + 4, 4) == 1 && Be(body + 12, 4) == 1;
        } else if (track && size >= header + 12 && Read(fd, at + header, body, 12) && Is(type, "stsz")) {
            if (Be(body + 4, 4) != 0)
                track->claimed += Be(body + 8, 4);
        }
        at += size;
    }
}

} // namespace

bool SampleTablesFitFile(int fd)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0 || st.st_size <= 0)
        return true;
    const auto fileSize = std::uint64_t(st.st_size);
    std::uint64_t samples = 0;
    CountSamples(fd, 0, fileSize, 0, nullptr, fileSize, samples);
    return samples <= fileSize;
}

} // namespace vx
