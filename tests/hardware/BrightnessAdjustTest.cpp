// The brightness dialog's logic: which slider moves are pushed (and with which byte 72), the
// 100 ms spacing, storing on OK and restoring on Cancel, against a recording device command.
#include "hardware/BrightnessAdjust.h"

#include "hardware/HardwareGlobals.h"
#include "hardware/ScreenParamFile.h"
#include "platform/ini/ConfigFile.h"
#include "platform/ini/IniFile.h"
#include "tests/support/AppBootstrap.h"
#include "tests/support/state/ProcessState.h"

#include <QFile>

#include <gtest/gtest.h>

#include <deque>
#include <utility>
#include <vector>

namespace sp = vx::sp;

namespace {

using Move = BrightnessAdjust::Move;

// Every test starts from reset process state with brightness byte 100, which Opening reports.
class BrightnessAdjustTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetProcessState();
        g_screenParams.setU8(sp::kBrightness, 100);
    }
    // Records every device command with the brightness the block held when it was sent.
    DeviceCommandSender Recorder()
    {
        // The lambda captures this, so the fixture must outlive the adjust object. The results
        // queue sets each send's outcome, and an empty queue means success.
        return [this](int code) -> LRESULT {
            sent.emplace_back(code, g_screenParams.u8(sp::kBrightness));
            if (results.empty())
                return 1;
            const bool ok = results.front();
            results.pop_front();
            // The bool is returned as 1 or 0.
            return ok;
        };
    }
    void UseParamFile(const QString& path)
    {
        // Store and Restore save to the file named here.
        WriteIniString(SettingKey::kConfig, SettingKey::kCurrentConfigFile, path, kSettingFile);
    }
    // Byte 72 of the saved parameter file; -1 when there is none.
    int SavedBrightness(const QString& name) const
    {
        QFile f(m_home.File(name));
        // -1 means no file was written; -2 means a file that does not parse.
        if (!f.open(QIODevice::ReadOnly))
            return -1;
        const QByteArray data = f.readAll();
        ScreenParamFileData file;
        if (ParseScreenParamFile(reinterpret_cast<const uint8_t*>(data.constData()), std::size_t(data.size()), file) !=
            ScreenParamFileStatus::Ok)
            return -2;
        return file.params.u8(sp::kBrightness);
    }

    TestProgramHome m_home;
    // In the expected lists, slider pushes use code 0 and Store and Restore use code 4.
    std::vector<std::pair<int, int>> sent; // code, byte 72
    std::deque<bool> results;
};

using Sent = std::vector<std::pair<int, int>>;

// At 5000 the move pushes 150. At 5050 and 5100, which are 50 and 100 ms later, the moves are
// dropped, so the spacing must exceed 100 ms. At 5101 the move pushes 160. At 5300 it asks for 160
// again and sends nothing, but still restarts the spacing, so the move at 5350 is dropped.
TEST_F(BrightnessAdjustTest, AcceptedMovesPushTheBlockAtMostOncePer100Ms)
{
    BrightnessAdjust adjust(Recorder());
    EXPECT_EQ(adjust.Opening(), 100);
    const struct {
        int position;
        uint32_t tick;
        Move move;
        int brightness;
    } steps[] = {
        {150, 5000, Move::Pushed, 150},  {160, 5050, Move::Dropped, 150}, // 50 ms later: dropped, the first value stays
        {160, 5100, Move::Dropped, 150},                                  // 100 ms is still too soon
        {160, 5101, Move::Pushed, 160},  {160, 5300, Move::Unchanged, 160}, // the value it already has: nothing sent
        {161, 5350, Move::Dropped, 160},                                    // the unchanged move counted as accepted
        {0, 5500, Move::Pushed, 0},
    };
    for (const auto& s : steps) {
        EXPECT_EQ(adjust.OnMove(s.position, s.tick), s.move) << s.tick;
        // A dropped move leaves the byte at the last pushed value.
        EXPECT_EQ(g_screenParams.u8(sp::kBrightness), s.brightness) << s.tick;
    }
    EXPECT_EQ(sent, (Sent{{0, 150}, {0, 160}, {0, 0}}));
}

