// Controller search against a simulated cascade: numbering, gaps, time-outs, reply words.
#include <chrono>

#include "tests/support/LinkFixture.h"

namespace {

// Five simulated cards, each spec giving a type code, a variant and a version; the reply words are
// checked against these. m_specs is filled before the base SetUp runs.
class SearchDeviceTest : public LinkFixture {
protected:
    void SetUp() override
    {
        // Cards of all three families, each with its own version and variant.
        m_specs = {{0x10, 0x01, 0x0101},
                   {0x40, 0x02, 0x0202},
                   {0x00, 0x03, 0x0303},
                   {0xFF, 0x04, 0x0404},
                   {0x21, 0x05, 0x0505}};
        LinkFixture::SetUp();
    }

    // Polls each number in the range one at a time and collects those QN_SearchController reports.
    // Every absent number costs three time-outs, so wide ranges are slow.
    std::vector<int> Found(int from, int to)
    {
        std::vector<int> found;
        for (int card = from; card <= to; ++card) {
            uint16_t out[2] = {};
            if (QN_SearchController(m_link, uint8_t(card), out))
                found.push_back(card);
        }
        return found;
    }
};

} // namespace

TEST_F(SearchDeviceTest, FindsCardsOneToFiveWithTheirVersionAndTypeWords)
{
    EXPECT_EQ(Found(1, 8), (std::vector<int>{1, 2, 3, 4, 5}));
    for (int card = 1; card <= 5; ++card) {
        const cardsim::CardSpec& simulated = m_specs[std::size_t(card - 1)];
        uint16_t out[2] = {};
        ASSERT_TRUE(QN_SearchController(m_link, uint8_t(card), out)) << card;
        EXPECT_EQ(out[0], simulated.version) << card;
        // The second reply word carries the variant in its high byte over the type code, e.g.
        // {0x10, 0x01} gives 0x0110.
        EXPECT_EQ(out[1], simulated.typeCode | (simulated.variant << 8)) << card;
        uint32_t packed = 0;
        ASSERT_TRUE(QN_SearchLED(m_link, uint8_t(card), &packed));
        // The packed word is the version in the low 16 bits and the type word in the high 16.
        EXPECT_EQ(packed,
                  uint32_t(simulated.version) + (uint32_t(simulated.typeCode | (simulated.variant << 8)) << 16));
    }
}

TEST_F(SearchDeviceTest, CascadeTableNumbersTheCardsWithAGapAtThree)
{
    // The cascade table renumbers the cards to 1, 2, 4, 5, 6, leaving 3 unused; QN_InitUplink
    // later restores 1 to 5.
    const auto cells = Cells({1, 2, 4, 5, 6});
    ASSERT_TRUE(QN_SetUplink(m_link, cells.data(), int(cells.size()), false));
    ASSERT_TRUE(m_cards->WaitForFrames(1, 2000));
    EXPECT_EQ(Found(1, 8), (std::vector<int>{1, 2, 4, 5, 6}));

    ASSERT_TRUE(QN_InitUplink(m_link, true));
    ASSERT_TRUE(m_cards->WaitForFrames(4, 2000));
    EXPECT_EQ(Found(1, 8), (std::vector<int>{1, 2, 3, 4, 5}));
}

TEST_F(SearchDeviceTest, AnAbsentCardCostsThreeTimeOutsAndLeavesOutUntouched)
{
    uint16_t out[2] = {0xAAAA, 0xBBBB};
    uint32_t packed = 0x12345678;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(QN_SearchController(m_link, 7, out));
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    // At least three full time-outs, one per poll, before giving up.
    EXPECT_GE(ms, 3 * m_timeoutMs);
    // Three polls of that card and no more (counted, not timed: the machine may be loaded).
    int polls = 0;
    for (const auto& f : FramesWhenSeen(3))
        polls += f.size() > 14 + 3 && f[12] == 0xDE && f[13] == 0xF0 && f[14 + 3] == 7;
    EXPECT_EQ(polls, 3);
    EXPECT_EQ(out[0], 0xAAAA);
    EXPECT_EQ(out[1], 0xBBBB);
    EXPECT_FALSE(QN_SearchLED(m_link, 7, &packed));
    // Unlike `out`, the packed word is zeroed when the search fails.
    EXPECT_EQ(packed, 0u);
}

TEST_F(SearchDeviceTest, AnswerFromAnotherCardIsRetriedThreeTimesInAll)
{
    // Card 1 (first family, number in byte 3) answers as another card once: the second try finds it.
    m_cards->InjectFault(1, 0xF4, 0x0C, cardsim::Fault::WrongCard, 1);
    uint16_t out[2] = {};
    EXPECT_TRUE(QN_SearchController(m_link, 1, out));
    // One wrong answer and then the right one makes two polls.
    EXPECT_EQ(m_cards->Card(0).polls, 2);

    // Card 2 (third family, number in byte 2) answers wrongly three times: not found.
    m_cards->InjectFault(2, 0xF4, 0x0C, cardsim::Fault::WrongCard, 3);
    uint16_t untouched[2] = {9, 9};
    EXPECT_FALSE(QN_SearchController(m_link, 2, untouched));
    EXPECT_EQ(untouched[0], 9);
    EXPECT_EQ(m_cards->Card(1).polls, 3);
}

TEST_F(SearchDeviceTest, NoiseAroundTheAnswerIsIgnored)
{
    m_cards->InjectFault(4, 0xF4, 0x0C, cardsim::Fault::Noise, 1);
    uint16_t out[2] = {};
    ASSERT_TRUE(QN_SearchController(m_link, 4, out));
    EXPECT_EQ(out[0], 0x0404);
    // Noise around the answer needs no retry: a single poll.
    EXPECT_EQ(m_cards->Card(3).polls, 1);
}
