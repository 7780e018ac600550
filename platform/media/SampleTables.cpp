#include "platform/media/SampleTables.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

namespace vx {

namespace {

// The demuxer reads boxes nested up to this deep (a box at the top of the file is 0 deep) and
// fails the file at a deeper one.
constexpr int kMaxDepth = 10;

// The demuxer makes at most this many streams of a file (its default), one for each track.
constexpr std::uint64_t kMaxStreams = 1000;

// The index of fragments: an entry (32 bytes) for every place where a fragment or a reference of
// a segment index starts, each with a record (about 56 bytes) for every stream made so far, kept
// in the order of the places. What it may hold: a fragment a second of an hour-long file of
// three streams takes 0.7 MB of it.
constexpr std::uint64_t kFragmentIndexBytes = 128ULL << 20;
constexpr std::uint64_t kFragmentEntryBytes = 32, kFragmentStreamBytes = 56;
// The steps the demuxer takes over that index: an entry moved to make room for one put before it,
// a stream looked up for a reference, an entry looked at when a segment index reaches the end of
// the file. Real files put their places in order, or again at the same places; 2^26 entries
// moved are about 2 GB of copying.
constexpr std::uint64_t kFragmentIndexSteps = 1ULL << 26;

// The demuxer inflates a compressed movie header into the size its header claims, and then reads
// it as a movie. Real ones are far smaller; the walk inflates at most this much in all.
constexpr std::uint64_t kMaxInflatedMovies = 64ULL << 20;

std::uint64_t Be(const unsigned char* p, int bytes)
{
    std::uint64_t v = 0;
    for (int i = 0; i < bytes; ++i)
        v = v << 8 | p[i];
    return v;
}

bool Is(const unsigned char* type, const char* name)
{
    return std::memcmp(type, name, 4) == 0;
}

// Boxes that the demuxer reads as a list of boxes wherever it meets one, and whose boxes it reads
// as it would anywhere: a table or a run in any of them is indexed, not only where the format
// puts it.
bool IsList(const unsigned char* type)
{
    for (const char* name : {"moov", "trak", "mdia", "minf", "stbl", "moof", "traf", "mvex", "edts", "dinf", "udta",
                             "tref", "sinf", "schi", "ilst", "wave"})
        if (Is(type, name))
            return true;
    return false;
}

// Where the boxes of a sample description may begin, from the start of its entry: after the
// fields of an entry of no known kind, of sound (versions 0, 1 and 2), of pictures, and of
// pictures with a colour table (an empty one, or the one the entry gives). The demuxer picks one
// by the kind of the track and its codec; the walk reads them all.
constexpr std::uint64_t kEntryFields[] = {16, 36, 52, 72, 86, 94};

// What a track's tables say about the index the demuxer makes of it.
struct Track {
    bool sound = false;        // its handler is one of sound
    bool sampleTimed = false;  // one duration of one tick for every sample
    std::uint64_t claimed = 0; // samples of a constant size: a count backed by no table
};

// Walks the boxes of the file down to its sample tables and fragment runs, and adds up the
// samples that the demuxer indexes before it reads anything of them.
class SampleWalk {
public:
    // A file holds at most one box for every eight of its bytes; the walk reads twice as many
    // before it takes the file for one whose bytes it reads as boxes again and again.
    SampleWalk(int fd, std::uint64_t limit)
        : m_fd(fd), m_limit(limit), m_sourceSize(limit), m_boxesLeft(limit / 4 + 4096)
    {}

    // Reads the boxes of [begin, end), `depth` deep, in `track` (none outside a track). Stops
    // once past the limit.
    void List(std::uint64_t begin, std::uint64_t end, int depth, Track* track)
    {
        for (std::uint64_t at = begin; at + 8 <= end && !Over();) {
            const std::uint64_t size = Box(at, end, depth, track);
            if (size == 0)
                return;
            at += size;
        }
    }

