// The cascade page on real widgets, pushing to message windows that stand for the main window
// and the output window: the card count edits laying out fresh cards, a clicked card
// shown in the edits and edited (with the limits), the order buttons renumbering and pushing,
// the refresh stopped by a repeated number and warning about cards beyond the output frame, and
// the edits' and the page's key handling.
#include "hardware/ui/CUplinkDialog.h"

#include "hardware/DeviceGlobals.h"
#include "hardware/FrameGlobals.h"
#include "hardware/HardwareGlobals.h"
#include "hardware/OutputWindowMessages.h"
#include "platform/grid/ui/CGridCtrl.h"
#include "platform/ini/LangText.h"
#include "platform/win/MessageWindow.h"
#include "platform/win/WinTypes.h"
#include "platform/win/ui/DlgItem.h"
#include "tests/support/AppBootstrap.h"
#include "tests/support/ui/GuiBootstrap.h"
#include "tests/support/state/ProcessState.h"

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace sp = vx::sp;

namespace {

// Captions for the warning and notice boxes come from the DIALOG_UPLINK section, so the message
// checks compare keys.
QString UplinkText(int key)
{
    return LoadLangText(g_langText, "DIALOG_UPLINK", key);
}

// Message boxes are recorded as "text|caption|flags" strings instead of being shown. Pause does
// nothing, so a refresh never waits.
class TestUplinkPage : public CUplinkDialog {
public:
    using CUplinkDialog::CUplinkDialog;
    QStringList messages;

    QLineEdit* Edit(int id) const { return GetDlgItem<QLineEdit>(this, id); }
    // The eight order buttons have consecutive ids starting at IDC_ORDER_FIRST, with k from 0 to
    // 7.
    QToolButton* Order(int k) const { return GetDlgItem<QToolButton>(this, IDC_ORDER_FIRST + k); }
    void Type(int id, const QString& keys)
    {
        // The old text is selected first so that the typed keys replace it. Real key events pass
        // through the edit's validator, as a user's typing would; setText does not.
        Edit(id)->selectAll();
        QTest::keyClicks(Edit(id), keys);
    }
    // A left click on card (r, c) of the grid, with the modifiers given.
    void Click(int r, int c, Qt::KeyboardModifiers modifiers = {})
    {
        // Model indices include a header row and a header column, so card (1, 1) is the first
        // card. Row 0 holds the column numbers, for example CellText(0, 2) is "2".
        const QRect rect = Grid()->visualRect(Grid()->Model().index(r, c));
        QTest::mouseClick(Grid()->viewport(), Qt::LeftButton, modifiers, rect.center());
    }
    QString CellText(int r, int c) const { return Grid()->Model().GetItemText(r, c); }

protected:
    void ShowMessage(const QString& text, const QString& caption, int flags) override
    {
        messages << text + "|" + caption + "|" + QString::number(flags);
    }
    void Pause(unsigned) override {}
};

// The casts cut the number to 8 bits and the sizes to 16 bits. Row and column count from 1, as the
// grid does.
CardCell Card(int number, int width, int height, int row, int column)
{
    CardCell c{};
    c.setNumber(uint8_t(number));
    c.setWidth(uint16_t(width));
    c.setHeight(uint16_t(height));
    c.setRow(row);
    c.setColumn(column);
    return c;
}

class UplinkDialogTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { EnsureGuiApplication(); }
    void SetUp() override
    {
        UseSourceTexts();
        ResetProcessState();
        g_screenParams.setU8(sp::kModuleWidth, 32);
        g_screenParams.setU8(sp::kModuleHeight, 16);
        g_screenParams.setU8(sp::kGroupHeight, 16);
        // The 1024 frame width is also the limit on card width: a typed 2000 ends as 1024.
        g_outputFrameWidth = 1024;
        g_outputFrameHeight = 768;
    }
    void TearDown() override
    {
        DestroyMessageWindow(m_mainWnd);
        DestroyMessageWindow(m_outputWnd);
        // Globals are reset again because the page writes to g_cardLayout and g_screenParams.
        ResetProcessState();
    }

