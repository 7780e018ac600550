// Pictures for the bitmap streaming tests: a source picture in the frame-buffer layout the
// exports take, and what a card should hold of it.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/wire/ScreenParams.h"

struct SourcePicture {
    int width = 0;
    int height = 0;
    std::size_t stride = 0;
    std::vector<uint8_t> bits; // bottom-up BGR

    SourcePicture(int w, int h, uint32_t seed = 1);
    // Pixel (x, y), y counted from the top; channel 0 blue, 1 green, 2 red.
    uint8_t At(int x, int y, int channel) const;
};

struct CardRect {
    int number, x0, y0, width, height;
};

std::vector<CardCell> CellsOf(const std::vector<CardRect>& rects);

// The picture a card holds after the frame: its grid of tiles (columns x tile width by rows x
// tile height, top-down BGR), tiles taken from the source or zero where blank. `gridWidth` and
// `gridHeight` are the largest card's size.
std::vector<uint8_t> ExpectedCardPicture(const SourcePicture& src, const CardRect& card, int tileWidth, int tileHeight,
                                         int gridWidth, int gridHeight);
