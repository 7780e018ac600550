// Table pages: which rows land on which page, columns cut at the page's width, merged ranges
// across a page break, and the caches of empty, foreign and caption tables.
#include "playback/render/TableRender.h"
#include "tests/support/QtApp.h"

#include "platform/sys/FileUtil.h"
#include "platform/wire/ByteOrder.h"
#include "playback/render/PakFile.h"

#include <QDir>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace vx {
namespace {

// Line colour set on the item in SetUp; the tests look for it at single-pixel spots to find the
// outline and the lines between cells, which relies on LineWidth 1.
constexpr COLORREF kLine = 0x00FF00;

// Gives each cell its own background colour that is never black: red byte 0x10*(r+1), green byte
// 0x10*(c+1), blue byte 0x40. For example, Back(1, 1) is 0x20 | 0x2000 | 0x400000 = 0x402020.
COLORREF Back(int r, int c)
{
    return COLORREF(0x10 * (r + 1)) | (COLORREF(0x10 * (c + 1)) << 8) | 0x400000;
}

// A table whose cell (r, c) has the background Back(r, c) and no text.
TableFile MakeTable(std::vector<int32_t> heights, std::vector<int32_t> widths)
{
    TableFile t;
    t.Rows = int32_t(heights.size());
    t.Columns = int32_t(widths.size());
    t.RowHeights = std::move(heights);
    t.ColumnWidths = std::move(widths);
    // Cells are stored row by row, Rows*Columns entries, with cell (r, c) at index r*Columns+c.
    // With two columns, index 2 is (1, 0) and index 4 is (2, 0).
    t.Cells.resize(std::size_t(t.Rows) * std::size_t(t.Columns));
    for (int r = 0; r < t.Rows; ++r)
        for (int c = 0; c < t.Columns; ++c)
            t.Cells[std::size_t(r * t.Columns + c)].BackColor = Back(r, c);
    return t;
}

// One decoded pak: its header, each full page as a Surface, and the file's byte count, so a test
// can check the file length.
struct Pak {
    PakHeader header;
    std::vector<Surface> pages;
    qsizetype size = 0;
};

// Reads the whole file, decodes the header, then cuts the rest into pages of PakPageBytes(width,
// height) each. A file shorter than the header keeps a default header and no pages, and a partial
// page at the end is dropped. The check that pageBytes is above 0 stops a zero-size page from
// looping forever.
Pak ReadTablePak(const QString& path)
{
    Pak p;
    QByteArray bytes;
    EXPECT_TRUE(ReadWholeFile(path, bytes));
    p.size = bytes.size();
    if (bytes.size() < kPakHeaderSize)
        return p;
    p.header = DecodePakHeader(reinterpret_cast<const uint8_t*>(bytes.constData()));
    const qsizetype pageBytes = qsizetype(PakPageBytes(p.header.width, p.header.height));
    for (qsizetype at = kPakHeaderSize; pageBytes > 0 && at + pageBytes <= bytes.size(); at += pageBytes) {
        Surface s(p.header.width, p.header.height);
        PakPageToSurface(reinterpret_cast<const uint8_t*>(bytes.constData()) + at, p.header.width, p.header.height, s,
                         0, 0);
        p.pages.push_back(std::move(s));
    }
    return p;
}

class TableRender : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::EnsureGuiApp();
        item.LineColor = kLine;
        item.LineWidth = 1;
    }
    // Every render writes the same t.pak in the temporary folder, so each call replaces the last
    // file. `pages` keeps the count the renderer returns, to compare with the header.
    Pak Render(const TableFile& t, int w, int h)
    {
        const QString path = dir.filePath(QStringLiteral("t.pak"));
        pages = RenderTableFileToPak(t, item, w, h, path);
        return ReadTablePak(path);
    }
    QTemporaryDir dir;
    GridItem item;
    int pages = 0;
};

TEST_F(TableRender, RowsThatFitShareAPage)
{
    // Width 40 on a page 60 wide: the table spans x 10..49.
    const Pak p = Render(MakeTable({10, 10, 10}, {20, 20}), 60, 25);
    // Rows of 10 on a page 25 high: rows 0 and 1 (20 px) fit on page one and row 2 starts page
    // two. The table is 40 wide on a 60-wide page, so it is centred at x = (60-40)/2 = 10.
    ASSERT_EQ(pages, 2);
    EXPECT_EQ(p.header.pageCount, 2);
    EXPECT_EQ(p.header.width, 60);
    EXPECT_EQ(p.header.key1, 0);
    ASSERT_EQ(p.pages.size(), 2u);
    const Surface& first = p.pages[0];
    EXPECT_EQ(first.GetPixel(10, 5), kLine); // outline
    EXPECT_EQ(first.GetPixel(49, 5), kLine);
    EXPECT_EQ(first.GetPixel(9, 5), 0u);
    EXPECT_EQ(first.GetPixel(30, 5), kLine);  // line between the columns
    EXPECT_EQ(first.GetPixel(20, 10), kLine); // line between the rows
    EXPECT_EQ(first.GetPixel(20, 19), kLine); // outline at the bottom of the second row
    EXPECT_EQ(first.GetPixel(15, 5), Back(0, 0));
    EXPECT_EQ(first.GetPixel(40, 15), Back(1, 1));
    EXPECT_EQ(first.GetPixel(20, 22), 0u); // below the table
    EXPECT_EQ(p.pages[1].GetPixel(15, 5), Back(2, 0));
}

