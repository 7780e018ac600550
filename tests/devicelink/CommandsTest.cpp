// Parameter blocks and wiring tables arrive byte-exact at the simulated cards.
#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>
#include <thread>

#include "tests/support/LinkFixture.h"

namespace {

// Fills all 260 bytes with i*13+5 truncated to a byte, so neighbouring bytes differ and a shifted
// or dropped byte shows in the comparison. For example, byte 0 is 5 and byte 20 is 265, which
// truncates to 9.
ScreenParams PatternBlock()
{
    ScreenParams block{};
    for (int i = 0; i < 260; ++i)
        block.bytes[i] = uint8_t(i * 13 + 5);
    return block;
}

// What a card stores of a parameter block: block bytes 0..255 with bytes 7..8 (the card data
// width) replaced by the derived bytes 102..103.
std::array<uint8_t, 256> Expected(const ScreenParams& block)
{
    std::array<uint8_t, 256> e{};
    std::memcpy(e.data(), block.bytes, 256);
    e[7] = block.bytes[102];
    e[8] = block.bytes[103];
    return e;
}

// Uses (i*31) xor (i>>8). The i*31 term repeats every 256 bytes, and the i>>8 term breaks that
// repeat, so a block written at the wrong offset is caught. For example, byte 1 is 31, while byte
// 257 is 31 xor 1, which is 30.
std::vector<uint8_t> PatternTable()
{
    std::vector<uint8_t> t(kWiringTableSize);
    for (std::size_t i = 0; i < t.size(); ++i)
        t[i] = uint8_t((i * 31) ^ (i >> 8));
    return t;
}

} // namespace

using CommandsDeviceTest = LinkFixture;

TEST_F(CommandsDeviceTest, ParameterBlockReachesEveryNumberedCellAndSkipsEmptyOnes)
{
    const ScreenParams block = PatternBlock();
    int writes = 0;
    for (bool apply : {false, true}) {
        // The empty middle cell must be skipped, so the card at position 1 must still show zero
        // writes after both rounds.
        const auto cells = Cells({1, 0, 3});
        ASSERT_TRUE(QN_SetScreenPara(m_link, cells.data(), int(cells.size()), &block, apply, false));
        // Counts the calls so far; each numbered card must reach this count, which is 2 after the
        // second round, as checked at the end.
        ++writes;
        for (std::size_t pos : {0u, 2u}) {
            // A first-family answer names no card, so on a loaded machine a late answer of an
            // earlier exchange can let the call return before this card has taken its frame.
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
            while (m_cards->Card(pos).paramsWrites < writes && std::chrono::steady_clock::now() < until)
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            const cardsim::CardState c = m_cards->Card(pos);
            EXPECT_EQ(c.params, Expected(block)) << pos;
            // An applied write must leave mode 0x47 on the card, and a stored-only write must
            // leave 0.
            EXPECT_EQ(c.paramsMode, apply ? 0x47 : 0);
        }
        EXPECT_EQ(m_cards->Card(1).paramsWrites, 0);
    }
    EXPECT_EQ(m_cards->Card(0).paramsWrites, 2);
}

TEST_F(CommandsDeviceTest, ShortFormCarriesTwoBytes)
{
    ScreenParams block = PatternBlock();
    block.bytes[80] = 0x30;
    block.bytes[94] = 0x47;
    const auto cells = Cells({2});
    // The last argument picks the short form. Only bytes 80 and 94 travel, so the card's
    // full-block write count stays at zero.
    ASSERT_TRUE(QN_SetScreenPara(m_link, cells.data(), 1, &block, true, true));
    const cardsim::CardState c = m_cards->Card(1);
    EXPECT_EQ(c.shortParams, (std::array<uint8_t, 2>{0x30, 0x47}));
    EXPECT_EQ(c.shortMode, 0x47);
    EXPECT_EQ(c.paramsWrites, 0);
}

TEST_F(CommandsDeviceTest, SilentCardStopsTheSendAndLaterCardsGetNothing)
{
    const ScreenParams block = PatternBlock();
    // The card numbered 2 ignores its first parameter frame. The card before it is written once,
    // and the card after it is never reached.
    m_cards->InjectFault(2, 0xFE, 0x01, cardsim::Fault::Silent, 1);
    const auto cells = Cells({1, 2, 3});
    EXPECT_FALSE(QN_SetScreenPara(m_link, cells.data(), 3, &block, false, false));
    EXPECT_EQ(m_cards->Card(0).paramsWrites, 1);
    EXPECT_EQ(m_cards->Card(2).paramsWrites, 0);
}

