/*
 * Keeps the output frame's buffers and turns the 32-bit drawing surface into the 24-bit bottom-up
 * buffer that is sent. RebuildFrameBuffers has to succeed first, because every writer returns
 * while FrameBits is null. PresentFrame then packs MemDC row by row, using SSSE3 when the
 * processor has it, and may draw the arrow cursor on top. QueueFrameForSend and TakePendingFrame
 * share PendingFrames between threads without a lock.
 */
#include "playback/output/OutputFrame.h"

#include "hardware/DeviceGlobals.h"
#include "platform/ini/ConfigFile.h"
#include "platform/ini/IniFile.h"
#include "platform/simd/SimdLevel.h"

#include <algorithm>
#include <cstring>
#include <new>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
// Only makes the SSSE3 packer available on x86 builds; PackRow still checks the running
// processor's level before using it.
#define VX_PACK_SSSE3 1
#endif

namespace vx {

// Left and top are used as read and may be negative; only the two sides are clamped.
QRect ReadOutputGeometry()
{
    using namespace SettingKey;
    const int left = ReadIniInt(kLed, kLeft, kSettingFile);
    const int top = ReadIniInt(kLed, kTop, kSettingFile);
    const int width = ClampOutputSide(ReadIniInt(kLed, kWidth, kSettingFile));
    const int height = ClampOutputSide(ReadIniInt(kLed, kHeight, kSettingFile));
    return QRect(left, top, width, height);
}

namespace {

void DropBuffers(OutputFrame& f)
{
    f.MemDC.Reset();
    // Swapping with an empty vector frees the storage, which clear() would keep. Width, Height and
    // Generation are left alone.
    std::vector<std::uint8_t>().swap(f.SendBitmap);
    std::vector<std::uint8_t>().swap(f.SendCopy);
    f.FrameBits = nullptr;
    f.FrameBytes = 0;
    f.FrameWidth = 0;
    f.FrameHeight = 0;
    f.FrameValid = false;
}

} // namespace

bool RebuildFrameBuffers(OutputFrame& f)
{
    // Device lock first, in the order the header sets, so a thread holding either lock never sees
    // half-replaced buffers.
    std::lock_guard device(g_deviceMutex);
    std::lock_guard lock(g_frameMutex);
    const int width = ClampOutputSide(f.Width);
    const int height = ClampOutputSide(f.Height);
    f.Width = width;
    f.Height = height;
    // Raised before the drop, so even a failed rebuild marks a sender's earlier copy as stale.
    ++f.Generation;
    // The old buffers go first, so a size near the limit does not need both at once.
    DropBuffers(f);
    // For example 10 x 2 pixels: rows are padded to 12 pixels, so 12 x 2 x 3 = 72 bytes.
    const std::size_t bytes = FrameBytesFor(width, height);
    // If SendBitmap was made but SendCopy failed, the catch drops SendBitmap too, so nothing is
    // left half built.
    try {
        f.SendBitmap.assign(bytes, 0);
        f.SendCopy.assign(bytes, 0);
    } catch (const std::bad_alloc&) {
        DropBuffers(f);
        return false;
    } catch (const std::length_error&) {
        DropBuffers(f);
        return false;
    }
    // The surface is made last, and if it fails the two vectors are given back as well.
    if (!f.MemDC.Create(width, height)) {
        DropBuffers(f);
        return false;
    }
    // FrameValid stays false, as DropBuffers left it, until a picture is copied in.
    f.FrameBits = f.SendBitmap.data();
    f.FrameBytes = bytes;
    f.FrameWidth = width;
    f.FrameHeight = height;
    return true;
}

void ReleaseFrameBuffers(OutputFrame& f)
{
    std::lock_guard device(g_deviceMutex);
    std::lock_guard lock(g_frameMutex);
    ++f.Generation;
    DropBuffers(f);
}

namespace {

// One row of 32-bit pixels (0xFFRRGGBB) as blue, green, red bytes, four pixels per three words.
void PackRowScalar(const std::uint32_t* src, std::uint8_t* dst, int width, int x)
{
    // x is the first pixel still to pack, so the SSSE3 packer can hand over its tail.
    dst += std::size_t(x) * 3;
    for (; x + 4 <= width; x += 4) {
        const std::uint32_t p0 = src[x], p1 = src[x + 1], p2 = src[x + 2], p3 = src[x + 3];
        // Four pixels fit in three words once their top bytes are dropped. On a little-endian
        // machine, p0 = 0xFF332211 puts 11 22 33 at dst, followed by p1's lowest byte.
        const std::uint32_t w[3] = {
            (p0 & 0xFFFFFFu) | (p1 << 24),
            ((p1 >> 8) & 0xFFFFu) | (p2 << 16),
            ((p2 >> 16) & 0xFFu) | (p3 << 8),
        };
        std::memcpy(dst, w, 12);
        dst += 12;
    }
    for (; x < width; ++x) {
        const std::uint32_t p = src[x];
        dst[0] = std::uint8_t(p);
        dst[1] = std::uint8_t(p >> 8);
        dst[2] = std::uint8_t(p >> 16);
        dst += 3;
    }
}

#ifdef VX_PACK_SSSE3
// Sixteen pixels per step: each group of four loses its fourth bytes in one shuffle, and the
// four 12-byte groups are joined into three 16-byte stores.
__attribute__((target("ssse3"))) void PackRowSsse3(const std::uint32_t* src, std::uint8_t* dst, int width)
{
    // Keeps bytes 0 to 2 of each 4-byte pixel and zeroes the last four lanes, leaving 12 packed
    // bytes per register.
    const __m128i drop = _mm_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
    int x = 0;
    for (; x + 16 <= width; x += 16) {
        const __m128i a = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(src + x)), drop);
        const __m128i b = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(src + x + 4)), drop);
        const __m128i c = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(src + x + 8)), drop);
        const __m128i d = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(src + x + 12)), drop);
        std::uint8_t* o = dst + std::size_t(x) * 3;
        // Bytes 0 to 11 come from a and 12 to 15 from b's first four. The next stores add b's last
        // 8 with c's first 8, then c's last 4 with d's 12, so 16 pixels fill exactly 48 bytes.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(o), _mm_or_si128(a, _mm_slli_si128(b, 12)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(o + 16), _mm_or_si128(_mm_srli_si128(b, 4), _mm_slli_si128(c, 8)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(o + 32), _mm_or_si128(_mm_srli_si128(c, 8), _mm_slli_si128(d, 4)));
    }
    // Fewer than 16 pixels remain; the scalar loop packs them starting from x.
    PackRowScalar(src, dst, width, x);
}

