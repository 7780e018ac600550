/*
 * Encodes the cache header as six little-endian 32-bit words, converts between surface pixels and
 * bottom-up BGR page images, and computes the exact length a valid cache must have. The staleness
 * check reads the header and the 4 bytes after it. It compares them with the size and keys asked
 * for, then accepts the file only if its real length matches one of the layouts the header allows.
 * Readers and the writer use these same formulas, so a cache is either exactly the right length or
 * rendered again.
 */
#include "playback/render/PakFile.h"

#include "platform/sys/RegularFile.h"
#include "program/ProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace vx {
namespace {

// Byte order is fixed whatever the host: 0x11223344 is stored as 44 33 22 11.
void Put32(std::uint8_t* p, std::uint32_t v)
{
    p[0] = std::uint8_t(v);
    p[1] = std::uint8_t(v >> 8);
    p[2] = std::uint8_t(v >> 16);
    p[3] = std::uint8_t(v >> 24);
}
std::uint32_t Get32(const std::uint8_t* p)
{
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[3]) << 24);
}

} // namespace

void EncodePakHeader(const PakHeader& h, std::uint8_t out[kPakHeaderSize])
{
    Put32(out + 0, h.magic);
    Put32(out + 4, std::uint32_t(h.width));
    Put32(out + 8, std::uint32_t(h.height));
    Put32(out + 12, std::uint32_t(h.key1));
    Put32(out + 16, std::uint32_t(h.pageCount));
    Put32(out + 20, std::uint32_t(h.key2));
}

PakHeader DecodePakHeader(const std::uint8_t in[kPakHeaderSize])
{
    PakHeader h;
    h.magic = Get32(in + 0);
    h.width = std::int32_t(Get32(in + 4));
    h.height = std::int32_t(Get32(in + 8));
    h.key1 = std::int32_t(Get32(in + 12));
    h.pageCount = std::int32_t(Get32(in + 16));
    h.key2 = std::int32_t(Get32(in + 20));
    return h;
}

void SurfaceToPakPage(const Surface& s, int x, int y, int w, int h, std::uint8_t* page)
{
    const std::int64_t stride = PakRowBytes(w);
    for (int row = 0; row < h; ++row) {
        // Page rows are stored bottom-up, so row 0 of the region becomes the last row of the page.
        std::uint8_t* out = page + stride * (h - 1 - row);
        const int sy = y + row;
        const bool rowInside = sy >= 0 && sy < s.Height();
        const std::uint32_t* in = rowInside ? s.Row(sy) : nullptr;
        for (int i = 0; i < w; ++i) {
            const int sx = x + i;
            // Pixels outside the surface become opaque black. The low three bytes are stored low
            // byte first (blue, green, red), and the top byte is dropped.
            const std::uint32_t p = (in && sx >= 0 && sx < s.Width()) ? in[sx] : 0xFF000000u;
            out[3 * i + 0] = std::uint8_t(p);
            out[3 * i + 1] = std::uint8_t(p >> 8);
            out[3 * i + 2] = std::uint8_t(p >> 16);
        }
        // Padding is zeroed. For w 5, a row holds 15 pixel bytes and PakRowBytes gives a stride of
        // 16.
        std::fill(out + 3 * std::int64_t(w), out + stride, std::uint8_t(0));
    }
}

void PakPageToSurface(const std::uint8_t* page, int w, int h, Surface& s, int x, int y)
{
    const std::int64_t stride = PakRowBytes(w);
    // Columns are clipped once for all rows: i0 skips columns left of the surface and i1 stops at
    // its right edge.
    const int i0 = std::max(0, -x), i1 = std::min(w, s.Width() - x);
    if (i0 >= i1)
        return;
    for (int row = 0; row < h; ++row) {
        const int dy = y + row;
        if (dy < 0 || dy >= s.Height())
            continue;
        const std::uint8_t* in = page + stride * (h - 1 - row);
        std::uint32_t* out = s.Row(dy) + x;
        for (int i = i0; i < i1; ++i)
            out[i] = 0xFF000000u | std::uint32_t(in[3 * i]) | (std::uint32_t(in[3 * i + 1]) << 8) |
                (std::uint32_t(in[3 * i + 2]) << 16);
    }
}

