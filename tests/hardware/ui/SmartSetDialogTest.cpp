// The smart set-up wizard on real widgets: the module page's knowledge choosing the test steps
// (only plugged-in pages are offered), the checks that keep the wizard on a step, the cards
// widened on leaving the module step and narrowed on coming back, and Cancel and Finish putting
// the set-up back or keeping it. Test pages are fakes that record their starts; a message window
// stands in for the main window and records every WM_DEVICE_COMMAND.
#include "hardware/TestPatterns.h"
#include "hardware/ui/CDaSetDialog.h"
#include "hardware/ui/WizardTestHosting.h"
#include "hardware/ui/CGuideSelectDialog.h"
#include "hardware/ui/CModuleSetDialog.h"
#include "hardware/ui/CSmartSetDialog.h"

#include "hardware/DeviceGlobals.h"
#include "hardware/FrameGlobals.h"
#include "hardware/HardwareGlobals.h"
#include "hardware/OutputWindowMessages.h"
#include "platform/ini/ConfigFile.h"
#include "platform/ini/IniFile.h"
#include "platform/ini/LangText.h"
#include "platform/win/MessageWindow.h"
#include "platform/win/ui/DlgItem.h"
#include "tests/support/AppBootstrap.h"
#include "tests/support/ui/GuiBootstrap.h"
#include "tests/support/state/ProcessState.h"
#include "tests/support/state/TestModule.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QRadioButton>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace sp = vx::sp;

namespace {

struct SmartSetPush {
    int code;
    bool ownTable; // code 2 with a table of its own rather than g_wiringTable
    int brightness;
    // The defaulted equality lets whole sequences of pushes be compared with EXPECT_EQ.
    bool operator==(const SmartSetPush&) const = default;
};
using SmartSetPushes = std::vector<SmartSetPush>;

// A fake test page that logs "start N" when its step begins and "back N" when left backward. Its
// Answer can be set by the test, and its colour order is fixed.
class FakeSmartSetPage : public ISmartSetPage {
public:
    FakeSmartSetPage(QWidget* parent, int step, QStringList& log)
        : m_widget(new QWidget(parent)), m_step(step), m_log(log)
    {}
    QWidget* Widget() override { return m_widget; }
    void StartTest() override { m_log << QStringLiteral("start %1").arg(m_step); }
    int Answer() const override { return answer; }
    // The first entry, 3, is what the wizard is expected to write to kColourMap when it leaves the
    // colour step or finishes.
    std::array<int, 4> Colours() const override { return {3, 2, 1, 0}; }
    void LeftBackward() override { m_log << QStringLiteral("back %1").arg(m_step); }

    // Answer 1 lets Next move on. A test sets 0 to make the wizard stay and show message 1010.
    int answer = 1;

private:
    QWidget* m_widget;
    int m_step;
    QStringList& m_log;
};

class SmartSetDialogTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { EnsureGuiApplication(); }
    void SetUp() override
    {
        UseSourceTexts();
        ResetProcessState();
        g_controllerType = 1;
        ScreenParams& p = g_screenParams;
        SetTestModule(p);
        // Baseline values that Cancel is expected to restore: grey bits 4, brightness 200, and an
        // identity colour map.
        p.setU8(sp::kGreyBits, 4);
        p.setU8(sp::kBrightness, 200);
        p.setU16(sp::kBrightnessGain, 1000);
        p.setU16(sp::kWidestCard, 128);
        for (int i = 0; i < 4; ++i)
            p.setU8(sp::kColourMap + std::size_t(i), uint8_t(i));
        // Two cards, 128 by 64, side by side. Leaving the module step widens them and coming back
        // narrows them to these figures again.
        std::vector<CardCell> cells(2, CardCell{});
        for (int i = 0; i < 2; ++i) {
            cells[std::size_t(i)].setNumber(uint8_t(i + 1));
            cells[std::size_t(i)].setWidth(128);
            cells[std::size_t(i)].setHeight(64);
            cells[std::size_t(i)].setX(uint16_t(i * 128));
        }
        AssignCardLayout(g_cardLayout, 1, 2, cells.data());
        // A marker byte that Cancel must put back after a test overwrites it.
        g_wiringTable[5] = 0x42;
        g_outputFrameHeight = 64;
        // Replies 1 to every message. The brightness is read at the moment of each push, so the
        // records show whether a push went out at full or at restored brightness.
        m_main = CreateMessageWindow([this](HWND, UINT m, WPARAM w, LPARAM l) -> LRESULT {
            if (m == WM_DEVICE_COMMAND)
                pushes.push_back({int(w), l != 0, g_screenParams.u8(sp::kBrightness)});
            return 1;
        });
    }
    void TearDown() override { DestroyMessageWindow(m_main); }

