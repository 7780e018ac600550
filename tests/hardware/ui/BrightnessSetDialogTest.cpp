// The brightness dialog on real widgets: slider moves pushed with byte 72 and reported in the
// status bar, a dropped move applied once its 100 ms are over, OK storing and saving, Cancel
// (button or Esc) restoring, and a failed save keeping the dialog open.
#include "hardware/ui/CBrightnessSetDialog.h"

#include "hardware/HardwareGlobals.h"
#include "platform/ini/ConfigFile.h"
#include "platform/ini/IniFile.h"
#include "platform/ini/LangText.h"
#include "platform/win/MessageWait.h"
#include "platform/win/WinTypes.h"
#include "platform/win/ui/DlgItem.h"
#include "tests/support/AppBootstrap.h"
#include "tests/support/ui/GuiBootstrap.h"
#include "tests/support/state/ProcessState.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSlider>

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <utility>
#include <vector>

namespace sp = vx::sp;

namespace {

// Expected texts are loaded from the DIALOG_BRIGHTNESSSET section.
QString BrightnessSetText(int key)
{
    return LoadLangText(g_langText, "DIALOG_BRIGHTNESSSET", key);
}

using Sent = std::vector<std::pair<int, int>>; // code, byte 72 when sent

// The overridden clock lets a test step time by hand to exercise the 100 ms pacing. Messages are
// recorded as text|caption|flags.
class TestBrightnessDialog : public CBrightnessSetDialog {
public:
    using CBrightnessSetDialog::CBrightnessSetDialog;
    uint32_t now = 10000;
    QStringList messages;

    void Slide(int position) { GetDlgItem<QSlider>(this, IDC_SLIDER)->setValue(position); }
    QString Shown() const { return GetDlgItem<QLabel>(this, IDC_VALUE)->text(); }
    void Click(int id) { GetDlgItem<QPushButton>(this, id)->click(); }

protected:
    uint32_t Now() const override { return now; }
    void ShowMessage(const QString& text, const QString& caption, int flags) override
    {
        messages << text + "|" + caption + "|" + QString::number(flags);
    }
};

class BrightnessSetDialogTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { EnsureGuiApplication(); }
    void SetUp() override
    {
        UseSourceTexts();
        // The program home is made before the reset; saved parameter files land in it, and Saved
        // looks there.
        m_home = std::make_unique<TestProgramHome>();
        ResetProcessState();
        // Every test opens on brightness 100.
        g_screenParams.setU8(sp::kBrightness, 100);
    }
    void TearDown() override { m_home.reset(); }

    std::unique_ptr<TestBrightnessDialog> Open()
    {
        // Each push is recorded with the brightness byte as it was at that moment. The sender
        // returns 1 while connected, 0 otherwise.
        auto d = std::make_unique<TestBrightnessDialog>([this](int code) -> LRESULT {
            sent.emplace_back(code, g_screenParams.u8(sp::kBrightness));
            return connected ? 1 : 0;
        });
        d->show();
        return d;
    }
    void UseParamFile(const QString& name)
    {
        // Names the current parameter file in the settings file, so OK and Cancel save to it.
        WriteIniString(SettingKey::kConfig, SettingKey::kCurrentConfigFile, name, kSettingFile);
    }
    bool Saved(const QString& name) const { return QFile::exists(m_home->File(name)); }

    std::unique_ptr<TestProgramHome> m_home;
    Sent sent;
    bool connected = true;
};

TEST_F(BrightnessSetDialogTest, OpensOnTheCurrentBrightnessWithoutSending)
{
    auto d = Open();
    EXPECT_EQ(GetDlgItem<QSlider>(d.get(), CBrightnessSetDialog::IDC_SLIDER)->maximum(), 255);
    EXPECT_EQ(GetDlgItem<QSlider>(d.get(), CBrightnessSetDialog::IDC_SLIDER)->value(), 100);
    EXPECT_EQ(d->Shown(), "100");
    EXPECT_EQ(d->windowTitle(), BrightnessSetText(1001));
    EXPECT_EQ(d->StatusText(0), BrightnessSetText(1007));
    EXPECT_TRUE(sent.empty());
}

