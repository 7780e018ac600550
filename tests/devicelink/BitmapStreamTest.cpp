// Bitmap frames against the simulated cards: what each card ends up showing, the frames on the
// wire, loss in acknowledged mode and input the cards cannot take.
#include <algorithm>
#include <chrono>
#include <climits>
#include <cstring>
#include <map>
#include <thread>

#include "tests/support/LinkFixture.h"
#include "tests/support/StreamPicture.h"
#include "LinkAccess.h"

namespace {

using Frame = std::vector<uint8_t>;

uint32_t U32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

bool IsSegment(const Frame& f)
{
    return f.size() == 14 + 794 && f[12] == 0xDE && f[13] == 0xF0 && f[14] == 0x1A;
}
bool IsFillerOfLength(const Frame& f, std::size_t length)
{
    return f.size() == length && f[12] == 0xAA && f[13] == 0xBB;
}

enum class Sender { Bmp, Bmp2 };

struct Mode {
    const char* name;
    Sender sender;
    int ack;
    int cardType;
};

const Mode kModes[] = {
    {"SendBmp fast", Sender::Bmp, 0, 1},
    {"SendBmp acknowledged", Sender::Bmp, 1, 1},
    {"SendBmp2 fast", Sender::Bmp2, 0, 2},
    {"SendBmp2 acknowledged, second family", Sender::Bmp2, 1, 2},
    {"SendBmp2 acknowledged, third family", Sender::Bmp2, 1, 3},
};

struct Layout {
    const char* name;
    int width, height, tileWidth, tileHeight;
    std::vector<CardRect> cards; // number 0: an empty cell
};

} // namespace

class BitmapStreamDeviceTest : public LinkFixture {
protected:
    void SetUp() override
    {
        m_specs = std::vector<cardsim::CardSpec>(8);
        m_timeoutMs = 200;
        LinkFixture::SetUp();
    }

    bool Send(const Mode& m, const SourcePicture& src, const Layout& l, const std::vector<CardCell>& cells,
              int frameNo = 1, int show = 1, int* round = nullptr)
    {
        int own = 0;
        int* rc = round ? round : &own;
        const uint16_t tile = uint16_t(l.tileWidth | (l.tileHeight << 8));
        if (m.sender == Sender::Bmp)
            return QN_SendBmp(m_link, m.ack, frameNo, show, src.bits.data(), uint16_t(src.width), uint16_t(src.height),
                              tile, cells.data(), int(cells.size()), 1, 12, rc);
        return QN_SendBmp2(m_link, m.ack, frameNo, show, src.bits.data(), uint16_t(src.width), uint16_t(src.height),
                           tile, cells.data(), int(cells.size()), 1, 12, rc, m.cardType);
    }

