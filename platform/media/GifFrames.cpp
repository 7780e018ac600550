/*
 * Decodes an animated GIF held in memory into per-frame palette indices and composes frames onto a
 * 32-bit canvas. LoadData runs ReadFrames twice: the first pass only skips over the compressed
 * pixels to total the memory the frames will need, which m_held must grant, and the second pass
 * decodes. Both passes stop at the same limits on screen size, frame size, total pixels and frame
 * count. Compose then draws frames in order, applying each earlier frame's disposal, and remembers
 * the last frame drawn so that moving forward draws only the new frames.
 */
#include "platform/media/GifFrames.h"

#include "platform/sys/RegularFile.h"

#include <QFile>

#include <gif_lib.h>

#include <algorithm>
#include <cstring>

namespace vx {

namespace {

// The read position over the buffer giflib reads from; UserData points at it.
struct Input {
    const QByteArray* data;
    qsizetype pos = 0;
};

int ReadInput(GifFileType* gif, GifByteType* out, int n)
{
    auto* in = static_cast<Input*>(gif->UserData);
    const qsizetype left = in->data->size() - in->pos;
    // Near the end fewer than n bytes are copied, and the short count goes back to giflib.
    const int take = int(std::min<qsizetype>(n, left));
    std::memcpy(out, in->data->constData() + in->pos, size_t(take));
    in->pos += take;
    return take;
}

void FillPalette(const ColorMapObject* map, std::vector<std::uint32_t>& palette)
{
    // Every entry starts as opaque black, so an index beyond the map's ColorCount still reads a
    // colour.
    palette.assign(256, 0xFF000000u);
    if (!map || !map->Colors)
        return;
    const int n = std::min(map->ColorCount, 256);
    for (int i = 0; i < n; ++i) {
        const GifColorType& c = map->Colors[i];
        palette[size_t(i)] = 0xFF000000u | (std::uint32_t(c.Red) << 16) | (std::uint32_t(c.Green) << 8) | c.Blue;
    }
}

} // namespace

void CGifFrames::Clear()
{
    m_width = m_height = 0;
    m_frames.clear();
    m_canvas.clear();
    m_saved.clear();
    m_composed = -1;
    m_held.Clear();
}

bool CGifFrames::Load(const QString& path)
{
    QByteArray data;
    // Clear does not touch m_overBudget, so it is reset here as well.
    if (!ReadRegularFile(path, data, kMaxWholeMediaFileBytes)) {
        Clear();
        m_overBudget = false;
        return false;
    }
    return LoadData(data);
}

bool CGifFrames::LoadData(const QByteArray& data)
{
    Clear();
    m_overBudget = false;
    // The frames are counted before any is decoded: a GIF the budget has no room for costs no
    // decoding.
    const std::int64_t needed = ReadFrames(data, false);
    // m_overBudget is set only when the budget refuses; a GIF with no frames is a plain failure.
    if (needed > 0 && !m_held.Take(needed))
        m_overBudget = true;
    const std::int64_t held = needed > 0 && !m_overBudget ? ReadFrames(data, true) : 0;
    if (held <= 0 || m_frames.empty()) {
        Clear();
        return false;
    }
    m_held.Keep(held);
    // The canvas starts all zero, that is, fully transparent.
    m_canvas.assign(size_t(m_width) * size_t(m_height), 0);
    return true;
}

std::int64_t CGifFrames::ReadFrames(const QByteArray& data, bool decode)
{
    Input in{&data};
    int error = 0;
    GifFileType* gif = DGifOpen(&in, ReadInput, &error);
    if (!gif)
        return 0;
    const std::int64_t screen = std::int64_t(gif->SWidth) * gif->SHeight;
    // A zero-sized screen or one over kMaxScreenPixels reads as no frames at all.
    if (gif->SWidth <= 0 || gif->SHeight <= 0 || screen > kMaxScreenPixels) {
        DGifCloseFile(gif, &error);
        return 0;
    }
    if (decode) {
        m_width = gif->SWidth;
        m_height = gif->SHeight;
    }
    std::vector<std::uint32_t> globalPalette;
    FillPalette(gif->SColorMap, globalPalette);
    const bool hasGlobal = gif->SColorMap != nullptr;

    // The canvas, each frame's pixels and palette, and the copy of the canvas that frames which
    // restore it need.
    const std::int64_t canvasBytes = screen * std::int64_t(sizeof(std::uint32_t));
    constexpr std::int64_t kPaletteBytes = 256 * std::int64_t(sizeof(std::uint32_t));
    // Example: a 100x100 screen with two 100x100 frames, the second disposing to previous, totals
    // 40000 + (10000 + 1024) + (10000 + 1024 + 40000) = 102048 bytes.
    std::int64_t bytes = canvasBytes;
    bool saved = false;
    int frames = 0;

    // Holds the last graphics control extension seen; it applies to the next image and is reset
    // after it.
    GraphicsControlBlock pending{DISPOSAL_UNSPECIFIED, false, 0, NO_TRANSPARENT_COLOR};
    std::int64_t framePixels = 0;
    bool done = false;
    while (!done) {
        GifRecordType type;
        if (DGifGetRecordType(gif, &type) != GIF_OK)
            break;
        switch (type) {
        case IMAGE_DESC_RECORD_TYPE: {
            if (DGifGetImageDesc(gif) != GIF_OK) {
                done = true;
                break;
            }
            const GifImageDesc& d = gif->Image;
            const std::int64_t area = std::int64_t(d.Width) * d.Height;
            // framePixels grows before the check, so the frame that crosses kMaxFramePixels stops
            // reading while the frames before it are kept.
            framePixels += area;
            // An image with neither its own palette nor a global one also stops reading.
            if (d.Width <= 0 || d.Height <= 0 || area > kMaxScreenPixels || framePixels > kMaxFramePixels ||
                frames >= kMaxFrames || (!d.ColorMap && !hasGlobal)) {
                done = true;
                break;
            }
            bool ok = true;
            if (decode) {
                Frame f;
                f.left = d.Left;
                f.top = d.Top;
                f.width = d.Width;
                f.height = d.Height;
                f.delayCs = pending.DelayTime;
                f.disposal = pending.DisposalMode;
                f.transparent = pending.TransparentColor;
                if (d.ColorMap)
                    FillPalette(d.ColorMap, f.palette);
                else
                    f.palette = globalPalette;
                f.pixels.resize(size_t(area));
                if (d.Interlace) {
                    // Interlaced rows come in four passes: every 8th from 0, every 8th from 4,
                    // every 4th from 2, then every 2nd from 1.
                    static const int start[4] = {0, 4, 2, 1}, step[4] = {8, 8, 4, 2};
                    for (int pass = 0; pass < 4 && ok; ++pass)
                        for (int y = start[pass]; y < d.Height && ok; y += step[pass])
                            ok = DGifGetLine(gif, f.pixels.data() + size_t(y) * size_t(d.Width), d.Width) == GIF_OK;
                } else {
                    for (int y = 0; y < d.Height && ok; ++y)
                        ok = DGifGetLine(gif, f.pixels.data() + size_t(y) * size_t(d.Width), d.Width) == GIF_OK;
                }
                // A frame whose lines fail to decode is not kept, and reading stops.
                if (ok)
                    m_frames.push_back(std::move(f));
            } else {
                // The compressed pixels are passed over block by block.
                int codeSize = 0;
                GifByteType* block = nullptr;
                ok = DGifGetCode(gif, &codeSize, &block) == GIF_OK;
                while (ok && block)
                    ok = DGifGetCodeNext(gif, &block) == GIF_OK;
            }
            if (!ok) {
                done = true;
                break;
            }
            ++frames;
            bytes += area + kPaletteBytes + (pending.DisposalMode == DISPOSE_PREVIOUS && !saved ? canvasBytes : 0);
            // Only the first DISPOSE_PREVIOUS frame adds a canvas copy, since Compose keeps a
            // single saved canvas.
            saved = saved || pending.DisposalMode == DISPOSE_PREVIOUS;
            pending = {DISPOSAL_UNSPECIFIED, false, 0, NO_TRANSPARENT_COLOR};
            break;
        }
        case EXTENSION_RECORD_TYPE: {
            int code = 0;
            GifByteType* ext = nullptr;
            if (DGifGetExtension(gif, &code, &ext) != GIF_OK) {
                done = true;
                break;
            }
            // The block's size byte must be at least 4 before the control block is read from it.
            if (code == GRAPHICS_EXT_FUNC_CODE && ext && ext[0] >= 4)
                DGifExtensionToGCB(ext[0], ext + 1, &pending);
            // The remaining sub-blocks of the extension are read and ignored.
            while (ext) {
                if (DGifGetExtensionNext(gif, &ext) != GIF_OK) {
                    done = true;
                    break;
                }
            }
            break;
        }
        case TERMINATE_RECORD_TYPE:
        default:
            done = true;
            break;
        }
    }
    DGifCloseFile(gif, &error);
    // No frames gives 0, which LoadData treats as failure.
    return frames > 0 ? bytes : 0;
}

int CGifFrames::DelayCs(int index) const
{
    // An index out of range reads as 0.
    if (index < 0 || index >= FrameCount())
        return 0;
    return m_frames[size_t(index)].delayCs;
}

void CGifFrames::Draw(const Frame& f)
{
    const int x0 = std::max(f.left, 0), y0 = std::max(f.top, 0);
    // The frame is clipped to the canvas; a frame partly off screen draws only its visible part.
    const int x1 = std::min(f.left + f.width, m_width), y1 = std::min(f.top + f.height, m_height);
    for (int y = y0; y < y1; ++y) {
        const std::uint8_t* src = f.pixels.data() + size_t(y - f.top) * size_t(f.width);
        std::uint32_t* dst = m_canvas.data() + size_t(y) * size_t(m_width);
        for (int x = x0; x < x1; ++x) {
            const int index = src[x - f.left];
            // Pixels with the frame's transparent index leave the canvas as it is.
            if (index != f.transparent)
                dst[x] = f.palette[size_t(index)];
        }
    }
}

void CGifFrames::Dispose(const Frame& f)
{
    if (f.disposal == DISPOSE_BACKGROUND) {
        // The frame's clipped area is cleared to 0; std::max(x0, x1) keeps the range from
        // reversing when the frame lies wholly off to the right.
        const int x0 = std::max(f.left, 0), y0 = std::max(f.top, 0);
        const int x1 = std::min(f.left + f.width, m_width);
        const int y1 = std::min(f.top + f.height, m_height);
        for (int y = y0; y < y1; ++y)
            std::fill(m_canvas.begin() + std::ptrdiff_t(y) * m_width + x0,
                      m_canvas.begin() + std::ptrdiff_t(y) * m_width + std::max(x0, x1), 0u);
    } else if (f.disposal == DISPOSE_PREVIOUS && !m_saved.empty()) {
        // Brings back the canvas as it was saved just before this frame was drawn.
        m_canvas = m_saved;
    }
}

const std::uint32_t* CGifFrames::Compose(int index)
{
    if (m_frames.empty())
        return nullptr;
    index = std::clamp(index, 0, FrameCount() - 1);
    // Going backwards, or the first call, restarts from a cleared canvas at frame 0.
    if (index < m_composed || m_composed < 0) {
        std::fill(m_canvas.begin(), m_canvas.end(), 0u);
        m_composed = -1;
    }
    while (m_composed < index) {
        // Each frame's disposal runs before the next frame is drawn: Compose(3) after Compose(1)
        // disposes frame 1, draws 2, disposes 2, draws 3.
        if (m_composed >= 0)
            Dispose(m_frames[size_t(m_composed)]);
        const Frame& f = m_frames[size_t(m_composed + 1)];
        // Saved before drawing, so this frame's disposal can undo it.
        if (f.disposal == DISPOSE_PREVIOUS)
            m_saved = m_canvas;
        Draw(f);
        ++m_composed;
    }
    return m_canvas.data();
}

} // namespace vx
