// The screen-parameter dialog against simulated cards over a veth pair: the adapter page's
// search finds the cascade and keeps the link, and closing with "store everything" pushes the
// set-up through the main window's device command and leaves the parameter file in every card.
#include "app/DeviceCommand.h"
#include "devicelink/QuendoDll.h"
#include "hardware/DeviceGlobals.h"
#include "hardware/HardwareGlobals.h"
#include "hardware/ParamFilePanel.h"
#include "hardware/ScreenParamDialogState.h"
#include "hardware/ScreenParamDialogStore.h"
#include "hardware/ui/CBasicSetDialog.h"
#include "hardware/ui/CSaveSetDialog.h"
#include "hardware/ui/CScreenParaDlg.h"
#include "platform/ini/ConfigFile.h"
#include "platform/ini/IniFile.h"
#include "platform/win/MessageWait.h"
#include "platform/win/ui/DlgItem.h"
#include "tests/support/AppBootstrap.h"
#include "tests/support/DeviceTestGuard.h"
#include "tests/support/SimulatedCards.h"
#include "tests/support/ui/GuiBootstrap.h"
#include "tests/support/state/ProcessState.h"

#include <QFile>
#include <QListWidget>
#include <QPushButton>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <thread>

namespace {

namespace sp = vx::sp;
using namespace SettingKey;

// Answers the store prompt with kStoreChoiceAll without showing it, so closing the dialog stores
// everything.
class StoringScreenParaDlg : public CScreenParaDlg {
public:
    using CScreenParaDlg::CScreenParaDlg;

protected:
    int RunStorePrompt() override { return kStoreChoiceAll; }
};

class ScreenParaDeviceTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { EnsureGuiApplication(); }
    void SetUp() override
    {
        // TearDown returns at once for a skipped test, so a skip here leaves nothing to undo.
        DEVICE_TEST_NEEDS_ROOT();
        UseSourceTexts();
        m_home = std::make_unique<TestProgramHome>();
        std::string error;
        // Three identical simulated cards; on failure, the simulator's error text is printed.
        ASSERT_TRUE(m_sim.Start(std::vector<cardsim::CardSpec>(3, cardsim::CardSpec{0x12}), 200, &error)) << error;
        QN_CloseCap(m_sim.TakeLink()); // the search opens its own
        // Reset after the simulator starts and before the globals below are set, so those settings
        // survive into the test.
        ResetProcessState();

        // Brightness 123 is the value later checked in every card's stored parameters.
        QN_InitScreenPara(&g_screenParams);
        g_screenParams.setU8(sp::kModuleWidth, 32);
        g_screenParams.setU8(sp::kModuleHeight, 16);
        g_screenParams.setU8(sp::kBrightness, 123);
        // One row of three 64 x 32 cards side by side at x 0, 64 and 128, numbered and placed in
        // columns 1 to 3.
        AssignCardLayout(g_cardLayout, 1, 3, nullptr);
        for (int i = 0; i < 3; ++i) {
            CardCell& c = g_cardLayout.cells[i];
            c.setNumber(uint8_t(i + 1));
            c.setWidth(64);
            c.setHeight(32);
            c.setX(uint16_t(64 * i));
            c.setRow(1);
            c.setColumn(i + 1);
        }

        // The simulated cards' adapter is the one chosen.
        AdapterInfo adapters[kQnMaxAdapters] = {};
        // Finds the veth end among the listed adapters by name and saves its index in the settings
        // file, so the dialog's search uses that adapter; if the name is listed twice, the last
        // index wins.
        const int count = QN_GetEchernet(adapters);
        int index = -1;
        for (int i = 0; i < count; ++i)
            if (m_sim.HostInterface() == adapters[i].name)
                index = i;
        ASSERT_GE(index, 0) << "the veth end is not listed";
        WriteIniInt(kConfig, kNetIndex, index, kSettingFile);

        // Only WM_DEVICE_COMMAND is passed to OnDeviceCommand on the real device library, as the
        // main window would do; other messages return 0. Message boxes are collected into messages
        // rather than shown.
        links.api = &QuendoDeviceApi();
        links.toMain = [](UINT m, WPARAM w, LPARAM l) -> LRESULT {
            return m == WM_DEVICE_COMMAND ? OnDeviceCommand(QuendoDeviceApi(), int(w), l) : 0;
        };
        links.message = [this](const QString& text, const QString&, int) {
            messages << text;
            return IDOK;
        };
        links.waitWithMessages = [](unsigned ms) { WaitWithMessages(ms); };
        links.sleep = [](unsigned ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); };
    }
    void TearDown() override
    {
        if (IsSkipped())
            return;
        // The handle is swapped out for null before closing, so nothing later sees a closed
        // handle; the simulator stops only after the link is closed.
        QN_CloseCap(g_deviceHandle.exchange(nullptr));
        m_sim.Stop();
        ResetProcessState();
        m_home.reset();
    }

    std::unique_ptr<TestProgramHome> m_home;
    SimulatedCards m_sim;
    ScreenParaLinks links;
    QStringList messages;
};

