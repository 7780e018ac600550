// The controller page and the chip register editor on real widgets. A message window stands in
// for the main window and records every WM_DEVICE_COMMAND with the block as it was then; the
// page's other messages (reload, output timers) are recorded through its links.
#include "hardware/ui/CControllerSetDialog.h"
#include "hardware/ui/CRegisterSetDialog.h"

#include "hardware/DeviceGlobals.h"
#include "hardware/HardwareGlobals.h"
#include "hardware/OutputWindowMessages.h"
#include "hardware/SetupDialogMessages.h"
#include "platform/ini/LangText.h"
#include "platform/win/MessageWait.h"
#include "platform/win/MessageWindow.h"
#include "platform/win/ui/DlgItem.h"
#include "tests/support/AppBootstrap.h"
#include "tests/support/ui/GuiBootstrap.h"
#include "tests/support/state/ProcessState.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace sp = vx::sp;

namespace {

// Expected texts are loaded from the DIALOG_CONTROLLERSET section.
QString ControllerSetText(int key)
{
    return LoadLangText(g_langText, "DIALOG_CONTROLLERSET", key);
}

// A pushed command: code, lParam, and the brightness and green gamma x 10 of the block then.
struct Push {
    int code;
    int lParam;
    // The brightness byte at the moment the main window got the message.
    int brightness;
    bool operator==(const Push&) const = default;
};
using Pushes = std::vector<Push>;

// A page with a settable clock for slider pacing, messages recorded as text|caption|flags, and
// helpers that reach controls by id.
class TestPage : public CControllerSetDialog {
public:
    using CControllerSetDialog::CControllerSetDialog;
    uint32_t now = 10000;
    QStringList messages;

    QLineEdit* Edit(int id) const { return GetDlgItem<QLineEdit>(this, id); }
    QSlider* SliderAt(int id) const { return GetDlgItem<QSlider>(this, id); }
    bool Enabled(int id) const { return GetDlgItem(this, id)->isEnabled(); }
    void Choose(int combo, int index)
    {
        auto* c = GetDlgItem<QComboBox>(this, combo);
        c->setCurrentIndex(index);
        // setCurrentIndex alone does not emit activated, so the signal is raised by hand as a user
        // pick would.
        emit c->activated(index);
    }
    void Click(int id) { GetDlgItem<QPushButton>(this, id)->click(); }

protected:
    uint32_t Now() const override { return now; }
    void ShowMessage(const QString& text, const QString& caption, int flags) override
    {
        messages << text + "|" + caption + "|" + QString::number(flags);
    }
};

class ControllerSetDialogTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { EnsureGuiApplication(); }
    void SetUp() override
    {
        UseSourceTexts();
        ResetProcessState();
        // A fixed block: the first test expects chip 1 to show its name, the module as 32x16,
        // refresh 317, efficiency 99.6 and 5MHz clock.
        g_controllerType = 1;
        ScreenParams& p = g_screenParams;
        p.setU8(sp::kDriverChip, 1);
        p.setU16(sp::kCardDataWidth, 64);
        p.setU8(sp::kModuleWidth, 32);
        p.setU8(sp::kModuleHeight, 16);
        p.setU8(sp::kScanLines, 7);
        p.setU8(sp::kClockIndex, 4);
        p.setU8(sp::kLineChangeTime, 1);
        p.setU8(sp::kBlankingTime, 1);
        p.setU8(sp::kGreyBits, 4);
        p.setU8(sp::kBrightness, 200);
        p.setF32(sp::kGammaRed, 2.8f);
        p.setF32(sp::kGammaGreen, 2.5f);
        p.setF32(sp::kGammaBlue, 3.2f);
        m_main = CreateMessageWindow([this](HWND, UINT m, WPARAM w, LPARAM l) -> LRESULT {
            if (m != WM_DEVICE_COMMAND)
                return 0;
            pushes.push_back({int(w), int(l), g_screenParams.u8(sp::kBrightness)});
            return 1;
        });
    }
    void TearDown() override { DestroyMessageWindow(m_main); }

