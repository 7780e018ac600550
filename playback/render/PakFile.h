// The page cache file (.pak): ready-made 24-bit pages of an item, rendered once and copied at
// play time.
//
// Layout (little-endian): a 24-byte PakHeader; for a strip cache (key2 1 or 2) the 4-byte
// lastPageLength; then the page images back to back, and for a strip written for continuous
// scrolling one continuation page that pageCount does not count. A page image is the pixel
// array of a bottom-up 24-bit bitmap: rows from the bottom up, each row blue-green-red per
// pixel, padded with zeros to a multiple of 4 bytes.
#pragma once

#include "platform/gdi/Surface.h"

#include <QString>
#include <cstdint>

namespace vx {

constexpr std::uint32_t kPakMagic = 0xFAFBFCFDu;
constexpr int kPakHeaderSize = 24;
constexpr int kPakMaxSide = 16384; // largest width or height a cache may record

struct PakHeader {
    std::uint32_t magic = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t key1 = 0; // background key colour (COLORREF)
    std::int32_t pageCount = 0;
    std::int32_t key2 = 0; // 0 page cache; 1 strip moving left, 2 moving right
};

void EncodePakHeader(const PakHeader& h, std::uint8_t out[kPakHeaderSize]);
PakHeader DecodePakHeader(const std::uint8_t in[kPakHeaderSize]);

// Bytes of one row and one page image of width w and height h.
constexpr std::int64_t PakRowBytes(std::int64_t w)
{
    return (24 * w + 31) / 32 * 4;
}
constexpr std::int64_t PakPageBytes(std::int64_t w, std::int64_t h)
{
    return PakRowBytes(w) * h;
}

// Converts between a surface region and a page image (bottom-up BGR rows).
void SurfaceToPakPage(const Surface& s, int x, int y, int w, int h, std::uint8_t* page);
// Writes the w x h page onto the surface at (x, y), clipped to the surface.
void PakPageToSurface(const std::uint8_t* page, int w, int h, Surface& s, int x, int y);

// Size of a strip's last page for a direction of travel (0 left, 1 right, 2 up, 3 down):
// lastPageLength x height when travelling horizontally, width x lastPageLength vertically.
struct PakSize {
    int width = 0, height = 0;
};
PakSize PakLastPageSize(const PakHeader& h, int lastPageLength, int direction);

// magic, 1 <= width, height <= kPakMaxSide, key2 0..2 and pageCount >= minPages.
bool IsValidPakHeader(const PakHeader& h, int minPages);
// The exact file length of a page cache (key2 0); -1 for an invalid header.
std::int64_t PakPagesFileLength(const PakHeader& h);
// The exact file length of a strip cache travelling in that direction, with or without the
// continuation page; -1 for an invalid header or a lastPageLength outside 1 .. the page's
// length along the direction of travel.
std::int64_t PakStripFileLength(const PakHeader& h, int lastPageLength, int direction, bool withContinuation);

// Temp/<name>.pak under the program folder; empty for a name that is not a plain file name
// (names come from item identifiers in program files and must not leave the folder).
QString PakPathForName(const QString& name);

// 1 when the cache must be rendered again: missing, unreadable, shorter or longer than its
// header promises, or rendered for another size, key colour or movement mode. 0 when usable.
int IsPakStale(const QString& name, int width, int height, COLORREF key1, int key2);
int IsPakFileStale(const QString& path, int width, int height, COLORREF key1, int key2);

} // namespace vx