    // Waits until the card has shown `shows` pictures (the last frames may still be on the way).
    cardsim::CardState ShownBy(int number, int shows)
    {
        const std::size_t pos = *m_cards->PositionOf(uint8_t(number));
        for (int i = 0; i < 200 && m_cards->Card(pos).shows < shows; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return m_cards->Card(pos);
    }

    // The cards cut their pictures by the tile size of their parameter block.
    void SetTileSize(int width, int height)
    {
        ScreenParams block{};
        block.bytes[240] = uint8_t(width);
        block.bytes[241] = uint8_t(height);
        const uint8_t numbers[8] = {1, 2, 3, 4, 5, 6, 7, 8};
        ASSERT_TRUE(QN_SetScreenPara2(m_link, numbers, 8, &block, false));
    }

    std::map<int, int> ShowCounts(const Layout& l)
    {
        std::map<int, int> out;
        for (const CardRect& c : l.cards)
            if (c.number)
                out[c.number] = m_cards->Card(*m_cards->PositionOf(uint8_t(c.number))).shows;
        return out;
    }

    // Every card of the layout has shown one more picture, and it is its part of the source.
    void ExpectShown(const SourcePicture& src, const Layout& l, const std::map<int, int>& before,
                     const std::string& what)
    {
        int gridW = 0, gridH = 0;
        for (const CardRect& c : l.cards)
            if (c.number) {
                gridW = std::max(gridW, c.width);
                gridH = std::max(gridH, c.height);
            }
        for (const CardRect& c : l.cards) {
            if (!c.number)
                continue;
            const int shows = before.at(c.number) + 1;
            const cardsim::CardState card = ShownBy(c.number, shows);
            ASSERT_EQ(card.shows, shows) << what << ", card " << c.number;
            EXPECT_EQ(card.rejectedSegments, 0) << what << ", card " << c.number;
            const auto expected = ExpectedCardPicture(src, c, l.tileWidth, l.tileHeight, gridW, gridH);
            ASSERT_EQ(card.shown.size(), expected.size()) << what << ", card " << c.number;
            EXPECT_TRUE(card.shown == expected) << what << ", card " << c.number;
        }
    }
};

TEST_F(BitmapStreamDeviceTest, EveryCardShowsItsPartOfThePicture)
{
    const std::vector<Layout> layouts = {
        {"one 128x64 card", 128, 64, 32, 16, {{1, 0, 0, 128, 64}}},
        {"cards of different widths", 96, 32, 32, 16, {{1, 0, 0, 64, 32}, {2, 64, 0, 32, 32}}},
        {"numbers 3, 0, 1", 128, 32, 32, 16, {{3, 0, 0, 64, 32}, {0, 0, 0, 0, 0}, {1, 64, 0, 64, 32}}},
        {"tile across the picture edge", 100, 30, 32, 16, {{1, 0, 0, 128, 32}}},
        {"16x8 tiles", 64, 32, 16, 8, {{1, 0, 0, 64, 32}, {2, 0, 0, 48, 24}}},
        {"eight cards 512x256",
         512,
         256,
         32,
         16,
         {{1, 0, 0, 128, 128},
          {2, 128, 0, 128, 128},
          {3, 256, 0, 128, 128},
          {4, 384, 0, 128, 128},
          {5, 0, 128, 128, 128},
          {6, 128, 128, 128, 128},
          {7, 256, 128, 128, 128},
          {8, 384, 128, 128, 128}}},
    };
    uint32_t seed = 1;
    for (const Layout& l : layouts) {
        SetTileSize(l.tileWidth, l.tileHeight);
        for (const Mode& m : kModes) {
            const SourcePicture src(l.width, l.height, seed++);
            const auto cells = CellsOf(l.cards);
            const std::string what = std::string(l.name) + ", " + m.name;
            const auto before = ShowCounts(l);
            ASSERT_TRUE(Send(m, src, l, cells)) << what;
            ExpectShown(src, l, before, what);
        }
    }
}

TEST_F(BitmapStreamDeviceTest, FramesCarryMarkersRunningNumbersAndFillers)
{
    // Two 64x32 cards, 32x16 tiles: C = R = 2, S = 2, 8 rounds in two groups.
    const Layout l{"", 128, 32, 32, 16, {{2, 64, 0, 64, 32}, {1, 0, 0, 64, 32}}};
    SetTileSize(32, 16);
    const SourcePicture src(128, 32);
    const auto cells = CellsOf(l.cards);
    int round = 0;
    m_cards->TakeFrames();
    ASSERT_TRUE(QN_SendBmp(m_link, 0, 3, 1, src.bits.data(), 128, 32, 32 | 16 << 8, cells.data(), 2, 2, 12, &round));
    EXPECT_EQ(round, 0);
    // Per round: card 1's segment + 2 fillers, card 2's + max(12 - 3, 1) = 9; the showing frame
    // + 20; then one pacing poll per card.
    const auto frames = FramesWhenSeen(8 * (3 + 10) + 11 + 2);
    std::size_t at = 0;
    for (int g = 0; g < 8; ++g) {
        for (int card = 1; card <= 2; ++card) {
            ASSERT_LT(at, frames.size());
            const Frame& f = frames[at++];
            ASSERT_TRUE(IsSegment(f)) << g << " " << card;
            const uint8_t* p = f.data() + 14;
            const bool last = g == 7;
            EXPECT_EQ(p[3], card);
            EXPECT_EQ(p[4], ':');
            EXPECT_EQ(U32(p + 9), 2u);
            EXPECT_EQ(p[13], (g / 2) % 2);
            EXPECT_EQ(p[15], (g / 2) / 2);
            EXPECT_EQ(p[14], 1);
            EXPECT_EQ(p[16], 1);
            EXPECT_EQ(p[17], g % 2);
            EXPECT_EQ(p[18], 1);
            EXPECT_EQ(p[19], last ? 0x47 : 0);
            EXPECT_EQ(p[20], last ? 0x47 : 0);
            EXPECT_EQ(U32(p + 21), uint32_t(2 * 8 + g)) << "running number";
            const int fillers = card == 1 ? 2 : (last ? 20 : 9);
            for (int i = 0; i < fillers; ++i)
                ASSERT_TRUE(IsFillerOfLength(frames[at++], 1200)) << g << " " << card << " " << i;
        }
    }
    // Then the pacing polls, card 1 first; the second goes out when card 1 answered within the
    // short pacing wait.
    ASSERT_GT(frames.size(), at);
    EXPECT_LE(frames.size(), at + 2);
    for (std::size_t i = at; i < frames.size(); ++i)
        EXPECT_EQ(frames[i][14 + 3], i - at + 1) << "pacing poll " << i - at;

    // QN_SendBmp2 fast with one card: 'U' before the card's last segment, 8 fillers of 900 bytes.
    const Layout one{"", 64, 16, 32, 16, {{1, 0, 0, 64, 16}}};
    const SourcePicture small(64, 16);
    const auto oneCell = CellsOf(one.cards);
    m_cards->TakeFrames();
    ASSERT_TRUE(
        QN_SendBmp2(m_link, 0, 1, 1, small.bits.data(), 64, 16, 32 | 16 << 8, oneCell.data(), 1, 1, 12, &round, 2));
    const auto frames2 = FramesWhenSeen(4 * 9 + 1);
    ASSERT_GE(frames2.size(), 36u);
    for (int g = 0; g < 4; ++g) {
        const Frame& f = frames2[std::size_t(9 * g)];
        ASSERT_TRUE(IsSegment(f));
        EXPECT_EQ(f[14 + 19], g == 3 ? 0x47 : 0x55);
        EXPECT_EQ(U32(f.data() + 14 + 21), uint32_t(g));
        for (int i = 1; i <= 8; ++i)
            EXPECT_TRUE(IsFillerOfLength(frames2[std::size_t(9 * g + i)], 900));
    }
}

TEST_F(BitmapStreamDeviceTest, FastSendBmp2WithoutShowFlagStillDeliversTheLastGroup)
{
    // Six rounds: a full group and a closing group of two.
    SetTileSize(32, 8);
    const Layout l{"", 64, 24, 32, 8, {{1, 0, 0, 64, 24}}};
    const SourcePicture src(64, 24);
    const auto cells = CellsOf(l.cards);
    const int before = m_cards->Card(0).segments;
    int round = 0;
    ASSERT_TRUE(QN_SendBmp2(m_link, 0, 1, 0, src.bits.data(), 64, 24, 32 | 8 << 8, cells.data(), 1, 1, 12, &round, 2));
    EXPECT_EQ(m_cards->Card(0).segments - before, 6);
    EXPECT_EQ(round, 0);
}

TEST_F(BitmapStreamDeviceTest, LostSegmentIsSentAgainOrReported)
{
    // 32x8 tiles (one segment each), one card 64x24: 6 rounds per picture.
    SetTileSize(32, 8);
    const Layout l{"", 64, 24, 32, 8, {{1, 0, 0, 64, 24}, {2, 0, 0, 64, 24}}};
    const auto cells = CellsOf(l.cards);
    auto send = [&](int frameNo, int show, int* round, const SourcePicture& src) {
        return QN_SendBmp(m_link, 1, frameNo, show, src.bits.data(), 64, 24, 32 | 8 << 8, cells.data(), 2, 1, 12,
                          round);
    };

    // Dropped once: the group goes again and the picture arrives whole.
    const SourcePicture first(64, 24, 11);
    m_cards->DropSegment(2, 2, 1);
    m_cards->TakeFrames();
    auto before = ShowCounts(l);
    int round = 0;
    ASSERT_TRUE(send(1, 1, &round, first));
    ExpectShown(first, l, before, "dropped once");
    int sentTwice = 0;
    for (const Frame& f : m_cards->TakeFrames())
        if (IsSegment(f) && f[14 + 3] == 2 && U32(f.data() + 14 + 21) == 2)
            ++sentTwice;
    EXPECT_EQ(sentTwice, 2);

    // Dropped always: false after three sends of the group, and the card shows nothing new.
    const SourcePicture second(64, 24, 12);
    m_cards->DropSegment(2, 6 + 1, -1);
    before = ShowCounts(l);
    EXPECT_FALSE(send(2, 1, &round, second));
    AwaitEverythingSent(8); // card 8 is outside the layout
    EXPECT_EQ(m_cards->Card(1).shows, before[2]);
    m_cards->ClearFaults();

    // A group open across two calls (show flag 0 leaves rounds 4 and 5 of frame 1 in it) that
    // lost a segment of the first call: never applied, never true.
    const SourcePicture third(64, 24, 13);
    round = 0;
    m_cards->DropSegment(1, 5, -1);
    const int appliedBefore = m_cards->Card(0).groupsApplied;
    ASSERT_TRUE(send(1, 0, &round, third));
    EXPECT_EQ(round, 2);
    AwaitEverythingSent(8);
    const int appliedMid = m_cards->Card(0).groupsApplied;
    EXPECT_EQ(appliedMid, appliedBefore + 1); // only the first full group
    EXPECT_FALSE(send(2, 1, &round, third));
    EXPECT_EQ(round, 0);
    AwaitEverythingSent(8);
    EXPECT_EQ(m_cards->Card(0).groupsApplied, appliedMid);
    m_cards->ClearFaults();

    // The next picture starts a fresh group and arrives whole.
    before = ShowCounts(l);
    ASSERT_TRUE(send(1, 1, &round, first));
    ExpectShown(first, l, before, "after the failed group");
}

TEST_F(BitmapStreamDeviceTest, SilentCardDoesNotHoldEveryLiveFrame)
{
    SetTileSize(32, 16);
    const Layout l{"", 64, 32, 32, 16, {{1, 0, 0, 64, 32}, {2, 64, 0, 64, 32}}};
    const SourcePicture src(128, 32);
    const auto cells = CellsOf(l.cards);
    // A reply time-out far beyond any delay of a loaded machine: waiting for the silent card
    // even once would show.
    QN_SetTimeout(m_link, 60000);
    m_cards->InjectFault(1, 0xF4, 0x0C, cardsim::Fault::Silent, 1000);
    int round = 0;
    const auto started = std::chrono::steady_clock::now();
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(
            QN_SendBmp(m_link, 0, 1, 1, src.bits.data(), 128, 32, 32 | 16 << 8, cells.data(), 2, 1, 12, &round));
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(30));
    EXPECT_EQ(ReplyTimeoutOf(m_link), 60000);
}