    std::unique_ptr<TestPage> Open()
    {
        ControllerPageLinks links;
        // Sent synchronously, so a push is recorded before the page's call returns.
        links.toMain = [this](UINT m, WPARAM w, LPARAM l) { return SendMessage(m_main, m, w, l); };
        // Output and screen-parameter messages are logged as text, as their offset from WM_USER.
        links.toOutput = [this](UINT m, WPARAM w, LPARAM) {
            others << QStringLiteral("output %1 %2").arg(m - WM_USER).arg(w);
            return LRESULT(0);
        };
        links.toScreenPara = [this](UINT m, WPARAM, LPARAM) {
            others << QStringLiteral("screenpara %1").arg(m - WM_USER);
            return LRESULT(0);
        };
        // sendLive decides whether edits push; chooseGuide picks the smart set-up path, -1 for
        // none.
        links.sendLive = [this] { return live; };
        links.chooseGuide = [this] { return guideChoice; };
        links.runWizard = [this] { others << "wizard"; };
        links.runModuleLibrary = [this] {
            others << "library";
            // The library loads a module into the block.
            g_screenParams.setU8(sp::kModuleWidth, 64);
            return libraryAccepted;
        };
        auto page = std::make_unique<TestPage>(std::move(links));
        page->show();
        // Filling the time boxes runs their text handlers, as typing does: pushes while live.
        openingPushes = int(pushes.size());
        pushes.clear();
        return page;
    }

    HWND m_main = nullptr;
    Pushes pushes;
    int openingPushes = 0;
    QStringList others;
    bool live = true;
    int guideChoice = -1;
    bool libraryAccepted = true;
};

} // namespace

TEST_F(ControllerSetDialogTest, OpensShowingTheBlockWithTheChipsEnableStates)
{
    // Not live, so opening pushes nothing.
    live = false;
    auto page = Open();
    EXPECT_EQ(page->Edit(CControllerSetDialog::IDC_CHIP)->text(), QString::fromUtf8("2038S (双锁存)"));
    EXPECT_EQ(page->Edit(CControllerSetDialog::IDC_MODULE_SIZE)->text(), "32x16");
    EXPECT_EQ(page->Edit(CControllerSetDialog::IDC_REFRESH_RATE)->text(), "317");
    EXPECT_EQ(page->Edit(CControllerSetDialog::IDC_EFFICIENCY)->text(), "99.6");
    EXPECT_EQ(page->Edit(CControllerSetDialog::IDC_LINE_CHANGE)->text(), "1");
    EXPECT_EQ(GetDlgItem<QLabel>(page.get(), CControllerSetDialog::IDC_LINE_CHANGE_NS)->text(), "(8ns)");
    EXPECT_EQ(page->Edit(CControllerSetDialog::IDC_RED_VALUE)->text(), "2.8");
    EXPECT_EQ(page->SliderAt(CControllerSetDialog::IDC_RED)->value(), 28);
    EXPECT_EQ(page->SliderAt(CControllerSetDialog::IDC_BLUE)->value(), 32);
    EXPECT_EQ(page->SliderAt(CControllerSetDialog::IDC_BRIGHTNESS)->value(), 200);
    EXPECT_EQ(GetDlgItem<QComboBox>(page.get(), CControllerSetDialog::IDC_GREY)->currentText(), "16");
    EXPECT_EQ(GetDlgItem<QComboBox>(page.get(), CControllerSetDialog::IDC_CLOCK)->currentText(), "5MHz");
    EXPECT_EQ(GetDlgItem<QComboBox>(page.get(), CControllerSetDialog::IDC_GREY_MODE)->itemText(2),
              ControllerSetText(1040));
    EXPECT_EQ(GetDlgItem<QGroupBox>(page.get(), 1260)->title(), ControllerSetText(1010));
    EXPECT_EQ(GetDlgItem<QPushButton>(page.get(), CControllerSetDialog::IDC_PRESET_28)->text(),
              ControllerSetText(1026));
    EXPECT_TRUE(pushes.empty());

    // A chip and the enable states expected for it. Chips 23 and 24 enable both groups and show
    // dashes. Chip 20 disables the grey group and shows dashes. Chip 10 disables both groups and
    // keeps a number. Chip 0 enables all.
    struct Case {
        int chip;
        bool grey;   // grey levels and mode enabled
        bool timing; // the rest of the performance group enabled
        QString efficiency;
    } cases[] = {{23, true, true, "--"},
                 {24, true, true, "--"},
                 {20, false, true, "--"},
                 {10, false, false, "99.6"},
                 {0, true, true, "99.6"}};
    for (const Case& c : cases) {
        g_screenParams.setU8(sp::kDriverChip, uint8_t(c.chip));
        page->ShowChipName();
        for (int id : {1274, 1138, 1271, 1139})
            EXPECT_EQ(page->Enabled(id), c.grey) << c.chip << " " << id;
        for (int id : {1137, 1140, 1081, 1082, 1083, 1084, 1135, 1136, 1011, 1012, 1483, 1484})
            EXPECT_EQ(page->Enabled(id), c.timing) << c.chip << " " << id;
        EXPECT_EQ(page->Edit(CControllerSetDialog::IDC_EFFICIENCY)->text(), c.efficiency) << c.chip;
    }
    // Esc on the page does not close a hosting dialog.
    QDialog host;
    page->setParent(&host);
    host.show();
    page->Edit(CControllerSetDialog::IDC_LINE_CHANGE)->setFocus();
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(page->Edit(CControllerSetDialog::IDC_LINE_CHANGE), &esc);
    EXPECT_TRUE(host.isVisible());
    // Detached again so the host, destroyed first at scope end, does not delete the page still
    // owned by the unique_ptr.
    page->setParent(nullptr);

    // An unknown chip keeps the last name and enables everything.
    g_screenParams.setU8(sp::kDriverChip, 26);
    page->ShowChipName();
    EXPECT_EQ(page->Edit(CControllerSetDialog::IDC_CHIP)->text(), ControllerSetText(1028));
    EXPECT_TRUE(page->Enabled(1138));
    EXPECT_TRUE(page->Enabled(1011));
}

