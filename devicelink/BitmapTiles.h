// Cutting a 24-bit picture into the cards' tiles and tiles into segment frames.
//
// The picture is bottom-up BGR (the first row in memory is the bottom row), each row
// ((width + 3) / 4) x 12 bytes long. Every card receives the same grid of C x R tiles (the grid of
// the largest card); a narrower card's tiles are right-aligned in it, and tiles outside the card
// or the picture are sent blank. Each tile travels in S segments of 768 bytes.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qn {

inline constexpr int kSegmentLength = 794; // segment frame payload
inline constexpr int kSegmentData = 768;   // tile bytes per segment
inline constexpr int kSegmentDataAt = 26;  // where they start in the payload
inline constexpr int kMaxGridSide = 255;   // C and R travel in one byte each
inline constexpr int kMaxTilesPerCard = 4096;
inline constexpr uint8_t kFastMark = 0x3A;       // ':'
inline constexpr uint8_t kAckedMark = 0x5B;      // '['
inline constexpr uint8_t kUnfinishedMark = 0x55; // 'U'

inline std::size_t PictureStride(int width)
{
    return std::size_t((width + 3) / 4) * 12;
}

struct TileGrid {
    int tileWidth = 0;
    int tileHeight = 0;
    int columns = 0; // C
    int rows = 0;    // R
    int tiles = 0;   // T = C x R
    int tileBytes = 0;
    int segments = 0; // S
};

// The grid over cards at most maxWidth x maxHeight for the 16-bit tile size (low byte width,
// high byte height). False for a tile side of 0, a grid of no tile, more than 255 columns or
// rows (they would wrap in their byte) or more than 4096 tiles per card.
bool MakeTileGrid(uint16_t tileSize, int maxWidth, int maxHeight, TileGrid& out);

// One card as the stream sends to it.
struct StreamCard {
    uint8_t number = 0;
    int x0 = 0, y0 = 0, width = 0, height = 0;
    int skipped = 0; // K: blank grid columns on the left
};

struct Picture {
    const uint8_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    std::size_t stride = 0;
};

// What distinguishes the segment frames of one call.
struct SegmentStyle {
    uint32_t frameNumber = 1;  // the caller's frame number, from 1
    bool acknowledged = false; // byte 4 '[' instead of ':'
    uint8_t unfinished = 0;    // byte 19 before the card's last segment: 0 or 'U'
    bool show = false;         // byte 20 'G' on the card's last segment
};

// The running number of segment s of tile (r, c): ((((frame - 1) x R + r) x C + c) x S + s).
uint32_t RunningNumber(const TileGrid& grid, uint32_t frameNumber, int tile, int segment);

// Whether the tile is sent with zero pixels for this card.
bool TileIsBlank(const Picture& picture, const TileGrid& grid, const StreamCard& card, int tile);

// Writes the 794-byte segment frame payload for segment `segment` of tile `tile` of the card.
void BuildSegment(uint8_t* payload, const Picture& picture, const TileGrid& grid, const StreamCard& card, int tile,
                  int segment, const SegmentStyle& style);

// Whether this segment is the card's last (the one that carries 'G').
inline bool IsLastSegment(const TileGrid& grid, int tile, int segment)
{
    return tile == grid.tiles - 1 && segment == grid.segments - 1;
}

} // namespace qn