    // The demuxer looks for a movie in "free" boxes only when the file has none elsewhere.
    void ReadFreedMovies() { m_freedMovies = true; }
    bool FoundMovie() const { return m_foundMovie; }
    // Past the limit, out of boxes to read, or a box that the walk refuses.
    bool Over() const
    {
        return m_samples > m_limit || m_boxesLeft == 0 || m_refused || m_fragmentBytes > kFragmentIndexBytes ||
            m_fragmentSteps > kFragmentIndexSteps;
    }

private:
    // Up to `n` bytes at `at` (fewer at the end of the file), through a block of the file kept
    // from the last read: the walk reads small pieces, mostly one after another.
    std::size_t ReadSome(std::uint64_t at, unsigned char* buf, std::size_t n)
    {
        if (m_movie) {
            n = at < m_movie->size() ? std::min<std::size_t>(n, m_movie->size() - at) : 0;
            std::memcpy(buf, m_movie->data() + at, n);
            return n;
        }
        if (at < m_blockAt || at + n > m_blockAt + m_blockBytes) {
            const ssize_t got = ::pread(m_fd, m_block, sizeof m_block, off_t(at));
            m_blockAt = at;
            m_blockBytes = got > 0 ? std::size_t(got) : 0;
        }
        n = std::min<std::uint64_t>(n, m_blockAt + m_blockBytes - at);
        std::memcpy(buf, m_block + (at - m_blockAt), n);
        return n;
    }

    // Reads the box at `at` in a parent that ends at `end`; its size, 0 when it has none.
    std::uint64_t Box(std::uint64_t at, std::uint64_t end, int depth, Track* track)
    {
        if (m_boxesLeft == 0)
            return 0;
        --m_boxesLeft;
        // The header, then the fields read here (after a version and flags).
        unsigned char h[32];
        const std::size_t got = ReadSome(at, h, std::size_t(std::min<std::uint64_t>(sizeof h, end - at)));
        if (got < 8)
            return 0;
        std::uint64_t size = Be(h, 4), header = 8;
        if (size == 1) {
            if (got < 16)
                return 0;
            size = Be(h + 8, 8);
            header = 16;
        } else if (size == 0) {
            size = end - at; // to the end of its parent
        }
        if (size < header)
            return 0;
        // A box that claims more than its parent holds is read to its parent's end, as the
        // demuxer reads it.
        size = std::min(size, end - at);
        const unsigned char* type = h + 4;
        const unsigned char* body = h + header;
        const std::uint64_t fields = std::min<std::uint64_t>(size, got) - header;
        const std::uint64_t inner = at + header, outer = at + size;
        const bool deeper = depth < kMaxDepth;
        if (Is(type, "trak") && deeper) {
            m_streams = std::min(m_streams + 1, kMaxStreams);
            Track t;
            List(inner, outer, depth + 1, &t);
            // Sound of one tick a sample is indexed by its chunks, whose table is in the file.
            if (!(t.sound && t.sampleTimed))
                m_samples += t.claimed;
        } else if ((IsList(type) || IsMovie(type, body, fields)) && deeper) {
            if (Is(type, "moov") || !IsList(type))
                m_foundMovie = true;
            // The demuxer takes a fragment's place as eight bytes before its fields.
            if (Is(type, "moof"))
                AddFragment(inner - 8);
            List(inner, outer, depth + 1, track);
        } else if (Is(type, "cmov") && deeper) {
            CompressedMovie(inner, outer, depth + 1, track);
        } else if (Is(type, "sidx")) {
            SegmentIndex(inner, outer);
        } else if (Is(type, "meta") && deeper) {
            AfterHandler(inner, outer, depth + 1, track);
        } else if (Is(type, "stsd") && deeper && fields >= 8) {
            Descriptions(inner, outer, Be(body + 4, 4), depth + 1, track);
        } else if (Is(type, "trun") && fields >= 8) {
            // A run is indexed in full before any of it is read: its count is a claim whether
            // its samples take their sizes from the track's defaults or it lists them.
            m_samples += Be(body + 4, 4);
        } else if (track && Is(type, "hdlr") && fields >= 12) {
            track->sound = track->sound || Is(body + 8, "soun");
        } else if (track && Is(type, "stts") && fields >= 16) {
            track->sampleTimed = Be(body + 4, 4) == 1 && Be(body + 12, 4) == 1;
        } else if (track && Is(type, "stsz") && fields >= 12) {
            if (Be(body + 4, 4) != 0)
                track->claimed += Be(body + 8, 4);
        }
        return size;
    }

    // A box the demuxer reads as a movie: "hoov", and "free" when the file has no movie
    // elsewhere, when its first box is a movie header (or a compressed movie).
    bool IsMovie(const unsigned char* type, const unsigned char* body, std::uint64_t fields) const
    {
        return (Is(type, "hoov") || (m_freedMovies && Is(type, "free"))) && fields >= 8 &&
            (Is(body + 4, "mvhd") || Is(body + 4, "cmov"));
    }

