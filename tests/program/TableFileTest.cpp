// Table files against the grid: saving spans, loading them back, and files that are not what
// they claim to be.
#include "ProgramTestSupport.h"

#include "platform/wire/ByteOrder.h"
#include "platform/grid/GridCaptions.h"
#include "platform/sys/FileUtil.h"
#include "program/TableFile.h"

#include <gtest/gtest.h>

namespace vx {
namespace {

// A 4 x 5 data table with texts "r,c" and a 2 x 3 range merged at data row 1, column 2.
void BuildMergedGrid(GridModel& grid)
{
    // A 4 x 5 data table becomes a 5 x 6 grid with the caption row and caption column.
    ResetCaptionedGrid(grid, 4, 5);
    for (int r = 1; r <= 4; ++r)
        for (int c = 1; c <= 5; ++c)
            grid.SetItemText(r, c, QStringLiteral("%1,%2").arg(r).arg(c));
    // Grid rows 2 to 3 and columns 3 to 5 are data row 1, columns 2 to 4 in the file's zero-based
    // numbering.
    ASSERT_TRUE(grid.MergeCells(CellRange{2, 3, 3, 5}));
}

TEST(TableFileGrid, MergeSurvivesSaveAndLoad)
{
    test::TempProgramFolder dir;
    GridModel grid;
    BuildMergedGrid(grid);
    grid.SetRowHeight(4, 17);
    grid.SetColumnWidth(5, 90);
    LogFont bold = DefaultTableFont();
    bold.weight = 700;
    bold.face = QStringLiteral("Arial");
    grid.SetItemFont(1, 1, bold);
    const QString path = dir.Path(QStringLiteral("t.qng"));
    ASSERT_EQ(SaveTableFile(grid, path), 1);

    TableFile t;
    ASSERT_EQ(ReadTableFile(path, t), TableReadStatus::Ok);
    ASSERT_EQ(t.Rows, 4);
    ASSERT_EQ(t.Columns, 5);
    // The file's arrays count data rows and columns from 0, so grid row 4 is RowHeights[3] and
    // grid column 5 is ColumnWidths[4].
    EXPECT_EQ(t.RowHeights[3], 17);
    EXPECT_EQ(t.ColumnWidths[4], 90);
    // Spans count the extra rows and columns past the top-left cell: 2 rows give RowSpan 1 and 3
    // columns give ColSpan 2.
    EXPECT_EQ(t.CellAt(1, 2).RowSpan, 1);
    EXPECT_EQ(t.CellAt(1, 2).ColSpan, 2);
    int hidden = 0;
    for (const TableFileCell& c : t.Cells)
        hidden += c.IsShown == 0;
    // The merge covers 2 x 3 = 6 cells; all but the top-left one are stored as hidden.
    EXPECT_EQ(hidden, 5);
    EXPECT_EQ(t.CellAt(2, 4).IsShown, 0u);
    // Grid cell (1, 1) is file cell (0, 0), and its font is stored in full.
    EXPECT_EQ(t.CellAt(0, 0).Font, bold);

    GridModel back;
    ASSERT_EQ(LoadTableFile(back, path), 1);
    EXPECT_EQ(back.GetRowCount(), 5);
    // Loading adds the caption row and column back: 4 x 5 data becomes 5 x 6.
    EXPECT_EQ(back.GetColumnCount(), 6);
    EXPECT_EQ(back.GetMergedRange(3, 4), (CellRange{2, 3, 3, 5}));
    EXPECT_EQ(back.GetItemText(2, 3), QStringLiteral("2,3"));
    // Cells covered by the merge load with empty text.
    EXPECT_EQ(back.GetItemText(3, 5), QString());
    EXPECT_EQ(back.GetItemText(1, 0), QStringLiteral("1"));
    EXPECT_EQ(back.GetItemText(0, 5), QStringLiteral("5"));
    EXPECT_EQ(back.GetRowHeight(4), 17);
    EXPECT_EQ(back.GetRowHeight(0), kCaptionSize);
    // Caption sizes and colours are set by the load itself rather than read from the file.
    EXPECT_EQ(back.GetItemBkColour(0, 2), kCaptionBackColor);
    EXPECT_EQ(back.GetItemFont(1, 1), bold);
    // The same table again, byte for byte.
    ASSERT_EQ(SaveTableFile(back, dir.Path(QStringLiteral("u.qng"))), 1);
    QByteArray a, b;
    ASSERT_TRUE(ReadWholeFile(path, a));
    ASSERT_TRUE(ReadWholeFile(dir.Path(QStringLiteral("u.qng")), b));
    // A second save of the loaded grid matches the first byte for byte, so loading keeps
    // everything a save writes.
    EXPECT_EQ(a, b);
}

TEST(TableFileGrid, DefaultFileLoadsAsCaptionedTable)
{
    test::TempProgramFolder dir;
    const QString path = dir.Path(QStringLiteral("d.qng"));
    // A 4 x 4 data table for an area 100 wide and 10 high.
    ASSERT_TRUE(WriteDefaultTableFile(path, 100, 10));
    GridModel grid;
    ASSERT_EQ(LoadTableFile(grid, path), 1);
    EXPECT_EQ(grid.GetRowCount(), 5);
    EXPECT_EQ(grid.GetFixedRowCount(), 1);
    EXPECT_EQ(grid.GetFixedColumnCount(), 1);
    EXPECT_EQ(
        (std::vector<int>{grid.GetRowHeight(1), grid.GetRowHeight(2), grid.GetRowHeight(3), grid.GetRowHeight(4)}),
        (std::vector<int>{2, 3, 2, 3}));
    EXPECT_EQ(grid.GetColumnWidth(4), 25);
    EXPECT_EQ(grid.GetItemFgColour(2, 2), kTableTextColor);
    EXPECT_EQ(grid.GetItemFormat(2, 2), 5u);
}

TEST(TableFileGrid, LongTextIsCutTo511Characters)
{
    test::TempProgramFolder dir;
    GridModel grid;
    ResetCaptionedGrid(grid, 1, 1);
    grid.SetItemText(1, 1, QString(600, u'x'));
    ASSERT_EQ(SaveTableFile(grid, dir.Path(QStringLiteral("l.qng"))), 1);
    GridModel back;
    ASSERT_EQ(LoadTableFile(back, dir.Path(QStringLiteral("l.qng"))), 1);
    // 600 characters were saved, and 511 come back.
    EXPECT_EQ(back.GetItemText(1, 1).size(), 511);
    EXPECT_EQ(SaveTableFile(grid, QStringLiteral("/nonexistent-folder/x.qng")), 0);
}

// A 12-byte header: magic, then rows, then columns, each written as a 32-bit value by StoreU32.
QByteArray Header(uint32_t magic, int32_t rows, int32_t cols)
{
    QByteArray h(12, '\0');
    auto* p = reinterpret_cast<uint8_t*>(h.data());
    StoreU32(p, magic);
    StoreU32(p + 4, uint32_t(rows));
    StoreU32(p + 8, uint32_t(cols));
    return h;
}

// Files that are not whole tables: what LoadTableFile returns and whether the grid (holding a
// 2 x 2 table before) is replaced by the default table or left as it was.
TEST(TableFileGrid, DamagedAndForeignFiles)
{
    // In this one-cell file the cell record starts at byte 20, after the 12-byte header and one
    // 4-byte height and one 4-byte width; the value is written 1128 bytes into that record.
    const QByteArray oneCell = TableFileBytes(TableFile{1, 1, {10}, {20}, {TableFileCell{}}});
    QByteArray badSpans = oneCell;
    StoreU32(reinterpret_cast<uint8_t*>(badSpans.data()) + 20 + 1128, uint32_t(-3));
    // With two rows and two columns the first cell starts at 12 + 8 + 8 = 28, and two neighbouring
    // 32-bit values in it are set to the largest positive int.
    QByteArray hugeSpan = TableFileBytes(TableFile{2, 2, {1, 1}, {1, 1}, std::vector<TableFileCell>(4)});
    StoreU32(reinterpret_cast<uint8_t*>(hugeSpan.data()) + 28 + 1128, 0x7FFFFFFF);
    StoreU32(reinterpret_cast<uint8_t*>(hugeSpan.data()) + 28 + 1132, 0x7FFFFFFF);
    // Unchanged: the grid keeps "keep" and its 3 rows; Default: it becomes the empty 5-row default
    // table; Loaded: it holds the file's cells.
    enum Expect { Unchanged, Default, Loaded };
    const struct {
        const char* name;
        QByteArray bytes;
        int result;
        Expect grid;
    } cases[] = {
        {"wrong magic", Header(0x12345678, 1, 1) + oneCell.mid(12), 0, Default},
        {"shorter than the header", QByteArray("\x9D\xF5\x13", 3), 0, Default},
        {"negative rows", Header(kTableFileMagic, -1, 2), 0, Unchanged},
        {"huge counts", Header(kTableFileMagic, 0x7FFFFFFF, 0x7FFFFFFF), 0, Unchanged},
        {"heights cut short", Header(kTableFileMagic, 3, 0) + QByteArray(8, '\0'), 0, Unchanged},
        {"cells cut short", oneCell.left(oneCell.size() - 1), 0, Unchanged},
        {"empty table", Header(kTableFileMagic, 0, 0), 1, Unchanged},
        {"negative spans", badSpans, 1, Loaded},
        {"span beyond the table", hugeSpan, 1, Loaded},
    };
    test::TempProgramFolder dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.Path(QStringLiteral("x.qng"));
        // Each case overwrites the same path, so only the current case's bytes are on disk.
        ASSERT_TRUE(WriteFileAtomic(path, c.bytes));
        GridModel grid;
        // A 2 x 2 data grid with known text shows whether the load replaced it.
        ResetCaptionedGrid(grid, 2, 2);
        grid.SetItemText(1, 1, QStringLiteral("keep"));
        EXPECT_EQ(LoadTableFile(grid, path), c.result);
        // A wrong magic or a file shorter than the header gives 0 and the default table; bad
        // counts or a cut-off body give 0 and leave the grid alone; an empty table gives 1 and
        // also leaves it alone.
        if (c.grid == Unchanged) {
            EXPECT_EQ(grid.GetItemText(1, 1), QStringLiteral("keep"));
            EXPECT_EQ(grid.GetRowCount(), 3);
        } else if (c.grid == Default) {
            EXPECT_EQ(grid.GetRowCount(), 5);
            EXPECT_EQ(grid.GetItemText(1, 1), QString());
        } else {
            EXPECT_NE(grid.GetItemText(1, 1), QStringLiteral("keep"));
            // Spans read from damaged cells must end up as merges that lie inside the loaded grid.
            for (const CellRange& r : grid.MergedRanges())
                EXPECT_TRUE(r.maxRow < grid.GetRowCount() && r.maxCol < grid.GetColumnCount());
        }
    }
    GridModel grid;
    // A missing file still returns 1 and leaves the 5-row default table in the grid.
    EXPECT_EQ(LoadTableFile(grid, dir.Path(QStringLiteral("missing.qng"))), 1);
    EXPECT_EQ(grid.GetRowCount(), 5);
}

} // namespace
} // namespace vx
