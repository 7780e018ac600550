// The wizard's five test pages on real widgets, sending to message windows that stand for the
// main window and the output window: what StartTest sends, each page's main interaction
// (clicked states and answers, the colour lists, the typed counts and heights with their
// limits), the texts shown, and a hidden page that keeps quiet.
#include "hardware/ui/CDaSetDialog.h"
#include "hardware/ui/CHeightSetDialog.h"
#include "hardware/ui/COeSetDialog.h"
#include "hardware/ui/CRgbSetDialog.h"
#include "hardware/ui/CScanModeSetDialog.h"

#include "hardware/DeviceGlobals.h"
#include "hardware/SmartSetSnapshot.h"
#include "hardware/HardwareGlobals.h"
#include "hardware/OutputWindowMessages.h"
#include "platform/ini/LangText.h"
#include "platform/win/MessageWindow.h"
#include "platform/win/ui/DlgItem.h"
#include "tests/support/AppBootstrap.h"
#include "tests/support/ui/GuiBootstrap.h"
#include "tests/support/state/ProcessState.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace sp = vx::sp;

namespace {

using Log = std::vector<std::string>;

// Lifts the page's protected OnTimer into public view and keeps its constructors, so a test can
// fire one tick by hand instead of waiting on the page's timer.
template <class Page>
class Exposed : public Page {
public:
    using Page::OnTimer;
    using Page::Page;
};

// Each test gets two message windows. The main one logs only WM_DEVICE_COMMAND as "command
// wParam,lParam" and answers 1. The output one logs only WM_SHOW_SETUP_PATTERN as "pattern
// wParam,lParam" and answers 0. Every other message is answered without an entry, so the log holds
// just what the pages send to the device and the picture.
class WizardTestPagesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { EnsureGuiApplication(); }
    void SetUp() override
    {
        UseSourceTexts();
        // Runs again in TearDown, so bytes one test writes into g_screenParams never reach the
        // next.
        ResetProcessState();
        mainWnd = CreateMessageWindow([this](HWND, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
            if (message == WM_DEVICE_COMMAND)
                log.push_back("command " + std::to_string(wParam) + "," + std::to_string(lParam));
            return 1;
        });
        outputWnd = CreateMessageWindow([this](HWND, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
            if (message == WM_SHOW_SETUP_PATTERN)
                log.push_back("pattern " + std::to_string(wParam) + "," + std::to_string(lParam));
            return 0;
        });
    }
    void TearDown() override
    {
        DestroyMessageWindow(mainWnd);
        DestroyMessageWindow(outputWnd);
        ResetProcessState();
    }
    // Hands over the log so far and leaves it empty, so each check sees only what was sent since
    // the previous Take; an empty result means those steps sent nothing.
    Log Take() { return std::exchange(log, {}); }
    static int Byte(std::size_t offset) { return g_screenParams.u8(offset); }
    static QString Text(const char* section, int key) { return LoadLangText(g_langText, section, key); }
    template <class W = QWidget>
    static W* Item(const QWidget* page, int id)
    {
        return GetDlgItem<W>(page, id);
    }
    // On the indicator: a radio button's text may end before the middle of its cell.
    static void Click(const QWidget* page, int id)
    {
        auto* button = Item<QAbstractButton>(page, id);
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
    }
    static void Type(const QWidget* page, int id, const QString& keys)
    {
        auto* edit = Item<QLineEdit>(page, id);
        // Selecting first makes the typed keys replace the whole text. The page's own limits then
        // decide what stays, as when "40" typed over "32" leaves "32".
        edit->selectAll();
        QTest::keyClicks(edit, keys);
    }
    // Takes the first QTimer child, so each page shown here is expected to own one.
    static QTimer* Timer(const QWidget* page) { return page->findChild<QTimer*>(); }

    HWND mainWnd = nullptr, outputWnd = nullptr;
    Log log;
};

