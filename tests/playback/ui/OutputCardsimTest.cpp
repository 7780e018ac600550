// End to end: a picture drawn in the output window reaches simulated cards over a veth pair
// through the real device library, pixel for pixel, sent by the live sender.
#include "PreviewTestSupport.h"

#include "devicelink/QuendoDll.h"
#include "tests/support/DeviceTestGuard.h"
#include "tools/cardsim/CardSim.h"
#include "tools/cardsim/NetnsPair.h"

#include <chrono>
#include <thread>

using namespace vx;

namespace {

class OutputDeviceTest : public PreviewTest {
protected:
    void SetUp() override
    {
        PreviewTest::SetUp();
        DEVICE_TEST_NEEDS_ROOT();
        m_pair = std::make_unique<cardsim::NetnsPair>();
        m_cards = std::make_unique<cardsim::Cascade>(std::vector<cardsim::CardSpec>(2));
        std::string error;
        ASSERT_TRUE(m_cards->Start(m_pair->CardInterface(), m_pair->CardNetnsPath(), &error)) << error;
        m_inHost = std::make_unique<cardsim::NetnsPair::Enter>(m_pair->HostNetnsPath());
        link = QN_OPenCap(m_pair->HostInterface().c_str(), 250);
        ASSERT_NE(link, nullptr);
    }
    void TearDown() override
    {
        m_window.reset(); // the sender stops before the link goes
        g_deviceHandle = nullptr;
        QN_CloseCap(link);
        m_inHost.reset();
        m_cards.reset();
        m_pair.reset();
        PreviewTest::TearDown();
    }
    // Waits until the card has shown `shows` pictures (a guard against a hang).
    cardsim::CardState ShownBy(int number, int shows)
    {
        const std::size_t pos = *m_cards->PositionOf(uint8_t(number));
        for (int i = 0; i < 2000 && m_cards->Card(pos).shows < shows; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return m_cards->Card(pos);
    }

    std::unique_ptr<cardsim::NetnsPair> m_pair;
    std::unique_ptr<cardsim::Cascade> m_cards;
    std::unique_ptr<cardsim::NetnsPair::Enter> m_inHost;
    CWinpcap* link = nullptr;
};

} // namespace

TEST_F(OutputDeviceTest, ADrawnFrameArrivesPixelExact)
{
    for (const int type : {1, 2}) {
        m_window = std::make_unique<CPreviewDialog>(m_settings.Bind(), FakePlayers(m_log), QuendoFrameLink());
        WriteIniInt(SettingKey::kLed, SettingKey::kWidth, 128, kSettingFile);
        WriteIniInt(SettingKey::kLed, SettingKey::kHeight, 32, kSettingFile);
        Send(WM_OUTPUT_GEOMETRY, 0, 0);
        g_screenParams.setU8(sp::kTileWidth, 32);
        g_screenParams.setU8(sp::kTileHeight, 16);
        CardsAcross(2, 1, 64, 32);
        g_sentFrameCount = 0;
        g_deviceHandle = link;
        g_controllerType = type;
        const int shown = m_cards->Card(0).shows;
        // A grid with both diagonals over a coloured ground: every row and column differs.
        GridTestParams grid{0x30C0F0, 0x402010, 5, 1, 15};
        Send(WM_SET_OUTPUT_MODE, OUTPUT_TEST_GRID, reinterpret_cast<LPARAM>(&grid));
        for (int card = 1; card <= 2; ++card) {
            const cardsim::CardState s = ShownBy(card, shown + 1);
            ASSERT_EQ(s.shows, shown + 1) << "type " << type << " card " << card;
            ASSERT_EQ(s.pictureWidth, 64);
            ASSERT_EQ(s.pictureHeight, 32);
            int wrong = 0;
            for (int y = 0; y < 32; ++y)
                for (int x = 0; x < 64; ++x) {
                    const COLORREF c = Pixel(64 * (card - 1) + x, y);
                    const uint8_t* p = s.shown.data() + (std::size_t(y) * 64 + std::size_t(x)) * 3;
                    wrong += p[0] != ColorrefB(c) || p[1] != ColorrefG(c) || p[2] != ColorrefR(c);
                }
            EXPECT_EQ(wrong, 0) << "type " << type << " card " << card;
        }
        // The send counts once the export has returned (after the cards showed it).
        for (int i = 0; i < 2000 && g_sentFrameCount < 1; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        EXPECT_GE(g_sentFrameCount, 1);
        m_window.reset();
    }
}