    // The page on message windows standing for the main window and the output window.
    std::unique_ptr<TestUplinkPage> Open()
    {
        // The main window answers 1 to every message and logs only device commands, with their
        // wParam and lParam.
        m_mainWnd = CreateMessageWindow([this](HWND, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
            if (message == WM_DEVICE_COMMAND)
                log.push_back("command " + std::to_string(wParam) + " lParam " + std::to_string(lParam));
            return 1;
        });
        m_outputWnd = CreateMessageWindow([this](HWND, UINT message, WPARAM, LPARAM) -> LRESULT {
            if (message == WM_SHOW_CARD_LAYOUT)
                log.push_back("draw");
            return 0;
        });
        // The page is shown so that mouse clicks and key presses reach its widgets.
        auto page = std::make_unique<TestUplinkPage>(m_mainWnd, m_outputWnd);
        page->show();
        return page;
    }
    std::vector<int> LayoutNumbers() const
    {
        // Card numbers are collected row by row, rows times columns entries.
        std::vector<int> out;
        for (int i = 0; i < g_cardLayout.rows * g_cardLayout.columns; ++i)
            out.push_back(g_cardLayout.cells[i].number());
        return out;
    }

    std::vector<std::string> log;
    // A push produces this log: device command 3 and then command 0 to the main window, both with
    // lParam 1, then one layout draw on the output window.
    const std::vector<std::string> pushed{"command 3 lParam 1", "command 0 lParam 1", "draw"};
    HWND m_mainWnd = nullptr, m_outputWnd = nullptr;
};

} // namespace

TEST_F(UplinkDialogTest, OpensOnTheLiveLayoutAndOrder)
{
    // Number 0 marks a card with no number.
    const CardCell cells[2] = {Card(1, 128, 64, 1, 1), Card(0, 64, 64, 1, 2)};
    AssignCardLayout(g_cardLayout, 1, 2, cells);
    g_screenParams.setU8(sp::kCascadeOrder, 5);
    auto page = Open();
    EXPECT_EQ(page->Edit(CUplinkDialog::IDC_ROWS)->text(), "1");
    EXPECT_EQ(page->Edit(CUplinkDialog::IDC_COLUMNS)->text(), "2");
    // The cell text is the number, blank line, width and height, each right-aligned. Number 0
    // reads "none".
    EXPECT_EQ(page->CellText(1, 1), "No:     1\r\n\r\nW:    128\r\nH:     64");
    EXPECT_EQ(page->CellText(1, 2), "No:  none\r\n\r\nW:     64\r\nH:     64");
    // A card numbered 0 gets the grey background, and a numbered card gets the blue one.
    EXPECT_EQ(page->Grid()->Model().GetItemBkColour(1, 2), vx::MakeColorref(220, 220, 220));
    EXPECT_EQ(page->Grid()->Model().GetItemBkColour(1, 1), vx::MakeColorref(180, 220, 244));
    EXPECT_EQ(page->CellText(0, 2), "2");
    for (int k = 0; k < 8; ++k)
        EXPECT_EQ(page->Order(k)->isChecked(), k == 5) << k;
    EXPECT_EQ(page->CurrentOrder(), 5);

    // The host's refill after another window replaced the layout.
    const CardCell column[2] = {Card(2, 96, 48, 2, 1), Card(1, 96, 48, 1, 1)};
    AssignCardLayout(g_cardLayout, 2, 1, column);
    // ShowCardLayout refills the edits and the grid from the layout it is given and sends nothing.
    // One column plus the header makes a column count of 2.
    page->ShowCardLayout(g_cardLayout.rows, g_cardLayout.columns, g_cardLayout.cells);
    EXPECT_EQ(page->Edit(CUplinkDialog::IDC_ROWS)->text(), "2");
    EXPECT_EQ(page->Edit(CUplinkDialog::IDC_COLUMNS)->text(), "1");
    EXPECT_EQ(page->CellText(1, 1), "No:     1\r\n\r\nW:     96\r\nH:     48");
    EXPECT_EQ(page->Grid()->Model().GetColumnCount(), 2);
    EXPECT_TRUE(log.empty());
}