TEST_F(ControllerSetDialogTest, TimingBoxesClampStoreAndPushWhileLive)
{
    auto page = Open();
    // Live while opening: filling the two time boxes pushed once each.
    EXPECT_EQ(openingPushes, 2);
    QLineEdit* line = page->Edit(CControllerSetDialog::IDC_LINE_CHANGE);
    // 0 is clamped to 1 and 999 to 255. The label shows 8 ns per step: 255 gives 2040 ns, and 2
    // gives 16 ns below.
    line->setText("0");
    EXPECT_EQ(line->text(), "1");
    EXPECT_EQ(g_screenParams.u8(sp::kLineChangeTime), 1);
    line->setText("999");
    EXPECT_EQ(line->text(), "255");
    EXPECT_EQ(g_screenParams.u8(sp::kLineChangeTime), 255);
    EXPECT_EQ(GetDlgItem<QLabel>(page.get(), CControllerSetDialog::IDC_LINE_CHANGE_NS)->text(), "(2040ns)");
    // One code-0 push for each of the two accepted texts.
    EXPECT_EQ(pushes, (Pushes{{0, 0, 200}, {0, 0, 200}}));

    // The up-down stops at 255; down from 1 is clamped back to 1.
    page->OnTimeSpin(CControllerSetDialog::IDC_LINE_CHANGE, 1);
    EXPECT_EQ(g_screenParams.u8(sp::kLineChangeTime), 255);
    QLineEdit* blank = page->Edit(CControllerSetDialog::IDC_BLANKING);
    page->OnTimeSpin(CControllerSetDialog::IDC_BLANKING, -1);
    EXPECT_EQ(blank->text(), "1");
    EXPECT_EQ(g_screenParams.u8(sp::kBlankingTime), 1);
    page->OnTimeSpin(CControllerSetDialog::IDC_BLANKING, 1);
    EXPECT_EQ(g_screenParams.u8(sp::kBlankingTime), 2);
    EXPECT_EQ(GetDlgItem<QLabel>(page.get(), CControllerSetDialog::IDC_BLANKING_NS)->text(), "(16ns)");

    // Text that is not a number is refused and the last value kept.
    blank->setText("x");
    EXPECT_EQ(page->messages.size(), 1);
    EXPECT_EQ(g_screenParams.u8(sp::kBlankingTime), 2);

    // Not live: stored, nothing pushed.
    live = false;
    pushes.clear();
    // With live off, both picks are stored but nothing is pushed.
    page->Choose(CControllerSetDialog::IDC_CLOCK, 20);
    page->Choose(CControllerSetDialog::IDC_REFRESH_MULTIPLE, 3);
    EXPECT_EQ(g_screenParams.u8(sp::kClockIndex), 20);
    EXPECT_EQ(g_screenParams.u8(sp::kRefreshMultiple), 3);
    EXPECT_TRUE(pushes.empty());
}