TEST_F(BrightnessAdjustTest, AFailedPushKeepsTheNewValueAndTheTickCountMayWrap)
{
    BrightnessAdjust adjust(Recorder());
    results = {false};
    // This is the last accepted tick; 0x20 minus it wraps unsigned to 0x30, which is 48 ms.
    g_brightnessMoveTick = 0xFFFFFFF0u;
    EXPECT_EQ(adjust.OnMove(120, 0x20), Move::Dropped); // 48 ms across the wrap
    // 0x80 is 144 ms after the last accepted tick, so the move is sent; the queued false fails it,
    // while the byte keeps 120.
    EXPECT_EQ(adjust.OnMove(120, 0x80), Move::PushFailed);
    EXPECT_EQ(g_screenParams.u8(sp::kBrightness), 120);
    EXPECT_EQ(sent, (Sent{{0, 120}}));
}

TEST_F(BrightnessAdjustTest, StoreSendsEverythingAndSavesTheCurrentFile)
{
    UseParamFile("screen.pm");
    BrightnessAdjust adjust(Recorder());
    EXPECT_EQ(adjust.OnMove(180, 1000), Move::Pushed);
    EXPECT_TRUE(adjust.Store());
    // Store sends code 4 with the byte already at 180 and saves it.
    EXPECT_EQ(sent, (Sent{{0, 180}, {4, 180}}));
    EXPECT_EQ(SavedBrightness("screen.pm"), 180);
}

TEST_F(BrightnessAdjustTest, StoreKeepsTheOutputWindowSizeTheFileHolds)
{
    UseParamFile("sized.pm");
    {
        CardLayout none{};
        // Writes the file first with an output size of 320 by 160 and no card layout.
        ASSERT_EQ(SaveScreenParamFile(m_home.File("sized.pm").toStdString(), &g_screenParams, &none, 320, 160), 1);
    }
    BrightnessAdjust adjust(Recorder());
    adjust.OnMove(150, 1000);
    EXPECT_TRUE(adjust.Store());
    ScreenParamFileData file;
    ASSERT_EQ(ReadScreenParamFile(m_home.File("sized.pm").toStdString(), file), ScreenParamFileStatus::Ok);
    EXPECT_EQ(file.params.u8(sp::kBrightness), 150);
    EXPECT_EQ(file.width, 320);
    EXPECT_EQ(file.height, 160);
}

TEST_F(BrightnessAdjustTest, StoreWithoutCurrentFileOnlySends)
{
    BrightnessAdjust adjust(Recorder());
    EXPECT_TRUE(adjust.Store());
    // With no current file, only code 4 with the unchanged 100 is sent, and Store succeeds.
    EXPECT_EQ(sent, (Sent{{4, 100}}));
}

TEST_F(BrightnessAdjustTest, AFileThatCannotBeWrittenFailsTheStore)
{
    UseParamFile("no/such/folder/screen.pm");
    BrightnessAdjust adjust(Recorder());
    adjust.OnMove(90, 1000);
    // The folder does not exist, so saving fails.
    EXPECT_FALSE(adjust.Store());
    // Cancel: the opening value is put back and the failed save reported the same way.
    EXPECT_FALSE(adjust.Restore());
    EXPECT_EQ(g_screenParams.u8(sp::kBrightness), 100);
    // Restore sends code 4 after putting 100 back.
    EXPECT_EQ(sent, (Sent{{0, 90}, {4, 90}, {4, 100}}));
}

TEST_F(BrightnessAdjustTest, RestoreSendsAndSavesOnlyAfterAChange)
{
    UseParamFile("screen.pm");
    {
        BrightnessAdjust adjust(Recorder());
        // Nothing moved, so Restore sends nothing and writes no file.
        EXPECT_TRUE(adjust.Restore());
        EXPECT_TRUE(sent.empty());
        EXPECT_EQ(SavedBrightness("screen.pm"), -1);
    }
    BrightnessAdjust adjust(Recorder());
    adjust.OnMove(30, 1000);
    EXPECT_TRUE(adjust.Restore());
    EXPECT_EQ(g_screenParams.u8(sp::kBrightness), 100);
    EXPECT_EQ(sent, (Sent{{0, 30}, {4, 100}}));
    EXPECT_EQ(SavedBrightness("screen.pm"), 100);
}

} // namespace