TEST_F(WizardTestPagesTest, DataPolarityPageSwitchesThePictureAndTakesTheAnswer)
{
    g_screenParams.setU8(sp::kDataPolarity, 1);
    Exposed<CDaSetDialog> page(mainWnd, outputWnd);
    // Created hidden, the automatic switch already running: ticks flip the state only.
    EXPECT_TRUE(Timer(&page)->isActive());
    EXPECT_EQ(Timer(&page)->interval(), 4000);
    // While the page is hidden, a tick only moves the radio from state 1 to state 2; no pattern is
    // sent, as the empty log below shows.
    page.OnTimer();
    EXPECT_TRUE(Item<QRadioButton>(&page, CDaSetDialog::IDC_STATE2)->isChecked());
    EXPECT_TRUE(Take().empty());

    page.show();
    page.StartTest();
    // StartTest sends one device command, then pattern 1 with the current state as lParam, here 1
    // for state 2.
    EXPECT_EQ(Take(), (Log{"command 0,0", "pattern 1,1"}));
    Click(&page, CDaSetDialog::IDC_STATE1);
    page.OnTimer();
    // Clicking state 1 sends lParam 0, and the tick that follows flips back to state 2 with lParam
    // 1.
    EXPECT_EQ(Take(), (Log{"pattern 1,0", "pattern 1,1"}));
    Click(&page, CDaSetDialog::IDC_AUTO);
    EXPECT_FALSE(Timer(&page)->isActive());

    // State 1 white sets byte 6 to 1 though it already was 1.
    Click(&page, CDaSetDialog::IDC_ANSWER_WHITE);
    EXPECT_EQ(Byte(sp::kDataPolarity), 1);
    EXPECT_EQ(page.Answer(), 1);
    EXPECT_EQ(Item<QLabel>(&page, CDaSetDialog::IDC_STATUS)->text(), Text("DIALOG_DASET", 1011));
    Click(&page, CDaSetDialog::IDC_ANSWER_BLACK);
    EXPECT_EQ(Byte(sp::kDataPolarity), 0);
    Click(&page, CDaSetDialog::IDC_ANSWER_NONE);
    EXPECT_EQ(Byte(sp::kDataPolarity), 0);
    EXPECT_EQ(page.Answer(), 0);
    EXPECT_EQ(Item<QLabel>(&page, CDaSetDialog::IDC_STATUS)->text(), Text("DIALOG_DASET", 1010));
    // The answers change only byte 6 and the status text; none of them sends a message.
    EXPECT_TRUE(Take().empty());
    // Enter closes nothing.
    QTest::keyClick(&page, Qt::Key_Return);
    EXPECT_TRUE(page.isVisible());
}

TEST_F(WizardTestPagesTest, OutputEnablePageTogglesByteFiveAndShowsTheEfficiency)
{
    g_screenParams.setU8(sp::kDriverChip, 5);
    Exposed<COeSetDialog> page(mainWnd, outputWnd);
    page.show();
    page.StartTest();
    EXPECT_EQ(Take(), (Log{"command 0,0", "pattern 2,0"}));
    // With driver chip 5 the efficiency shows "--" and the note is drawn in red.
    EXPECT_EQ(Item<QLabel>(&page, COeSetDialog::IDC_EFFICIENCY)->text(), "--");
    EXPECT_EQ(Item<QLabel>(&page, COeSetDialog::IDC_NOTE)->palette().color(QPalette::WindowText), QColor(Qt::red));

    Click(&page, COeSetDialog::IDC_STATE2);
    EXPECT_EQ(Byte(sp::kOePolarity), 0);
    page.OnTimer();
    EXPECT_TRUE(Item<QRadioButton>(&page, COeSetDialog::IDC_STATE1)->isChecked());
    EXPECT_EQ(Byte(sp::kOePolarity), 1);
    // Each change of state, by click or by tick, rewrites byte 5 and sends one device command, but
    // no new pattern.
    EXPECT_EQ(Take(), (Log{"command 0,0", "command 0,0"}));

    Click(&page, COeSetDialog::IDC_ANSWER_DARKER);
    EXPECT_EQ(Byte(sp::kOePolarity), 0);
    // Darker is answer 2 and leaves byte 5 at 0.
    EXPECT_EQ(page.Answer(), 2);
    EXPECT_EQ(Item<QLabel>(&page, COeSetDialog::IDC_STATUS)->text(), Text("DIALOG_OESET", 1012));

    g_screenParams.setU8(sp::kDriverChip, 0);
    g_screenParams.setU8(sp::kGreyBits, 12);
    g_screenParams.setU8(sp::kScanLines, 15);
    g_screenParams.setU8(sp::kModuleHeight, 16);
    g_screenParams.setU16(sp::kCardDataWidth, 256);
    page.StartTest();
    // Once the driver chip is 0 and grey bits, scan, height and card width are set, the same
    // StartTest shows a percentage.
    EXPECT_TRUE(Item<QLabel>(&page, COeSetDialog::IDC_EFFICIENCY)->text().endsWith('%'));
}

