// The grid's fixed rows and columns on real widgets: scrolled to its far corner, a grid keeps its
// captions in view, each caption beside the cells it names (left to right and right to left),
// and a click on a caption reaches the grid as a click on a cell does.
#include "tests/support/QtApp.h"
#include "platform/grid/ui/CGridCtrl.h"

#include <QApplication>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <string>

namespace {

using vx::CGridCtrl;

// Where a cell of `view` lies in the grid's own coordinates.
QRect CellInGrid(const CGridCtrl& grid, const QTableView& view, int row, int column)
{
    const QRect r = view.visualRect(grid.Model().index(row, column));
    return r.isValid() ? r.translated(view.viewport()->mapTo(&grid, QPoint(0, 0))) : QRect();
}

class GridFrozenCells : public ::testing::TestWithParam<Qt::LayoutDirection> {
protected:
    // The grid is a member, so the application exists before the first fixture is made.
    static void SetUpTestSuite() { vx::test::EnsureQtApp<QApplication>(); }

    void SetUp() override
    {
        m_grid.setLayoutDirection(GetParam());
        vx::GridModel& m = m_grid.Model();
        m.SetRowCount(40);
        m.SetColumnCount(30);
        m.SetFixedRowCount(1);
        m.SetFixedColumnCount(1);
        m.SetColumnWidth(0, 46);
        for (int i = 1; i < 40; ++i)
            m.SetItemText(i, 0, QString::number(i));
        for (int i = 1; i < 30; ++i)
            m.SetItemText(0, i, QString::number(i));
        m_grid.resize(240, 180);
        m_grid.show();
        QApplication::processEvents();
    }

    CGridCtrl m_grid;
};

TEST_P(GridFrozenCells, CaptionsStayBesideTheirCellsWhereverTheGridIsScrolled)
{
    for (const char* phase : {"at the start", "scrolled", "rebuilt"}) {
        SCOPED_TRACE(phase);
        if (phase == std::string("scrolled")) {
            m_grid.horizontalScrollBar()->setValue(m_grid.horizontalScrollBar()->maximum());
            m_grid.verticalScrollBar()->setValue(m_grid.verticalScrollBar()->maximum());
            QApplication::processEvents();
        } else if (phase == std::string("rebuilt")) {
            // A rebuild of the whole grid that keeps the scrolled place, as an editor redraws it.
            const int x = m_grid.horizontalScrollBar()->value();
            const int y = m_grid.verticalScrollBar()->value();
            m_grid.Model().BeginUpdate();
            m_grid.Model().SetItemText(5, 5, QStringLiteral("5"));
            m_grid.Model().EndUpdate();
            m_grid.horizontalScrollBar()->setValue(x);
            m_grid.verticalScrollBar()->setValue(y);
            QApplication::processEvents();
            EXPECT_GT(m_grid.verticalScrollBar()->value(), 0);
        }
        QTableView* top = m_grid.FrozenRows();
        QTableView* side = m_grid.FrozenColumns();
        QTableView* corner = m_grid.FrozenCorner();
        ASSERT_TRUE(top && side && corner);
        ASSERT_TRUE(top->isVisible() && side->isVisible() && corner->isVisible());
        const QRect cells(m_grid.viewport()->mapTo(&m_grid, QPoint(0, 0)), m_grid.viewport()->size());
        // The captions lie outside the scrolling cells: above them, and on the side the
        // columns start from.
        EXPECT_LE(top->geometry().bottom(), cells.top() - 1);
        if (GetParam() == Qt::LeftToRight)
            EXPECT_LE(side->geometry().right(), cells.left() - 1);
        else
            EXPECT_GE(side->geometry().left(), cells.right() + 1);
        const QRect corner00 = CellInGrid(m_grid, *corner, 0, 0);
        EXPECT_EQ(corner00.top(), top->geometry().top());
        EXPECT_EQ(corner00.left(), side->geometry().left());

        // The first and the last cells the grid shows, and their captions.
        const QPoint inside = m_grid.viewport()->rect().center();
        const int row = m_grid.rowAt(inside.y());
        const int column = m_grid.columnAt(inside.x());
        ASSERT_GE(row, 1);
        ASSERT_GE(column, 1);
        const QRect cell = CellInGrid(m_grid, m_grid, row, column);
        const QRect columnCaption = CellInGrid(m_grid, *top, 0, column);
        const QRect rowCaption = CellInGrid(m_grid, *side, row, 0);
        EXPECT_EQ(columnCaption.left(), cell.left()) << column;
        EXPECT_EQ(columnCaption.width(), cell.width()) << column;
        EXPECT_EQ(rowCaption.top(), cell.top()) << row;
        EXPECT_EQ(rowCaption.height(), cell.height()) << row;
    }
    // Scrolled to the far corner, the last row and column show whole.
    const QRect last = CellInGrid(m_grid, m_grid, 39, 29);
    const QRect cells(m_grid.viewport()->mapTo(&m_grid, QPoint(0, 0)), m_grid.viewport()->size());
    EXPECT_TRUE(cells.contains(last));
}

TEST_P(GridFrozenCells, AClickOnACaptionMakesItTheFocusCell)
{
    QSignalSpy released(&m_grid, &CGridCtrl::cellReleased);
    QTableView* side = m_grid.FrozenColumns();
    ASSERT_NE(side, nullptr);
    QTest::mouseClick(side->viewport(), Qt::LeftButton, {}, side->visualRect(m_grid.Model().index(3, 0)).center());
    EXPECT_EQ(released.count(), 1);
    EXPECT_EQ(m_grid.GetFocusCell().row, 3);
    EXPECT_EQ(m_grid.GetFocusCell().col, 0);
}

INSTANTIATE_TEST_SUITE_P(Directions, GridFrozenCells, ::testing::Values(Qt::LeftToRight, Qt::RightToLeft),
                         [](const auto& info) {
                             return std::string(info.param == Qt::LeftToRight ? "LeftToRight" : "RightToLeft");
                         });

} // namespace
