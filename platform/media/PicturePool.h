// The pictures of one video decoder, counted against a byte budget.
//
// Every picture buffer the decoder asks for (the picture being decoded on each thread, its
// reference pictures, the pictures waiting to be output and the pictures the caller still
// holds) comes from one pool that counts the bytes it has allocated, idle buffers included, and
// refuses a buffer past the budget. The same bytes are taken from the program's media budget,
// which every decoder shares. Once the first picture tells its size, the pool reserves there
// what the decoder will hold when it plays on (its references, the pictures its threads decode,
// those waiting to be output and those the caller keeps): a video that cannot have that much is
// refused at its first picture, rather than taking pictures from videos already playing later
// on. Buffers may outlive the pool and the decoder: they hold the count they were taken from.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

struct AVBufferPool;
struct AVBufferRef;
struct AVCodecContext;
struct AVFrame;

namespace vx {

class CMediaBudget;

class CPicturePool {
public:
    // `program` is the budget shared with the other holders of decoded media (never destroyed
    // before the buffers taken from it).
    CPicturePool(std::int64_t budgetBytes, CMediaBudget& program);
    ~CPicturePool();
    CPicturePool(const CPicturePool&) = delete;
    CPicturePool& operator=(const CPicturePool&) = delete;

    // Makes the decoder c (not yet opened) take its pictures from this pool, which must outlive
    // the decoder.
    void Serve(AVCodecContext* c);

    // The pictures a caller keeps besides the decoder's own: those waiting to be shown and the
    // one shown.
    static constexpr int kPicturesHeldByCaller = 6;

    // For a decoder that makes its pictures itself, out of the pool's sight (a library that
    // FFmpeg wraps): reserves what `pictures` pictures of width x height in `format` (an
    // AVPixelFormat; the widest when it is not known) hold as such a library lays them out, with
    // rows and height rounded up to 128. False, with the video refused, when that is more than
    // the video's budget or the program's budget has no room for it.
    bool ReserveMadePictures(int width, int height, int format, int pictures);
    // What one such picture holds.
    static std::int64_t MadePictureBytes(int width, int height, int format);
    // Whether a picture such a decoder made stays within what was reserved for one; a larger one
    // refuses the video.
    bool HoldsMadePicture(const AVFrame* f);

    // Bytes of pictures allocated now, and whether a picture was refused for either budget.
    std::int64_t HeldBytes() const;
    bool Refused() const { return m_count->refused.load(); }
    // Whether a picture was refused because the program's budget had no room for it.
    bool RefusedForProgram() const { return m_count->refusedForProgram.load(); }

private:
    // What the pictures hold, and what the program's budget is charged for them: the larger
    // of what they hold and what is reserved.
    struct Count {
        std::mutex lock;
        std::int64_t held = 0;
        std::int64_t reserved = 0;
        std::atomic<bool> refused{false};
        std::atomic<bool> refusedForProgram{false};
        std::int64_t budget = 0;
        CMediaBudget* program = nullptr;
        bool Take(std::int64_t bytes);
        void Give(std::int64_t bytes);
        // Sets the reservation; false, leaving it as it was, when the program has no room.
        bool Reserve(std::int64_t bytes);
    };
    static int GetBuffer(AVCodecContext* c, AVFrame* f, int flags);
    static AVBufferRef* Allocate(void* count, std::size_t size);
    int FromPool(AVCodecContext* c, AVFrame* f);
    int Counted(AVCodecContext* c, AVFrame* f, int flags);
    bool Layout(AVCodecContext* c, const AVFrame* f);
    void DropPools();

    std::shared_ptr<Count> m_count;
    std::int64_t m_madePictureBytes = 0; // see ReserveMadePictures
    std::mutex m_lock;                   // the pools below
    int m_format = -1, m_width = 0, m_height = 0;
    int m_linesize[4] = {};
    AVBufferPool* m_planes[4] = {};
};

} // namespace vx
