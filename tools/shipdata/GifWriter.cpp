/*
 * Writes a palette animation as an endlessly looping GIF through giflib. It builds a global colour
 * table sized to a power of two with one spare index after the palette, writes the screen
 * descriptor and the looping application block, then writes each frame behind a graphics control
 * block. The first frame goes out whole. Every later frame is cropped to the box around the pixels
 * that differ from the previous frame, and unchanged pixels inside that box are written as the
 * spare index, which is marked transparent. GifCloser closes the file on every early return, and
 * the success path takes the file back so that the result of closing can be checked.
 */
#include "tools/shipdata/GifWriter.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>

namespace vx::shipdata {

namespace {

// Closes the held file when it goes out of scope, so each early `return false` below releases it;
// a null handle is skipped.
struct GifCloser {
    GifFileType* gif = nullptr;
    ~GifCloser()
    {
        if (gif) {
            int err = 0;
            EGifCloseFile(gif, &err);
        }
    }
};

// Smallest bit count, at least 1, whose power of two holds `colours` entries: 17 gives 5 (32
// entries), 16 gives 4, 2 gives 1.
int BitsFor(std::size_t colours)
{
    int bits = 1;
    while ((std::size_t(1) << bits) < colours)
        ++bits;
    return bits;
}

// The application block is the identifier followed by a sub-block whose first byte is 1 and whose
// next two bytes are a little-endian repeat count.
bool PutLoopExtension(GifFileType* gif)
{
    static const GifByteType app[] = {'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'};
    static const GifByteType loop[] = {1, 0, 0}; // loop for ever
    return EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) == GIF_OK &&
        EGifPutExtensionBlock(gif, sizeof app, app) == GIF_OK &&
        EGifPutExtensionBlock(gif, sizeof loop, loop) == GIF_OK && EGifPutExtensionTrailer(gif) == GIF_OK;
}

// DISPOSE_DO_NOT leaves each frame on the canvas, so the transparent pixels of the next frame show
// it through.
bool PutControl(GifFileType* gif, int delayCs, int transparent)
{
    GraphicsControlBlock gcb{};
    gcb.DisposalMode = DISPOSE_DO_NOT;
    gcb.UserInputFlag = false;
    gcb.DelayTime = delayCs;
    gcb.TransparentColor = transparent;
    GifByteType ext[4];
    const std::size_t n = EGifGCBToExtension(&gcb, ext);
    return EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, int(n), ext) == GIF_OK;
}

} // namespace

bool WriteLoopingGif(const std::string& path, const PaletteAnimation& anim, std::string& error)
{
    const int w = anim.width, h = anim.height;
    // The limit of 255 leaves index `palette.size()` free inside the 256 entries a GIF table can
    // hold.
    if (w <= 0 || h <= 0 || anim.frames.empty() || anim.palette.empty() || anim.palette.size() > 255) {
        error = "bad animation";
        return false;
    }
    // One index past the colours marks unchanged pixels.
    const int key = int(anim.palette.size());
    // For a 16-colour palette the key is 16, BitsFor(17) is 5, and the table has 32 entries;
    // entries past the palette stay zero.
    const int bits = BitsFor(anim.palette.size() + 1);
    std::vector<GifColorType> colours(std::size_t(1) << bits);
    for (std::size_t i = 0; i < anim.palette.size(); ++i)
        colours[i] = {anim.palette[i].r, anim.palette[i].g, anim.palette[i].b};

    int err = 0;
    // `false` lets an existing file at `path` be replaced instead of refused.
    GifCloser out{EGifOpenFileName(path.c_str(), false, &err)};
    if (!out.gif) {
        error = GifErrorString(err);
        return false;
    }
    ColorMapObject* map = GifMakeMapObject(int(colours.size()), colours.data());
    // Extension blocks need the GIF89a header.
    EGifSetGifVersion(out.gif, true);
    const bool header = map && EGifPutScreenDesc(out.gif, w, h, bits, 0, map) == GIF_OK && PutLoopExtension(out.gif);
    GifFreeMapObject(map);
    if (!header) {
        error = GifErrorString(out.gif->Error);
        return false;
    }

    std::vector<GifPixelType> row(static_cast<std::size_t>(w));
    const std::vector<std::uint8_t>* prev = nullptr;
    for (const std::vector<std::uint8_t>& frame : anim.frames) {
        int x0 = 0, y0 = 0, x1 = w - 1, y1 = h - 1;
        if (prev) {
            // The box starts inverted, so the first differing pixel sets it. For example, changes
            // at (3,5) and (7,2) give a 5 x 4 image placed at (3,2).
            x0 = w, y0 = h, x1 = -1, y1 = -1;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    if (frame[std::size_t(y * w + x)] != (*prev)[std::size_t(y * w + x)]) {
                        x0 = std::min(x0, x), x1 = std::max(x1, x);
                        y0 = std::min(y0, y), y1 = std::max(y1, y);
                    }
            if (x1 < 0) // nothing changed: one unchanged pixel keeps the frame's time
                x0 = x1 = y0 = y1 = 0;
        }
        // Only later frames get a transparent index, so every pixel of the first frame is drawn.
        if (!PutControl(out.gif, anim.delayCs, prev ? key : NO_TRANSPARENT_COLOR) ||
            EGifPutImageDesc(out.gif, x0, y0, x1 - x0 + 1, y1 - y0 + 1, false, nullptr) != GIF_OK) {
            error = GifErrorString(out.gif->Error);
            return false;
        }
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) {
                const std::size_t i = std::size_t(y * w + x);
                // Pixels equal to the previous frame become the transparent key, so they keep what
                // is already shown.
                row[std::size_t(x - x0)] = prev && frame[i] == (*prev)[i] ? GifPixelType(key) : frame[i];
            }
            if (EGifPutLine(out.gif, row.data(), x1 - x0 + 1) != GIF_OK) {
                error = GifErrorString(out.gif->Error);
                return false;
            }
        }
        // Points into `anim.frames`, which outlives the loop.
        prev = &frame;
    }
    // Taking the file back from the closer keeps it from closing twice and lets a failure at
    // close, where the trailer is written, reach `error`.
    GifFileType* gif = out.gif;
    out.gif = nullptr;
    if (EGifCloseFile(gif, &err) != GIF_OK) {
        error = GifErrorString(err);
        return false;
    }
    return true;
}

} // namespace vx::shipdata