TEST_F(TableRender, RowTallerThanThePageGetsItsOwnPage)
{
    // The 50-high row cannot share a 30-high page, so rows 0, 1 and 2 take one page each. The file
    // is then exactly the header plus three pages.
    const Pak p = Render(MakeTable({10, 50, 10}, {20}), 20, 30);
    ASSERT_EQ(pages, 3);
    ASSERT_EQ(p.pages.size(), 3u);
    const Surface& tall = p.pages[1];
    EXPECT_EQ(tall.GetPixel(0, 0), kLine);
    EXPECT_EQ(tall.GetPixel(10, 1), Back(1, 0));
    EXPECT_EQ(tall.GetPixel(10, 29), Back(1, 0)); // cut at the page's bottom
    EXPECT_EQ(p.pages[2].GetPixel(10, 5), Back(2, 0));
    EXPECT_EQ(p.size, kPakHeaderSize + 3 * PakPageBytes(20, 30));
}

TEST_F(TableRender, ColumnsThatDoNotFitAreLeftOut)
{
    // 30+30 = 60 fits in 70 but 90 does not, so the third column is dropped. The table is centred
    // at x = 5, which puts its right line at 64.
    Pak p = Render(MakeTable({10}, {30, 30, 30}), 70, 10);
    ASSERT_EQ(pages, 1);
    // Two columns fit (60 of 70): x 5..64.
    EXPECT_EQ(p.pages[0].GetPixel(64, 5), kLine);
    EXPECT_EQ(p.pages[0].GetPixel(66, 5), 0u);
    EXPECT_EQ(p.pages[0].GetPixel(50, 5), Back(0, 1));
    // A first column wider than the page is still drawn, alone and centred.
    p = Render(MakeTable({10}, {100, 10}), 50, 10);
    ASSERT_EQ(pages, 1);
    EXPECT_EQ(p.pages[0].GetPixel(0, 5), Back(0, 0));
    EXPECT_EQ(p.pages[0].GetPixel(49, 5), Back(0, 0));
}

TEST_F(TableRender, MergeAcrossAPageBreak)
{
    TableFile t = MakeTable({10, 10, 10}, {20, 20});
    // Page height 20 holds rows 0 and 1. The merged cell (1, 0) is drawn on page one and cut
    // there, and its covered part (2, 0) on page two is left black.
    t.Cells[2].RowSpan = 1; // (1, 0) covers (2, 0)
    t.Cells[4].IsShown = 0;
    const Pak p = Render(t, 40, 20);
    ASSERT_EQ(pages, 2);
    EXPECT_EQ(p.pages[0].GetPixel(10, 19), Back(1, 0)); // drawn whole, cut at the page
    const Surface& next = p.pages[1];
    EXPECT_EQ(next.GetPixel(10, 5), 0u); // covered cell stays black
    EXPECT_EQ(next.GetPixel(0, 5), kLine);
    EXPECT_EQ(next.GetPixel(20, 5), kLine);
    EXPECT_EQ(next.GetPixel(30, 5), Back(2, 1));
}

TEST_F(TableRender, TextIsDrawnInTheCell)
{
    TableFile t = MakeTable({40}, {60});
    t.Cells[0].Text = u"Hi";
    t.Cells[0].TextColor = 0xFFFFFF;
    t.Cells[0].Font.face = QStringLiteral("DejaVu Sans");
    t.Cells[0].Font.height = -20;
    const Pak p = Render(t, 60, 40);
    int ink = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 60; ++x)
            ink += p.pages[0].GetPixel(x, y) == 0xFFFFFF;
    // Only counts white pixels, so the test proves text was drawn, not which glyphs.
    EXPECT_GT(ink, 10);
}

TEST_F(TableRender, EmptyForeignAndCaptionTables)
{
    // An empty table still gives one page, all black.
    Pak p = Render(TableFile(), 8, 4);
    EXPECT_EQ(pages, 1);
    ASSERT_EQ(p.pages.size(), 1u);
    EXPECT_EQ(p.pages[0].GetPixel(3, 3), 0u);

    // With the caption shown, the pak holds only a header with the magic value and zero pages.
    item.IsShowCaption = 1;
    p = Render(MakeTable({10}, {10}), 8, 4);
    EXPECT_EQ(pages, 0);
    EXPECT_EQ(p.header.magic, kPakMagic);
    EXPECT_EQ(p.header.pageCount, 0);
    EXPECT_EQ(p.size, kPakHeaderSize);
    item.IsShowCaption = 0;

    // By item: the table file under UserData, the cache under Temp.
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("UserData")));
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("Temp")));
    const ProgramFolder folder(dir.path() + u'/');
    item.Guid = u"0A1B2C3D-0000-1111-2222-333344445555";
    // The content file here is 64 'x' bytes, not one written by WriteDefaultTableFile, and it
    // still renders as one page.
    ASSERT_TRUE(WriteFileAtomic(folder.ContentPath(item.Guid.q(), "qng"), QByteArray(64, 'x')));
    EXPECT_EQ(RenderTableToPages(item, 8, 4, folder), 1);
    EXPECT_EQ(ReadTablePak(folder.PakPath(item.Guid.q())).header.pageCount, 1);
    ASSERT_TRUE(WriteDefaultTableFile(folder.ContentPath(item.Guid.q(), "qng"), 8, 40));
    // A default 8x40 table on 20-high pages needs two pages.
    EXPECT_EQ(RenderTableToPages(item, 8, 20, folder), 2);
    item.Guid = u"../../etc/x";
    // A Guid holding path parts, or a pak path in a folder that does not exist, renders zero
    // pages.
    EXPECT_EQ(RenderTableToPages(item, 8, 4, folder), 0);
    EXPECT_EQ(RenderTableFileToPak(TableFile(), item, 8, 4, QStringLiteral("/nonexistent-folder/t.pak")), 0);
}

} // namespace
} // namespace vx
