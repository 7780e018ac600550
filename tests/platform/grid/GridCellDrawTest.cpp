// Cell drawing and the grid view: covered cells draw nothing, vertically centred texts are laid
// out past the cell's margins, and the view takes sizes and spans from the model.
#include "tests/support/QtApp.h"
#include "platform/grid/GridCaptions.h"
#include "platform/gdi/Draw.h"
#include "platform/grid/GridCellDraw.h"
#include "platform/grid/ui/CGridCtrl.h"

#include <QApplication>
#include <QPainter>
#include <gtest/gtest.h>

using namespace vx;

namespace {

constexpr QRgb kGround = 0xFF102030;
constexpr COLORREF kInk = 0x00FFFF; // yellow

// The bounding box of the pixels in the ink colour.
QRect InkBox(const QImage& img)
{
    QRect box;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixel(x, y) == ColorrefToPixel(kInk))
                box |= QRect(x, y, 1, 1);
    return box;
}

// One data cell with the given text and format on a black background, drawn into `rect`.
QImage DrawOne(const QString& text, unsigned format, const QRect& rect, GridModel* grid = nullptr,
               Qt::LayoutDirection direction = Qt::LeftToRight)
{
    test::EnsureQtApp<QApplication>();
    GridModel local;
    GridModel& g = grid ? *grid : local;
    if (!grid) {
        ResetCaptionedGrid(g, 2, 2);
        g.SetItemText(1, 1, text);
        g.SetItemFormat(1, 1, format);
        g.SetItemFgColour(1, 1, kInk);
        g.SetItemBkColour(1, 1, 0);
        LogFont f = DefaultGuiLogFont(-14);
        f.face = QStringLiteral("DejaVu Sans");
        g.SetItemFont(1, 1, f);
    }
    QImage img(rect.right() + 40, rect.bottom() + 20, QImage::Format_RGB32);
    img.fill(kGround);
    QPainter p(&img);
    p.setLayoutDirection(direction);
    EXPECT_TRUE(DrawGridCell(p, g, 1, 1, rect));
    return img;
}

TEST(GridCellDraw, CoveredCellsPaintNothing)
{
    test::EnsureQtApp<QApplication>();
    GridModel g;
    ResetCaptionedGrid(g, 2, 2);
    g.SetItemText(2, 2, QStringLiteral("under"));
    ASSERT_TRUE(g.MergeCells(CellRange{1, 1, 2, 2}));
    QImage img(100, 60, QImage::Format_RGB32);
    img.fill(kGround);
    QPainter p(&img);
    for (auto [r, c] : {std::pair{1, 2}, {2, 1}, {2, 2}})
        EXPECT_TRUE(DrawGridCell(p, g, r, c, QRect(0, 0, 100, 60)));
    p.end();
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            ASSERT_EQ(img.pixel(x, y), kGround);
    // The top-left cell fills the whole range.
    const QImage top = DrawOne(QString(), 5, QRect(0, 0, 100, 60), &g);
    EXPECT_EQ(top.pixel(99, 59), ColorrefToPixel(g.GetItemBkColour(1, 1)));
}

TEST(GridCellDraw, CentredTextOfTwoLines)
{
    const QRect cell(20, 10, 120, 80);
    const QRect ink = InkBox(DrawOne(QStringLiteral("Ab\r\nAb"), 5, cell));
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_GT(ink.height(), 20); // two lines
    const QRectF layout = GridCenteredLayout(GridTextRect(cell));
    EXPECT_NEAR(ink.center().x(), layout.center().x(), 3);
    EXPECT_NEAR(ink.center().y(), layout.center().y(), 4);
}

TEST(GridCellDraw, RightAlignedCentredTextReachesPastTheCell)
{
    const QRect cell(20, 10, 120, 40);
    const QRect ink = InkBox(DrawOne(QStringLiteral("W"), 6, cell));
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_GT(ink.right(), cell.right()); // beyond the cell's right edge
    EXPECT_LE(ink.right(), GridTextRect(cell).right() + 8);
}

TEST(GridCellDraw, RightToLeftCentredTextIsTheMirrorOfLeftToRight)
{
    // A leading text sits as far from the cell's right edge, right to left, as it sits from
    // its left edge left to right.
    const QRect cell(20, 10, 40, 24);
    const QRect ltr = InkBox(DrawOne(QStringLiteral("10"), DT_VCENTER | DT_LEFT, cell));
    const QRect rtl = InkBox(DrawOne(QStringLiteral("10"), DT_VCENTER | DT_LEFT, cell, nullptr, Qt::RightToLeft));
    ASSERT_FALSE(ltr.isEmpty());
    ASSERT_FALSE(rtl.isEmpty());
    EXPECT_NEAR(cell.right() - rtl.right(), ltr.left() - cell.left(), 1);
}

TEST(GridCellDraw, PlainTextBreaksWordsFromTheTop)
{
    const QRect cell(20, 10, 60, 120);
    const QRect one = InkBox(DrawOne(QStringLiteral("A&B"), 1, cell));
    const QRect two = InkBox(DrawOne(QStringLiteral("A&B A&B A&B"), 1, cell));
    ASSERT_FALSE(one.isEmpty());
    EXPECT_LT(one.top(), cell.top() + 8);      // from the top, not centred
    EXPECT_GT(two.height(), one.height() * 2); // broken into lines
    const QRect noAmp = InkBox(DrawOne(QStringLiteral("AB"), 1, cell));
    EXPECT_GT(one.width(), noAmp.width()); // the ampersand is shown
}

TEST(GridCtrl, ViewFollowsModel)
{
    test::EnsureQtApp<QApplication>();
    CGridCtrl grid;
    ResetCaptionedGrid(grid.Model(), 3, 3);
    grid.Model().SetRowHeight(2, 40);
    grid.Model().SetColumnWidth(3, 77);
    ASSERT_TRUE(grid.Model().MergeCells(CellRange{1, 1, 2, 3}));
    EXPECT_EQ(grid.rowHeight(2), 40);
    EXPECT_EQ(grid.columnWidth(3), 77);
    EXPECT_EQ(grid.rowSpan(1, 1), 2);
    EXPECT_EQ(grid.columnSpan(1, 1), 3);
    grid.SetSelectedRange(CellRange{2, 1, 3, 2});
    EXPECT_EQ(grid.GetSelectedCellRange(), (CellRange{2, 1, 3, 2}));
    grid.SetFocusCell(3, 3);
    EXPECT_EQ(grid.GetFocusCell().row, 3);
    grid.Model().SplitCells(CellRange{1, 1, 3, 3});
    EXPECT_EQ(grid.rowSpan(1, 1), 1);
    grid.resize(300, 200);
    EXPECT_FALSE(grid.grab().isNull());
}

} // namespace