    // Puts a place in the model of the demuxer's index of fragments, with what the demuxer spends
    // on it.
    void AddFragment(std::uint64_t place)
    {
        const auto it = std::lower_bound(m_fragments.begin(), m_fragments.end(), place);
        if (it != m_fragments.end() && *it == place)
            return;
        m_fragmentSteps += std::uint64_t(m_fragments.end() - it);
        m_fragmentBytes += kFragmentEntryBytes + kFragmentStreamBytes * m_streams;
        if (!Over())
            m_fragments.insert(it, place);
    }

    // A segment index (its fields in [begin, end)): the demuxer reads as many references, twelve
    // bytes each, as it claims, past the end of its box if need be, and puts the place each one
    // starts in its index of fragments. The references of real ones are in their box: one that
    // claims more than its box holds is refused.
    void SegmentIndex(std::uint64_t begin, std::uint64_t end)
    {
        unsigned char f[32];
        const std::size_t got = ReadSome(begin, f, std::size_t(std::min<std::uint64_t>(sizeof f, end - begin)));
        if (got >= 1 && f[0] > 1)
            return; // a version the demuxer skips
        // An empty box has its fields read from the bytes after it, of any version.
        const std::uint64_t fields = got >= 1 && f[0] == 0 ? 24 : 32;
        const std::uint64_t count = got < fields ? 0 : Be(f + fields - 2, 2);
        if (got < fields || end - begin < fields + 12 * count) {
            m_refused = true;
            return;
        }
        // Its references follow one another from the end of the box and the offset it gives;
        // one past the largest offset, or of the other kind, fails the file.
        constexpr std::uint64_t kMaxOffset = std::uint64_t(INT64_MAX);
        const std::uint64_t first = f[0] == 0 ? Be(f + 16, 4) : Be(f + 20, 8);
        if (first > kMaxOffset - end)
            return;
        std::uint64_t place = end + first;
        for (std::uint64_t i = 0; i < count && !Over(); ++i) {
            unsigned char r[4];
            if (ReadSome(begin + fields + 12 * i, r, sizeof r) < sizeof r)
                return;
            const std::uint64_t size = Be(r, 4);
            if (size & 0x80000000u)
                return;
            m_fragmentSteps += 1 + m_streams;
            AddFragment(place);
            if (size > kMaxOffset - place)
                return;
            place += size;
        }
        // One that reaches the end of the file (or of the file without the index of random
        // access at its end, whose size is its last four bytes) has the whole index looked at.
        unsigned char tail[4];
        if (place == m_sourceSize ||
            (m_sourceSize >= 4 && ReadSome(m_sourceSize - 4, tail, sizeof tail) == sizeof tail &&
             place == m_sourceSize - Be(tail, 4)))
            m_fragmentSteps += m_fragments.size();
    }

    // A compressed movie header (its boxes in [begin, end)): the demuxer takes a box of the
    // compression ("zlib" only), then the size of the movie and the compressed movie, in this
    // order and at these places whatever the sizes of their boxes say; it fails the file when the
    // movie does not inflate into the size claimed. The walk reads the inflated movie as the
    // demuxer does, as the boxes of a movie.
    void CompressedMovie(std::uint64_t begin, std::uint64_t end, int depth, Track* track)
    {
        unsigned char h[24];
        if (ReadSome(begin, h, std::size_t(std::min<std::uint64_t>(sizeof h, end - begin))) < sizeof h ||
            !Is(h + 4, "dcom") || !Is(h + 8, "zlib") || !Is(h + 16, "cmvd"))
            return; // refused by the demuxer
        const std::uint64_t claimed = Be(h + 20, 4);
        if (claimed > m_inflateLeft) {
            m_refused = true;
            return;
        }
        m_inflateLeft -= claimed;
        std::vector<unsigned char> movie;
        if (!Inflate(begin + sizeof h, end, claimed, movie))
            return; // refused by the demuxer
        const std::vector<unsigned char>* outer = m_movie;
        const std::uint64_t outerSize = m_sourceSize;
        m_movie = &movie;
        m_sourceSize = movie.size();
        m_boxesLeft += movie.size() / 4;
        List(0, movie.size(), depth, track);
        m_movie = outer;
        m_sourceSize = outerSize;
        m_blockBytes = 0;
    }