TEST_F(WizardTestPagesTest, ColourPageShowsTheStoredPicksAndTestsEachLine)
{
    const uint8_t stored[4] = {3, 1, 0, 2};
    // Puts the picks 3, 1, 0, 2 into the first four bytes, where the page reads them when it is
    // created.
    std::memcpy(g_screenParams.bytes, stored, 4);
    Exposed<CRgbSetDialog> page(mainWnd, outputWnd);
    EXPECT_FALSE(Timer(&page)->isActive()); // its box starts unticked
    EXPECT_EQ(Item<QComboBox>(&page, CRgbSetDialog::IDC_PICK1)->count(), 4);
    EXPECT_EQ(Item<QComboBox>(&page, CRgbSetDialog::IDC_PICK1)->currentText(), Text("DIALOG_RGBSET", 1007));

    page.show();
    page.StartTest();
    // StartTest replaces the stored picks with 1, 2, 3, 0 and starts at step 1. The pattern's
    // lParam is the step less one, here 0.
    EXPECT_EQ(std::vector<int>(g_screenParams.bytes, g_screenParams.bytes + 4), (std::vector<int>{1, 2, 3, 0}));
    EXPECT_EQ(Byte(sp::kColourTestStep), 1);
    EXPECT_EQ(Take(), (Log{"command 0,0", "pattern 3,0"}));

    Click(&page, CRgbSetDialog::IDC_STEP1 + 2);
    EXPECT_EQ(Byte(sp::kColourTestStep), 3);
    EXPECT_EQ(Take(), (Log{"command 0,0", "pattern 3,2"}));
    Item<QComboBox>(&page, CRgbSetDialog::IDC_PICK1 + 2)->setCurrentIndex(3);
    // The picks still hold the stored values, with only the third changed by its list index, so a
    // list index equals a pick.
    EXPECT_EQ(std::vector<int>(page.Picks(), page.Picks() + 4), (std::vector<int>{3, 1, 3, 2}));
    page.OnTimer();
    EXPECT_TRUE(Item<QRadioButton>(&page, CRgbSetDialog::IDC_STEP1 + 3)->isChecked());
    // A tick moves on to the fourth step and sends its pattern, lParam 3.
    EXPECT_EQ(Take(), (Log{"command 0,0", "pattern 3,3"}));

    // Coming back: the picks the wizard stored in bytes 0-3 are shown, then the identity is set.
    std::memcpy(g_screenParams.bytes, stored, 4);
    page.StartTest();
    EXPECT_EQ(Item<QComboBox>(&page, CRgbSetDialog::IDC_PICK1 + 2)->currentIndex(), 0);
    // The stored pick 0 is shown in the third list, while the byte behind it is set back to 3.
    EXPECT_EQ(Byte(sp::kColourMap + 2), 3);
}

