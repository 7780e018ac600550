// In a right-to-left language the grids that stand for the screen keep left to right, while the
// controls around them follow the language: the cascade map shows card 1 of a row on the left,
// the wiring editor its column 1 on the left, each with its captions beside the cells; the
// wizard's Next points the way its steps go, to the left.
#include "hardware/ui/CRoverodSetDialog.h"
#include "hardware/ui/CSmartSetDialog.h"
#include "hardware/ui/CUplinkDialog.h"
#include "hardware/ui/WizardTestHosting.h"
#include "platform/grid/ui/CGridCtrl.h"
#include "platform/win/ui/DlgItem.h"
#include "tests/support/AppBootstrap.h"
#include "tests/support/ui/GuiBootstrap.h"
#include "tests/support/state/ProcessState.h"

#include <QApplication>
#include <QGlyphRun>
#include <QPushButton>
#include <QRawFont>
#include <QTextLayout>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <memory>

namespace {

// A page in the language, and its grid.
struct Drawing {
    const char* name;
    std::function<std::unique_ptr<QWidget>()> open;
    std::function<vx::CGridCtrl*(QWidget*)> grid;
};

void PrintTo(const Drawing& d, std::ostream* os)
{
    *os << d.name;
}

const Drawing kDrawings[] = {
    {"cascade-map",
     [] {
         auto page = std::make_unique<CUplinkDialog>(CascadeLinks{});
         page->ShowCardLayout(2, 3, nullptr); // cards numbered row by row
         return page;
     },
     [](QWidget* w) { return static_cast<CUplinkDialog*>(w)->Grid(); }},
    {"wiring-grid", [] { return std::make_unique<CRoverodSetDialog>(SmartSetPageLinks{}, LibraryPrompts{}); },
     [](QWidget* w) { return static_cast<CRoverodSetDialog*>(w)->Grid(); }},
};

class DrawingDirection : public ::testing::TestWithParam<Drawing> {
protected:
    static void SetUpTestSuite() { EnsureGuiApplication(); }
    void SetUp() override
    {
        UseSourceTexts(5); // Arabic
        ResetProcessState();
        QApplication::setLayoutDirection(Qt::RightToLeft);
    }
    void TearDown() override
    {
        QApplication::setLayoutDirection(Qt::LeftToRight);
        UseSourceTexts();
        ResetProcessState();
    }
};

// The left edge of a cell of `view` in the grid's coordinates.
int CellLeft(vx::CGridCtrl* grid, QTableView* view, int row, int column)
{
    const QRect r = view->visualRect(grid->Model().index(row, column));
    EXPECT_TRUE(r.isValid()) << row << "," << column;
    return view->viewport()->mapTo(grid, r.topLeft()).x();
}

TEST_P(DrawingDirection, ColumnOneStaysOnTheLeftInARightToLeftLanguage)
{
    std::unique_ptr<QWidget> page = GetParam().open();
    page->resize(900, 600);
    page->show();
    QApplication::processEvents();
    EXPECT_TRUE(page->isRightToLeft()); // the controls follow the language
    vx::CGridCtrl* grid = GetParam().grid(page.get());
    ASSERT_NE(grid, nullptr);
    ASSERT_GE(grid->Model().GetColumnCount(), 3);
    ASSERT_TRUE(grid->FrozenRows() && grid->FrozenColumns());
    // The cells, their column captions and the row captions run from the left.
    EXPECT_LT(CellLeft(grid, grid, 1, 1), CellLeft(grid, grid, 1, 2));
    EXPECT_LT(CellLeft(grid, grid->FrozenRows(), 0, 1), CellLeft(grid, grid->FrozenRows(), 0, 2));
    EXPECT_EQ(CellLeft(grid, grid->FrozenRows(), 0, 1), CellLeft(grid, grid, 1, 1));
    EXPECT_LT(CellLeft(grid, grid->FrozenColumns(), 1, 0), CellLeft(grid, grid, 1, 1));
    EXPECT_LT(grid->FrozenColumns()->geometry().right(), grid->viewport()->geometry().left());
}

INSTANTIATE_TEST_SUITE_P(Grids, DrawingDirection, ::testing::ValuesIn(kDrawings), [](const auto& info) {
    std::string name = info.param.name;
    std::replace(name.begin(), name.end(), '-', '_');
    return name;
});

// The arrow of a button's text as the button draws it: the glyph ('<' or '>'; a right-to-left
// line may draw either mirrored) and whether it stands at the left end of the line.
struct DrawnArrow {
    char glyph = 0;
    bool atLeft = false;
};

DrawnArrow ArrowAsDrawn(const QPushButton* button)
{
    // The button lays its text out in its own direction.
    QTextLayout layout(button->text(), button->font());
    QTextOption option;
    option.setTextDirection(button->layoutDirection());
    layout.setTextOption(option);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    DrawnArrow arrow;
    qreal arrowX = 0, left = std::numeric_limits<qreal>::max();
    for (const QGlyphRun& run : layout.glyphRuns()) {
        const QList<quint32> less = run.rawFont().glyphIndexesForString(QStringLiteral("<"));
        const QList<quint32> greater = run.rawFont().glyphIndexesForString(QStringLiteral(">"));
        for (qsizetype i = 0; i < run.glyphIndexes().size(); ++i) {
            const quint32 glyph = run.glyphIndexes()[i];
            const qreal x = run.positions()[i].x();
            left = std::min(left, x);
            if (glyph == less.value(0) || glyph == greater.value(0)) {
                arrow.glyph = glyph == less.value(0) ? '<' : '>';
                arrowX = x;
            }
        }
    }
    arrow.atLeft = arrow.glyph && arrowX == left;
    return arrow;
}

// The wizard's Back and Next point to their sides, the sides they stand on: in a right-to-left
// language Next stands on the left pointing left, Back on the right pointing right.
TEST(WizardArrows, PointTheWayTheStepsGo)
{
    EnsureGuiApplication();
    const struct {
        int language;
        Qt::LayoutDirection direction;
    } cases[] = {{2, Qt::LeftToRight}, {5, Qt::RightToLeft}, {6, Qt::RightToLeft}};
    for (const auto& c : cases) {
        UseSourceTexts(c.language);
        ResetProcessState();
        QApplication::setLayoutDirection(c.direction);
        CSmartSetDialog wizard(SmartSetLinks{}, WizardTestPages());
        wizard.show();
        auto* back = GetDlgItem<QPushButton>(&wizard, CSmartSetDialog::IDC_BACK);
        auto* next = GetDlgItem<QPushButton>(&wizard, CSmartSetDialog::IDC_NEXT);
        ASSERT_TRUE(back && next);
        back->show();
        QApplication::processEvents();
        const bool rtl = c.direction == Qt::RightToLeft;
        EXPECT_EQ(next->x() < back->x(), rtl) << c.language;
        const DrawnArrow toNext = ArrowAsDrawn(next), toBack = ArrowAsDrawn(back);
        EXPECT_EQ(toNext.glyph, rtl ? '<' : '>') << c.language << " " << next->text().toStdString();
        EXPECT_EQ(toNext.atLeft, rtl) << c.language;
        EXPECT_EQ(toBack.glyph, rtl ? '>' : '<') << c.language << " " << back->text().toStdString();
        EXPECT_EQ(toBack.atLeft, !rtl) << c.language;
    }
    QApplication::setLayoutDirection(Qt::LeftToRight);
    UseSourceTexts();
    ResetProcessState();
}

} // namespace
