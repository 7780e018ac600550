/*
 * Tests the colour picker and its palette. The palette's free functions are checked with numbers:
 * the colour of each cell by index, which cell a point hits, where the palette opens on the
 * screen, and the text of a colour. With a picker on a host widget and a line edit as its buddy,
 * the tests then drive the palette with the mouse. They cover taking a cell by dragging or by a
 * later click, taking the screen pixel outside the palette, the strip that restores the starting
 * colour, the "more colours" dialog, the highlight reset, and the colour code's direction.
 */
#include "platform/win/ui/CColorPicker.h"
#include "platform/win/ui/ColorPalette.h"

#include "tests/support/QtApp.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

using namespace vx;

namespace {

struct PickerFixture : ::testing::Test {
    void SetUp() override
    {
        vx::test::EnsureQtApp<QApplication>();
        host = std::make_unique<QWidget>();
        host->resize(300, 300);
        picker = new CColorPicker(host.get());
        picker->setGeometry(10, 10, 40, 20);
        buddy = new QLineEdit(host.get());
        picker->SetBuddy(buddy);
        host->show();
        // The screen reader is replaced by one fixed colour, so a release outside the palette has
        // a known result, 0x123456.
        CColorPalette::SetScreenPixelReader([](QPoint) { return COLORREF(0x123456); });
    }
    // The dialog hook is static and one test sets it, so it is cleared here to keep it from
    // reaching later tests.
    void TearDown() override { CColorPicker::SetMoreColoursDialog(nullptr); }

    // Presses the picker, which opens its palette.
    CColorPalette* Open()
    {
        // A press and release on the picker opens the palette; a test without a press gets no
        // palette.
        QTest::mousePress(picker, Qt::LeftButton, {}, QPoint(5, 5));
        QTest::mouseRelease(picker, Qt::LeftButton, {}, QPoint(5, 5));
        return picker->Palette();
    }

    // The host is the Qt parent of the picker and the buddy, so destroying it also destroys both
    // raw pointers below.
    std::unique_ptr<QWidget> host;
    CColorPicker* picker = nullptr;
    QLineEdit* buddy = nullptr;
};

} // namespace

TEST(ColorPalette, CellColoursFollowTheGreyColumnAndTheWebBands)
{
    struct Case {
        int row, column;
        COLORREF colour;
    } cases[] = {
        {0, 0, 0xFFFFFF},
        {10, 0, 0x171717},
        {11, 0, 0x000000},
        {0, 1, 0x000000},
        {5, 1, MakeColorref(0, 0, 255)},
        {0, 2, MakeColorref(0, 51, 0)},
        {0, 7, MakeColorref(51, 0, 0)},
        {0, 13, MakeColorref(102, 0, 0)},
        {6, 1, MakeColorref(153, 0, 0)},
        {11, 18, MakeColorref(255, 255, 255)},
        {7, 12, MakeColorref(204, 255, 51)},
    };
    // Cells are numbered row by row, 19 to a row: row 11, column 18 is cell 11 * 19 + 18 = 227.
    for (const Case& c : cases)
        EXPECT_EQ(PaletteCellColour(c.row * 19 + c.column), c.colour) << c.row << "," << c.column;
}

TEST(ColorPalette, CellHitTestSkipsGridLinesAndTheStrip)
{
    // Cells lie on a 10-pixel pitch with the tenth pixel a grid line: x = 8 is cell 0, x = 9 hits
    // no cell, and y = 19 lies between rows 1 and 2.
    EXPECT_EQ(PaletteCellAt(QPoint(0, 0)), 0);
    EXPECT_EQ(PaletteCellAt(QPoint(8, 8)), 0);
    EXPECT_EQ(PaletteCellAt(QPoint(9, 5)), -1);
    EXPECT_EQ(PaletteCellAt(QPoint(5, 19)), -1);
    EXPECT_EQ(PaletteCellAt(QPoint(185, 115)), 11 * 19 + 18);
    // Below row 11, which ends at y = 119, is the lower strip, so (20, 125) is no cell.
    EXPECT_EQ(PaletteCellAt(QPoint(20, 125)), -1);
}