TEST_F(BitmapStreamDeviceTest, UnansweredGroupPollIsSentAgainAlone)
{
    // Two cards, 32x16 tiles, 64x16 each: C = 2, R = 1, S = 2, one group of four rounds. The
    // highest card misses the poll behind the group once.
    SetTileSize(32, 16);
    const Layout l{"", 128, 16, 32, 16, {{1, 0, 0, 64, 16}, {2, 64, 0, 64, 16}}};
    const SourcePicture src(128, 16, 21);
    const auto cells = CellsOf(l.cards);
    const auto before = ShowCounts(l);
    m_cards->InjectFault(2, 0xF4, 0x0C, cardsim::Fault::Silent, 1);
    m_cards->TakeFrames();
    ASSERT_TRUE(Send(kModes[3], src, l, cells)); // acknowledged, second family
    ExpectShown(src, l, before, "poll answered the second time");

    const auto frames = FramesSentSoFar();
    const auto isGroupPoll = [](const Frame& f) {
        return f.size() >= 14 + 11 && f[14 + 3] == 0 && f[14 + 7] == 0xF4 && f[14 + 8] == 0x0C && f[14 + 10] == 2;
    };
    EXPECT_EQ(std::count_if(frames.begin(), frames.end(), IsSegment), 8); // each segment once
    // The group, its 19 leading fillers and poll; then the poll alone, with no filler.
    ASSERT_GE(frames.size(), 2u + 19u);
    EXPECT_TRUE(isGroupPoll(frames[frames.size() - 2]));
    EXPECT_TRUE(isGroupPoll(frames.back()));
    for (std::size_t i = frames.size() - 21; i < frames.size() - 2; ++i)
        EXPECT_TRUE(IsFillerOfLength(frames[i], 1200)) << i;
}

