// The table editor's commands on a grid, without the dialog.
#include "platform/grid/GridCaptions.h"
#include "program/TableEditing.h"
#include "tests/support/XlsxBuilder.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace vx {
namespace {

// Heights of the data rows only; row 0 is the caption row and is skipped.
std::vector<int> RowHeights(const GridModel& g)
{
    std::vector<int> h;
    for (int r = 1; r < g.GetRowCount(); ++r)
        h.push_back(g.GetRowHeight(r));
    return h;
}

TEST(TableEditing, NewTableFillsTheArea)
{
    GridModel g;
    ASSERT_TRUE(BuildNewTable(g, 3, 4, 10, 100));
    // 100 over 3 rows gives 33, 33 and the remaining 34 in the last row; the four column widths
    // also sum exactly to the area width of 10.
    EXPECT_EQ(RowHeights(g), (std::vector<int>{33, 33, 34}));
    EXPECT_EQ(g.GetColumnWidth(1) + g.GetColumnWidth(2) + g.GetColumnWidth(3) + g.GetColumnWidth(4), 10);
    EXPECT_EQ(g.GetItemFgColour(3, 4), kTableTextColor);
    // Row 0 holds column captions numbered from 1, so column 4 is labelled "4".
    EXPECT_EQ(g.GetItemText(0, 4), QStringLiteral("4"));
    // A table with no rows is refused.
    EXPECT_FALSE(BuildNewTable(g, 0, 4, 10, 100));
}

TEST(TableEditing, InsertAndDeleteRenumberCaptions)
{
    GridModel g;
    ASSERT_TRUE(BuildNewTable(g, 3, 3, 30, 30));
    g.SetItemText(2, 1, QStringLiteral("second"));
    // Row 0 is the caption row, so nothing can be inserted before it.
    EXPECT_FALSE(InsertTableRow(g, 0)); // not before the caption row
    ASSERT_TRUE(InsertTableRow(g, 2));
    // Three data rows, the caption row and the inserted row make 5; the old row 2 and its text
    // shift down to row 3.
    EXPECT_EQ(g.GetRowCount(), 5);
    EXPECT_EQ(g.GetItemText(3, 1), QStringLiteral("second"));
    EXPECT_EQ(g.GetItemText(2, 1), QString());
    // The inserted row's cells get format 5 and background 0, the same values a new table has.
    EXPECT_EQ(g.GetItemFormat(2, 2), 5u);
    EXPECT_EQ(g.GetItemBkColour(2, 2), 0u);
    // Row captions are renumbered after the insert, so the last row reads "4".
    EXPECT_EQ(g.GetItemText(4, 0), QStringLiteral("4"));
    ASSERT_TRUE(InsertTableColumn(g, 1));
    EXPECT_EQ(g.GetItemText(0, 4), QStringLiteral("4"));
    EXPECT_EQ(g.GetItemFgColour(1, 1), kTableTextColor);
    EXPECT_EQ(g.GetItemText(3, 2), QStringLiteral("second"));
    // CellRange is given as first row, first column, last row, last column; rows 1 to 2 go,
    // leaving 4 - 2 = 2 data rows plus the caption row.
    ASSERT_TRUE(DeleteTableRows(g, CellRange{1, 1, 2, 3}));
    EXPECT_EQ(g.GetRowCount(), 3);
    EXPECT_EQ(g.GetItemText(1, 2), QStringLiteral("second"));
    EXPECT_EQ(g.GetItemText(2, 0), QStringLiteral("2"));
    // Columns 2 to 4 of the four data columns are removed, leaving one data column and the caption
    // column.
    ASSERT_TRUE(DeleteTableColumns(g, CellRange{1, 2, 1, 4}));
    EXPECT_EQ(g.GetColumnCount(), 2);
    // An empty range deletes nothing and reports failure.
    EXPECT_FALSE(DeleteTableRows(g, CellRange()));
}

TEST(TableEditing, MergeKeepsTheTopLeftText)
{
    GridModel g;
    ASSERT_TRUE(BuildNewTable(g, 3, 3, 30, 30));
    for (int r = 1; r <= 2; ++r)
        for (int c = 1; c <= 2; ++c)
            g.SetItemText(r, c, QString::number(r * 10 + c));
    ASSERT_TRUE(MergeSelection(g, CellRange{1, 1, 2, 2}));
    EXPECT_EQ(g.GetItemText(1, 1), QStringLiteral("11"));
    // Every cell covered by the merge other than the top-left one is emptied.
    for (auto [r, c] : {std::pair{1, 2}, {2, 1}, {2, 2}})
        EXPECT_EQ(g.GetItemText(r, c), QString());
    // Merging again over part of it replaces the old range.
    ASSERT_TRUE(MergeSelection(g, CellRange{2, 2, 3, 3}));
    // The new range overlaps the old one, so the old merge is dropped and only one remains.
    EXPECT_EQ(g.MergedRanges().size(), 1u);
}

TEST(TableEditing, FormattingAndWhatTheControlsShow)
{
    GridModel g;
    ASSERT_TRUE(BuildNewTable(g, 2, 2, 20, 20));
    const CellRange all{1, 1, 2, 2};
    // A range whose first row and column lie after its last is refused.
    EXPECT_FALSE(SetRangeBold(g, CellRange{2, 2, 1, 1}, true)); // invalid selection
    ASSERT_TRUE(SetRangeFace(g, all, QStringLiteral("DejaVu Sans")));
    ASSERT_TRUE(SetRangePointSize(g, all, 12));
    ASSERT_TRUE(SetRangeBold(g, all, true));
    ASSERT_TRUE(SetRangeUnderline(g, all, true));
    ASSERT_TRUE(SetRangeHorizontalAlign(g, all, HorizontalAlign::Right));
    ASSERT_TRUE(SetRangeVerticalCentre(g, all, false));
    ASSERT_TRUE(SetRangeTextColor(g, all, 0x123456));
    ASSERT_TRUE(SetRangeRowHeight(g, all, 44));
    // A negative column width is refused.
    EXPECT_FALSE(SetRangeColumnWidth(g, all, -1));
    // 12 points at 96 per 72 gives MulDiv(12, 96, 72) = 16, stored as the negative height -16.
    EXPECT_EQ(g.GetItemFont(2, 2).height, -16);
    // Right alignment without vertical centring is stored as format 2; the dialog test shows the
    // same alignment with centring as 6.
    EXPECT_EQ(g.GetItemFormat(2, 2), 2u);
    const CellFormatView v = DescribeCell(g, 2, 1);
    EXPECT_EQ(v.face, QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(v.points, 12);
    EXPECT_TRUE(v.bold);
    EXPECT_FALSE(v.italic);
    EXPECT_TRUE(v.underline);
    EXPECT_EQ(v.align, HorizontalAlign::Right);
    EXPECT_FALSE(v.verticalCentre);
    EXPECT_EQ(v.textColor, 0x123456u);
    EXPECT_EQ(v.rowHeight, 44);
    ASSERT_TRUE(SetRangePointSize(g, all, 0)); // counts as 9
    // A size of 0 is taken as 9 points: MulDiv(9, 96, 72) = 12, stored as -12.
    EXPECT_EQ(g.GetItemFont(1, 1).height, -12);
}

TEST(TableEditing, ImportKeepsDecimalsAndStartsAtA1)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("b3c4.xlsx"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The sheet's data begins at B3, yet the import keeps sheet positions, so B3 lands on grid
        // row 3, column 2 and row 1 stays empty.
        f.write(test::MakeXlsx({"<row r=\"3\"><c r=\"B3\"><v>2.50</v></c><c r=\"C3\"><v>7</v></c></row>"
                                "<row r=\"4\"><c r=\"C4\" t=\"b\"><v>0</v></c></row>"}));
    }
    GridModel g;
    BuildNewTable(g, 1, 1, 10, 10);
    ASSERT_EQ(ImportWorkbook(g, path), SheetReadResult::Ok);
    // Rows 1 to 4 plus the caption row give 5 rows; columns A to C plus the caption column give 4.
    EXPECT_EQ(g.GetRowCount(), 5);
    EXPECT_EQ(g.GetColumnCount(), 4);
    // The stored "2.50" is shown without its trailing zero.
    EXPECT_EQ(g.GetItemText(3, 2), QStringLiteral("2.5"));
    EXPECT_EQ(g.GetItemText(3, 3), QStringLiteral("7"));
    // The boolean cell with value 0 is imported as empty text.
    EXPECT_EQ(g.GetItemText(4, 3), QString());
    EXPECT_EQ(g.GetItemText(1, 1), QString());
    EXPECT_EQ(ImportWorkbook(g, dir.filePath(QStringLiteral("none.xls"))), SheetReadResult::CannotOpen);
    // A file that cannot be opened leaves the grid as it was.
    EXPECT_EQ(g.GetRowCount(), 5);
}

TEST(TableEditing, SaveAsNamesAndHelpers)
{
    const struct {
        const char* chosen;
        const char* path;
    } cases[] = {
        {"/tmp/Plan", "/tmp/Plan.qng"},
        {"/tmp/Plan.QNG", "/tmp/Plan.qng"},
        {"/tmp/Dir.X/Plan.qng", "/tmp/Dir.X/Plan.qng"},
        {"/tmp/Plan.txt", "/tmp/Plan.txt.qng"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TableSaveAsPath(QString::fromLatin1(c.chosen)), QString::fromLatin1(c.path)) << c.chosen;
    EXPECT_TRUE(IsTableFilePath(QStringLiteral("a.QNG")));
    EXPECT_FALSE(IsTableFilePath(QStringLiteral("a.xls")));
    EXPECT_EQ(MulDiv(12, 96, 72), 16);
    // Halves round away from zero, so -9.75 becomes -10 and 0.5 becomes 1; a zero divisor yields
    // -1.
    EXPECT_EQ(MulDiv(-13, 72, 96), -10); // -9.75 rounds away from zero
    EXPECT_EQ(MulDiv(1, 1, 2), 1);
    EXPECT_EQ(MulDiv(5, 5, 0), -1);
}

} // namespace
} // namespace vx