TEST_F(UplinkDialogTest, RowsAndColumnsLayOutFreshCards)
{
    auto page = Open();
    page->Type(CUplinkDialog::IDC_ROWS, "2");
    // The validator rejects the letter, so only "3" reaches the edit.
    page->Type(CUplinkDialog::IDC_COLUMNS, "x3"); // the letter is not typed
    EXPECT_EQ(page->Edit(CUplinkDialog::IDC_COLUMNS)->text(), "3");
    ASSERT_EQ(g_cardLayout.rows, 2);
    ASSERT_EQ(g_cardLayout.columns, 3);
    // New cards are numbered 1 to 6 row by row and placed on a 128-pixel pitch. For example, card
    // index 4 sits at x 128, y 128.
    EXPECT_EQ(LayoutNumbers(), (std::vector<int>{1, 2, 3, 4, 5, 6}));
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(g_cardLayout.cells[i].x(), 128 * (i % 3)) << i;
        EXPECT_EQ(g_cardLayout.cells[i].y(), 128 * (i / 3)) << i;
    }
    // The grid is the card layout plus one header row and one header column: 2x3 becomes 3x4.
    EXPECT_EQ(page->Grid()->Model().GetRowCount(), 3);
    EXPECT_EQ(page->Grid()->Model().GetColumnCount(), 4);
    EXPECT_TRUE(log.empty());
}

TEST_F(UplinkDialogTest, SelectedCardsAreEditedWithinTheLimits)
{
    auto page = Open();
    page->Type(CUplinkDialog::IDC_ROWS, "2");
    page->Type(CUplinkDialog::IDC_COLUMNS, "3");

    // Selecting cards 1 and 2 shows the focus card; nothing changes by it.
    page->Click(1, 1);
    // Shift-clicking extends the selection to card 2, which becomes the focus card shown in the
    // edits. The number edit comes up with its text selected.
    page->Click(1, 2, Qt::ShiftModifier);
    EXPECT_EQ(page->Edit(CUplinkDialog::IDC_NUMBER)->text(), "2");
    EXPECT_EQ(page->Edit(CUplinkDialog::IDC_CARD_WIDTH)->text(), "128");
    EXPECT_TRUE(page->Edit(CUplinkDialog::IDC_NUMBER)->hasSelectedText());

    page->Type(CUplinkDialog::IDC_CARD_WIDTH, "2000");
    EXPECT_EQ(page->Edit(CUplinkDialog::IDC_CARD_WIDTH)->text(), "1024");
    // A 20-digit value set directly is still held at 1024 and does not wrap.
    page->Edit(CUplinkDialog::IDC_CARD_WIDTH)->setText("99999999999999999999"); // more than 64 bits
    EXPECT_EQ(page->Edit(CUplinkDialog::IDC_CARD_WIDTH)->text(), "1024");
    page->Type(CUplinkDialog::IDC_CARD_HEIGHT, "0");
    EXPECT_EQ(page->Edit(CUplinkDialog::IDC_CARD_HEIGHT)->text(), "1");
    // The width goes to both selected cards. The unselected third card keeps 128.
    EXPECT_EQ(g_cardLayout.cells[0].width(), 1024);
    EXPECT_EQ(g_cardLayout.cells[1].width(), 1024);
    EXPECT_EQ(g_cardLayout.cells[1].height(), 1);
    EXPECT_EQ(g_cardLayout.cells[2].width(), 128);
    // x values follow the widths to the left: 1024 + 1024 = 2048.
    EXPECT_EQ(g_cardLayout.cells[2].x(), 2048);
    // cells[4] sits under cells[1], which is now 1 high, so its y is 1.
    EXPECT_EQ(g_cardLayout.cells[4].y(), 1);

    // The number goes to the focus card only; 0 shows it grey and leaves it out of the sizes.
    page->Type(CUplinkDialog::IDC_NUMBER, "0");
    // Only the focus card, cells[1], takes the new number.
    EXPECT_EQ(LayoutNumbers(), (std::vector<int>{1, 0, 3, 4, 5, 6}));
    EXPECT_TRUE(page->CellText(1, 2).startsWith("No:  none"));
    EXPECT_EQ(page->Grid()->Model().GetItemBkColour(1, 2), vx::MakeColorref(220, 220, 220));
    page->Type(CUplinkDialog::IDC_NUMBER, "300");
    // 300 is held at 255, the largest 8-bit card number, and the card turns blue again.
    EXPECT_EQ(page->Edit(CUplinkDialog::IDC_NUMBER)->text(), "255");
    EXPECT_EQ(g_cardLayout.cells[1].number(), 255);
    EXPECT_EQ(page->Grid()->Model().GetItemBkColour(1, 2), vx::MakeColorref(180, 220, 244));
    // Editing cards pushes nothing and shows no messages.
    EXPECT_TRUE(page->messages.isEmpty());
    EXPECT_TRUE(log.empty());
}