#endif

void PackRow(const std::uint32_t* src, std::uint8_t* dst, int width, SimdLevel level)
{
#ifdef VX_PACK_SSSE3
    if (level >= SimdLevel::Ssse3) {
        PackRowSsse3(src, dst, width);
        return;
    }
#else
    (void)level;
#endif
    PackRowScalar(src, dst, width, 0);
}

// The arrow cursor: '#' black outline, '.' white inside; hot spot at the top-left.
constexpr const char* kArrow[] = {
    "#",          "##",          "#.#",     "#..#",     "#...#",    "#....#",    "#.....#",   "#......#", "#.......#",
    "#........#", "#.....#####", "#..#..#", "#.# #..#", "##  #..#", "#    #..#", "     #..#", "      ##",
};

} // namespace

void CopyPictureToFrame(OutputFrame& f, const QImage& picture)
{
    if (!f.FrameBits)
        return;
    // Rows are padded to a multiple of 4 pixels; a 10-pixel frame has a stride of 12 x 3 = 36
    // bytes.
    const std::size_t stride = std::size_t(RowWidth(f.FrameWidth)) * 3;
    const int w = std::min(f.FrameWidth, picture.width());
    const int h = std::min(f.FrameHeight, picture.height());
    const SimdLevel level = ActiveSimdLevel();
    for (int y = 0; y < f.FrameHeight; ++y) {
        // Bottom-up: picture row 0 lands in the last buffer row.
        std::uint8_t* row = f.FrameBits + std::size_t(f.FrameHeight - 1 - y) * stride;
        int done = 0;
        if (y < h) {
            PackRow(reinterpret_cast<const std::uint32_t*>(picture.constScanLine(y)), row, w, level);
            done = w;
        }
        // Blackens the rest of the visible row; a 10-pixel frame with a 6-pixel picture gets 4 x 3
        // = 12 bytes. The padding pixels keep their zeros from the allocation.
        std::memset(row + std::size_t(done) * 3, 0, std::size_t(f.FrameWidth - done) * 3);
    }
    f.FrameValid = true;
}