TEST_F(BitmapStreamDeviceTest, ThirdFamilyLeavesTheReplyTimeoutAtOneSecond)
{
    SetTileSize(32, 16);
    const Layout l{"", 64, 32, 32, 16, {{1, 0, 0, 64, 32}}};
    const SourcePicture src(64, 32);
    const auto cells = CellsOf(l.cards);
    int round = 0;
    // With the round acknowledgement unanswered once: the group with its poll goes again.
    QN_SetTimeout(m_link, 321);
    m_cards->InjectFault(1, 0xF4, 0x0C, cardsim::Fault::Silent, 1);
    m_cards->TakeFrames();
    ASSERT_TRUE(QN_SendBmp2(m_link, 1, 1, 1, src.bits.data(), 64, 32, 32 | 16 << 8, cells.data(), 1, 1, 12, &round, 3));
    EXPECT_EQ(ReplyTimeoutOf(m_link), 1000);
    const auto frames = FramesSentSoFar();
    // Two groups of four rounds; the first group twice.
    EXPECT_EQ(std::count_if(frames.begin(), frames.end(), IsSegment), 12);
    // Failing in the middle of the round polls too.
    m_cards->InjectFault(1, 0xF4, 0x0C, cardsim::Fault::Silent, 1000);
    QN_SetTimeout(m_link, 30);
    EXPECT_FALSE(
        QN_SendBmp2(m_link, 1, 1, 1, src.bits.data(), 64, 32, 32 | 16 << 8, cells.data(), 1, 1, 12, &round, 3));
    EXPECT_EQ(ReplyTimeoutOf(m_link), 1000);
    // The fast mode's short poll leaves the time-out as it found it.
    m_cards->ClearFaults();
    QN_SetTimeout(m_link, 321);
    EXPECT_TRUE(QN_SendBmp2(m_link, 0, 1, 1, src.bits.data(), 64, 32, 32 | 16 << 8, cells.data(), 1, 1, 12, &round, 3));
    EXPECT_EQ(ReplyTimeoutOf(m_link), 321);
}