TEST_F(CommandsDeviceTest, SetScreenPara2RetriesEachCardUpToThreeTimes)
{
    const ScreenParams block = PatternBlock();
    const uint8_t numbers[] = {4, 0, 5};
    // Two silences leave a third try, so the call still succeeds. The 0 entry is skipped, as in
    // the cell form.
    m_cards->InjectFault(4, 0xFE, 0x01, cardsim::Fault::Silent, 2);
    EXPECT_TRUE(QN_SetScreenPara2(m_link, numbers, 3, &block, false));
    EXPECT_EQ(m_cards->Card(3).params, Expected(block));
    EXPECT_EQ(m_cards->Card(4).params, Expected(block));

    // Three silences use up every try the call allows, so it fails.
    m_cards->InjectFault(5, 0xFE, 0x01, cardsim::Fault::Silent, 3);
    EXPECT_FALSE(QN_SetScreenPara2(m_link, numbers, 3, &block, false));
}

TEST_F(CommandsDeviceTest, SetScreenParaByIdReportsWhetherAReplyCame)
{
    const ScreenParams block = PatternBlock();
    EXPECT_TRUE(QN_SetScreenParaById(m_link, 3, &block, true));
    EXPECT_EQ(m_cards->Card(2).params, Expected(block));
    // No simulated card answers to number 9, so no reply comes and the call reports false.
    EXPECT_FALSE(QN_SetScreenParaById(m_link, 9, &block, true));
}

TEST_F(CommandsDeviceTest, WiringTableGoesInEightOrSixteenBlocksByCardType)
{
    const std::vector<uint8_t> table = PatternTable();
    struct Case {
        int cardType;
        std::size_t bytes;
    };
    // Types 1 and 2 take 4096 bytes, which is 8 blocks of 512. Type 3 takes 8192 bytes, which is
    // 16 blocks.
    for (const Case c : {Case{1, 4096}, Case{2, 4096}, Case{3, 8192}}) {
        // The cell number equals the type, so each case writes a card that no earlier case touched
        // and whose tail is still zero.
        const auto cells = Cells({c.cardType}); // a different card per case
        ASSERT_TRUE(QN_SetCoute(m_link, cells.data(), 1, table.data(), false, c.cardType));
        const cardsim::CardState card = m_cards->Card(std::size_t(c.cardType - 1));
        EXPECT_TRUE(std::equal(table.begin(), table.begin() + std::ptrdiff_t(c.bytes), card.wiring.begin()))
            << "card type " << c.cardType;
        EXPECT_TRUE(std::all_of(card.wiring.begin() + std::ptrdiff_t(c.bytes), card.wiring.end(),
                                [](uint8_t b) { return b == 0; }));
        // For type 1, 4096/512 gives 8: blocks 0 to 7 are written once and blocks 8 to 15 are
        // never written.
        for (std::size_t b = 0; b < 16; ++b)
            EXPECT_EQ(card.wiringWrites[b], b < c.bytes / 512 ? 1 : 0) << "block " << b;
    }
}

TEST_F(CommandsDeviceTest, WiringBlockWhoseFirstCopyIsLostIsSentAgain)
{
    const std::vector<uint8_t> table = PatternTable();
    // Only the first copy of a wiring block goes unanswered, so the resent copy completes the full
    // table.
    m_cards->InjectFault(2, 0xFD, 0x02, cardsim::Fault::Silent, 1);
    const auto cells = Cells({2});
    ASSERT_TRUE(QN_SetCoute(m_link, cells.data(), 1, table.data(), true, 3));
    const cardsim::CardState card = m_cards->Card(1);
    EXPECT_TRUE(std::equal(table.begin(), table.end(), card.wiring.begin()));
    EXPECT_EQ(card.wiringMode, 0x47);

    // Three silences outlast the resends, so the call reports false.
    m_cards->InjectFault(2, 0xFD, 0x02, cardsim::Fault::Silent, 3);
    EXPECT_FALSE(QN_SetCoute(m_link, cells.data(), 1, table.data(), true, 3));
}
