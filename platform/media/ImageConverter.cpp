/*
 * Lays out the planes of a contiguous picture with libavutil and converts pictures through one
 * libswscale context. Create and Convert work out plane offsets and strides for both sides through
 * LayOut. Convert turns these into plane pointers for ConvertPlanes, which first calls
 * EnsureContext. The context is rebuilt only when a format, a size or the flags change.
 */
#include "platform/media/ImageConverter.h"

extern "C" {
#include <libavutil/imgutils.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

namespace vx {

namespace {

// Plane offsets and strides of a contiguous picture of the format, the first plane's stride
// given (0: packed). Chroma planes of subsampled formats take their rounded-up sizes.
bool LayOut(int format, int width, int height, int stride, int offsets[4], int strides[4])
{
    // A plane the format lacks keeps offset -1 and stride 0, which Convert turns into a null
    // pointer.
    for (int i = 0; i < 4; ++i) {
        offsets[i] = -1;
        strides[i] = 0;
    }
    const auto fmt = AVPixelFormat(format);
    const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(fmt);
    if (!desc || width <= 0 || height <= 0)
        return false;
    int lines[4] = {};
    if (av_image_fill_linesizes(lines, fmt, width) < 0)
        return false;
    // A caller's stride only widens the single plane of a packed format; planar formats ignore it.
    // For 100-pixel BGRA the packed stride is 400, so 512 is taken and 300 refused.
    if (stride > 0 && !(desc->flags & AV_PIX_FMT_FLAG_PLANAR)) {
        if (stride < lines[0])
            return false;
        lines[0] = stride;
    }
    // Pointers are computed from a nonzero base and never dereferenced, so each present plane gets
    // a non-null pointer and its offset is the difference. For 5x3 yuv420p the strides are 5, 3
    // and 3, the chroma height rounds up to 2, and the offsets are 0, 15 and 21.
    std::uint8_t* base = reinterpret_cast<std::uint8_t*>(std::uintptr_t(1) << 20);
    std::uint8_t* data[4] = {};
    if (av_image_fill_pointers(data, fmt, height, base, lines) < 0)
        return false;
    for (int i = 0; i < 4; ++i) {
        if (!data[i] || lines[i] == 0)
            continue;
        offsets[i] = int(data[i] - base);
        strides[i] = lines[i];
    }
    return true;
}

} // namespace

CImageConverter::~CImageConverter()
{
    FreeContext();
}

void CImageConverter::FreeContext()
{
    sws_freeContext(Context);
    Context = nullptr;
}

bool CImageConverter::Create()
{
    FreeContext();
    if (SrcFormat < 0 || DstFormat < 0)
        return false;
    if (!LayOut(SrcFormat, SrcWidth, SrcHeight, SrcStride, SrcOffsets, SrcStrides) ||
        !LayOut(DstFormat, DstWidth, DstHeight, DstStride, DstOffsets, DstStrides))
        return false;
    return EnsureContext();
}

bool CImageConverter::EnsureContext()
{
    // Strides are not compared because they are passed with each conversion.
    const int now[7] = {SrcFormat, SrcWidth, SrcHeight, DstFormat, DstWidth, DstHeight, Flags};
    bool same = Context != nullptr;
    for (int i = 0; i < 7 && same; ++i)
        same = m_made[i] == now[i];
    if (same)
        return true;
    FreeContext();
    if (SrcFormat < 0 || DstFormat < 0 || SrcWidth <= 0 || SrcHeight <= 0 || DstWidth <= 0 || DstHeight <= 0)
        return false;
    Context = sws_getContext(SrcWidth, SrcHeight, AVPixelFormat(SrcFormat), DstWidth, DstHeight,
                             AVPixelFormat(DstFormat), Flags, nullptr, nullptr, nullptr);
    if (!Context)
        return false;
    // Recorded only after success, so a failed creation is tried again on the next call.
    for (int i = 0; i < 7; ++i)
        m_made[i] = now[i];
    return true;
}

bool CImageConverter::Convert(const std::uint8_t* source, std::uint8_t* destination)
{
    if (!source || !destination)
        return false;
    // The layout follows the current geometry, so a change of size or stride is taken up here.
    if (!LayOut(SrcFormat, SrcWidth, SrcHeight, SrcStride, SrcOffsets, SrcStrides) ||
        !LayOut(DstFormat, DstWidth, DstHeight, DstStride, DstOffsets, DstStrides))
        return false;
    const std::uint8_t* src[4] = {};
    std::uint8_t* dst[4] = {};
    for (int i = 0; i < 4; ++i) {
        src[i] = SrcOffsets[i] < 0 ? nullptr : source + SrcOffsets[i];
        dst[i] = DstOffsets[i] < 0 ? nullptr : destination + DstOffsets[i];
    }
    return ConvertPlanes(src, SrcStrides, dst, DstStrides);
}

bool CImageConverter::ConvertPlanes(const std::uint8_t* const source[4], const int sourceStrides[4],
                                    std::uint8_t* const destination[4], const int destinationStrides[4])
{
    if (!EnsureContext())
        return false;
    // Counts as success only when the whole destination height was written.
    return sws_scale(Context, source, sourceStrides, 0, SrcHeight, destination, destinationStrides) == DstHeight;
}

} // namespace vx