TEST(ColorPalette, OpensOnTheScreenNearItsEdges)
{
    const QSize screen(800, 600);
    // The palette opens at the picker's left edge, with its top on the picker's bottom row: 100 +
    // 20 - 1 = 119.
    EXPECT_EQ(PalettePosition(QRect(100, 100, 40, 20), screen), QPoint(100, 119));
    // Near the right edge it shifts left so that x + 191 = 800; near the bottom it shifts up so
    // that y + 151 = 580.
    EXPECT_EQ(PalettePosition(QRect(700, 100, 40, 20), screen), QPoint(800 - 191, 119));
    EXPECT_EQ(PalettePosition(QRect(100, 560, 40, 20), screen), QPoint(100, 580 - 151));
}

TEST(ColorPalette, ColourTextIsRedGreenBlue)
{
    EXPECT_EQ(ColourText(MakeColorref(0x12, 0xAB, 0x0F)), "#12AB0F");
}

TEST_F(PickerFixture, SetColorWritesTheBuddyText)
{
    picker->SetColor(MakeColorref(255, 0, 16));
    EXPECT_EQ(buddy->text(), "#FF0010");
}

TEST_F(PickerFixture, PressDragOverACellAndReleaseTakesTheCell)
{
    QSignalSpy spy(picker, &CColorPicker::colorPicked);
    QTest::mousePress(picker, Qt::LeftButton, {}, QPoint(5, 5));
    CColorPalette* palette = picker->Palette();
    ASSERT_NE(palette, nullptr);
    // The centre of row 6, column 7 at the 10-pixel pitch: (73, 63).
    const QPoint cell(10 * 7 + 3, 10 * 6 + 3); // row 6, column 7
    QTest::mouseMove(palette, cell);
    QTest::mouseRelease(palette, Qt::LeftButton, {}, cell);
    EXPECT_FALSE(picker->IsPaletteOpen());
    EXPECT_EQ(picker->GetColor(), PaletteCellColour(6 * 19 + 7));
    EXPECT_EQ(buddy->text(), ColourText(PaletteCellColour(6 * 19 + 7)));
    EXPECT_EQ(spy.count(), 1);
}

TEST_F(PickerFixture, TheOpeningClickIsNoPickAndALaterClickOnACellIs)
{
    picker->SetColor(0x00FF00);
    QSignalSpy spy(picker, &CColorPicker::colorPicked);
    CColorPalette* palette = Open();
    ASSERT_NE(palette, nullptr);
    EXPECT_TRUE(picker->IsPaletteOpen());
    EXPECT_EQ(spy.count(), 0);
    // The press that opened the palette highlights no cell, so no colour is sent until a second
    // click.
    EXPECT_EQ(palette->HighlightedCell(), -1);
    const QPoint cell(3, 3); // white
    QTest::mousePress(palette, Qt::LeftButton, {}, cell);
    QTest::mouseRelease(palette, Qt::LeftButton, {}, cell);
    EXPECT_EQ(picker->GetColor(), 0xFFFFFFu);
    EXPECT_EQ(spy.count(), 1);
}

TEST_F(PickerFixture, OutsideThePaletteTheScreenPixelIsTaken)
{
    QSignalSpy spy(picker, &CColorPicker::colorPicked);
    QTest::mousePress(picker, Qt::LeftButton, {}, QPoint(5, 5));
    CColorPalette* palette = picker->Palette();
    ASSERT_NE(palette, nullptr);
    QTest::mouseMove(palette, QPoint(400, 400));
    QTest::mouseRelease(palette, Qt::LeftButton, {}, QPoint(400, 400));
    EXPECT_EQ(picker->GetColor(), 0x123456u);
    EXPECT_EQ(spy.count(), 1);
}