    // A wizard with fake pages for the given steps.
    std::unique_ptr<CSmartSetDialog> Open(std::initializer_list<int> steps)
    {
        // Only the listed steps get a factory; a step without one counts as an absent page. Each
        // factory stores its fake in fakes[step], so step numbers must stay below 8.
        SmartSetPages pages;
        for (int step : steps)
            pages.steps[std::size_t(step)] = [this, step](QWidget* parent, SmartSetPageLinks) {
                auto page = std::make_unique<FakeSmartSetPage>(parent, step, log);
                fakes[step] = page.get();
                return std::unique_ptr<ISmartSetPage>(std::move(page));
            };
        return Open(pages);
    }
    std::unique_ptr<CSmartSetDialog> Open(const SmartSetPages& pages)
    {
        SmartSetLinks links;
        // SendMessage is synchronous, so each push is recorded before the wizard's call returns.
        links.toMain = [this](UINT m, WPARAM w, LPARAM l) { return SendMessage(m_main, m, w, l); };
        // Output and screen-parameter messages are logged as their offset from WM_USER plus, for
        // output, the wParam. For example, "output 13 1" means WM_USER + 13 with wParam 1.
        links.toOutput = [this](UINT m, WPARAM w, LPARAM) {
            log << QStringLiteral("output %1 %2").arg(m - WM_USER).arg(w);
            return LRESULT(0);
        };
        links.toScreenPara = [this](UINT m, WPARAM, LPARAM) {
            log << QStringLiteral("screenpara %1").arg(m - WM_USER);
            return LRESULT(0);
        };
        // The reply is the fixture's answer, which is IDNO unless a test changes it.
        links.message = [this](const QString& text, const QString&, int) {
            log << "message " + text;
            return answer;
        };
        // Simulates choosing a wiring by setting a one-character name, a module width of 48 and 3
        // scan lines, then reporting success.
        links.chooseWiring = [this] {
            log << "choose wiring";
            g_wiringName[0] = u'W';
            g_wiringName[1] = 0;
            g_screenParams.setU8(sp::kModuleWidth, 48);
            g_screenParams.setU8(sp::kScanLines, 3);
            return true;
        };
        auto wizard = std::make_unique<CSmartSetDialog>(std::move(links), pages);
        wizard->show();
        return wizard;
    }

    // activated is emitted by hand because setCurrentIndex alone does not emit it, and the module
    // page reacts only to activated.
    static void Choose(CSmartSetDialog& w, int id, int index)
    {
        auto* c = GetDlgItem<QComboBox>(w.ModulePage(), id);
        c->setCurrentIndex(index);
        emit c->activated(index);
    }
    static bool Visible(CSmartSetDialog& w, int id) { return GetDlgItem(&w, id)->isVisible(); }
    static QString Msg(int key) { return "message " + LoadLangText(g_langText, "DIALOG_SMARTSET", key); }

    HWND m_main = nullptr;
    SmartSetPushes pushes;
    QStringList log;
    int answer = IDNO;
    FakeSmartSetPage* fakes[8] = {};
};