TEST_F(ControllerSetDialogTest, FewGreyLevelsWarnOnceAndPushTheLoweredBrightness)
{
    auto page = Open();
    // Index 7 stores 8 grey bits. It shows message 1036/1037 with an information icon once and
    // lowers brightness from 200 to 128. It pushes code 0 and then code 1, both with 128.
    page->Choose(CControllerSetDialog::IDC_GREY, 7); // 256 levels
    EXPECT_EQ(g_screenParams.u8(sp::kGreyBits), 8);
    ASSERT_EQ(page->messages.size(), 1);
    EXPECT_EQ(page->messages[0],
              ControllerSetText(1036) + "|" + ControllerSetText(1037) + "|" +
                  QString::number(MB_OK | MB_ICONINFORMATION));
    EXPECT_EQ(page->SliderAt(CControllerSetDialog::IDC_BRIGHTNESS)->value(), 128);
    EXPECT_EQ(page->Edit(CControllerSetDialog::IDC_BRIGHTNESS_VALUE)->text(), "128");
    EXPECT_EQ(pushes, (Pushes{{0, 0, 128}, {1, 0, 128}}));
    EXPECT_EQ(page->Edit(CControllerSetDialog::IDC_REFRESH_RATE)->text(), "397"); // 125 MHz / (26216 cycles * 12 slots)

    // At 512 levels nothing is lowered.
    page->SliderAt(CControllerSetDialog::IDC_BRIGHTNESS)->setValue(250);
    page->Choose(CControllerSetDialog::IDC_GREY, 8);
    EXPECT_EQ(page->messages.size(), 1);
    EXPECT_EQ(g_screenParams.u8(sp::kBrightness), 250);
}

TEST_F(ControllerSetDialogTest, SlidersArePacedAndPushOnlyWhatChanged)
{
    auto page = Open();
    // The first move is pushed at once. The move 50 ms later is held, then sent by a timer once
    // the interval has passed.
    page->SliderAt(CControllerSetDialog::IDC_BRIGHTNESS)->setValue(100);
    page->now += 50;
    page->SliderAt(CControllerSetDialog::IDC_BRIGHTNESS)->setValue(90);
    EXPECT_EQ(g_screenParams.u8(sp::kBrightness), 100); // too soon: dropped for now
    EXPECT_EQ(pushes, (Pushes{{0, 0, 100}}));
    page->now += 60;
    for (int i = 0; i < 50 && pushes.size() < 2; ++i)
        WaitWithMessages(10);
    EXPECT_EQ(pushes, (Pushes{{0, 0, 100}, {0, 0, 90}}));
    EXPECT_EQ(page->Edit(CControllerSetDialog::IDC_BRIGHTNESS_VALUE)->text(), "90");

    // Preset 2.8: red already stands there, green and blue change.
    pushes.clear();
    // 200 ms on, so the preset click is not paced.
    page->now += 200;
    page->Click(CControllerSetDialog::IDC_PRESET_28);
    // Code 1 carries the colour in lParam (0 red, 1 green, 2 blue). Red already stood at 28, so
    // only green and blue are pushed.
    EXPECT_EQ(pushes, (Pushes{{1, 1, 90}, {1, 2, 90}}));
    for (int id : {CControllerSetDialog::IDC_RED, CControllerSetDialog::IDC_GREEN, CControllerSetDialog::IDC_BLUE})
        EXPECT_EQ(page->SliderAt(id)->value(), 28);
    EXPECT_FLOAT_EQ(g_screenParams.f32(sp::kGammaBlue), 2.8f);
    EXPECT_EQ(page->Edit(CControllerSetDialog::IDC_BLUE_VALUE)->text(), "2.8");

    // The up-down beside the red slider moves it one step; the top of the range holds.
    pushes.clear();
    page->now += 200;
    // One step moves the slider from 28 to 29, gamma 2.9, and pushes code 1 for red.
    page->OnSliderSpin(CControllerSetDialog::IDC_RED, 1);
    EXPECT_FLOAT_EQ(g_screenParams.f32(sp::kGammaRed), 2.9f);
    EXPECT_EQ(pushes, (Pushes{{1, 0, 90}}));
    page->now += 200;
    page->SliderAt(CControllerSetDialog::IDC_RED)->setValue(99);
    page->now += 200;
    pushes.clear();
    // At the top (99) the spin holds and pushes nothing.
    page->OnSliderSpin(CControllerSetDialog::IDC_RED, 1);
    EXPECT_EQ(page->SliderAt(CControllerSetDialog::IDC_RED)->value(), 99);
    EXPECT_TRUE(pushes.empty());
}

