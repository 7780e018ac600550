// Gamma tables and the everything-at-once send arrive byte-exact at the simulated cards.
#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>
#include <thread>

#include "tests/support/LinkFixture.h"

namespace {

// The table bytes of the gamma frame the library builds, as a card stores them.
std::array<uint8_t, 512> ExpectedTable(uint8_t card, int colour, int bits, float gamma, bool keep16Bit)
{
    uint8_t frame[kGammaFrameSize] = {};
    BuildGammaFrame(frame, card, colour, bits, gamma, true, keep16Bit);
    std::array<uint8_t, 512> t{};
    std::memcpy(t.data(), frame + 10, 512);
    return t;
}

class GammaDeviceTest : public LinkFixture {
protected:
    void SetUp() override
    {
        m_specs = {{0x10, 0, 1}, {0x40, 0, 2}, {0x10, 0, 3}};
        LinkFixture::SetUp();
        if (IsSkipped())
            return;
        QN_InitScreenPara(&m_block);
        m_block.setF32(248, 2.2f);
        m_block.setF32(252, 2.5f);
        m_block.setF32(256, 3.1f);
        m_table.resize(kWiringTableSize);
        for (std::size_t i = 0; i < m_table.size(); ++i)
            m_table[i] = uint8_t(i * 5 + (i >> 9));
    }
    ScreenParams m_block{};
    std::vector<uint8_t> m_table;
};

} // namespace

TEST_F(GammaDeviceTest, EachColourReachesEveryCardAndTheModeByteFollowsApply)
{
    const auto cells = Cells({1, 0, 3});
    for (int colour = 0; colour < 3; ++colour) {
        ASSERT_TRUE(QN_SetGamma(m_link, cells.data(), 3, colour, 12, 2.4f, true, false));
        for (std::size_t pos : {0u, 2u}) {
            const cardsim::CardState c = m_cards->Card(pos);
            EXPECT_EQ(c.gamma[std::size_t(colour)], ExpectedTable(c.number, colour, 12, 2.4f, false));
            EXPECT_EQ(c.gammaMode[std::size_t(colour)], 0x47);
        }
        EXPECT_EQ(m_cards->Card(1).gammaWrites[std::size_t(colour)], 0);
    }
    // Without apply the mode byte is 0, not what an earlier frame left.
    ASSERT_TRUE(QN_SetGamma(m_link, cells.data(), 3, 0, 16, 2.4f, false, true));
    EXPECT_EQ(m_cards->Card(0).gammaMode[0], 0);
    EXPECT_EQ(m_cards->Card(0).gamma[0], ExpectedTable(1, 0, 16, 2.4f, true));
}

TEST_F(GammaDeviceTest, SilentCardFailsTheGammaSend)
{
    m_cards->InjectFault(3, 0xF9, 0x06, cardsim::Fault::Silent, 1);
    const auto cells = Cells({3, 1});
    EXPECT_FALSE(QN_SetGamma(m_link, cells.data(), 2, 1, 12, 2.4f, false, false));
    EXPECT_EQ(m_cards->Card(0).gammaWrites[1], 0) << "cards after the failure get nothing";
}

TEST_F(GammaDeviceTest, SetAllSendsThreeGammaTablesAndTheWiringAppliedToEveryCard)
{
    for (const bool pwm : {false, true}) {
        m_block.setU8(35, pwm ? 3 : 0);
        const auto cells = Cells({1, 2});
        ASSERT_TRUE(QN_SetAll(m_link, cells.data(), 2, m_table.data(), &m_block, 3));
        const float gammas[3] = {2.2f, 2.5f, 3.1f};
        for (std::size_t pos : {0u, 1u}) {
            const cardsim::CardState c = m_cards->Card(pos);
            for (int colour = 0; colour < 3; ++colour) {
                EXPECT_EQ(c.gamma[std::size_t(colour)],
                          ExpectedTable(c.number, colour, m_block.u8(50), gammas[colour], pwm))
                    << "card " << int(c.number) << " colour " << colour << " pwm " << pwm;
                EXPECT_EQ(c.gammaMode[std::size_t(colour)], 0x47);
            }
            EXPECT_TRUE(std::equal(m_table.begin(), m_table.end(), c.wiring.begin()));
            EXPECT_EQ(c.wiringMode, 0x47);
        }
    }
}

TEST_F(GammaDeviceTest, SetAllResendsALostGammaFrameOnceButNotAWrongAnswer)
{
    const auto cells = Cells({2});
    // A successful call ends with a heartbeat that card 2 answers. Replies carry no sequence
    // number, so an answer still on its way when the next call sends could stand in for a
    // lost one there: the next call waits until the card has taken the poll and its answer
    // has gone out (an answer sent before a call starts is not taken by it).
    auto setAll = [&] {
        const int polls = m_cards->Card(1).polls;
        const bool ok = QN_SetAll(m_link, cells.data(), 1, m_table.data(), &m_block, 1);
        if (ok) {
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
            while (m_cards->Card(1).polls == polls && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            EXPECT_TRUE(m_cards->WaitForDueAnswers(2000));
        }
        return ok;
    };
    m_cards->InjectFault(2, 0xFA, 0x05, cardsim::Fault::Silent, 1);
    EXPECT_TRUE(setAll());

    m_cards->InjectFault(2, 0xFA, 0x05, cardsim::Fault::Silent, 2);
    EXPECT_FALSE(setAll());

    const int before = m_cards->Card(1).gammaWrites[0];
    m_cards->InjectFault(2, 0xFA, 0x05, cardsim::Fault::WrongCard, 1);
    EXPECT_FALSE(setAll());
    EXPECT_EQ(m_cards->Card(1).gammaWrites[0], before + 1) << "no resend after a wrong answer";
}