TEST_F(SmartSetDialogTest, MainPathVisitsTheUnknownStepsAndComesBack)
{
    auto wizard = Open({2, 3, 4, 5});
    // Opening raises the brightness to 255 and pushes code 0 at that brightness.
    EXPECT_EQ(g_screenParams.u8(sp::kBrightness), 255);
    EXPECT_EQ(pushes, (SmartSetPushes{{0, false, 255}}));
    EXPECT_FALSE(Visible(*wizard, CSmartSetDialog::IDC_BACK));
    EXPECT_TRUE(Visible(*wizard, CSmartSetDialog::IDC_NEXT));
    EXPECT_TRUE(Visible(*wizard, CSmartSetDialog::IDC_FINISH));

    // DA unknown, OE and scan known, height known, no regular wiring (but no wiring page), and
    // 8 extraction points.
    Choose(*wizard, CModuleSetDialog::IDC_DA, 0);
    // With DA unknown and 8 extraction points, the module data width is expected to become 40.
    GetDlgItem<QSpinBox>(wizard->ModulePage(), CModuleSetDialog::IDC_EXTRACTION)->setValue(8);
    EXPECT_EQ(g_screenParams.u8(sp::kModuleDataWidth), 40);
    pushes.clear();
    log.clear();

    // Leaving the module step widens each card from 128 to 160, so the second card starts at 160
    // and the output frame is 320 wide. It pushes code 2 with a table of its own, then logs two
    // output messages before the first test page starts.
    wizard->OnNext();
    EXPECT_EQ(wizard->CurrentStep(), 2);
    EXPECT_EQ(g_cardLayout.cells[0].width(), 160);
    EXPECT_EQ(g_cardLayout.cells[1].x(), 160);
    EXPECT_EQ(g_outputFrameWidth.load(), 320);
    EXPECT_EQ(pushes, (SmartSetPushes{{2, true, 255}}));
    EXPECT_EQ(log, (QStringList{"output 28 0", "output 13 1", "start 2"}));
    EXPECT_TRUE(Visible(*wizard, CSmartSetDialog::IDC_BACK));
    EXPECT_FALSE(Visible(*wizard, CSmartSetDialog::IDC_FINISH));

    // No change seen: the wizard stays.
    fakes[2]->answer = 0;
    log.clear();
    wizard->OnNext();
    EXPECT_EQ(wizard->CurrentStep(), 2);
    EXPECT_EQ(log, QStringList{Msg(1010)});
    EXPECT_TRUE(GetDlgItem(wizard.get(), CSmartSetDialog::IDC_NEXT)->isEnabled());

    // Steps 3 and 5 are known: straight on to the colour order, the last step.
    fakes[2]->answer = 1;
    wizard->OnNext();
    EXPECT_EQ(wizard->CurrentStep(), 4);
    EXPECT_FALSE(Visible(*wizard, CSmartSetDialog::IDC_NEXT));
    EXPECT_TRUE(Visible(*wizard, CSmartSetDialog::IDC_FINISH));

    // Back from the colour order puts the colour map back.
    g_screenParams.setU8(sp::kColourMap, 9);
    wizard->OnBack();
    EXPECT_EQ(wizard->CurrentStep(), 2);
    EXPECT_EQ(g_screenParams.u8(sp::kColourMap), 0);
    EXPECT_TRUE(Visible(*wizard, CSmartSetDialog::IDC_NEXT));

    // Back to the module: the cards and the output frame are narrowed again.
    pushes.clear();
    log.clear();
    // Coming back to the module step undoes the widening, sends the two output messages with
    // wParam 1, and pushes code 0.
    wizard->OnBack();
    EXPECT_EQ(wizard->CurrentStep(), 1);
    EXPECT_FALSE(Visible(*wizard, CSmartSetDialog::IDC_BACK));
    EXPECT_TRUE(Visible(*wizard, CSmartSetDialog::IDC_FINISH));
    EXPECT_EQ(g_cardLayout.cells[0].width(), 128);
    EXPECT_EQ(g_cardLayout.cells[1].x(), 128);
    EXPECT_EQ(g_outputFrameWidth.load(), 256);
    EXPECT_EQ(log, (QStringList{"output 28 1", "output 13 1"}));
    EXPECT_EQ(pushes, (SmartSetPushes{{0, false, 255}}));
}

