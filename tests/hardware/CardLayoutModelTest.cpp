// The cascade model: fresh layouts, chained positions, the eight numbering paths, the screen
// size words, duplicate numbers and the edit limits.
#include "hardware/CardLayoutModel.h"

#include "devicelink/ParamDerivation.h"

#include <gtest/gtest.h>

namespace sp = vx::sp;

namespace {

std::vector<int> Numbers(const std::vector<CardCell>& cells)
{
    std::vector<int> out;
    for (const CardCell& c : cells)
        out.push_back(c.number());
    return out;
}

CardLayout View(std::vector<CardCell>& cells, int rows, int columns)
{
    return {rows, columns, cells.data()};
}

} // namespace

TEST(CardLayoutModel, FreshLayoutIsNumberedAndChained)
{
    std::vector<CardCell> cells = FreshCardCells(2, 3);
    ASSERT_EQ(cells.size(), 6u);
    EXPECT_EQ(Numbers(cells), (std::vector<int>{1, 2, 3, 4, 5, 6}));
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(cells[i].width(), 128);
        EXPECT_EQ(cells[i].height(), 128);
        EXPECT_EQ(cells[i].x(), 128 * (i % 3));
        EXPECT_EQ(cells[i].y(), 128 * (i / 3));
        EXPECT_EQ(cells[i].row(), i / 3 + 1);
        EXPECT_EQ(cells[i].column(), i % 3 + 1);
    }
    EXPECT_TRUE(FreshCardCells(0, 5).empty());
}

TEST(CardLayoutModel, PositionsFollowTheNeighbours)
{
    std::vector<CardCell> cells = FreshCardCells(2, 3);
    cells[0].setWidth(100); // moves (0, 1) and (0, 2)
    cells[1].setHeight(64); // moves (1, 1)
    cells[3].setX(10);      // the first column keeps its own x
    cells[2].setY(5);       // the first row keeps its own y
    ChainCardPositions(cells.data(), 2, 3);
    EXPECT_EQ(cells[1].x(), 100);
    EXPECT_EQ(cells[2].x(), 228);
    EXPECT_EQ(cells[2].y(), 5);
    EXPECT_EQ(cells[3].x(), 10);
    EXPECT_EQ(cells[4].x(), 138);
    EXPECT_EQ(cells[4].y(), 64);
    EXPECT_EQ(cells[5].y(), 133);
}

TEST(CardLayoutModel, EightOrdersOnTwoByThree)
{
    // Numbers row by row for each order: top row first, left to right.
    const std::vector<int> expected[8] = {
        {1, 2, 3, 6, 5, 4}, // top left, rows
        {3, 2, 1, 4, 5, 6}, // top right, rows
        {6, 5, 4, 1, 2, 3}, // bottom left, rows
        {4, 5, 6, 3, 2, 1}, // bottom right, rows
        {1, 4, 5, 2, 3, 6}, // top left, columns
        {5, 4, 1, 6, 3, 2}, // top right, columns
        {2, 3, 6, 1, 4, 5}, // bottom left, columns
        {6, 3, 2, 5, 4, 1}, // bottom right, columns
    };
    for (int order = 0; order < 8; ++order) {
        std::vector<CardCell> cells = FreshCardCells(2, 3);
        cells[4].setNumber(0); // number 0 cells are numbered too
        NumberCardsInOrder(cells.data(), 2, 3, order);
        EXPECT_EQ(Numbers(cells), expected[order]) << "order " << order;
    }
    std::vector<CardCell> cells = FreshCardCells(2, 3);
    NumberCardsInOrder(cells.data(), 2, 3, 8);
    EXPECT_EQ(Numbers(cells), (std::vector<int>{1, 2, 3, 4, 5, 6}));
}

TEST(CardLayoutModel, NumbersWrapAtOneByte)
{
    std::vector<CardCell> cells = FreshCardCells(16, 17);
    NumberCardsInOrder(cells.data(), 16, 17, 0);
    // Row 16 runs right to left: its right end is card 256, its left end card 272.
    EXPECT_EQ(cells[16 * 17 - 1].number(), 0);
    EXPECT_EQ(cells[15 * 17].number(), 272 % 256);
    CardLayout layout = View(cells, 16, 17);
    EXPECT_FALSE(CheckCardNumbers(layout)); // more than 255 cards cannot be unique
}

