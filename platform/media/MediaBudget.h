// The one count of the decoded media the program holds at the content's size rather than the
// area's, whatever plays them: the pictures of every video decoder, the pictures the stream
// analysis of a video may decode while it is opened, and the frames and canvas of every GIF.
//
// Each bound of a single content (a video's pictures, a GIF's frames) holds for one content;
// a program of many small areas, or a file of many streams, would add them up. Every holder
// takes what it allocates from this count before it allocates and gives it back when it frees,
// and a content that does not fit is not played.
#pragma once

#include <atomic>
#include <cstdint>

namespace vx {

class CMediaBudget {
public:
    // What the decoded media of the program may hold at once: 1.5 GiB. Two areas of 8K 4:2:0
    // video with a few references hold about 1 GB (five to ten 53 MB pictures each), eight
    // areas of 1080p with 16 references on 16 threads about as much (40 pictures of 3 MB each);
    // the rest leaves room for the stream analysis of the next video. With the rest of the
    // program, its peak stays under 2.5 GB, so a show computer keeps room for the programs it
    // runs besides.
    static constexpr std::int64_t kProgramBytes = 1536LL << 20;

    explicit CMediaBudget(std::int64_t bytes) : m_bytes(bytes) {}
    CMediaBudget(const CMediaBudget&) = delete;
    CMediaBudget& operator=(const CMediaBudget&) = delete;

    // The program's own count (never destroyed: buffers given back late still find it).
    static CMediaBudget& Program();

    // Takes `bytes` when they fit; false, with nothing taken, when they do not.
    bool Take(std::int64_t bytes);
    void Give(std::int64_t bytes) { m_held.fetch_sub(bytes); }
    // Takes what fits of `bytes`, at most; returns what was taken.
    std::int64_t TakeUpTo(std::int64_t bytes);

    std::int64_t Held() const { return m_held.load(); }
    std::int64_t Bytes() const { return m_bytes; }

private:
    std::atomic<std::int64_t> m_held{0};
    const std::int64_t m_bytes;
};

// Bytes taken from a budget for as long as this lives; given back when it ends or is cleared.
class CMediaBytes {
public:
    explicit CMediaBytes(CMediaBudget& budget = CMediaBudget::Program()) : m_budget(&budget) {}
    ~CMediaBytes() { Clear(); }
    CMediaBytes(const CMediaBytes&) = delete;
    CMediaBytes& operator=(const CMediaBytes&) = delete;

    // Adds `bytes` to what this holds; false, with nothing more taken, when they do not fit.
    bool Take(std::int64_t bytes);
    // Adds what fits of `bytes`, at most; returns what was added.
    std::int64_t TakeUpTo(std::int64_t bytes);
    // Gives back what this holds beyond `bytes`.
    void Keep(std::int64_t bytes);
    void Clear() { Keep(0); }
    std::int64_t Held() const { return m_held; }

private:
    CMediaBudget* m_budget;
    std::int64_t m_held = 0;
};

} // namespace vx