TEST_F(BitmapStreamDeviceTest, InputTheCardsCannotTakeIsRefusedWithoutSending)
{
    const SourcePicture src(512, 64);
    struct Case {
        const char* name;
        uint16_t tile;
        std::vector<CardRect> cards;
        bool fastResult;
    };
    const Case cases[] = {
        {"tile width 0", 0 | 16 << 8, {{1, 0, 0, 64, 32}}, false},
        {"tile height 0", 32, {{1, 0, 0, 64, 32}}, false},
        {"256 tile columns", 1 | 1 << 8, {{1, 0, 0, 256, 1}}, false},
        {"more than 4096 tiles", 2 | 1 << 8, {{1, 0, 0, 128, 65}}, false},
        {"card smaller than a tile", 32 | 16 << 8, {{1, 0, 0, 16, 8}}, false},
        {"no active card", 32 | 16 << 8, {{0, 0, 0, 64, 32}}, true},
    };
    m_cards->TakeFrames();
    for (const Case& c : cases) {
        const auto cells = CellsOf(c.cards);
        int round = 0;
        EXPECT_EQ(QN_SendBmp(m_link, 0, 1, 1, src.bits.data(), 512, 64, c.tile, cells.data(), int(cells.size()), 1, 12,
                             &round),
                  c.fastResult)
            << c.name;
        // In acknowledged mode a frame that reaches no card is never a success.
        EXPECT_FALSE(QN_SendBmp2(m_link, 1, 1, 1, src.bits.data(), 512, 64, c.tile, cells.data(), int(cells.size()), 1,
                                 12, &round, 3))
            << c.name;
        EXPECT_FALSE(QN_SendBmp(m_link, 1, 1, 1, src.bits.data(), 512, 64, c.tile, cells.data(), int(cells.size()), 1,
                                12, &round))
            << c.name;
    }
    EXPECT_FALSE(QN_SendBmp(m_link, 0, 1, 1, nullptr, 64, 32, 32 | 16 << 8, nullptr, 0, 1, 12, nullptr));
    // Filler counts no caller can mean (the library is called by other programs too) are refused,
    // never wrapped round into counts that send.
    const auto three = CellsOf({{1, 0, 0, 64, 32}, {2, 64, 0, 64, 32}, {3, 128, 0, 64, 32}});
    const std::pair<int, int> fillers[] = {{INT_MAX, 12}, {1, INT_MIN},           {-1, 12},
                                           {1, -5},       {INT_MAX / 2, INT_MAX}, {1 << 20, 12}};
    for (const auto& [gap, tail] : fillers)
        for (int ack : {0, 1}) {
            int round = 0;
            EXPECT_FALSE(QN_SendBmp(m_link, ack, 1, 1, src.bits.data(), 512, 64, 32 | 16 << 8, three.data(), 3, gap,
                                    tail, &round))
                << gap << " " << tail << " ack " << ack;
        }
    EXPECT_TRUE(FramesSentSoFar().empty());
}

TEST_F(BitmapStreamDeviceTest, LargeCascadeWithManyFillersLosesNoFrame)
{
    // 40 cards, 8 fillers each, four rounds: the group needs more than the default queue holds.
    cardsim::CardSpec eightHigh;
    eightHigh.tileHeight = 8; // the cards cut by the tile size of the frames below
    m_specs = std::vector<cardsim::CardSpec>(40, eightHigh);
    std::string error;
    ASSERT_TRUE(m_sim.RestartCards(m_specs, &error)) << error;
    m_cards = &m_sim.Cards();
    std::vector<CardRect> rects;
    for (int i = 0; i < 40; ++i)
        rects.push_back({i + 1, 32 * i, 0, 32, 32});
    const auto cells = CellsOf(rects);
    const SourcePicture src(1280, 32);
    m_cards->SetRecording(false);
    int round = 0;
    ASSERT_TRUE(QN_SendBmp(m_link, 0, 1, 1, src.bits.data(), 1280, 32, 32 | 8 << 8, cells.data(), 40, 8, 400, &round));
    AwaitEverythingSent();
    for (std::size_t i = 0; i < 40; ++i)
        EXPECT_EQ(m_cards->Card(i).segments, 4) << i;
}
