// A wiring or module loaded from its file reaches simulated cards over a veth pair: the device
// commands the library's OK leads to (the block, then the wiring table) carry the loaded table in
// the wiring-table frames, block by block.
#include "app/DeviceCommand.h"
#include "devicelink/QuendoDll.h"
#include "hardware/ModuleInfoFile.h"
#include "hardware/ModuleLibrary.h"
#include "hardware/WiringFile.h"
#include "hardware/WiringLibrary.h"
#include "tests/support/DeviceTestGuard.h"
#include "tests/support/SimulatedCards.h"

#include "DeviceTestSupport.h"

#include <QDir>

#include <map>

namespace sp = vx::sp;

namespace {

class LibraryDeviceTest : public LiveSetUpTest {
protected:
    void SetUp() override
    {
        LiveSetUpTest::SetUp();
        // Clears the fake handle of the base set-up before the root check, so a skipped test never
        // has TearDown hand that fake handle to QN_CloseCap.
        g_deviceHandle = nullptr;
        DEVICE_TEST_NEEDS_ROOT();
        std::string error;
        // Cards of the third family take the whole 8192-byte table.
        ASSERT_TRUE(m_sim.Start(std::vector<cardsim::CardSpec>(2, cardsim::CardSpec{0x40}), 200, &error)) << error;
        // Two simulated cards; the link taken from them becomes the live handle that the device
        // commands use.
        g_deviceHandle = m_sim.TakeLink();
        // Starts from the library's default block and controller type 3 before anything is loaded.
        QN_InitScreenPara(&g_screenParams);
        g_controllerType = 3;
        m_home = std::make_unique<TestProgramHome>();
        // Folders that the wiring and module files are written into under the test home.
        QDir().mkpath(m_home->File("RovErod"));
        QDir().mkpath(m_home->File("module/999000"));
        // Each byte depends on its index (i*29+7, truncated to 8 bits), so a block placed at the
        // wrong offset fails the comparison.
        for (std::size_t i = 0; i < m_table.size(); ++i)
            m_table[i] = uint8_t(i * 29 + 7);
    }
    void TearDown() override
    {
        QN_CloseCap(g_deviceHandle.exchange(nullptr));
        m_sim.Stop();
        m_home.reset();
        LiveSetUpTest::TearDown();
    }
    // The wiring table as the wiring-table frames carried it, block index -> 512 bytes.
    std::map<int, std::vector<uint8_t>> WiringFrames()
    {
        std::map<int, std::vector<uint8_t>> blocks;
        // Keeps only frames that are long enough and carry the two marker bytes. The block-index
        // byte keys the map, so a repeated index keeps its last frame.
        for (const auto& f : m_sim.Cards().TakeFrames())
            if (f.size() >= 14 + 524 && f[14 + 7] == 0xFD && f[14 + 8] == 0x02)
                blocks[f[14 + 10]].assign(f.begin() + 14 + 12, f.begin() + 14 + 12 + 512);
        return blocks;
    }
    void ExpectTableOnTheWire()
    {
        const std::map<int, std::vector<uint8_t>> blocks = WiringFrames();
        // 8192 bytes in 512-byte blocks make 16 frames. Each block must match its slice of
        // m_table, and each card's stored wiring must equal the whole table.
        ASSERT_EQ(blocks.size(), 16u);
        for (const auto& [index, bytes] : blocks)
            EXPECT_EQ(std::memcmp(bytes.data(), m_table.data() + 512 * index, 512), 0) << index;
        for (std::size_t card = 0; card < 2; ++card)
            EXPECT_EQ(std::memcmp(m_sim.Cards().Card(card).wiring.data(), m_table.data(), 8192), 0) << card;
    }

    SimulatedCards m_sim;
    std::unique_ptr<TestProgramHome> m_home;
    std::array<uint8_t, 8192> m_table{};
};

} // namespace

TEST_F(LibraryDeviceTest, ALoadedWiringReachesTheCards)
{
    ScreenParams figures{};
    figures.setU8(sp::kModuleWidth, 64);
    figures.setU8(sp::kModuleHeight, 32);
    figures.setU8(sp::kScanLines, 15);
    ASSERT_TRUE(vx::WriteWiringFile(m_home->File("RovErod/1401.zx"), figures, m_table.data(), m_table.size()));
    ASSERT_EQ(vx::LoadWiringIntoLive(m_home->File("RovErod/1401.zx"), "1401"), vx::WiringFileStatus::Ok);
    // Drops the frames sent while loading, so only the command's own frames are counted.
    m_sim.Cards().TakeFrames();
    // An lparam of 0 sends the live wiring table, which the load has just replaced.
    ASSERT_EQ(OnDeviceCommand(QuendoDeviceApi(), kDeviceWiring, 0), 1);
    ExpectTableOnTheWire();
}

TEST_F(LibraryDeviceTest, ALoadedModuleReachesTheCards)
{
    ScreenParams block = g_screenParams;
    block.setU8(sp::kDriverChip, 10);
    block.setU8(sp::kScanLines, 15);
    block.setU8(sp::kModuleWidth, 64);
    block.setU8(sp::kModuleDataWidth, 64);
    block.setU8(sp::kModuleHeight, 32);
    block.setU8(sp::kGroupHeight, 32);
    ASSERT_TRUE(
        vx::WriteModuleInfoFile(m_home->File("module/999000/M.mzxx"), block, m_table.data(), m_table.size(), "^^^^^"));
    ASSERT_EQ(vx::LoadModuleIntoLive(m_home->File("module/999000/M.mzxx")), vx::ModuleFileStatus::Ok);
    m_sim.Cards().TakeFrames();
    // What the controller page sends after the library's OK.
    ASSERT_EQ(OnDeviceCommand(QuendoDeviceApi(), kDeviceScreenParams, 0), 1);
    ASSERT_EQ(OnDeviceCommand(QuendoDeviceApi(), kDeviceWiring, 0), 1);
    for (std::size_t card = 0; card < 2; ++card) {
        EXPECT_EQ(m_sim.Cards().Card(card).params[sp::kDriverChip], 10);
        EXPECT_EQ(m_sim.Cards().Card(card).params[sp::kModuleWidth], 64);
    }
    ExpectTableOnTheWire();
}