TEST_F(PickerFixture, TheLowerStripGivesTheStartingColourBack)
{
    picker->SetColor(0x336699);
    QTest::mousePress(picker, Qt::LeftButton, {}, QPoint(5, 5));
    CColorPalette* palette = picker->Palette();
    QTest::mouseMove(palette, QPoint(3, 3));
    // The candidate follows the pointer: a cell gives its colour, and the strip at (60, 130) gives
    // the colour the picker had on opening.
    EXPECT_EQ(palette->Candidate(), 0xFFFFFFu);
    QTest::mouseMove(palette, QPoint(60, 130));
    EXPECT_EQ(palette->Candidate(), 0x336699u);
    QTest::mouseRelease(palette, Qt::LeftButton, {}, QPoint(60, 130));
    EXPECT_EQ(picker->GetColor(), 0x336699u);
}

TEST_F(PickerFixture, MoreColoursCancelledKeepsTheColourAndSendsNothing)
{
    picker->SetColor(0x010203);
    bool ok = false;
    // The dialog always writes 0xABCDEF, but only its return value decides whether the picker
    // takes it.
    CColorPicker::SetMoreColoursDialog([&](QWidget*, COLORREF& c) {
        c = 0xABCDEF;
        return ok;
    });
    QSignalSpy spy(picker, &CColorPicker::colorPicked);
    CColorPalette* palette = Open();
    QTest::mouseClick(palette->MoreColoursButton(), Qt::LeftButton);
    EXPECT_FALSE(picker->IsPaletteOpen());
    EXPECT_EQ(picker->GetColor(), 0x010203u);
    EXPECT_EQ(spy.count(), 0);

    ok = true;
    palette = Open();
    QTest::mouseClick(palette->MoreColoursButton(), Qt::LeftButton);
    EXPECT_EQ(picker->GetColor(), 0xABCDEFu);
    EXPECT_EQ(spy.count(), 1);
}

TEST_F(PickerFixture, TheHighlightedCellStartsAfreshAtEachOpening)
{
    QTest::mousePress(picker, Qt::LeftButton, {}, QPoint(5, 5));
    CColorPalette* palette = picker->Palette();
    QTest::mouseMove(palette, QPoint(13, 3));
    // Cell 1 is row 0, column 1, at x = 13.
    EXPECT_EQ(palette->HighlightedCell(), 1);
    QTest::mouseRelease(palette, Qt::LeftButton, {}, QPoint(13, 3));
    palette = Open();
    EXPECT_EQ(palette->HighlightedCell(), -1);
}

// A colour code is a left-to-right token: in a mirrored layout (Arabic, Persian) the palette
// shows "#FF0000" as it does left to right, not "FF0000#".
TEST_F(PickerFixture, ThePaletteWritesTheColourCodeLeftToRightInAMirroredLayout)
{
    const auto code = [&](Qt::LayoutDirection direction) {
        QApplication::setLayoutDirection(direction);
        CColorPalette palette(picker, 0x0000FF);
        // The strip between the colour preview and the "more" button.
        return palette.grab().toImage().copy(QRect(42, 121, 124, 28));
    };
    const QImage leftToRight = code(Qt::LeftToRight);
    const QImage mirrored = code(Qt::RightToLeft);
    QApplication::setLayoutDirection(Qt::LeftToRight);
    // Counting dark pixels ensures the compared region holds text, since two blank images would
    // also be equal.
    int ink = 0; // the code is written there, black on white
    for (int y = 0; y < leftToRight.height(); ++y)
        for (int x = 0; x < leftToRight.width(); ++x)
            ink += qGray(leftToRight.pixel(x, y)) < 128;
    EXPECT_GT(ink, 20);
    EXPECT_TRUE(mirrored == leftToRight) << "the code is drawn otherwise in a mirrored layout";
}
