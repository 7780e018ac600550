#include "platform/media/PicturePool.h"

#include "platform/media/MediaBudget.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/buffer.h>
#include <libavutil/imgutils.h>
#include <libavutil/mem.h>
#include <libavutil/pixdesc.h>
}

#include <algorithm>
#include <cerrno>
#include <new>

namespace vx {

namespace {

// What decoders may read past the end of a plane, with room to align its start (as FFmpeg's
// own pictures have).
constexpr std::size_t kPlanePadding = 16 + 64 - 1;

// A buffer's bytes and the count they were taken from: given back when the buffer is freed,
// whenever that is.
template <class Count>
struct Taken {
    std::shared_ptr<Count> count;
    std::int64_t bytes;
    AVBufferRef* original; // a buffer allocated elsewhere, freed with this one; or none
};

template <class Count>
void FreeTaken(void* opaque, std::uint8_t* data)
{
    auto* t = static_cast<Taken<Count>*>(opaque);
    if (t->original)
        av_buffer_unref(&t->original);
    else
        av_free(data);
    t->count->Give(t->bytes);
    delete t;
}

} // namespace

bool CPicturePool::Count::Take(std::int64_t bytes)
{
    std::lock_guard<std::mutex> g(lock);
    if (held + bytes > budget) {
        refused = true;
        return false;
    }
    const std::int64_t charged = std::max(held, reserved);
    if (!program->Take(std::max(held + bytes, reserved) - charged)) {
        refused = true;
        refusedForProgram = true;
        return false;
    }
    held += bytes;
    return true;
}

void CPicturePool::Count::Give(std::int64_t bytes)
{
    std::lock_guard<std::mutex> g(lock);
    const std::int64_t charged = std::max(held, reserved);
    held -= bytes;
    program->Give(charged - std::max(held, reserved));
}

bool CPicturePool::Count::Reserve(std::int64_t bytes)
{
    std::lock_guard<std::mutex> g(lock);
    const std::int64_t charged = std::max(held, reserved), wanted = std::max(held, bytes);
    if (wanted > charged && !program->Take(wanted - charged)) {
        refused = true;
        refusedForProgram = true;
        return false;
    }
    if (wanted < charged)
        program->Give(charged - wanted);
    reserved = bytes;
    return true;
}

std::int64_t CPicturePool::MadePictureBytes(int width, int height, int format)
{
    // A library's picture pool lays planes out at rows and a height rounded up to 128, aligned to
    // 64 bytes, with room to align the start and to read past the end.
    constexpr int kAlign = 128, kPlaneAlign = 64;
    const auto pixels = format >= 0 ? AVPixelFormat(format) : AV_PIX_FMT_YUV444P16;
    const auto round = [](int v) { return (std::max(v, 1) + kAlign - 1) / kAlign * kAlign; };
    const int size = av_image_get_buffer_size(pixels, round(width), round(height), kPlaneAlign);
    return size > 0 ? std::int64_t(size) + 2 * kPlaneAlign : 0;
}

bool CPicturePool::ReserveMadePictures(int width, int height, int format, int pictures)
{
    m_madePictureBytes = MadePictureBytes(width, height, format);
    const std::int64_t bytes = m_madePictureBytes * std::max(pictures, 1);
    if (m_madePictureBytes == 0 || bytes > m_count->budget) {
        m_count->refused = true;
        return false;
    }
    return m_count->Reserve(bytes);
}

bool CPicturePool::HoldsMadePicture(const AVFrame* f)
{
    std::int64_t bytes = 0;
    for (const AVBufferRef* b : f->buf)
        bytes += b ? std::int64_t(b->size) : 0;
    if (bytes <= m_madePictureBytes)
        return true;
    m_count->refused = true;
    return false;
}

CPicturePool::CPicturePool(std::int64_t budgetBytes, CMediaBudget& program) : m_count(std::make_shared<Count>())
{
    m_count->budget = budgetBytes;
    m_count->program = &program;
}

CPicturePool::~CPicturePool()
{
    DropPools();
    // What is still held is given back as its buffers are freed.
    m_count->Reserve(0);
}

std::int64_t CPicturePool::HeldBytes() const
{
    std::lock_guard<std::mutex> g(m_count->lock);
    return m_count->held;
}

void CPicturePool::Serve(AVCodecContext* c)
{
    c->opaque = this;
    c->get_buffer2 = &CPicturePool::GetBuffer;
#if FF_API_THREAD_SAFE_CALLBACKS
    // GetBuffer may run on the decoder's own threads (it locks what it shares); without this,
    // frame threads would hand every picture request to the caller's thread.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    c->thread_safe_callbacks = 1;
#pragma GCC diagnostic pop
#endif
}

int CPicturePool::GetBuffer(AVCodecContext* c, AVFrame* f, int flags)
{
    auto* self = static_cast<CPicturePool*>(c->opaque);
    const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(AVPixelFormat(f->format));
    // Decoders that must use FFmpeg's own buffers, and pictures with a palette (which FFmpeg
    // fills in) or in hardware, are counted as they are handed out.
    if (c->codec_type != AVMEDIA_TYPE_VIDEO || !(c->codec->capabilities & AV_CODEC_CAP_DR1) || !desc ||
        (desc->flags & (AV_PIX_FMT_FLAG_PAL | AV_PIX_FMT_FLAG_HWACCEL)) || c->hw_frames_ctx)
        return self->Counted(c, f, flags);
    return self->FromPool(c, f);
}

// The planes of pictures of f's format and size as FFmpeg's own pool lays them out: rows
// aligned as the decoder needs, the same row length for every picture of that size.
bool CPicturePool::Layout(AVCodecContext* c, const AVFrame* f)
{
    DropPools();
    const auto format = AVPixelFormat(f->format);
    int w = f->width, h = f->height;
    int align[AV_NUM_DATA_POINTERS];
    avcodec_align_dimensions2(c, &w, &h, align);
    for (;;) {
        if (av_image_fill_linesizes(m_linesize, format, w) < 0)
            return false;
        bool aligned = true;
        for (int i = 0; i < 4; ++i)
            aligned = aligned && m_linesize[i] % align[i] == 0;
        if (aligned)
            break;
        w += w & ~(w - 1); // the next power of two that divides the width
    }
    const ptrdiff_t linesize[4] = {m_linesize[0], m_linesize[1], m_linesize[2], m_linesize[3]};
    std::size_t sizes[4] = {};
    if (av_image_fill_plane_sizes(sizes, format, h, linesize) < 0)
        return false;
    // What the decoder holds when it plays on: its references, the pictures it may keep for
    // reordering, one in progress on each thread, the one it is decoding and those the caller
    // keeps; within the video's own budget.
    std::int64_t picture = 0;
    for (std::size_t size : sizes)
        picture += size ? std::int64_t(size + kPlanePadding) : 0;
    const std::int64_t pictures = std::int64_t(std::max(c->refs, 1)) + std::max(c->has_b_frames, 0) +
        std::max(c->thread_count, 1) + 1 + kPicturesHeldByCaller;
    if (!m_count->Reserve(std::min(m_count->budget, pictures * picture)))
        return false;
    for (int i = 0; i < 4; ++i) {
        if (sizes[i] == 0)
            continue;
        m_planes[i] = av_buffer_pool_init2(sizes[i] + kPlanePadding, this, &CPicturePool::Allocate, nullptr);
        if (!m_planes[i]) {
            DropPools();
            return false;
        }
    }
    m_format = f->format;
    m_width = f->width;
    m_height = f->height;
    return true;
}

void CPicturePool::DropPools()
{
    // Idle buffers are freed now, the others when their last picture lets go of them.
    for (AVBufferPool*& p : m_planes)
        av_buffer_pool_uninit(&p);
    m_format = -1;
}

AVBufferRef* CPicturePool::Allocate(void* self, std::size_t size)
{
    const std::shared_ptr<Count>& count = static_cast<CPicturePool*>(self)->m_count;
    if (!count->Take(std::int64_t(size)))
        return nullptr;
    auto* taken = new (std::nothrow) Taken<Count>{count, std::int64_t(size), nullptr};
    // Zeroed, as FFmpeg's own: a picture that fails to decode shows nothing left from before.
    auto* data = static_cast<std::uint8_t*>(av_mallocz(size));
    AVBufferRef* ref = taken && data ? av_buffer_create(data, size, &FreeTaken<Count>, taken, 0) : nullptr;
    if (!ref) {
        av_free(data);
        delete taken;
        count->Give(std::int64_t(size));
    }
    return ref;
}

int CPicturePool::FromPool(AVCodecContext* c, AVFrame* f)
{
    std::lock_guard<std::mutex> g(m_lock);
    if ((f->format != m_format || f->width != m_width || f->height != m_height) && !Layout(c, f))
        return AVERROR(EINVAL);
    for (int i = 0; i < 4 && m_planes[i]; ++i) {
        f->buf[i] = av_buffer_pool_get(m_planes[i]);
        if (!f->buf[i]) {
            av_frame_unref(f);
            return AVERROR(ENOMEM);
        }
        f->data[i] = f->buf[i]->data;
        f->linesize[i] = m_linesize[i];
    }
    for (int i = 0; i < AV_NUM_DATA_POINTERS; ++i)
        if (i >= 4 || !m_planes[i]) {
            f->data[i] = nullptr;
            f->linesize[i] = 0;
        }
    f->extended_data = f->data;
    return 0;
}

int CPicturePool::Counted(AVCodecContext* c, AVFrame* f, int flags)
{
    const int r = avcodec_default_get_buffer2(c, f, flags);
    if (r < 0)
        return r;
    auto wrap = [&](AVBufferRef*& buf) {
        if (!buf)
            return true;
        const auto bytes = std::int64_t(buf->size);
        if (!m_count->Take(bytes))
            return false;
        auto* taken = new (std::nothrow) Taken<Count>{m_count, bytes, buf};
        AVBufferRef* wrapper = taken ? av_buffer_create(buf->data, buf->size, &FreeTaken<Count>, taken, 0) : nullptr;
        if (!wrapper) {
            delete taken;
            m_count->Give(bytes);
            return false;
        }
        buf = wrapper;
        return true;
    };
    bool ok = true;
    for (AVBufferRef*& buf : f->buf)
        ok = ok && wrap(buf);
    for (int i = 0; ok && i < f->nb_extended_buf; ++i)
        ok = wrap(f->extended_buf[i]);
    if (!ok) {
        av_frame_unref(f);
        return AVERROR(ENOMEM);
    }
    return 0;
}

} // namespace vx
