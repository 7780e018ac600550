// The cascade push: the renumbering command before the parameters, each followed by its wait,
// then the drawing on the output window, and the check of the cards against the output frame
// (cards numbered 0 do not count).
#include "hardware/CascadeRefresh.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Places a card by number, size and top-left corner; row and column stay 0.
CardCell PlacedCard(int number, int width, int height, int x, int y)
{
    CardCell c{};
    c.setNumber(uint8_t(number));
    c.setWidth(uint16_t(width));
    c.setHeight(uint16_t(height));
    c.setX(uint16_t(x));
    c.setY(uint16_t(y));
    return c;
}

} // namespace

TEST(CascadeRefresh, SendsInOrderAndChecksTheFrame)
{
    struct Case {
        const char* name;
        std::vector<CardCell> cells; // one row
        int frameWidth, frameHeight;
        bool beyond;
    };
    // Frame check worked through: 768 + 256 = 1024 passes the 800 frame. 400 + 400 = 800 and a
    // height of 300 touch the edges and still fit. A height of 301 exceeds 300. The card numbered
    // 0 reaches 400 + 800 = 1200 but is not counted.
    const Case cases[] = {
        {"four wide cards, 800 wide frame",
         {PlacedCard(1, 256, 128, 0, 0), PlacedCard(2, 256, 128, 256, 0), PlacedCard(3, 256, 128, 512, 0),
          PlacedCard(4, 256, 128, 768, 0)},
         800,
         600,
         true},
        {"exactly filling", {PlacedCard(1, 400, 300, 0, 0), PlacedCard(2, 400, 300, 400, 0)}, 800, 300, false},
        {"too tall", {PlacedCard(1, 100, 301, 0, 0)}, 800, 300, true},
        {"beyond only with a card numbered 0",
         {PlacedCard(1, 400, 100, 0, 0), PlacedCard(0, 800, 100, 400, 0)},
         800,
         600,
         false},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.name);
        std::vector<std::string> log;
        CascadeLinks links;
        // Every link appends to one log, so the expected log below fixes the order of commands,
        // waits and drawing. The command reports success with 1.
        links.deviceCommand = [&](int code) {
            log.push_back("command " + std::to_string(code));
            return LRESULT(1);
        };
        links.waitWithMessages = [&](unsigned ms) { log.push_back("wait " + std::to_string(ms)); };
        links.showCardLayout = [&] { log.push_back("draw"); };
        links.outputFrameSize = [&] { return std::pair(t.frameWidth, t.frameHeight); };
        // The cells are copied so the layout can point at storage that lives through SendCascade.
        // The layout is not freed here because the vector owns those cells.
        std::vector<CardCell> cells = t.cells;
        const CardLayout layout{1, int(cells.size()), cells.data()};
        EXPECT_EQ(SendCascade(links, layout), t.beyond);
        // The sequence is the same whether or not the cards pass the frame.
        EXPECT_EQ(log, (std::vector<std::string>{"command 3", "wait 10", "command 0", "wait 1", "draw"}));
    }
}