TEST_F(SmartSetDialogTest, TheProgramsTestPagesPlugIn)
{
    // The data-polarity page as the program hosts it: it shows its pattern when its step comes,
    // and its answer decides whether Next may leave.
    auto wizard = Open(WizardTestPages());
    Choose(*wizard, CModuleSetDialog::IDC_DA, 0);
    log.clear();
    wizard->OnNext();
    ASSERT_EQ(wizard->CurrentStep(), 2);
    CDaSetDialog* page = wizard->findChild<CDaSetDialog*>();
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->isVisible());
    // If this fails, the whole log is streamed so the messages that were actually sent can be
    // seen.
    EXPECT_TRUE(
        log.contains(QStringLiteral("output %1 %2").arg(WM_SHOW_SETUP_PATTERN - WM_USER).arg(vx::SETUP_WHITE_OR_BLACK)))
        << log.join(" | ").toStdString();

    log.clear();
    // With no answer chosen on the page, Next stays and shows message 1010 until the white answer
    // is clicked.
    wizard->OnNext();
    EXPECT_EQ(wizard->CurrentStep(), 2);
    EXPECT_EQ(log, QStringList{Msg(1010)});
    GetDlgItem<QAbstractButton>(page, CDaSetDialog::IDC_ANSWER_WHITE)->click();
    wizard->OnNext();
    EXPECT_NE(wizard->CurrentStep(), 2);
}

TEST_F(SmartSetDialogTest, ModuleStepChecksKeepTheWizardOnIt)
{
    auto wizard = Open({2, 3, 4, 5, 6});
    // Regular wiring without a chosen wiring.
    GetDlgItem<QCheckBox>(wizard->ModulePage(), CModuleSetDialog::IDC_REGULAR_WIRING)->click();
    EXPECT_EQ(g_screenParams.u8(sp::kRegularWiring), 1);
    wizard->OnNext();
    EXPECT_EQ(wizard->CurrentStep(), 1);
    EXPECT_EQ(log.last(), Msg(1007));
    // A chosen wiring lets the wizard on; its module is shown.
    GetDlgItem<QPushButton>(wizard->ModulePage(), CModuleSetDialog::IDC_CHOOSE_WIRING)->click();
    EXPECT_EQ(log.last(), "choose wiring");
    EXPECT_EQ(GetDlgItem<QSpinBox>(wizard->ModulePage(), CModuleSetDialog::IDC_WIDTH)->value(), 48);
    EXPECT_EQ(GetDlgItem<QComboBox>(wizard->ModulePage(), CModuleSetDialog::IDC_SCAN)->currentIndex(), 4);
    EXPECT_EQ(GetDlgItem<QLabel>(wizard->ModulePage(), CModuleSetDialog::IDC_WIRING_NAME)->text(), "W");
    // Unticking forgets the wiring.
    GetDlgItem<QCheckBox>(wizard->ModulePage(), CModuleSetDialog::IDC_REGULAR_WIRING)->click();
    EXPECT_EQ(g_wiringName[0], 0);
    GetDlgItem<QSpinBox>(wizard->ModulePage(), CModuleSetDialog::IDC_WIDTH)->setValue(32);
    Choose(*wizard, CModuleSetDialog::IDC_SCAN, 8);

    // A connection to a controller of unknown type fails the capacity check ...
    g_deviceHandle = reinterpret_cast<CWinpcap*>(0x1);
    g_controllerType = 0;
    wizard->OnNext();
    EXPECT_EQ(wizard->CurrentStep(), 1);
    EXPECT_EQ(log.last(), "message " + LoadLangText(g_langText, "PUBLIC", 1007));
    // ... unless the height is unknown.
    GetDlgItem<QCheckBox>(wizard->ModulePage(), CModuleSetDialog::IDC_HEIGHT_UNKNOWN)->click();
    EXPECT_EQ(g_screenParams.u8(sp::kModuleHeight), 8);
    wizard->OnNext();
    g_deviceHandle = nullptr;
    EXPECT_EQ(wizard->CurrentStep(), 4); // OE, DA and scan known; height unknown
    EXPECT_FALSE(Visible(*wizard, CSmartSetDialog::IDC_FINISH));
    wizard->OnNext();
    // Next from step 4 leaves the colour step, so the fake's first colour, 3, is written.
    EXPECT_EQ(wizard->CurrentStep(), 6);
    EXPECT_EQ(g_screenParams.u8(sp::kColourMap), 3); // the fake's colours
}

