// The cascade page's cards without widgets: placing fresh and stored cards, the number, width and
// height edits, the layout (positions and bytes) handed to g_cardLayout, the cell texts and the
// order buttons' choice.
#include "hardware/CascadeGrid.h"

#include "hardware/HardwareGlobals.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace sp = vx::sp;

namespace {

// Builds a card with every field set through its setters. The number is cut to one byte, sizes and
// positions to two bytes, and x and y default to 0, so only cards whose stored position matters
// pass them.
CardCell Card(int number, int width, int height, int row, int column, int x = 0, int y = 0)
{
    CardCell c{};
    c.setNumber(uint8_t(number));
    c.setWidth(uint16_t(width));
    c.setHeight(uint16_t(height));
    c.setX(uint16_t(x));
    c.setY(uint16_t(y));
    c.setRow(row);
    c.setColumn(column);
    return c;
}

// Collects card numbers in grid order, row by row from 1, because row 0 and column 0 are header
// cells that SetNumber refuses. The result does not depend on the order in which stored cards were
// given.
std::vector<int> Numbers(const CascadeGrid& grid)
{
    std::vector<int> out;
    for (int r = 1; r <= grid.Rows(); ++r)
        for (int c = 1; c <= grid.Columns(); ++c)
            out.push_back(grid.Card(r, c).number());
    return out;
}

// TearDown frees whatever ToLayout last put in layout, so a test that stops at a failed ASSERT
// still releases it.
class CascadeGridTest : public ::testing::Test {
protected:
    void TearDown() override { FreeCardLayout(layout); }
    CardLayout layout;
};

} // namespace

TEST_F(CascadeGridTest, FreshCardsLayOutRowByRow)
{
    CascadeGrid grid;
    // With no stored cards, Show numbers the 2 x 3 cards 1 to 6 along each row and makes each one
    // 128 x 128.
    grid.Show(2, 3, nullptr);
    EXPECT_EQ(Numbers(grid), (std::vector<int>{1, 2, 3, 4, 5, 6}));
    grid.ToLayout(layout);
    ASSERT_EQ(layout.rows, 2);
    ASSERT_EQ(layout.columns, 3);
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        const CardCell& c = layout.cells[i];
        EXPECT_EQ(c.width(), 128);
        EXPECT_EQ(c.height(), 128);
        // Cell i sits at row i / 3 and column i % 3, so cell 4 is row 2, column 2, at x = 128 and
        // y = 128.
        EXPECT_EQ(c.x(), 128 * (i % 3));
        EXPECT_EQ(c.y(), 128 * (i / 3));
    }
    // The 20 bytes of the second card of row 2: number, reserved, width, height, x, y,
    // reserved, row, column, all little-endian.
    const uint8_t expected[20] = {5, 0, 128, 0, 128, 0, 128, 0, 128, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0};
    // Cell 4 holds the card numbered 5, so its record begins with 5 and ends with its row and
    // column, 2 and 2.
    EXPECT_EQ(std::memcmp(layout.cells[4].bytes, expected, 20), 0);

    // Zero rows leave the grid empty whatever the column count, and ToLayout then hands over no
    // cells at all.
    grid.Show(0, 4, nullptr);
    EXPECT_TRUE(grid.Empty());
    grid.ToLayout(layout);
    EXPECT_EQ(layout.rows, 0);
    EXPECT_EQ(layout.cells, nullptr);
}

TEST_F(CascadeGridTest, StoredCardsArePlacedByTheirOwnPosition)
{
    // Array order differs from grid order; the first column's x and the first row's y are kept.
    const CardCell stored[4] = {Card(4, 64, 32, 2, 2), Card(1, 96, 48, 1, 1, 10, 20), Card(2, 64, 48, 1, 2),
                                Card(0, 96, 32, 2, 1)};
    CascadeGrid grid;
    // Each stored card goes to the place named by its own row and column, not by its index in the
    // array.
    grid.Show(2, 2, stored);
    EXPECT_EQ(Numbers(grid), (std::vector<int>{1, 2, 0, 4}));
    grid.ToLayout(layout);
    struct Pos {
        int x, y;
    };
    // Worked positions: card 1 keeps x 10 and y 20. Card 2 at (1,2) gets x 10 + 96 = 106 and keeps
    // its own y of 0. Card 0 at (2,1) keeps x 0 and gets y 20 + 48 = 68. Card 4 gets x 0 + 96 = 96
    // and y 0 + 48 = 48 from its left and upper neighbours.
    const Pos expected[4] = {{10, 20}, {106, 0}, {0, 68}, {96, 48}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(layout.cells[i].x(), expected[i].x);
        EXPECT_EQ(layout.cells[i].y(), expected[i].y);
    }
}

