// The wiring trace without widgets: its figures, the point and row passes giving the table of a
// known wiring, Skip and Back at their limits, and the card layout between data and pixel widths.
#include "hardware/WiringTrace.h"

#include <gtest/gtest.h>

#include <vector>

namespace sp = vx::sp;
using Outcome = vx::WiringTrace::Outcome;

TEST(WiringTraceTest, FiguresOfTheModule)
{
    struct Case {
        int h, w, e, s;
        int padding, positions, gridRows;
    };
    const Case cases[] = {
        {16, 32, 0, 7, 0, 64, 17}, {20, 32, 0, 7, 4, 96, 25}, {16, 32, 8, 7, 0, 80, 17}, {8, 0, 0, 7, 0, 256, 9}};
    for (const Case& c : cases) {
        vx::WiringTrace t;
        t.Init(c.h, c.w, c.e, c.s);
        EXPECT_EQ(t.Figures().rowPadding, c.padding);
        EXPECT_EQ(t.Figures().positions, c.positions);
        EXPECT_EQ(t.GridRows(), c.gridRows);
        // The cards first hold the identity over the padded module.
        const int used = (t.Figures().width + c.e) * (c.h + c.padding);
        EXPECT_EQ(t.PreviewTable()[std::size_t(used - 1)], used - 1);
        if (used < 4096) {
            EXPECT_EQ(t.PreviewTable()[std::size_t(used)], 0xFFFF);
        }
    }
}

TEST(WiringTraceTest, PointAndRowPassesGiveTheTableOfAKnownWiring)
{
    // A 4 x 4 module at 1/2 scan: 8 positions per scan line, numbered as a serpentine over the two
    // scan bands; the rows then numbered bottom, second, third, top.
    vx::WiringTrace t;
    t.Init(4, 4, 0, 1);
    const int clicks[8][2] = {{1, 4}, {2, 3}, {1, 2}, {2, 1}, {3, 1}, {4, 2}, {3, 3}, {4, 4}};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(t.Click(clicks[i][0], clicks[i][1]), i < 7 ? Outcome::Stepped : Outcome::RowPhase) << i;
    EXPECT_EQ(t.CellNumber(1, 0), 4); // the whole band of the column
    EXPECT_EQ(t.Phase(), vx::WiringTrace::kRowPhase);
    EXPECT_EQ(t.StepCount(), 0);
    EXPECT_EQ(t.GridColumns(), 6);
    // The natural row order in the cards meanwhile.
    const std::vector<uint16_t> natural{3, 2, 1, 0, 11, 10, 9, 8, 4, 5, 6, 7, 12, 13, 14, 15};
    EXPECT_EQ(std::vector<uint16_t>(t.PreviewTable().begin(), t.PreviewTable().begin() + 16), natural);

    EXPECT_EQ(t.Click(4, 1), Outcome::Stepped);
    EXPECT_EQ(t.Click(4, 3), Outcome::Ignored); // the row has its number
    EXPECT_EQ(t.Click(2, 5), Outcome::Stepped);
    EXPECT_EQ(t.Click(3, 2), Outcome::Stepped);
    EXPECT_EQ(t.Click(1, 1), Outcome::Finished);
    const std::vector<uint16_t> table{11, 10, 9, 8, 11, 10, 9, 8, 4, 5, 6, 7, 4, 5, 6, 7};
    EXPECT_EQ(std::vector<uint16_t>(t.TracedTable().begin(), t.TracedTable().begin() + 16), table);
    EXPECT_EQ(t.TracedTable()[16], 0xFFFF);
    const std::vector<uint8_t> bytes = vx::WiringTrace::TableBytes(t.TracedTable());
    EXPECT_EQ(bytes.size(), kWiringTableSize);
    EXPECT_EQ(bytes[0], 11);
    EXPECT_EQ(bytes[33], 0xFF);
}