TEST_F(SmartSetDialogTest, CancelPutsTheSetUpBack)
{
    auto wizard = Open({2, 4});
    Choose(*wizard, CModuleSetDialog::IDC_DA, 0);
    Choose(*wizard, CModuleSetDialog::IDC_CHIP, 2); // a PWM chip: grey bits stay, tables are pushed
    GetDlgItem<QSpinBox>(wizard->ModulePage(), CModuleSetDialog::IDC_EXTRACTION)->setValue(8);
    wizard->OnNext();
    // These changes are made after leaving the module step, so Cancel has to restore the values
    // saved when the wizard opened, not those at the step.
    g_screenParams.setU8(sp::kGreyBits, 1);
    g_wiringTable[5] = 0;
    pushes.clear();
    log.clear();
    wizard->reject();
    EXPECT_EQ(wizard->result(), QDialog::Rejected);
    EXPECT_EQ(g_screenParams.u8(sp::kDriverChip), 1);
    EXPECT_EQ(g_screenParams.u8(sp::kGreyBits), 4);
    EXPECT_EQ(g_screenParams.u8(sp::kBrightness), 200);
    EXPECT_EQ(g_cardLayout.cells[0].width(), 128);
    EXPECT_EQ(g_wiringTable[5], 0x42);
    // Cancel pushes code 1 once plain and twice with a table of its own, then code 0, then code 2.
    // All of these go out at the restored brightness of 200.
    EXPECT_EQ(pushes,
              (SmartSetPushes{{1, false, 200}, {1, true, 200}, {1, true, 200}, {0, false, 200}, {2, false, 200}}));
    // The output frame width and the final log entries are checked only after destruction, because
    // they are expected only once the wizard is destroyed.
    wizard.reset();
    EXPECT_EQ(g_outputFrameWidth.load(), 256);
    EXPECT_EQ(log, (QStringList{"output 13 1", "screenpara 17", "output 9 0"}));
}

TEST_F(SmartSetDialogTest, FinishKeepsTheSetUpAndRestoresTheBrightness)
{
    auto wizard = Open({4});
    Choose(*wizard, CModuleSetDialog::IDC_DECODER, 2);
    wizard->OnNext();
    ASSERT_EQ(wizard->CurrentStep(), 4);
    pushes.clear();
    // Finish keeps the module choices and the fake's colour map, but puts the brightness back to
    // 200 before pushing codes 0 and 2.
    wizard->OnFinish();
    EXPECT_EQ(wizard->result(), QDialog::Accepted);
    EXPECT_EQ(g_screenParams.u8(sp::kDecoderType), 2);
    EXPECT_EQ(g_screenParams.u8(sp::kColourMap), 3);
    EXPECT_EQ(g_screenParams.u8(sp::kBrightness), 200);
    EXPECT_EQ(pushes, (SmartSetPushes{{0, false, 200}, {2, false, 200}}));
}

