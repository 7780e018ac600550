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
        pair_ = std::make_unique<cardsim::NetnsPair>();
        cards_ = std::make_unique<cardsim::Cascade>(std::vector<cardsim::CardSpec>(2));
        std::string error;
        ASSERT_TRUE(cards_->Start(pair_->CardInterface(), pair_->CardNetnsPath(), &error)) << error;
        inHost_ = std::make_unique<cardsim::NetnsPair::Enter>(pair_->HostNetnsPath());
        link = QN_OPenCap(pair_->HostInterface().c_str(), 250);
        ASSERT_NE(link, nullptr);
    }
    void TearDown() override
    {
        window_.reset(); // the sender stops before the link goes
        g_deviceHandle = nullptr;
        QN_CloseCap(link);
        inHost_.reset();
        cards_.reset();
        pair_.reset();
        PreviewTest::TearDown();
    }
    // Waits until the card has shown `shows` pictures (a guard against a hang).
    cardsim::CardState ShownBy(int number, int shows)
    {
        const std::size_t pos = *cards_->PositionOf(uint8_t(number));
        for (int i = 0; i < 2000 && cards_->Card(pos).shows < shows; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return cards_->Card(pos);
    }

    std::unique_ptr<cardsim::NetnsPair> pair_;
    std::unique_ptr<cardsim::Cascade> cards_;
    std::unique_ptr<cardsim::NetnsPair::Enter> inHost_;
    CWinpcap* link = nullptr;
};

} // namespace

TEST_F(OutputDeviceTest, ADrawnFrameArrivesPixelExact)
{
    for (const int type : {1, 2}) {
        window_ = std::make_unique<CPreviewDialog>(settings_.Bind(), FakePlayers(log_), QuendoFrameLink());
        WriteIniInt(SettingKey::kLed, SettingKey::kWidth, 128, kSettingFile);
        WriteIniInt(SettingKey::kLed, SettingKey::kHeight, 32, kSettingFile);
        Send(WM_OUTPUT_GEOMETRY, 0, 0);
        g_screenParams.setU8(sp::kTileWidth, 32);
        g_screenParams.setU8(sp::kTileHeight, 16);
        CardsAcross(2, 1, 64, 32);
        g_sentFrameCount = 0;
        g_deviceHandle = link;
        g_controllerType = type;
        const int shown = cards_->Card(0).shows;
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
        window_.reset();
    }
}
