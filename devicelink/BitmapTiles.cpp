/*
 * Cuts a bottom-up 24-bit picture into a fixed grid of tiles per card and writes each tile's
 * segments as frame payloads. MakeTileGrid derives the grid once from the tile size and the
 * largest card. RunningNumber, TileIsBlank and BuildSegment then find a tile's row and column by
 * dividing its index by the column count, so all three must be given that same grid. BuildSegment
 * fills a 26-byte header and up to 768 pixel bytes per call.
 */
#include "devicelink/BitmapTiles.h"

#include <algorithm>
#include <cstring>

#include "platform/wire/ByteOrder.h"

namespace qn {
namespace {} // namespace

bool MakeTileGrid(uint16_t tileSize, int maxWidth, int maxHeight, TileGrid& out)
{
    TileGrid g;
    // Example: tileSize 0x2040 gives tiles 64 wide and 32 high. Over cards up to 512 x 256 that
    // makes 8 columns, 8 rows, 64 tiles, 6144 tile bytes and 8 segments.
    g.tileWidth = tileSize & 0xFF;
    g.tileHeight = tileSize >> 8;
    if (g.tileWidth == 0 || g.tileHeight == 0 || maxWidth <= 0 || maxHeight <= 0)
        return false;
    g.columns = maxWidth / g.tileWidth;
    g.rows = maxHeight / g.tileHeight;
    if (g.columns == 0 || g.rows == 0 || g.columns > kMaxGridSide || g.rows > kMaxGridSide)
        return false;
    g.tiles = g.columns * g.rows;
    if (g.tiles > kMaxTilesPerCard)
        return false;
    g.tileBytes = g.tileWidth * g.tileHeight * 3;
    // Rounded up, so a tile whose bytes are not a multiple of 768 gets a last, partly filled
    // segment.
    g.segments = (g.tileBytes + kSegmentData - 1) / kSegmentData;
    out = g;
    return true;
}

uint32_t RunningNumber(const TileGrid& g, uint32_t frameNumber, int tile, int segment)
{
    const uint32_t r = uint32_t(tile / g.columns);
    const uint32_t c = uint32_t(tile % g.columns);
    // Example with the 8 x 8 grid and 8 segments: frame 1, tile 9 (row 1, column 1) gives ((0 x 8
    // + 1) x 8 + 1) x 8 = 72, plus the segment.
    return (((frameNumber - 1) * uint32_t(g.rows) + r) * uint32_t(g.columns) + c) * uint32_t(g.segments) +
        uint32_t(segment);
}

bool TileIsBlank(const Picture& pic, const TileGrid& g, const StreamCard& card, int tile)
{
    const int r = tile / g.columns;
    const int c = tile % g.columns;
    // Three kinds of tile carry no pixels: grid columns left of the card's skipped count, rows
    // past as many whole tiles as fit in the card's height, and a tile reaching past the picture's
    // right or bottom edge.
    if (c < card.skipped || r >= card.height / g.tileHeight)
        return true;
    const long x = long(g.tileWidth) * (c - card.skipped) + card.x0;
    const long y = long(g.tileHeight) * r + card.y0;
    return x + g.tileWidth > pic.width || y + g.tileHeight > pic.height;
}

void BuildSegment(uint8_t* p, const Picture& pic, const TileGrid& g, const StreamCard& card, int tile, int segment,
                  const SegmentStyle& style)
{
    const int r = tile / g.columns;
    const int c = tile % g.columns;
    // Header bytes not set below, such as 5 to 8, stay zero.
    std::memset(p, 0, kSegmentDataAt);
    p[0] = 0x1A;
    p[1] = 3;
    p[2] = 1;
    p[3] = card.number;
    p[4] = style.acknowledged ? kAckedMark : kFastMark;
    vx::StoreU32(p + 9, style.frameNumber - 1);
    p[13] = uint8_t(c);
    p[14] = uint8_t(g.columns - 1);
    p[15] = uint8_t(r);
    p[16] = uint8_t(g.rows - 1);
    p[17] = uint8_t(segment);
    p[18] = uint8_t(g.segments - 1);
    // Only the last segment of the card's last tile gets 0x47 in byte 19, and in byte 20 as well
    // when show is set.
    const bool last = IsLastSegment(g, tile, segment);
    p[19] = last ? 0x47 : style.unfinished;
    p[20] = (last && style.show) ? 0x47 : 0;
    vx::StoreU32(p + 21, RunningNumber(g, style.frameNumber, tile, segment));

    uint8_t* data = p + kSegmentDataAt;
    std::memset(data, 0, kSegmentData);
    // A blank tile leaves its data all zero, and a short last segment is zero past the tile's end.
    if (TileIsBlank(pic, g, card, tile))
        return;
    // Tile bytes are the tile's rows top to bottom; tile row i is picture row y + i, stored at
    // buffer row (height - y - i - 1).
    const int x = g.tileWidth * (c - card.skipped) + card.x0;
    const int y = g.tileHeight * r + card.y0;
    const int rowBytes = g.tileWidth * 3;
    int at = kSegmentData * segment;
    const int end = std::min(at + kSegmentData, g.tileBytes);
    while (at < end) {
        // Each pass copies at most the rest of one tile row. Example: a tile 64 wide has 192-byte
        // rows, so segment 1 starts at 768 with i = 4 and j = 0, and copies rows 4 to 7 whole.
        const int i = at / rowBytes;
        const int j = at % rowBytes;
        const int n = std::min(rowBytes - j, end - at);
        const uint8_t* src = pic.pixels + std::size_t(pic.height - y - i - 1) * pic.stride + std::size_t(3 * x + j);
        std::memcpy(data, src, std::size_t(n));
        data += n;
        at += n;
    }
}

} // namespace qn
