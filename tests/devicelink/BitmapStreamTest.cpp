// Bitmap frames against the simulated cards: what each card ends up showing, the frames on the
// wire, loss in acknowledged mode and input the cards cannot take.
#include <algorithm>
#include <chrono>
#include <cstring>
#include <map>
#include <thread>

#include "LinkFixture.h"
#include "StreamPicture.h"
#include "devicelink/CWinpcap.h"

namespace {

using Frame = std::vector<uint8_t>;

uint32_t U32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }

bool IsSegment(const Frame& f) { return f.size() == 14 + 794 && f[12] == 0xDE && f[13] == 0xF0 && f[14] == 0x1A; }
bool IsFiller(const Frame& f, std::size_t length) { return f.size() == length && f[12] == 0xAA && f[13] == 0xBB; }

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

class BitmapStreamTest : public LinkFixture {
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
            const auto expected = ExpectedCardPicture(src, c, l.tileWidth, l.tileHeight, gridW, gridH);
            ASSERT_EQ(card.shown.size(), expected.size()) << what << ", card " << c.number;
            EXPECT_TRUE(card.shown == expected) << what << ", card " << c.number;
        }
    }
};

TEST_F(BitmapStreamTest, EveryCardShowsItsPartOfThePicture)
{
    const std::vector<Layout> layouts = {
        {"one 128x64 card", 128, 64, 32, 16, {{1, 0, 0, 128, 64}}},
        {"cards of different widths", 96, 32, 32, 16, {{1, 0, 0, 64, 32}, {2, 64, 0, 32, 32}}},
        {"numbers 3, 0, 1", 128, 32, 32, 16, {{3, 0, 0, 64, 32}, {0, 0, 0, 0, 0}, {1, 64, 0, 64, 32}}},
        {"tile across the picture edge", 100, 30, 32, 16, {{1, 0, 0, 128, 32}}},
        {"16x8 tiles", 64, 32, 16, 8, {{1, 0, 0, 64, 32}, {2, 0, 0, 48, 24}}},
        {"eight cards 512x256", 512, 256, 32, 16,
         {{1, 0, 0, 128, 128}, {2, 128, 0, 128, 128}, {3, 256, 0, 128, 128}, {4, 384, 0, 128, 128},
          {5, 0, 128, 128, 128}, {6, 128, 128, 128, 128}, {7, 256, 128, 128, 128}, {8, 384, 128, 128, 128}}},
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