TEST_F(CascadeGridTest, StoredCardsWithBrokenPositionsFillTheGridInArrayOrder)
{
    struct Case {
        const char* name;
        int row2, column2;
    };
    // The second card's place either repeats the first card's, lies below the single row, or uses
    // row 0. Any of these makes the grid ignore stored places and fill by array order.
    const Case cases[] = {{"repeated", 1, 1}, {"outside", 3, 1}, {"zero", 0, 2}};
    for (const Case& t : cases) {
        SCOPED_TRACE(t.name);
        const CardCell stored[2] = {Card(7, 128, 128, 1, 1), Card(8, 64, 64, t.row2, t.column2)};
        CascadeGrid grid;
        grid.Show(1, 2, stored);
        EXPECT_EQ(Numbers(grid), (std::vector<int>{7, 8}));
        // The card placed by array order has its own row and column rewritten to match the cell it
        // now fills.
        EXPECT_EQ(grid.Card(1, 2).row(), 1);
        EXPECT_EQ(grid.Card(1, 2).column(), 2);
    }
}

TEST_F(CascadeGridTest, EditsChangeTheirCardsAndMoveTheLaterOnes)
{
    CascadeGrid grid;
    grid.Show(2, 3, nullptr);
    // Row 2, column 3 is the last card, which becomes cell 5 of the layout.
    EXPECT_TRUE(grid.SetNumber(2, 3, 0));
    EXPECT_FALSE(grid.SetNumber(0, 1, 9)); // a header
    EXPECT_FALSE(grid.SetNumber(3, 1, 9)); // outside
    // A range reaching over the headers is clipped to the cards.
    EXPECT_TRUE(grid.SetWidth(0, 0, 2, 1, 256));
    // Row 1, columns 2 and 3 become 64 high. The next call's range covers only the header row, so
    // it changes nothing and returns false.
    EXPECT_TRUE(grid.SetHeight(1, 2, 1, 3, 64));
    EXPECT_FALSE(grid.SetHeight(0, 0, 0, 3, 64));
    grid.ToLayout(layout);
    EXPECT_EQ(layout.cells[5].number(), 0);
    EXPECT_EQ(layout.cells[0].width(), 256);
    EXPECT_EQ(layout.cells[3].width(), 256);
    // Widening column 1 to 256 shifts the later cards of each row: cell 1 moves to x 256 and cell
    // 2 to 256 + 128 = 384.
    EXPECT_EQ(layout.cells[1].x(), 256);
    EXPECT_EQ(layout.cells[2].x(), 384);
    EXPECT_EQ(layout.cells[4].y(), 64); // below a card made 64 high
    // Cell 3 sits under cell 0, whose height stayed 128.
    EXPECT_EQ(layout.cells[3].y(), 128);
}

TEST(CascadeGrid, CellTexts)
{
    // Each line is padded to nine characters with the value right-aligned. A blank line follows
    // the number, lines end in CR LF, and number 0 is shown as "none".
    EXPECT_EQ(CascadeGrid::CellText(Card(12, 256, 128, 1, 1)).toStdString(), "No:    12\r\n\r\nW:    256\r\nH:    128");
    EXPECT_EQ(CascadeGrid::CellText(Card(0, 64, 32, 1, 1)).toStdString(), "No:  none\r\n\r\nW:     64\r\nH:     32");
}

TEST(CascadeOrderChoice, Clicks)
{
    struct Case {
        const char* name;
        int current, clicked;
        bool checked; // the button's state after the click toggled it
        bool emptyGrid;
        OrderClick expected;
        int byte244, currentAfter;
    };
    // Clicking another order renumbers the cards, stores the order and unchecks the previous
    // button. Unchecking the current button asks for it to be checked again and writes nothing.
    // Checking the current button again stores it without renumbering. On an empty grid the order
    // is stored but nothing is renumbered.
    const Case cases[] = {
        {"another order", 0, 3, true, false, {false, 0, true}, 3, 3},
        {"the current order unchecked", 2, 2, false, false, {true, -1, false}, 9, 2},
        {"the current order checked again", 2, 2, true, false, {false, -1, false}, 2, 2},
        {"another order on an empty grid", 1, 6, true, true, {false, 1, false}, 6, 6},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.name);
        CascadeGrid grid;
        grid.Show(t.emptyGrid ? 0 : 2, 3, nullptr);
        ScreenParams params{};
        // The byte starts at 9, a value no case stores, so a case that writes nothing reads back
        // 9.
        params.setU8(sp::kCascadeOrder, 9);
        CascadeOrderChoice choice;
        choice.Open(t.current);
        const OrderClick click = choice.Click(t.clicked, t.checked, params, grid);
        EXPECT_EQ(click.checkAgain, t.expected.checkAgain);
        EXPECT_EQ(click.uncheck, t.expected.uncheck);
        EXPECT_EQ(click.renumbered, t.expected.renumbered);
        EXPECT_EQ(params.u8(sp::kCascadeOrder), t.byte244);
        EXPECT_EQ(choice.Current(), t.currentAfter);
        if (!t.emptyGrid) {
            const std::vector<int> numbered{4, 5, 6, 3, 2, 1}, fresh{1, 2, 3, 4, 5, 6};
            // After a renumbering click the 2 x 3 grid reads 4, 5, 6, 3, 2, 1; otherwise it keeps
            // the fresh numbering.
            EXPECT_EQ(Numbers(grid), t.expected.renumbered ? numbered : fresh);
        }
    }
}
