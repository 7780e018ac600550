// The grid model: merged ranges through inserting, deleting and resizing, and the caption
// helpers.
#include "platform/grid/GridCaptions.h"

#include <gtest/gtest.h>

using namespace vx;

namespace {

// ResetCaptionedGrid(g, 3, 3) makes rows and columns 0..3, with row 0 and column 0 as captions, so
// the data cells are 1..3.
TEST(GridModel, MergeMarksCoveredCellsAndSplitRestores)
{
    GridModel g;
    ResetCaptionedGrid(g, 3, 3);
    for (int r = 1; r <= 3; ++r)
        for (int c = 1; c <= 3; ++c)
            g.SetItemText(r, c, QString::number(r * 10 + c));
    // A range of one cell is refused, and so is one that reaches row 4, which does not exist.
    EXPECT_FALSE(g.MergeCells(CellRange{1, 1, 1, 1})); // one cell
    EXPECT_FALSE(g.MergeCells(CellRange{2, 2, 4, 3})); // past the last row
    ASSERT_TRUE(g.MergeCells(CellRange{1, 1, 2, 2}));
    EXPECT_EQ(g.GetItemText(1, 1), QStringLiteral("11"));
    // The merge keeps the text of the top-left cell and clears the text of the other cells.
    EXPECT_EQ(g.GetItemText(2, 2), QString());
    // Every cell of the range is marked hidden, the top-left one too, but only the others count as
    // covered.
    EXPECT_TRUE(g.Cell(1, 1).hidden);
    EXPECT_FALSE(g.Cell(1, 1).IsCovered());
    EXPECT_TRUE(g.Cell(2, 1).IsCovered());
    EXPECT_EQ(g.GetMergedRange(2, 2), (CellRange{1, 1, 2, 2}));
    // A new range over part of the old one replaces it.
    ASSERT_TRUE(g.MergeCells(CellRange{2, 2, 3, 3}));
    // The old range overlapped the new one and is gone; its top-left cell, outside the new range,
    // is no longer hidden.
    EXPECT_EQ(g.MergedRanges(), (std::vector<CellRange>{CellRange{2, 2, 3, 3}}));
    EXPECT_FALSE(g.Cell(1, 1).hidden);
    // Splitting over an area larger than the merged range still removes that range.
    g.SplitCells(CellRange{1, 1, 3, 3});
    EXPECT_TRUE(g.MergedRanges().empty());
    EXPECT_FALSE(g.Cell(3, 3).hidden);
}

// How a range of rows 2..3 and columns 2..3 fares when lines are inserted or deleted.
TEST(GridModel, RangesMoveWithInsertedAndDeletedLines)
{
    // On a 4 x 4 grid, rows and columns run 0..4.
    const CellRange start{2, 2, 3, 3};
    const struct {
        const char* name;
        void (*change)(GridModel&);
        std::vector<CellRange> expect;
    } cases[] = {
        {"row inserted above", [](GridModel& g) { g.InsertRow(QString(), 1); }, {CellRange{3, 2, 4, 3}}},
        {"row inserted below", [](GridModel& g) { g.InsertRow(QString(), 4); }, {start}},
        {"row inserted inside", [](GridModel& g) { g.InsertRow(QString(), 3); }, {}},
        {"column deleted left", [](GridModel& g) { g.DeleteColumn(1); }, {CellRange{2, 1, 3, 2}}},
        {"column deleted inside", [](GridModel& g) { g.DeleteColumn(3); }, {}},
        {"rows cut", [](GridModel& g) { g.SetRowCount(3); }, {}},
        {"columns added", [](GridModel& g) { g.SetColumnCount(7); }, {start}},
    };
    // Each case starts from a new grid with the range merged, so the cases cannot affect one
    // another.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GridModel g;
        ResetCaptionedGrid(g, 4, 4);
        g.SetItemText(2, 2, QStringLiteral("top"));
        ASSERT_TRUE(g.MergeCells(start));
        c.change(g);
        EXPECT_EQ(g.MergedRanges(), c.expect);
        for (const CellRange& r : c.expect)
            EXPECT_EQ(g.GetItemText(r.minRow, r.minCol), QStringLiteral("top"));
        int hidden = 0;
        for (int r = 0; r < g.GetRowCount(); ++r)
            for (int col = 0; col < g.GetColumnCount(); ++col)
                hidden += g.Cell(r, col).hidden;
        // A surviving 2 x 2 range hides four cells; a dropped range must leave no cell hidden.
        EXPECT_EQ(hidden, c.expect.empty() ? 0 : 4);
    }
}

TEST(GridModel, CaptionsAndSizes)
{
    GridModel g;
    // Two data rows and three data columns, plus the caption row and column, give 3 x 4.
    ASSERT_TRUE(ResetCaptionedGrid(g, 2, 3));
    EXPECT_EQ(g.GetRowCount(), 3);
    EXPECT_EQ(g.GetColumnCount(), 4);
    EXPECT_EQ(g.GetItemText(0, 3), QStringLiteral("3"));
    EXPECT_EQ(g.GetItemText(2, 0), QStringLiteral("2"));
    EXPECT_EQ(g.GetItemBkColour(0, 0), kCaptionBackColor);
    EXPECT_EQ(g.GetRowHeight(0), kCaptionSize);
    EXPECT_EQ(g.GetRowHeight(1), kGridDefaultRowHeight);
    EXPECT_TRUE(g.IsFixed(2, 0));
    EXPECT_FALSE(g.IsFixed(1, 1));
    EXPECT_EQ(g.GetItemBkColour(1, 1), 0xFFFFFFu); // the default cell until the table look is set
    EXPECT_FALSE(g.SetRowHeight(1, -1));
    // A size this large is refused and the grid keeps its 3 x 4 size.
    EXPECT_FALSE(ResetCaptionedGrid(g, 100000, 100000)); // refused: the grid stays
    EXPECT_EQ(g.GetRowCount(), 3);
    // With no position given, the row goes at the end and its text becomes the row caption in
    // column 0.
    g.InsertRow(QStringLiteral("x"));
    EXPECT_EQ(g.GetRowCount(), 4);
    EXPECT_EQ(g.GetItemText(3, 0), QStringLiteral("x"));
}

} // namespace