TEST_F(SmartSetDialogTest, Sm16188HidesNextAndAbsentPagesAreNotOffered)
{
    // With this chip stored, Next is hidden as soon as the wizard opens; picking chip index 1
    // brings it back.
    g_screenParams.setU8(sp::kDriverChip, vx::kChipSm16188);
    auto wizard = Open({2, 3, 4, 5, 6, 7});
    EXPECT_FALSE(Visible(*wizard, CSmartSetDialog::IDC_NEXT));
    Choose(*wizard, CModuleSetDialog::IDC_CHIP, 1);
    EXPECT_TRUE(Visible(*wizard, CSmartSetDialog::IDC_NEXT));
    wizard.reset();

    g_screenParams.setU8(sp::kDriverChip, 1);
    auto bare = Open({});
    // With no test pages, Next changes nothing: the wizard stays on step 1 and the cards are not
    // widened.
    bare->OnNext();
    EXPECT_EQ(bare->CurrentStep(), 1);
    EXPECT_FALSE(Visible(*bare, CSmartSetDialog::IDC_NEXT));
    EXPECT_TRUE(Visible(*bare, CSmartSetDialog::IDC_FINISH));
    EXPECT_EQ(g_cardLayout.cells[0].width(), 128);
}

TEST_F(SmartSetDialogTest, Sm16188LoadsItsPresetAndLeavesOnlyFinish)
{
    TestProgramHome home;
    // The preset is looked for under this folder of the test program home.
    ASSERT_TRUE(QDir().mkpath(home.File("module/100000/1032")));
    ScreenParams preset;
    preset.setU8(sp::kModuleWidth, 64);
    preset.setU8(sp::kModuleHeight, 32);
    preset.setU8(sp::kScanLines, 15);
    // The file is laid out as a four-byte header, 260 bytes of parameters, an 8192-byte wiring
    // table filled with 0x22, and four zero bytes.
    QByteArray file("\x56\x34\x12\xEA", 4);
    file.append(reinterpret_cast<const char*>(preset.bytes), 260);
    file.append(QByteArray(8192, char(0x22)));
    file.append(QByteArray(4, '\0')); // no description
    QFile out(home.File("module/100000/1032/SM16188.mzxx"));
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(file);
    out.close();

    auto wizard = Open({2, 3, 4, 5, 6, 7});
    // A wiring name is set so the check below shows that loading the preset clears it.
    g_wiringName[0] = u'x';
    pushes.clear();
    Choose(*wizard, CModuleSetDialog::IDC_CHIP, vx::kChipSm16188);
    EXPECT_FALSE(Visible(*wizard, CSmartSetDialog::IDC_NEXT));
    EXPECT_TRUE(Visible(*wizard, CSmartSetDialog::IDC_FINISH));
    EXPECT_EQ(g_screenParams.u8(sp::kModuleWidth), 64);
    EXPECT_EQ(g_screenParams.u8(sp::kScanLines), 15);
    EXPECT_EQ(g_screenParams.u8(sp::kGreyBits), 1);
    EXPECT_EQ(g_wiringTable[100], 0x22);
    EXPECT_EQ(g_wiringName[0], 0);
    EXPECT_EQ(GetDlgItem<QSpinBox>(wizard->ModulePage(), CModuleSetDialog::IDC_WIDTH)->value(), 64);
    EXPECT_FALSE(GetDlgItem(wizard->ModulePage(), CModuleSetDialog::IDC_WIDTH)->isEnabled());
    // Code 0 comes from choosing the chip, followed by the same three code-1 pushes that Cancel
    // uses for the loaded parameters and tables.
    EXPECT_EQ(pushes, (SmartSetPushes{{0, false, 255}, {1, false, 255}, {1, true, 255}, {1, true, 255}}));
}