TEST_F(BrightnessSetDialogTest, SliderMovesPushTheBlockAndShowTheResult)
{
    auto d = Open();
    d->Slide(140);
    // The slide pushes code 0 with the new value already in the block.
    EXPECT_EQ(sent, (Sent{{0, 140}}));
    EXPECT_EQ(d->Shown(), "140");
    EXPECT_EQ(d->StatusText(1), BrightnessSetText(1009));

    // Without a device link the push fails; the new value is kept.
    connected = false;
    // 200 ms on, so this move is outside the pacing interval.
    d->now += 200;
    d->Slide(30);
    EXPECT_EQ(g_screenParams.u8(sp::kBrightness), 30);
    EXPECT_EQ(d->StatusText(1), BrightnessSetText(1008));
    EXPECT_EQ(sent, (Sent{{0, 140}, {0, 30}}));
}

TEST_F(BrightnessSetDialogTest, AMoveDroppedForComingTooSoonIsAppliedAfterTheInterval)
{
    auto d = Open();
    d->Slide(140);
    // Only 50 ms after the last move, so this one is held back.
    d->now += 50;
    d->Slide(200);
    EXPECT_EQ(g_screenParams.u8(sp::kBrightness), 140); // dropped for now
    // Now 110 ms after the first move. Messages are pumped for up to half a second until a timer
    // sends the held move.
    d->now += 60;
    for (int i = 0; i < 50 && sent.size() < 2; ++i)
        WaitWithMessages(10);
    EXPECT_EQ(sent, (Sent{{0, 140}, {0, 200}}));
    EXPECT_EQ(d->Shown(), "200");
}

TEST_F(BrightnessSetDialogTest, OkStoresTheSliderPositionAndSavesTheFile)
{
    UseParamFile("screen.pm");
    auto d = Open();
    d->Slide(140);
    d->now += 20;
    // Only 20 ms later, so the move is still pending when OK comes. OK sends it as code 4 with 150
    // and then saves the file.
    d->Slide(150); // still waiting when OK comes
    ASSERT_TRUE(d->MovePending());
    d->Click(CBrightnessSetDialog::IDC_OK);
    EXPECT_EQ(d->result(), QDialog::Accepted);
    EXPECT_EQ(sent, (Sent{{0, 140}, {4, 150}}));
    EXPECT_TRUE(Saved("screen.pm"));
    EXPECT_FALSE(d->MovePending()) << "nothing left to send afterwards";
}

TEST_F(BrightnessSetDialogTest, CancelRestoresOnlyAfterAChange)
{
    UseParamFile("screen.pm");
    {
        auto d = Open();
        // Without a change, reject sends nothing and saves nothing.
        d->reject(); // Esc and the close box
        EXPECT_EQ(d->result(), QDialog::Rejected);
        EXPECT_TRUE(sent.empty());
        EXPECT_FALSE(Saved("screen.pm"));
    }
    auto d = Open();
    d->Slide(10);
    // After a change, Cancel writes back 100, pushes it as code 4 and saves.
    d->Click(CBrightnessSetDialog::IDC_CANCEL);
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(g_screenParams.u8(sp::kBrightness), 100);
    EXPECT_EQ(sent, (Sent{{0, 10}, {4, 100}}));
    EXPECT_TRUE(Saved("screen.pm"));
}

TEST_F(BrightnessSetDialogTest, AFailedSaveKeepsTheDialogOpen)
{
    // The folder does not exist, so saving fails.
    UseParamFile("missing/folder/screen.pm");
    auto d = Open();
    d->Slide(60);
    const QString message =
        BrightnessSetText(1005) + "|" + BrightnessSetText(1006) + "|" + QString::number(MB_OK | MB_ICONERROR);
    d->Click(CBrightnessSetDialog::IDC_OK);
    EXPECT_TRUE(d->isVisible());
    d->Click(CBrightnessSetDialog::IDC_CANCEL);
    EXPECT_TRUE(d->isVisible());
    // Both OK and Cancel show the save error with an error icon and leave the dialog open.
    EXPECT_EQ(d->messages, (QStringList{message, message}));
    EXPECT_EQ(d->Shown(), "100"); // the opening value is back
    // Nothing differs any more: the next Cancel closes without sending.
    d->Click(CBrightnessSetDialog::IDC_CANCEL);
    EXPECT_FALSE(d->isVisible());
    // The slide sends 0 with 60 and OK sends 4 with 60. The first Cancel sends 4 with 100; the
    // last Cancel sends nothing.
    EXPECT_EQ(sent, (Sent{{0, 60}, {4, 60}, {4, 100}}));
}

} // namespace