TEST_F(ScreenParaDeviceTest, SearchFindsTheCardsAndStoringOnCloseReachesThem)
{
    auto d = std::make_unique<StoringScreenParaDlg>(links, ScreenParaPages{}, ParamFilePanel::FileDialogs{});
    d->show();
    GetDlgItem<QPushButton>(d->BasicPage(), CBasicSetDialog::IDC_SEARCH_CURRENT)->click();

    EXPECT_EQ(g_foundCardCount, 3);
    EXPECT_EQ(g_controllerType.load(), 2);
    ASSERT_NE(g_deviceHandle.load(), nullptr);
    EXPECT_EQ(m_sim.HostInterface(), g_netName);
    EXPECT_EQ(ReadIniString(kConfig, kNetName, kSettingFile), QString::fromStdString(m_sim.HostInterface()));
    const auto* list = GetDlgItem<QListWidget>(d->BasicPage(), CBasicSetDialog::IDC_SEARCH_LIST);
    EXPECT_EQ(list->count(), 5); // searching, three cards, the count
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();

    // A card that has never been given a parameter file has none to read back.
    ParamFilePanel& panel = d->FilePanel()->Panel();
    // Card 1 has no stored file yet, so the read-back reports kReadBackNoFile and shows exactly
    // one message.
    EXPECT_EQ(panel.ReadBackToTempFile(1), kReadBackNoFile);
    ASSERT_EQ(messages.size(), 1);
    messages.clear();

    // Closing runs the store prompt, which chooses everything here, so the set-up is pushed to the
    // cards and the parameter file is written to the temp path.
    d->reject();
    EXPECT_FALSE(d->isVisible()) << messages.join('\n').toStdString();
    EXPECT_TRUE(d->StatusOk());
    ASSERT_NE(g_deviceHandle.load(), nullptr); // reopened for the pages, heartbeat and playback

    QFile temp(TempParamFilePath());
    ASSERT_TRUE(temp.open(QIODevice::ReadOnly));
    const QByteArray file = temp.readAll();
    temp.close();
    // Read back through the panel, the card's file is what was stored.
    QFile::remove(TempParamFilePath());
    ASSERT_EQ(panel.ReadBackToTempFile(3), kReadBackDone);
    ASSERT_TRUE(temp.open(QIODevice::ReadOnly));
    EXPECT_EQ(temp.readAll(), file);
    for (int card = 1; card <= 3; ++card) {
        const cardsim::CardState state = m_sim.Cards().Card(std::size_t(card - 1));
        EXPECT_EQ(state.params[sp::kBrightness], 123) << card;
        // length goes in as the buffer's capacity, 16384 bytes, and comes back as the number of
        // bytes loaded.
        std::vector<uint8_t> out(16384);
        int length = int(out.size());
        // Held for the load so no other user of the shared device handle talks to the cards at the
        // same time.
        std::lock_guard lock(g_deviceMutex);
        ASSERT_TRUE(QN_LoadParamFileFromController(g_deviceHandle, uint8_t(card), out.data(), &length)) << card;
        EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(out.data()), length), file) << card;
    }
}

} // namespace