TEST(CardLayoutModel, DuplicateNumbers)
{
    std::vector<CardCell> cells = FreshCardCells(2, 3);
    CardLayout layout = View(cells, 2, 3);
    EXPECT_TRUE(CheckCardNumbers(layout));
    cells[1].setNumber(7);
    cells[5].setNumber(7);
    EXPECT_FALSE(CheckCardNumbers(layout));
    cells[5].setNumber(0);
    cells[2].setNumber(0); // several empty cells are fine
    EXPECT_TRUE(CheckCardNumbers(layout));
    EXPECT_TRUE(CheckCardNumbers(CardLayout{}));
}

TEST(CardLayoutModel, ScreenSizeFromLayout)
{
    ScreenParams p{};
    QN_InitScreenPara(&p);
    std::vector<CardCell> cells = FreshCardCells(1, 4);
    cells[1].setWidth(256);
    cells[2].setHeight(160);
    cells[3].setWidth(512);
    cells[3].setNumber(0); // an empty cell counts for nothing
    CardLayout layout = View(cells, 1, 4);

    // Module 32 x 10 with 4 extraction points at 1/4 scan: group height 12.
    p.setU8(sp::kModuleWidth, 32);
    p.setU8(sp::kExtractionPoints, 4);
    p.setU8(sp::kModuleHeight, 10);
    p.setU8(sp::kGroupHeight, 12);
    ScreenSizeFromLayout(p, layout);
    EXPECT_EQ(p.u16(sp::kWidestCard), 256);
    EXPECT_EQ(p.u16(sp::kTallestCard), 160);
    EXPECT_EQ(p.u16(sp::kCardDataWidth), 256 * 36 / 32);
    EXPECT_EQ(p.u16(sp::kCardDataHeight), 160 * 12 / 10);

    // Module width 256 is stored as 0; a module height of 0 leaves the card height.
    p.setU8(sp::kModuleWidth, 0);
    p.setU8(sp::kExtractionPoints, 0);
    p.setU8(sp::kModuleHeight, 0);
    ScreenSizeFromLayout(p, layout);
    EXPECT_EQ(p.u16(sp::kCardDataWidth), 256);
    EXPECT_EQ(p.u16(sp::kCardDataHeight), 160);

    ScreenSizeFromLayout(p, CardLayout{});
    EXPECT_EQ(p.u16(sp::kWidestCard), 0);
    EXPECT_EQ(p.u16(sp::kCardDataWidth), 0);
}

TEST(CardLayoutModel, ExtentOfTheNumberedCards)
{
    std::vector<CardCell> cells = FreshCardCells(1, 4);
    for (CardCell& c : cells)
        c.setWidth(256);
    ChainCardPositions(cells.data(), 1, 4);
    CardLayout layout = View(cells, 1, 4);
    EXPECT_EQ(LayoutExtent(layout), std::make_pair(1024, 128));
    cells[3].setNumber(0);
    EXPECT_EQ(LayoutExtent(layout), std::make_pair(768, 128));
}

TEST(CardLayoutModel, CellPositionsFromAFileAreRepaired)
{
    std::vector<CardCell> cells = FreshCardCells(2, 3);
    EXPECT_TRUE(NormalizeCellPositions(cells.data(), 2, 3));
    const std::pair<int, int> faults[] = {{0, 0}, {3, 1}, {1, 4}, {2, 3}}; // out of grid, duplicate
    for (auto [r, c] : faults) {
        std::vector<CardCell> bad = FreshCardCells(2, 3);
        bad[0].setRow(r);
        bad[0].setColumn(c);
        EXPECT_FALSE(NormalizeCellPositions(bad.data(), 2, 3));
        for (int i = 0; i < 6; ++i) {
            EXPECT_EQ(bad[i].row(), i / 3 + 1);
            EXPECT_EQ(bad[i].column(), i % 3 + 1);
        }
    }
    // A permutation of the positions is kept as stored.
    std::swap(cells[0], cells[5]);
    EXPECT_TRUE(NormalizeCellPositions(cells.data(), 2, 3));
    EXPECT_EQ(cells[0].row(), 2);
}

TEST(CardLayoutModel, EditLimits)
{
    struct Case {
        EditLimits limits;
        unsigned in, out;
    };
    const Case cases[] = {{kCardWidthLimits, 2000, 1024}, {kCardHeightLimits, 0, 1},
                          {kCardHeightLimits, 600, 512},  {kRowsLimits, 256, 255},
                          {kColumnsLimits, 3, 3},         {kCardNumberLimits, 4000000000u, 255},
                          {kCardWidthLimits, 1, 1}};
    for (const Case& c : cases) {
        bool changed = false;
        EXPECT_EQ(ClampEditValue(c.in, c.limits, &changed), c.out) << c.in;
        EXPECT_EQ(changed, c.in != c.out);
    }
}