namespace {

// Calls put(px, py, value) for each pixel of the arrow with its hot spot at (x, y): value 0 for
// the black outline, 0xFF for the white inside.
template <class Put>
void ForEachArrowPixel(int x, int y, Put put)
{
    // Each row string ends at its own length, and spaces are skipped, so they stay transparent.
    for (int r = 0; r < int(std::size(kArrow)); ++r)
        for (int c = 0; kArrow[r][c]; ++c) {
            const char m = kArrow[r][c];
            if (m == '#' || m == '.')
                put(x + c, y + r, m == '#' ? 0 : 0xFF);
        }
}

} // namespace

void DrawCursorIntoFrame(OutputFrame& f, int x, int y)
{
    if (!f.FrameBits)
        return;
    const std::size_t stride = std::size_t(RowWidth(f.FrameWidth)) * 3;
    ForEachArrowPixel(x, y, [&](int px, int py, int v) {
        // Arrow pixels outside the frame are dropped one by one, so a hot spot near an edge still
        // draws the visible part.
        if (px < 0 || px >= f.FrameWidth || py < 0 || py >= f.FrameHeight)
            return;
        std::uint8_t* row = f.FrameBits + std::size_t(f.FrameHeight - 1 - py) * stride;
        // The same value in all three bytes gives black (0) or white (0xFF).
        std::memset(row + std::size_t(px) * 3, v, 3);
    });
}

void DrawCursorIntoSurface(Surface& s, int x, int y)
{
    ForEachArrowPixel(x, y, [&](int px, int py, int v) { s.SetPixel(px, py, v ? 0xFFFFFF : 0); });
}

bool CursorInWindow(const QRect& windowRect, QPoint cursor, QPoint* inPicture)
{
    // Edges included: the right and bottom edges are left + width and top + height.
    if (cursor.x() < windowRect.left() || cursor.y() < windowRect.top() ||
        cursor.x() > windowRect.left() + windowRect.width() || cursor.y() > windowRect.top() + windowRect.height())
        return false;
    // For example, rect (100, 50, 200, 100) with the cursor at (300, 150) gives (200, 100), one
    // past the picture; drawing clips it.
    if (inPicture)
        *inPicture = cursor - windowRect.topLeft();
    return true;
}

void PresentFrame(OutputFrame& f, const PresentOptions& o)
{
    // Checked before the lock; in capture mode the frame buffer belongs to the desktop capture.
    if (o.captureMode)
        return;
    std::lock_guard lock(g_frameMutex);
    // Checked under the lock, because a rebuild swaps the buffers only while holding it.
    if (!f.FrameBits || f.MemDC.IsNull())
        return;
    CopyPictureToFrame(f, f.MemDC.Image());
    QPoint at;
    if (!o.recording && o.showMouse && CursorInWindow(o.windowRect, o.cursorPos, &at))
        DrawCursorIntoFrame(f, at.x(), at.y());
}

void QueueFrameForSend(OutputFrame& f)
{
    if (!g_deviceHandle.load() || g_controllerType.load() == 0)
        return;
    int count = f.PendingFrames.load();
    int next;
    do {
        // For example, 3 becomes 4, while 8 or a negative count starts again at 1. A failed
        // compare_exchange_weak reloads count, so next is worked out again from the fresh value.
        next = count < 0 || count >= kMaxPendingFrames ? 1 : count + 1;
    } while (!f.PendingFrames.compare_exchange_weak(count, next));
}

bool TakePendingFrame(OutputFrame& f)
{
    int count = f.PendingFrames.load();
    do {
        // The count never drops below 0; at 0 nothing is taken and the counter is left alone.
        if (count <= 0)
            return false;
    } while (!f.PendingFrames.compare_exchange_weak(count, count - 1));
    return true;
}

} // namespace vx
