/*
 * Checks that a SendForm, while it is alive, writes split counts and a card data size into the
 * block according to its rule. Once it is destroyed, the counts stay and the size goes back to
 * what it was. The fake device API counts the parameter sends it made.
 */
#include "hardware/SendForm.h"
#include "tests/support/FakeDeviceApi.h"

#include <gtest/gtest.h>

namespace {

TEST(SendFormTest, SplitCountsFollowTheRuleAndTheCardSizeComesBack)
{
    // counts is what both split bytes hold after the send; width and height are the card data size
    // seen while the form is alive.
    struct Case {
        SplitCountRule rule;
        uint8_t mark;           // byte 44
        uint8_t split;          // byte 191
        uint8_t counts;         // bytes 45 and 46 while sending (both start at 99)
        uint16_t width, height; // card data size while sending
        int refreshes;
    } cases[] = {
        {SplitCountRule::Always, 0, 0, 3, 128, 64, 1},           // 128 / 32 - 1, 64 / 16 - 1
        {SplitCountRule::WhenSplitMarked, 0, 0, 99, 128, 64, 1}, // not marked: left alone
        {SplitCountRule::WhenSplitMarked, 'G', 0, 3, 128, 64, 1},
        {SplitCountRule::WhenSplitMarked, 'G', 1, 3, 64, 128, 2}, // counts from the size before halving
    };
    for (const Case& c : cases) {
        // Each case starts with a fresh fake and a fresh block.
        FakeDeviceApi api;
        ScreenParams p{};
        p.setU16(vx::sp::kCardDataWidth, 128);
        p.setU16(vx::sp::kCardDataHeight, 64);
        p.setU8(vx::sp::kModuleDataWidth, 32);
        p.setU8(vx::sp::kGroupHeight, 16);
        p.setU8(vx::sp::kSplitColumns, 99);
        p.setU8(vx::sp::kSplitRows, 99);
        p.setU8(vx::sp::kSplitMark, c.mark);
        p.setU8(vx::sp::kCascadeSplit, c.split);
        {
            SendForm form(api, p, c.rule);
            EXPECT_EQ(p.u16(vx::sp::kCardDataWidth), c.width);
            EXPECT_EQ(p.u16(vx::sp::kCardDataHeight), c.height);
        }
        EXPECT_EQ(p.u8(vx::sp::kSplitColumns), c.counts) << "kept after the send";
        EXPECT_EQ(p.u8(vx::sp::kSplitRows), c.counts);
        EXPECT_EQ(p.u16(vx::sp::kCardDataWidth), 128);
        EXPECT_EQ(p.u16(vx::sp::kCardDataHeight), 64);
        // A split card is sent twice, and every other case once.
        EXPECT_EQ(int(api.Snapshot().size()), c.refreshes);
    }

    // A module data width of 256 is held as 0: 512 / 256 - 1.
    FakeDeviceApi api;
    ScreenParams p{};
    p.setU16(vx::sp::kCardDataWidth, 512);
    p.setU8(vx::sp::kModuleDataWidth, 0);
    p.setU8(vx::sp::kSplitColumns, 99);
    {
        SendForm form(api, p, SplitCountRule::Always);
    }
    EXPECT_EQ(p.u8(vx::sp::kSplitColumns), 1);
}

} // namespace