TEST_F(SmartSetDialogTest, Sm16188WithoutItsPresetStillHidesNext)
{
    TestProgramHome home; // no module folder
    auto wizard = Open({2, 3, 4, 5, 6, 7});
    ASSERT_TRUE(Visible(*wizard, CSmartSetDialog::IDC_NEXT));
    QString shown;
    // The zero timer fires once the message box's own event loop is running. It records the box's
    // text and accepts it, so the test is not blocked.
    QTimer::singleShot(0, [&shown] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            shown = box->text();
            box->accept();
        }
    });
    pushes.clear();
    Choose(*wizard, CModuleSetDialog::IDC_CHIP, vx::kChipSm16188);
    EXPECT_EQ(shown, LoadLangText(g_langText, "DIALOG_MODULESET", 1026));
    EXPECT_FALSE(Visible(*wizard, CSmartSetDialog::IDC_NEXT));
    EXPECT_TRUE(Visible(*wizard, CSmartSetDialog::IDC_FINISH));
    // With no preset to load, nothing is pushed, yet Next is still hidden.
    EXPECT_TRUE(pushes.empty());
}

TEST_F(SmartSetDialogTest, GuideChooserKeepsItsChoiceInTheSettings)
{
    TestProgramHome home;
    using namespace SettingKey;
    WriteIniInt(kConfig, kGuideType, 1, kSettingFile);
    {
        CGuideSelectDialog guide;
        // An ini value of 1 checks the wizard option when the chooser opens.
        EXPECT_TRUE(GetDlgItem<QRadioButton>(&guide, CGuideSelectDialog::IDC_WIZARD)->isChecked());
        GetDlgItem<QRadioButton>(&guide, CGuideSelectDialog::IDC_LIBRARY)->setChecked(true);
        // Rejecting the chooser leaves the stored value untouched even though another option was
        // checked.
        guide.reject();
        EXPECT_EQ(ReadIniInt(kConfig, kGuideType, kSettingFile), 1);
    }
    CGuideSelectDialog guide;
    GetDlgItem<QRadioButton>(&guide, CGuideSelectDialog::IDC_LIBRARY)->setChecked(true);
    // OK stores the library choice as 0 and reports kModuleLibrary.
    GetDlgItem<QPushButton>(&guide, CGuideSelectDialog::IDC_OK)->click();
    EXPECT_EQ(guide.result(), QDialog::Accepted);
    EXPECT_EQ(guide.Choice(), CGuideSelectDialog::kModuleLibrary);
    EXPECT_EQ(ReadIniInt(kConfig, kGuideType, kSettingFile), 0);
}

TEST_F(SmartSetDialogTest, GainMovesArePushedOnceAfterThePause)
{
    auto wizard = Open({});
    Choose(*wizard, CModuleSetDialog::IDC_CHIP, 2); // a PWM chip shows the gain
    auto* slider = GetDlgItem<QSlider>(wizard->ModulePage(), CModuleSetDialog::IDC_GAIN);
    ASSERT_TRUE(slider->isVisible());
    pushes.clear();
    // Each move updates the stored gain and its label at once; 700 shows as 70.0%. The push waits
    // for the pause.
    for (int gain : {500, 600, 700})
        slider->setValue(gain);
    EXPECT_EQ(g_screenParams.u16(sp::kBrightnessGain), 700);
    EXPECT_EQ(GetDlgItem<QLabel>(wizard->ModulePage(), CModuleSetDialog::IDC_GAIN_VALUE)->text(), "70.0%");
    EXPECT_TRUE(pushes.empty());
    // The pause's timer is single-shot and nothing starts it again: the first push is all.
    for (int i = 0; i < 1000 && pushes.empty(); ++i)
        QTest::qWait(5);
    // Only one push arrives, at the wizard's full brightness of 255.
    EXPECT_EQ(pushes, (SmartSetPushes{{0, false, 255}}));
}

} // namespace
