// Replies come from the network: short, stale, late and foreign replies must not count, and
// failures must be reported as failures.
#include <chrono>
#include <cstring>

#include "tests/support/LinkFixture.h"

namespace {

class BadInputDeviceTest : public LinkFixture {
protected:
    void SetUp() override
    {
        // Card 1 of the first family (number in byte 3, accepted without a number check),
        // card 2 of the third family (number in byte 2, checked).
        m_specs = {{0x10, 0, 0x0100}, {0x40, 0, 0x0200}, {0x10, 0, 0x0300}};
        LinkFixture::SetUp();
    }
    // Sends a heartbeat and returns once all three cards have put their answers on the wire.
    void HeartbeatAnswered()
    {
        const std::size_t sent = m_cards->FramesSent();
        ASSERT_TRUE(QN_SendHeartBeat(m_link));
        ASSERT_TRUE(m_cards->WaitForSent(sent + 3, 5000));
    }
    ScreenParams m_block{};
};

} // namespace

TEST_F(BadInputDeviceTest, RuntReplyIsNotAnAnswer)
{
    m_cards->InjectFault(1, 0xFE, 0x01, cardsim::Fault::Runt, 1);
    EXPECT_FALSE(QN_SetScreenParaById(m_link, 1, &m_block, false));
    m_cards->InjectFault(2, 0xF4, 0x0C, cardsim::Fault::Runt, 3);
    uint16_t out[2] = {};
    EXPECT_FALSE(QN_SearchController(m_link, 2, out));
}

TEST_F(BadInputDeviceTest, HeartbeatAnswersNeverCountForALaterSend)
{
    // All three cards answer the heartbeat; those answers are waiting when the next send starts.
    HeartbeatAnswered();
    m_cards->InjectFault(1, 0xFE, 0x01, cardsim::Fault::Silent, 1);
    EXPECT_FALSE(QN_SetScreenParaById(m_link, 1, &m_block, false));

    HeartbeatAnswered();
    m_cards->InjectFault(3, 0xFE, 0x01, cardsim::Fault::Silent, 1);
    const auto cells = Cells({3});
    EXPECT_FALSE(QN_SetScreenPara(m_link, cells.data(), 1, &m_block, false, false));
}

TEST_F(BadInputDeviceTest, StaleCopyOfAnEarlierAnswerIsNotTaken)
{
    m_cards->InjectFault(1, 0xFE, 0x01, cardsim::Fault::Stale, 1, 30);
    const std::size_t sent = m_cards->FramesSent();
    EXPECT_TRUE(QN_SetScreenParaById(m_link, 1, &m_block, false));
    ASSERT_TRUE(m_cards->WaitForSent(sent + 2, 5000)); // the answer and its copy 30 ms later
    m_cards->InjectFault(1, 0xFE, 0x01, cardsim::Fault::Silent, 1);
    EXPECT_FALSE(QN_SetScreenParaById(m_link, 1, &m_block, false));
}

TEST_F(BadInputDeviceTest, LateAnswerFailsTheSend)
{
    m_cards->InjectFault(1, 0xFE, 0x01, cardsim::Fault::Late, 1, 3 * m_timeoutMs);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(QN_SetScreenParaById(m_link, 1, &m_block, false));
    // The library waited out its reply time-out (poll granularity may end it a hair early).
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(m_timeoutMs * 8 / 10));
}

TEST_F(BadInputDeviceTest, ThirdFamilyAnswerFromAnotherCardFailsFirstFamilyPasses)
{
    const auto second = Cells({2});
    m_cards->InjectFault(2, 0xFE, 0x01, cardsim::Fault::WrongCard, 1);
    EXPECT_FALSE(QN_SetScreenPara(m_link, second.data(), 1, &m_block, false, false));

    // First-family replies are accepted without looking at the number.
    const auto first = Cells({1});
    m_cards->InjectFault(1, 0xFE, 0x01, cardsim::Fault::WrongCard, 1);
    EXPECT_TRUE(QN_SetScreenPara(m_link, first.data(), 1, &m_block, false, false));
}

TEST_F(BadInputDeviceTest, SendDataRefusesBadArgumentsAndStaysWithinTheReplyBuffer)
{
    uint8_t poll[73] = {0, 0, 1, 2, 0x69, 0, 0, 0xF4, 0x0C, 0};
    int length = 0;
    EXPECT_FALSE(QN_SendData(m_link, nullptr, 73, nullptr, nullptr));
    EXPECT_FALSE(QN_SendData(m_link, poll, -1, nullptr, nullptr));
    uint8_t reply[64];
    EXPECT_FALSE(QN_SendData(m_link, poll, 73, reply, nullptr)) << "reply without its capacity";
    length = -5;
    EXPECT_FALSE(QN_SendData(m_link, poll, 73, reply, &length));

    std::memset(reply, 0xCC, sizeof reply);
    length = 20;
    ASSERT_TRUE(QN_SendData(m_link, poll, 73, reply, &length));
    EXPECT_EQ(length, 60) << "the reply's captured length";
    EXPECT_EQ(reply[0], 0xBC) << "the reply frame, header first";
    EXPECT_EQ(reply[14 + 2], 2) << "third-family card number";
    for (std::size_t i = 20; i < sizeof reply; ++i)
        ASSERT_EQ(reply[i], 0xCC) << "written beyond the capacity at " << i;

    length = 0;
    EXPECT_TRUE(QN_SendData(m_link, poll, 73, nullptr, &length));
    EXPECT_EQ(length, 60);
}

TEST_F(BadInputDeviceTest, SendsWithoutRepliesReportAFailedSend)
{
    ASSERT_TRUE(cardsim::RunIp({"-n", m_sim.Pair().HostNetns(), "link", "set", m_sim.Pair().HostInterface(), "down"}));
    EXPECT_FALSE(QN_SendHeartBeat(m_link));
    EXPECT_FALSE(QN_InitUplink(m_link, false));
    EXPECT_FALSE(QN_SetScreenParaBroadcast(m_link, &m_block, false));
    const auto cells = Cells({1});
    EXPECT_FALSE(QN_SetUplink(m_link, cells.data(), 1, false));

    ASSERT_TRUE(cardsim::RunIp({"-n", m_sim.Pair().HostNetns(), "link", "set", m_sim.Pair().HostInterface(), "up"}));
    EXPECT_TRUE(QN_SendHeartBeat(m_link));
}