TEST_F(WizardTestPagesTest, ScanPageLimitsTheCountAndRestoresTheHeights)
{
    g_screenParams.setU8(sp::kScanLines, 7);
    g_screenParams.setU8(sp::kGroupHeight, 16);
    g_screenParams.setU8(sp::kModuleHeight, 16);
    g_screenParams.setU8(sp::kTileHeight, 16);
    CScanModeSetDialog page(mainWnd, outputWnd);
    auto* edit = Item<QLineEdit>(&page, CScanModeSetDialog::IDC_COUNT);
    // The edit shows the scan count, the byte plus one: 7 gives "8".
    EXPECT_EQ(edit->text(), "8");
    EXPECT_EQ(edit->maxLength(), 3);
    page.show();
    // The wizard keeps the heights the page's test changes.
    vx::SmartSetSnapshot setup(
        {[this](int code, LPARAM lParam) { SendMessage(mainWnd, WM_DEVICE_COMMAND, WPARAM(code), lParam); }, {}});
    setup.EnterStep(vx::kStepScan);
    page.StartTest();
    EXPECT_EQ(Take(), (Log{"command 0,0", "pattern 4,0"}));
    // StartTest sends its pattern and puts 32 in the count.
    EXPECT_EQ(edit->text(), "32");

    Type(&page, CScanModeSetDialog::IDC_COUNT, "40");
    EXPECT_EQ(edit->text(), "32");
    // "40" is refused and the edit goes back to "32". The byte keeps the count less one, 31.
    EXPECT_EQ(Byte(sp::kScanLines), 31);
    Type(&page, CScanModeSetDialog::IDC_COUNT, "0");
    EXPECT_EQ(Item<QLabel>(&page, CScanModeSetDialog::IDC_STATUS)->text(), Text("DIALOG_SCANMODESET", 1003));
    EXPECT_EQ(Byte(sp::kScanLines), 31);
    // A count of 0 shows the 1003 message and leaves the byte as it was.
    EXPECT_EQ(page.Count(), 0u);
    Type(&page, CScanModeSetDialog::IDC_COUNT, "16");
    EXPECT_EQ(Item<QLabel>(&page, CScanModeSetDialog::IDC_STATUS)->text(),
              FormatLangText(Text("DIALOG_SCANMODESET", 1004), 16));
    EXPECT_EQ(Byte(sp::kScanLines), 15);
    // The spin's up arrow raises the count.
    QTest::mouseClick(Item(&page, CScanModeSetDialog::IDC_SPIN)->findChildren<QToolButton*>()[0], Qt::LeftButton);
    EXPECT_EQ(edit->text(), "17");
    EXPECT_EQ(Byte(sp::kScanLines), 16);
    // Changing the count sends nothing on its own.
    EXPECT_TRUE(Take().empty());

    setup.RestoreGroupHeight();
    EXPECT_EQ(Byte(sp::kGroupHeight), 16);
    // The restore writes back the group height of 16 and sends one device command.
    EXPECT_EQ(Take(), (Log{"command 0,0"}));
}

TEST_F(WizardTestPagesTest, HeightPageRoundsTheGroupHeightToTheScan)
{
    g_screenParams.setU8(sp::kScanLines, 15);
    g_screenParams.setU8(sp::kGroupHeight, 48);
    CHeightSetDialog page(mainWnd, outputWnd);
    auto* edit = Item<QLineEdit>(&page, CHeightSetDialog::IDC_HEIGHT);
    EXPECT_EQ(edit->text(), "48");
    page.show();
    page.StartTest();
    // The pattern's lParam is the scan byte, 15.
    EXPECT_EQ(Take(), (Log{"command 0,0", "pattern 5,15"}));
    EXPECT_EQ(edit->text(), "16");

    Type(&page, CHeightSetDialog::IDC_HEIGHT, "20");
    EXPECT_EQ(Byte(sp::kGroupHeight), 32);
    EXPECT_EQ(Byte(sp::kModuleHeight), 20);
    // The module height takes the typed 20, while group and tile heights go up to the next
    // multiple of the 16-line scan, 32.
    EXPECT_EQ(Byte(sp::kTileHeight), 32);
    EXPECT_EQ(page.Height(), 20u);
    EXPECT_EQ(Item<QLabel>(&page, CHeightSetDialog::IDC_STATUS)->text(),
              FormatLangText(Text("DIALOG_HEIGHTSET", 1004), 20));
    Type(&page, CHeightSetDialog::IDC_HEIGHT, "200");
    // 200 is clamped to 128, and the byte follows.
    EXPECT_EQ(edit->text(), "128");
    EXPECT_EQ(Byte(sp::kModuleHeight), 128);
    Type(&page, CHeightSetDialog::IDC_HEIGHT, "0");
    EXPECT_EQ(Item<QLabel>(&page, CHeightSetDialog::IDC_STATUS)->text(), Text("DIALOG_HEIGHTSET", 1003));
    // 0 shows the 1003 message and keeps 128.
    EXPECT_EQ(Byte(sp::kModuleHeight), 128);
    EXPECT_TRUE(Take().empty());
}

} // namespace