TEST(WiringTraceTest, SkipAndBackAtTheirLimits)
{
    vx::WiringTrace t;
    t.Init(16, 32, 8, 7); // 16 extraction positions may be skipped
    EXPECT_EQ(t.Back(), Outcome::Ignored);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(t.Skip(), Outcome::Stepped);
    EXPECT_EQ(t.Skip(), Outcome::Ignored);
    EXPECT_EQ(t.StepCount(), 16);
    EXPECT_EQ(t.Back(), Outcome::Stepped); // undoes a skip
    EXPECT_EQ(t.SkipCount(), 15);
    EXPECT_EQ(t.Click(0, 3), Outcome::Ignored); // a caption
    EXPECT_EQ(t.Click(9, 3), Outcome::Stepped);
    EXPECT_EQ(t.CellNumber(8, 2), 16);
    EXPECT_EQ(t.CellNumber(15, 2), 16);
    EXPECT_EQ(t.CellNumber(7, 2), 0);
    EXPECT_EQ(t.Click(10, 3), Outcome::Ignored); // already numbered
    EXPECT_EQ(t.Back(), Outcome::Stepped);
    EXPECT_EQ(t.CellNumber(8, 2), 0);
    EXPECT_EQ(t.SkipCount(), 15);

    // All positions but one cell: the pass waits for the cell, then goes on.
    vx::WiringTrace w;
    w.Init(2, 2, 0, 0); // 4 positions, one row per band
    EXPECT_EQ(w.Click(1, 1), Outcome::Stepped);
    EXPECT_EQ(w.Click(1, 2), Outcome::Stepped);
    EXPECT_EQ(w.Click(2, 1), Outcome::Stepped);
    EXPECT_EQ(w.Back(), Outcome::Stepped);
    EXPECT_EQ(w.Click(2, 1), Outcome::Stepped);
    vx::WiringTrace full = w;
    EXPECT_EQ(full.Click(2, 2), Outcome::RowPhase);
    // Back right after the switch returns to the point phase and clears the last number.
    EXPECT_EQ(full.Back(), Outcome::Stepped);
    EXPECT_EQ(full.Phase(), vx::WiringTrace::kPointPhase);
    EXPECT_EQ(full.StepCount(), 3);
    EXPECT_EQ(full.CellNumber(1, 1), 0);

    // Row padding: 4 rows of a 20-high module at 1/8 scan may be skipped in the row pass.
    vx::WiringTrace r;
    r.Init(20, 1, 0, 7);
    for (int band = 0; band < 3; ++band)
        r.Click(1 + 8 * band, 1);
    ASSERT_EQ(r.Phase(), vx::WiringTrace::kRowPhase);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(r.Skip(), Outcome::Stepped);
    EXPECT_EQ(r.Skip(), Outcome::Ignored);
}

TEST(WiringTraceTest, CardLayoutBetweenDataAndPixelWidths)
{
    ScreenParams p{};
    p.setU8(sp::kModuleWidth, 40);
    p.setU8(sp::kModuleDataWidth, 48);
    p.setU8(sp::kModuleHeight, 20);
    p.setU8(sp::kGroupHeight, 24);
    CardCell cells[4] = {};
    for (int i = 0; i < 4; ++i) {
        cells[i].setNumber(uint8_t(i + 1));
        cells[i].setWidth(192);
        cells[i].setHeight(100);
    }
    cells[0].setX(5);
    cells[0].setY(7);
    cells[2].setX(5);
    CardLayout layout{2, 2, cells};
    vx::CardLayoutToPixelWidths(p, layout);
    EXPECT_EQ(cells[0].width(), 160);
    EXPECT_EQ(cells[1].x(), 165);
    EXPECT_EQ(cells[2].y(), 107);
    EXPECT_EQ(cells[3].y(), 100); // the first row keeps its y
    EXPECT_EQ(cells[0].x(), 5);
    EXPECT_EQ(p.u8(sp::kTileWidth), 40);
    EXPECT_EQ(p.u8(sp::kTileHeight), 20);
    vx::CardLayoutToDataWidths(p, layout);
    EXPECT_EQ(cells[3].width(), 192);
    EXPECT_EQ(cells[3].x(), 197);
    EXPECT_EQ(p.u8(sp::kTileWidth), 48);
    EXPECT_EQ(p.u8(sp::kTileHeight), 24);

    // Width 256 is stored as 0 in both bytes: no division by 0, the widths stay.
    p.setU8(sp::kModuleWidth, 0);
    p.setU8(sp::kModuleDataWidth, 0);
    vx::CardLayoutToPixelWidths(p, layout);
    EXPECT_EQ(cells[0].width(), 192);
}
