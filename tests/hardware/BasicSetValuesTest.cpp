// The adapter page's values: the frame-rate list and period, the no-signal choice at opening
// and on a refill, the adapter names and the family of a type code.
#include "hardware/BasicSetValues.h"

#include "hardware/ScreenParamDialogState.h"

#include <gtest/gtest.h>

#include <cstring>

namespace sp = vx::sp;

TEST(BasicSetValuesTest, FrameRateListAndPeriod)
{
    EXPECT_EQ(FrameRateOfIndex(0), 1);
    EXPECT_EQ(FrameRateOfIndex(14), 60);
    EXPECT_EQ(FrameRateOfIndex(15), 30);
    EXPECT_EQ(FrameRateOfIndex(-1), 30);
    for (int i = 0; i < kFrameRateCount; ++i)
        EXPECT_EQ(FrameRateIndexOf(FrameRateOfIndex(i)), i);
    EXPECT_EQ(FrameRateIndexOf(7), 10);
    EXPECT_EQ(FrameRateIndexOf(0), 10);

    const struct {
        int fps;
        uint32_t period;
    } periods[] = {{30, 833333}, {60, 416666}, {1, 25000000}, {45, 555555}};
    for (const auto& c : periods) {
        ScreenParams p{};
        ApplyFrameRate(p, c.fps);
        EXPECT_EQ(p.u8(sp::kFps), c.fps);
        EXPECT_EQ(p.u32(sp::kFramePeriod), c.period) << c.fps;
        EXPECT_EQ(g_frameRate, c.fps);
    }
}

TEST(BasicSetValuesTest, NoSignalChoice)
{
    const struct {
        int byte80;
        int opening, openingByte; // index and byte after opening
        int reload, reloadByte;   // after a refill
    } cases[] = {
        {0, 1, 32, 1, 32},  {16, 1, 32, 1, 32}, {32, 1, 32, 1, 32},
        {48, 2, 48, 2, 48}, {64, 1, 32, 1, 32}, {255, 1, 32, 1, 32}, // no button for higher values
    };
    for (const auto& c : cases) {
        ScreenParams p{};
        p.setU8(sp::kNoSignal, uint8_t(c.byte80));
        EXPECT_EQ(OpeningNoSignalIndex(p), c.opening) << c.byte80;
        EXPECT_EQ(p.u8(sp::kNoSignal), c.openingByte) << c.byte80;
        p.setU8(sp::kNoSignal, uint8_t(c.byte80));
        EXPECT_EQ(ReloadNoSignalIndex(p), c.reload) << c.byte80;
        EXPECT_EQ(p.u8(sp::kNoSignal), c.reloadByte) << c.byte80;
    }
    ScreenParams p{};
    ApplyNoSignal(p, 2);
    EXPECT_EQ(p.u8(sp::kNoSignal), 48);
}

TEST(BasicSetValuesTest, AdapterNamesAndFamilies)
{
    // Listed by name, with the description (or its quoted part) where there is one.
    const struct {
        const char* name;
        const char* description;
        const char* shown;
    } names[] = {
        {"eth0", "", "eth0"},
        {"lo", "", "lo"},
        {"eth1", "Network adapter 'Intel(R) Ethernet ' on local host", "eth1 (Intel(R) Ethernet)"},
        {"eth2", "eth2", "eth2"},
        {"eth3", "only ' one quote", "eth3 (only ' one quote)"},
        {"eth4", "''", "eth4"},
        {"", "Fast Ethernet", "Fast Ethernet"},
    };
    for (const auto& n : names) {
        AdapterInfo a{};
        std::strncpy(a.name, n.name, sizeof a.name - 1);
        std::strncpy(a.description, n.description, sizeof a.description - 1);
        EXPECT_EQ(AdapterDisplayName(a), QString::fromUtf8(n.shown)) << n.name << " " << n.description;
    }
    // A description that fills its field without a terminator is read up to the field's end.
    AdapterInfo full{};
    std::memset(full.description, 'x', sizeof full.description);
    EXPECT_EQ(AdapterDescriptionText(full).size(), qsizetype(sizeof full.description));

    for (const auto& [code, family] : {std::pair{0, 1}, {255, 1}, {1, 2}, {31, 2}, {32, 3}, {254, 3}})
        EXPECT_EQ(ControllerFamilyOf(code), family) << code;
}
