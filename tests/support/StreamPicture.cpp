/*
 * Builds repeatable pseudo-random BGR source pictures, and the byte-exact picture a card should
 * hold of them, so tests can compare what a card received with what the source predicts.
 */
#include "tests/support/StreamPicture.h"

SourcePicture::SourcePicture(int w, int h, uint32_t seed)
    : width(w), height(h), stride(std::size_t((w + 3) / 4) * 12), bits(stride * std::size_t(h))
{
    uint32_t v = seed * 2654435761u + 1;
    for (auto& b : bits) {
        v = v * 1664525u + 1013904223u;
        b = uint8_t(v >> 24);
    }
}

uint8_t SourcePicture::At(int x, int y, int channel) const
{
    return bits[std::size_t(height - 1 - y) * stride + std::size_t(3 * x + channel)];
}

std::vector<CardCell> CellsOf(const std::vector<CardRect>& rects)
{
    std::vector<CardCell> cells;
    for (const CardRect& r : rects) {
        CardCell c{};
        c.setNumber(uint8_t(r.number));
        c.setX(uint16_t(r.x0));
        c.setY(uint16_t(r.y0));
        c.setWidth(uint16_t(r.width));
        c.setHeight(uint16_t(r.height));
        cells.push_back(c);
    }
    return cells;
}

std::vector<uint8_t> ExpectedCardPicture(const SourcePicture& src, const CardRect& card, int tw, int th, int gridWidth,
                                         int gridHeight)
{
    const int columns = gridWidth / tw, rows = gridHeight / th;
    // Columns missing from a narrower card sit at the left of the grid: a grid of 256, tiles of 64
    // and a card of 128 give 4 columns with 2 skipped, and columns 2 and 3 read the source at x0
    // and x0 + 64.
    const int skipped = (gridWidth - card.width) / tw;
    const int w = columns * tw, h = rows * th;
    std::vector<uint8_t> out(std::size_t(w) * std::size_t(h) * 3, 0);
    for (int py = 0; py < h; ++py) {
        for (int px = 0; px < w; ++px) {
            const int c = px / tw, r = py / th;
            if (c < skipped || r >= card.height / th)
                continue;
            const int tileX = card.x0 + tw * (c - skipped), tileY = card.y0 + th * r;
            if (tileX + tw > src.width || tileY + th > src.height)
                continue;
            for (int ch = 0; ch < 3; ++ch)
                out[(std::size_t(py) * std::size_t(w) + std::size_t(px)) * 3 + std::size_t(ch)] =
                    src.At(tileX + px % tw, tileY + py % th, ch);
        }
    }
    return out;
}