PakSize PakLastPageSize(const PakHeader& h, int lastPageLength, int direction)
{
    // A page cache has no short last page. A strip's last page is short only along the direction
    // of travel, so directions 2 and 3 shorten the height.
    if (h.key2 == 0)
        return {h.width, h.height};
    if (direction == 2 || direction == 3)
        return {h.width, lastPageLength};
    return {lastPageLength, h.height};
}

bool IsValidPakHeader(const PakHeader& h, int minPages)
{
    return h.magic == kPakMagic && h.width >= 1 && h.width <= kPakMaxSide && h.height >= 1 && h.height <= kPakMaxSide &&
        h.key2 >= 0 && h.key2 <= 2 && h.pageCount >= minPages;
}

std::int64_t PakPagesFileLength(const PakHeader& h)
{
    if (!IsValidPakHeader(h, 0) || h.key2 != 0)
        return -1;
    return kPakHeaderSize + PakPageBytes(h.width, h.height) * h.pageCount;
}

std::int64_t PakStripFileLength(const PakHeader& h, int lastPageLength, int direction, bool withContinuation)
{
    if (!IsValidPakHeader(h, 1) || h.key2 == 0)
        return -1;
    const bool vertical = direction == 2 || direction == 3;
    if (lastPageLength < 1 || lastPageLength > (vertical ? h.height : h.width))
        return -1;
    const PakSize last = PakLastPageSize(h, lastPageLength, direction);
    const std::int64_t full = PakPageBytes(h.width, h.height);
    // The sum is the header, 4 bytes of lastPageLength, pageCount - 1 full pages, the short last
    // page and an optional full continuation page. Take a 100x20 strip with 3 pages, last page 40
    // wide, direction 0: 24 + 4 + 2*6000 + 120*20 = 14428 bytes, or 20428 with continuation.
    return kPakHeaderSize + 4 + full * (std::int64_t(h.pageCount) - 1) + PakPageBytes(last.width, last.height) +
        (withContinuation ? full : 0);
}

QString PakPathForName(const QString& name)
{
    // Empty names, "." and "..", and names containing a slash, backslash or NUL are refused, so
    // the path stays in the cache folder.
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") ||
        name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) || name.contains(QChar(0)))
        return {};
    return vx::ProgramFolder().PakPath(name);
}

int IsPakStale(const QString& name, int width, int height, COLORREF key1, int key2)
{
    const QString path = PakPathForName(name);
    if (path.isEmpty())
        return 1;
    return IsPakFileStale(path, width, height, key1, key2);
}

int IsPakFileStale(const QString& path, int width, int height, COLORREF key1, int key2)
{
    QFile f;
    if (!OpenRegularFile(path, f))
        return 1; // missing or unreadable: render it again (the writer replaces it atomically)
    std::uint8_t raw[kPakHeaderSize + 4] = {};
    const qint64 got = f.read(reinterpret_cast<char*>(raw), sizeof raw);
    const qint64 size = f.size();
    // A page cache may read only 24 of the 28 bytes asked for, so only fewer than 24 bytes is
    // refused here.
    if (got < kPakHeaderSize)
        return 1;
    const PakHeader h = DecodePakHeader(raw);
    if (h.magic != kPakMagic || h.width != width || h.height != height || std::uint32_t(h.key1) != key1 ||
        h.key2 != key2)
        return 1;
    if (h.key2 == 0)
        return PakPagesFileLength(h) == size ? 0 : 1;
    if (got < kPakHeaderSize + 4)
        return 1;
    // The file does not record whether the strip travels horizontally or vertically, nor
    // whether it scrolls continuously: any of those complete layouts is usable.
    const int last = std::int32_t(Get32(raw + kPakHeaderSize));
    // Directions 0 and 2 cover horizontal and vertical travel, since 1 and 3 give the same lengths
    // as them.
    for (int direction : {0, 2})
        for (bool cont : {false, true})
            if (PakStripFileLength(h, last, direction, cont) == size)
                return 0;
    return 1;
}

} // namespace vx
