// The pictures of one video decoder, counted against a byte budget.
//
// Every picture buffer the decoder asks for (the picture being decoded on each thread, its
// reference pictures, the pictures waiting to be output and the pictures the caller still
// holds) comes from one pool that counts the bytes it has allocated, idle buffers included, and
// refuses a buffer past the budget. Buffers may outlive the pool and the decoder: they hold the
// count they were taken from.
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

class CPicturePool {
public:
    explicit CPicturePool(std::int64_t budgetBytes);
    ~CPicturePool();
    CPicturePool(const CPicturePool&) = delete;
    CPicturePool& operator=(const CPicturePool&) = delete;

    // Makes the decoder c (not yet opened) take its pictures from this pool, which must outlive
    // the decoder.
    void Serve(AVCodecContext* c);

    // Bytes of pictures allocated now, and whether a picture was refused for the budget.
    std::int64_t HeldBytes() const { return m_count->held.load(); }
    bool Refused() const { return m_count->refused.load(); }

private:
    struct Count {
        std::atomic<std::int64_t> held{0};
        std::atomic<bool> refused{false};
        std::int64_t budget = 0;
        bool Take(std::int64_t bytes);
        void Give(std::int64_t bytes) { held.fetch_sub(bytes); }
    };
    static int GetBuffer(AVCodecContext* c, AVFrame* f, int flags);
    static AVBufferRef* Allocate(void* count, std::size_t size);
    int FromPool(AVCodecContext* c, AVFrame* f);
    int Counted(AVCodecContext* c, AVFrame* f, int flags);
    bool Layout(AVCodecContext* c, const AVFrame* f);
    void DropPools();

    std::shared_ptr<Count> m_count;
    std::mutex m_lock; // the pools below
    int m_format = -1, m_width = 0, m_height = 0;
    int m_linesize[4] = {};
    AVBufferPool* m_planes[4] = {};
};

} // namespace vx
