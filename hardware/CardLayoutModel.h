// The card cascade as the cascade page edits it, without widgets: fresh layouts, positions
// chained from the neighbours' sizes, the eight numbering paths, the screen size words of the
// parameter block, the duplicate-number check and the edit limits.
#pragma once

#include <utility>
#include <vector>

#include "platform/wire/ScreenParams.h"

// Card size of a fresh cell.
constexpr int kFreshCardWidth = 128;
constexpr int kFreshCardHeight = 128;

// Edit limits of the cascade page.
struct EditLimits {
    unsigned minimum;
    unsigned maximum;
};
constexpr EditLimits kRowsLimits{0, 255};
constexpr EditLimits kColumnsLimits{0, 255};
constexpr EditLimits kCardNumberLimits{0, 255};
constexpr EditLimits kCardWidthLimits{1, 1024};
constexpr EditLimits kCardHeightLimits{1, 512};

// The value brought into [minimum, maximum] (unsigned comparison); changed tells whether it
// had to move, in which case the page writes its members back into the controls.
unsigned ClampEditValue(unsigned value, EditLimits limits, bool* changed = nullptr);

// rows x columns fresh cards numbered 1, 2, ... row by row, 128 x 128 pixels, grid row and
// column from 1, positions chained.
std::vector<CardCell> FreshCardCells(int rows, int columns);

// The x of each cell is the x of its left neighbour plus that neighbour's width, the y the y
// of the cell above plus its height; the first column keeps its x and the first row its y.
void ChainCardPositions(CardCell* cells, int rows, int columns);

// Numbers every cell 1, 2, ... along the path of the cascade order 0..7:
//   0 rows from the top, first row left to right, then alternating
//   1 rows from the top, first row right to left
//   2 rows from the bottom, last row left to right
//   3 rows from the bottom, last row right to left
//   4 columns from the left, first column top to bottom, then alternating
//   5 columns from the right, last column top to bottom
//   6 columns from the left, first column bottom to top
//   7 columns from the right, last column bottom to top
// Numbers are one byte each. An order outside 0..7 numbers nothing.
void NumberCardsInOrder(CardCell* cells, int rows, int columns, int order);

// Makes the grid row and column of every cell name a distinct position inside the grid: when
// they do not cover every position exactly once (a layout from a file), every cell takes the
// position of its place in the array. Returns true when the cells were already in order.
bool NormalizeCellPositions(CardCell* cells, int rows, int columns);

// Recomputes words 234 and 236 (widest and tallest card with a number other than 0) and the
// card data width and height, words 7 and 41, from the layout. A module width byte of 0 is the
// stored form of 256; a module height byte of 0 leaves the card data height at the card height.
void ScreenSizeFromLayout(ScreenParams& params, const CardLayout& layout);

// True when no card number other than 0 occurs twice.
bool CheckCardNumbers(const CardLayout& layout);

// The right and bottom edge reached by the cards with a number other than 0 (0, 0 for none).
std::pair<int, int> LayoutExtent(const CardLayout& layout);