    // Inflates the zlib stream in [begin, end) into `out`; false when it is not whole or inflates
    // to more than `claimed` bytes.
    bool Inflate(std::uint64_t begin, std::uint64_t end, std::uint64_t claimed, std::vector<unsigned char>& out)
    {
        z_stream z{};
        if (inflateInit(&z) != Z_OK)
            return false;
        unsigned char in[4096];
        std::uint64_t at = begin;
        int result = Z_OK;
        while (result == Z_OK) {
            if (z.avail_in == 0) {
                const std::size_t got = ReadSome(at, in, std::size_t(std::min<std::uint64_t>(sizeof in, end - at)));
                if (got == 0)
                    break;
                at += got;
                z.next_in = in;
                z.avail_in = unsigned(got);
            }
            // Room for one byte more than claimed, to tell a movie that does not fit.
            if (out.size() - z.total_out == 0) {
                if (out.size() > claimed)
                    break;
                out.resize(
                    std::size_t(std::min<std::uint64_t>(claimed + 1, std::max<std::size_t>(out.size() * 2, 65536))));
            }
            z.next_out = out.data() + z.total_out;
            z.avail_out = unsigned(out.size() - z.total_out);
            result = inflate(&z, Z_NO_FLUSH);
        }
        const bool whole = result == Z_STREAM_END && z.total_out <= claimed;
        out.resize(z.total_out);
        inflateEnd(&z);
        return whole;
    }

    // The boxes of a "meta" box: the demuxer looks for the word "hdlr" among its words and reads
    // boxes from the one it names to the end.
    void AfterHandler(std::uint64_t begin, std::uint64_t end, int depth, Track* track)
    {
        unsigned char words[4096];
        for (std::uint64_t at = begin; end - at > 8 && !Over(); at += sizeof words) {
            const std::size_t got = ReadSome(at, words, std::size_t(std::min<std::uint64_t>(sizeof words, end - at)));
            for (std::size_t i = 0; i + 4 <= got && end - (at + i) > 8; i += 4) {
                if (Is(words + i, "hdlr")) {
                    List(at + i - 4, end, depth, track);
                    return;
                }
            }
            if (got < sizeof words)
                return;
        }
    }

    // The entries of a sample description ("stsd", whose entries begin at `begin` + 8): the
    // boxes after each entry's fields are read as the description's own.
    void Descriptions(std::uint64_t begin, std::uint64_t end, std::uint64_t count, int depth, Track* track)
    {
        if (count == 0 || count > (end - begin) / 8 || count > 1024)
            return; // refused by the demuxer
        std::uint64_t at = begin + 8;
        for (std::uint64_t i = 0; i < count && at + 8 <= end && !Over(); ++i) {
            unsigned char h[96];
            const std::size_t got = ReadSome(at, h, std::size_t(std::min<std::uint64_t>(sizeof h, end - at)));
            if (got < 8 || Be(h, 4) < 8)
                return;
            const std::uint64_t entryEnd = at + std::min(Be(h, 4), end - at);
            for (const std::uint64_t fields : kEntryFields)
                List(at + fields, entryEnd, depth, track);
            // A colour table: its first and last index, then eight bytes for each colour.
            if (got >= 94) {
                const std::uint64_t first = Be(h + 86, 4), last = Be(h + 92, 2);
                if (first <= last && last <= 255)
                    List(at + 94 + 8 * (last - first + 1), entryEnd, depth, track);
            }
            at = entryEnd;
        }
    }

    int m_fd;
    std::uint64_t m_limit;
    std::uint64_t m_sourceSize; // of the file, or of the inflated movie being read
    std::uint64_t m_samples = 0;
    std::uint64_t m_boxesLeft;
    bool m_refused = false;
    std::uint64_t m_streams = 0;
    std::vector<std::uint64_t> m_fragments; // the places of the index of fragments, in order
    std::uint64_t m_fragmentBytes = 0;
    std::uint64_t m_fragmentSteps = 0;
    std::uint64_t m_inflateLeft = kMaxInflatedMovies;
    const std::vector<unsigned char>* m_movie = nullptr; // an inflated movie read in place of the file
    bool m_freedMovies = false;
    bool m_foundMovie = false;
    unsigned char m_block[4096];
    std::uint64_t m_blockAt = 0;
    std::size_t m_blockBytes = 0;
};

} // namespace

bool SampleTablesFitFile(int fd)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0 || st.st_size <= 0)
        return true;
    const auto fileSize = std::uint64_t(st.st_size);
    SampleWalk walk(fd, fileSize);
    walk.List(0, fileSize, 0, nullptr);
    // A file without a movie is read again by the demuxer, with the movies in "free" boxes: the
    // samples of both readings count.
    if (!walk.FoundMovie()) {
        walk.ReadFreedMovies();
        walk.List(0, fileSize, 0, nullptr);
    }
    return !walk.Over();
}

} // namespace vx
