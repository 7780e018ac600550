// The device commands end to end: the real device library over a veth pair to simulated cards.
#include "app/DeviceCommand.h"
#include "devicelink/QuendoDll.h"
#include "tests/support/DeviceTestGuard.h"
#include "tests/support/SimulatedCards.h"

#include "DeviceTestSupport.h"

#include <memory>

namespace {

class DeviceCommandDeviceTest : public LiveSetUpTest {
protected:
    void SetUp() override
    {
        LiveSetUpTest::SetUp();
        g_deviceHandle = nullptr;
        DEVICE_TEST_NEEDS_ROOT();
        std::string error;
        ASSERT_TRUE(m_sim.Start(std::vector<cardsim::CardSpec>(2), 200, &error)) << error;
        g_deviceHandle = m_sim.TakeLink();

        QN_InitScreenPara(&g_screenParams);
        g_screenParams.setU8(vx::sp::kBrightness, 77);
        g_controllerType = 1;
        for (unsigned i = 0; i < kWiringTableSize; ++i)
            g_wiringTable[i] = uint8_t(i * 7 + 3);
    }
    void TearDown() override
    {
        QN_CloseCap(g_deviceHandle.exchange(nullptr));
        m_sim.Stop();
        LiveSetUpTest::TearDown();
    }
    LRESULT Push(int code)
    {
        results.clear();
        return OnDeviceCommand(QuendoDeviceApi(), code, 0);
    }
    static bool SawCascadeTable(const std::vector<std::vector<uint8_t>>& frames)
    {
        for (const auto& f : frames)
            if (f.size() > 14 + 8 && f[14 + 7] == 0xF4 && f[14 + 8] == 0x08)
                return true;
        return false;
    }

    SimulatedCards m_sim;
};

TEST_F(DeviceCommandDeviceTest, EveryCodeReachesTheCards)
{
    // 0: the parameter block, as the live block holds it after the command (the wire carries
    // the scan data width in place of the card data width).
    ASSERT_EQ(Push(kDeviceScreenParams), 1);
    ScreenParams wire = g_screenParams;
    wire.setU16(vx::sp::kCardDataWidth, g_screenParams.u16(vx::sp::kScanDataWidth));
    for (std::size_t i = 0; i < 2; ++i) {
        const cardsim::CardState card = m_sim.Cards().Card(i);
        EXPECT_EQ(card.paramsWrites, 1);
        EXPECT_EQ(std::memcmp(card.params.data(), wire.bytes, 256), 0);
        EXPECT_EQ(card.params[vx::sp::kBrightness], 77);
    }
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].text, Text(1002));

    // 1: the three gamma tables.
    ASSERT_EQ(Push(kDeviceGamma), 1);
    for (std::size_t i = 0; i < 2; ++i)
        EXPECT_EQ(m_sim.Cards().Card(i).gammaWrites, (std::array<int, 3>{1, 1, 1}));

    // 2: the live wiring table (half of it for this card family).
    ASSERT_EQ(Push(kDeviceWiring), 1);
    for (std::size_t i = 0; i < 2; ++i)
        EXPECT_EQ(std::memcmp(m_sim.Cards().Card(i).wiring.data(), g_wiringTable, 4096), 0);

    // 3: the cascade numbering, without a report.
    m_sim.Cards().TakeFrames();
    ASSERT_EQ(Push(kDeviceUplink), 1);
    EXPECT_TRUE(results.empty());
    EXPECT_TRUE(SawCascadeTable(m_sim.Cards().TakeFrames()));

    // 4: everything, the block stored.
    ASSERT_EQ(Push(kDeviceStoreAll), 1);
    EXPECT_TRUE(SawCascadeTable(m_sim.Cards().TakeFrames()));
    for (std::size_t i = 0; i < 2; ++i) {
        const cardsim::CardState card = m_sim.Cards().Card(i);
        EXPECT_EQ(card.paramsWrites, 2);
        EXPECT_EQ(card.gammaWrites, (std::array<int, 3>{2, 2, 2}));
        EXPECT_EQ(card.wiringWrites[0], 2);
    }
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].ok, 1);
}

TEST_F(DeviceCommandDeviceTest, ACardThatDoesNotAnswerFailsTheCommand)
{
    m_sim.Cards().InjectFault(2, 0xFE, 0x01, cardsim::Fault::Silent, 10);
    EXPECT_EQ(Push(kDeviceScreenParams), 0);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].text, Text(1003));
    EXPECT_EQ(results[0].ok, 0);
}

} // namespace