TEST_F(UplinkDialogTest, OrderButtonsRenumberAndPush)
{
    auto page = Open();
    page->Type(CUplinkDialog::IDC_ROWS, "2");
    page->Type(CUplinkDialog::IDC_COLUMNS, "3");

    // Order 3 on a 2x3 layout: card 1 goes bottom right, numbering runs left along the bottom row
    // and then right along the top row.
    page->Order(3)->click();
    EXPECT_EQ(LayoutNumbers(), (std::vector<int>{4, 5, 6, 3, 2, 1}));
    EXPECT_EQ(g_screenParams.u8(sp::kCascadeOrder), 3);
    EXPECT_TRUE(page->Order(3)->isChecked());
    EXPECT_FALSE(page->Order(0)->isChecked());
    // A change of order stores the order, renumbers, and pushes the full sequence.
    EXPECT_EQ(log, pushed);
    // The widest card, 128, is stored as well.
    EXPECT_EQ(g_screenParams.u16(sp::kWidestCard), 128);
    EXPECT_TRUE(page->CellText(2, 3).startsWith("No:     1"));

    // The order already chosen stays checked and nothing happens.
    log.clear();
    // Clicking the order that is already chosen sends nothing.
    page->Order(3)->click();
    EXPECT_TRUE(page->Order(3)->isChecked());
    EXPECT_TRUE(log.empty());

    page->Order(4)->click();
    // Order 4 runs the numbers down the columns, turning at each one: column 1 down 1-2, column 2
    // up 3-4, column 3 down 5-6.
    EXPECT_EQ(LayoutNumbers(), (std::vector<int>{1, 4, 5, 2, 3, 6}));
    EXPECT_FALSE(page->Order(3)->isChecked());
}

TEST_F(UplinkDialogTest, RefreshStopsOnARepeatedNumberAndWarnsBeyondTheFrame)
{
    const CardCell twice[2] = {Card(7, 128, 128, 1, 1), Card(7, 128, 128, 1, 2)};
    AssignCardLayout(g_cardLayout, 1, 2, twice);
    auto page = Open();
    auto* refresh = GetDlgItem<QPushButton>(page.get(), CUplinkDialog::IDC_REFRESH);
    // Two cards numbered 7 stop the refresh. It shows warning 1011 with caption 1010, pushes
    // nothing, and CheckCardNumbers returns 0.
    refresh->click();
    EXPECT_EQ(page->messages,
              QStringList{UplinkText(1011) + "|" + UplinkText(1010) + "|" + QString::number(MB_ICONWARNING)});
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(page->CheckCardNumbers(), 0);

    // Four cards of 256 x 128 in a row into an 800 wide frame: sent, drawn, then the notice.
    page->messages.clear();
    g_outputFrameWidth = 800;
    // Typing the column count lays out fresh cards numbered 1 to 4, which removes the repeated
    // number.
    page->Type(CUplinkDialog::IDC_COLUMNS, "4");
    page->Click(1, 1);
    page->Click(1, 4, Qt::ShiftModifier);
    // Four cards of 256 make a row 1024 wide, which is more than the 800 frame. Each width on its
    // own is still within the limit.
    page->Type(CUplinkDialog::IDC_CARD_WIDTH, "256");
    EXPECT_EQ(page->CheckCardNumbers(), 1);
    refresh->click();
    // The push happens first, and the information notice 1009 follows it.
    EXPECT_EQ(log, pushed);
    EXPECT_EQ(page->messages,
              QStringList{UplinkText(1009) + "|" + UplinkText(1010) + "|" + QString::number(MB_ICONINFORMATION)});
    EXPECT_TRUE(refresh->isEnabled());
    EXPECT_EQ(g_screenParams.u16(sp::kWidestCard), 256);
}

TEST_F(UplinkDialogTest, EnterAndEscCloseNoHostingDialog)
{
    QDialog host;
    auto* layout = new QVBoxLayout(&host);
    // A default CascadeLinks gives the page no main window and no output window.
    CascadeLinks links;
    auto* page = new TestUplinkPage(std::move(links), &host);
    layout->addWidget(page);
    host.show();
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
        // Return or Escape in the number edit leaves the hosting dialog open, and its result stays
        // at its initial 0.
        QTest::keyClick(page->Edit(CUplinkDialog::IDC_NUMBER), key);
        EXPECT_TRUE(host.isVisible()) << key;
        EXPECT_EQ(host.result(), 0) << key;
    }
}