TEST_F(ControllerSetDialogTest, SmartSetUpRunsTheWizardOrTheModuleLibrary)
{
    live = false;
    auto page = Open();
    guideChoice = -1;
    // No guide chosen: nothing runs.
    page->Click(CControllerSetDialog::IDC_SMART_SET);
    EXPECT_TRUE(others.isEmpty());

    guideChoice = 0;
    // Choice 0 runs the wizard, then sends the output-timer message with wParam 1.
    page->Click(CControllerSetDialog::IDC_SMART_SET);
    EXPECT_EQ(others, (QStringList{"wizard", QStringLiteral("output %1 1").arg(WM_OUTPUT_TIMERS - WM_USER)}));

    // The module library's result is pushed whether or not edits are live.
    others.clear();
    guideChoice = 1;
    // Choice 1 with an accepted library reloads the pages and pushes code 0 then code 2, although
    // live is off.
    page->Click(CControllerSetDialog::IDC_SMART_SET);
    EXPECT_EQ(others, (QStringList{"library", QStringLiteral("screenpara %1").arg(WM_RELOAD_PAGES - WM_USER)}));
    EXPECT_EQ(pushes, (Pushes{{0, 0, 200}, {2, 0, 200}}));

    others.clear();
    pushes.clear();
    libraryAccepted = false;
    // A refused library pushes and reloads nothing.
    page->Click(CControllerSetDialog::IDC_SMART_SET);
    EXPECT_EQ(others, QStringList{"library"});
    EXPECT_TRUE(pushes.empty());
}

TEST_F(ControllerSetDialogTest, RegisterEditorShowsEditsAndStoresTheGroups)
{
    // Group 1 enabled with 4; 255 marks groups 2 to 4 unused, so their edits open disabled.
    g_screenParams.setU8(sp::kRegEnable + 0, 4);
    g_screenParams.setU8(sp::kRegEnable + 1, 255);
    g_screenParams.setU8(sp::kRegEnable + 2, 255);
    g_screenParams.setU8(sp::kRegEnable + 3, 255);
    // The word shows as two hex bytes, high then low, padded to width 2 with a space: "1a" and "
    // 5".
    g_screenParams.setU16(sp::kRegGroup1, 0x1A05);
    g_screenParams.setU16(sp::kChipRegisterWord, 500);
    CRegisterSetDialog d;
    // The dialog works on its own copy of the block; StoreRegisters writes it back to the global
    // after OK.
    d.Params() = g_screenParams;
    d.show();
    auto edit = [&d](int id) { return GetDlgItem<QLineEdit>(&d, id); };
    const auto& g1 = CRegisterSetDialog::kGroupIds[0];
    const auto& g2 = CRegisterSetDialog::kGroupIds[1];
    EXPECT_EQ(edit(g1[3])->text(), "1a");
    EXPECT_EQ(edit(g1[4])->text(), " 5");
    EXPECT_EQ(edit(CRegisterSetDialog::IDC_SCAN_CYCLE)->text(), "500");
    EXPECT_TRUE(edit(g1[2])->isEnabled());
    EXPECT_FALSE(edit(g2[2])->isEnabled());
    EXPECT_FALSE(GetDlgItem(&d, 1494)->isEnabled()); // the R letter of group 2
    EXPECT_TRUE(GetDlgItem(&d, g2[1])->isEnabled()); // its check box stays usable

    // Checking group 2 enables it and leaves "ff"; unchecking group 1 marks it unused.
    GetDlgItem<QCheckBox>(&d, g2[1])->click();
    EXPECT_TRUE(edit(g2[2])->isEnabled());
    EXPECT_EQ(edit(g2[2])->text(), "ff");
    GetDlgItem<QCheckBox>(&d, g1[1])->click();
    EXPECT_EQ(edit(g1[2])->text(), "ff");
    EXPECT_FALSE(edit(g1[3])->isEnabled());
    // Group 2's fields 5 and 6 become the high and low bytes of the word at kRegGroup2 + 2,
    // 0x07AB.
    edit(g2[5])->setText("7");
    edit(g2[6])->setText("ab");
    // 70000 does not fit 16 bits and is stored as 70000 − 65536 = 4464.
    edit(CRegisterSetDialog::IDC_SCAN_CYCLE)->setText("70000");

    // Esc does nothing; OK pulls the controls.
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // Esc leaves the register editor open.
    QApplication::sendEvent(&d, &esc);
    EXPECT_TRUE(d.isVisible());
    GetDlgItem<QPushButton>(&d, CRegisterSetDialog::IDC_OK)->click();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    d.StoreRegisters();
    // Group 1 was unchecked, so its enable byte becomes 255, while its word keeps 0x1A05.
    EXPECT_EQ(g_screenParams.u8(sp::kRegEnable + 0), 255);
    EXPECT_EQ(g_screenParams.u8(sp::kRegEnable + 1), 255);
    EXPECT_EQ(g_screenParams.u16(sp::kRegGroup1), 0x1A05);
    EXPECT_EQ(g_screenParams.u16(sp::kRegGroup2 + 2), 0x07AB);
    EXPECT_EQ(g_screenParams.u16(sp::kChipRegisterWord), 4464);
}
