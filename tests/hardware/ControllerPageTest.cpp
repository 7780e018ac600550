// The controller page's logic: which byte each control writes and what it pushes, the clamping
// of the timing boxes, the enable states and names by driver chip, the grey-level brightness
// check, the sliders' gamma comparison and scroll pacing, and the displayed refresh rate and
// efficiency for module set-ups worked out by hand.
#include "hardware/ControllerPage.h"

#include "hardware/HardwareGlobals.h"
#include "platform/ini/LangText.h"
#include "tests/support/AppBootstrap.h"
#include "tests/support/state/ProcessState.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

namespace sp = vx::sp;

namespace {

using Sent = std::vector<std::pair<int, int>>; // code, lParam

// Each test starts with a core application, the built-in texts and the process state reset.
class ControllerPageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureCoreApplication();
        UseSourceTexts();
        ResetProcessState();
    }
    // The send callback records each (code, lParam) pair and reports 1. The live callback reads
    // the fixture's flag, so clearing live before an edit switches pushing off.
    ControllerPageEdits Edits()
    {
        return ControllerPageEdits(
            [this](int code, int l) -> LRESULT {
                sent.emplace_back(code, l);
                return 1;
            },
            [this] { return live; });
    }
    Sent sent;
    bool live = true;
};

// Looks up a text by key in the controller page's section of the language file.
QString Text(int key)
{
    return LoadLangText(g_langText, "DIALOG_CONTROLLERSET", key);
}

} // namespace

TEST_F(ControllerPageTest, EachControlWritesItsByteAndPushesOnlyWhileLive)
{
    struct Case {
        const char* name;
        std::function<void(ControllerPageEdits&)> edit;
        std::size_t offset;
        uint8_t stored;
        Sent pushes;
    };
    // Every push begins with code 0. "line change 0" and "blanking 999" show the one-byte clamp
    // that has no zero. Grey index 15 stores 16 grey bits before PushGrey adds code 1. PushModule
    // leaves the grey bits at 0 and sends codes 0 and 2.
    const Case cases[] = {
        {"clock", [](auto& e) { e.SetClockIndex(20); }, sp::kClockIndex, 20, {{0, 0}}},
        {"grey mode", [](auto& e) { e.SetGreyMode(2); }, sp::kGreyMode, 2, {{0, 0}}},
        {"refresh multiple", [](auto& e) { e.SetRefreshMultiple(3); }, sp::kRefreshMultiple, 3, {{0, 0}}},
        {"line change", [](auto& e) { e.SetLineChange(37); }, sp::kLineChangeTime, 37, {{0, 0}}},
        {"line change 0", [](auto& e) { e.SetLineChange(0); }, sp::kLineChangeTime, 1, {{0, 0}}},
        {"blanking 999", [](auto& e) { e.SetBlanking(999); }, sp::kBlankingTime, 255, {{0, 0}}},
        {"grey levels",
         [](auto& e) {
             e.SetGreyIndex(15);
             e.PushGrey();
         },
         sp::kGreyBits,
         16,
         {{0, 0}, {1, 0}}},
        {"module", [](auto& e) { e.PushModule(); }, sp::kGreyBits, 0, {{0, 0}, {2, 0}}},
    };
    for (bool l : {true, false}) {
        live = l;
        for (const Case& c : cases) {
            // Each case starts from a zeroed block, an empty log and fresh edits.
            g_screenParams = ScreenParams{};
            sent.clear();
            auto edits = Edits();
            c.edit(edits);
            EXPECT_EQ(g_screenParams.u8(c.offset), c.stored) << c.name;
            // The module library's pushes go whether or not edits are live.
            const bool always = std::string(c.name) == "module";
            EXPECT_EQ(sent, l || always ? c.pushes : Sent{}) << c.name << " live " << l;
        }
    }
}

TEST_F(ControllerPageTest, TimingBoxesClampToOneByteWithoutZero)
{
    // Typed values below 1 become 1, and values above 255 become 255.
    const std::pair<unsigned, unsigned> clamps[] = {{0, 1}, {1, 1}, {128, 128}, {255, 255}, {256, 255}, {999, 255}};
    for (auto [typed, stored] : clamps)
        EXPECT_EQ(ClampTimeValue(typed), stored) << typed;
    // One step is 8 ns, so 255 shows 255 x 8 = 2040 ns.
    EXPECT_EQ(TimeInNs(1), "(8ns)");
    EXPECT_EQ(TimeInNs(255), "(2040ns)");
}

TEST_F(ControllerPageTest, DriverChipDecidesTheControlsAndTheName)
{
    const std::pair<int, ControllerControls> states[] = {
        {0, ControllerControls::All},
        {1, ControllerControls::All},
        {2, ControllerControls::NoGrey},
        {9, ControllerControls::NoGrey},
        {10, ControllerControls::NoPerformance},
        {19, ControllerControls::All},
        {20, ControllerControls::NoGrey},
        {22, ControllerControls::NoGrey},
        {23, ControllerControls::All},
        {24, ControllerControls::All},
        {25, ControllerControls::All},
        {26, ControllerControls::All},
    };
    for (auto [chip, controls] : states)
        EXPECT_EQ(ControllerControlsFor(chip), controls) << chip;

    // Chip 0 and decoder 0 take their names from the language file. Chips 24 and 25 build theirs
    // from a text in another section. Codes without a name return the previous name passed in.
    EXPECT_EQ(DriverChipName(0, "x"), Text(1028));
    EXPECT_EQ(DriverChipName(5, "x"), QString::fromUtf8("ICN2053 (PWM)"));
    EXPECT_EQ(DriverChipName(13, "x"), QString::fromUtf8("SM16207S  (双锁存)"));
    EXPECT_EQ(DriverChipName(24, "x"), LoadLangText(g_langText, "DIALOG_RULEZX", 1011) + " (PWM)");
    EXPECT_EQ(DriverChipName(25, "x"),
              LoadLangText(g_langText, "DIALOG_RULEZX", 1011) + QString::fromUtf8(" (双锁存)"));
    EXPECT_EQ(DriverChipName(26, "previous"), "previous");
    EXPECT_EQ(DecoderName(0, "x"), Text(1031));
    EXPECT_EQ(DecoderName(6, "x"), "ICN2013");
    EXPECT_EQ(DecoderName(7, "previous"), "previous");
}

TEST_F(ControllerPageTest, FillShowsTheBlockAndTheDerivedFigures)
{
    // A 2038S module: cards 64 wide, modules 32 x 16 at 1/8 scan, clock 5 MHz (divider 25),
    // line change and blanking 1, 16 levels (4 bits) refresh first.
    //   data cycles = 25 * (64 * 16) + (1024 / 8) * 4 = 26112; blanking = 8 * (1 + 3 + 9) = 104
    //   refresh = 125 MHz / ((26112 + 104) * 15 slots) = 317.87 Hz
    //   efficiency = 15 / 1 / 15 * 26112 / 26216 = 99.60 %
    ScreenParams& p = g_screenParams;
    // Scan lines are stored less one, so 7 means 1/8 scan, and 4 grey bits show as grey index 3.
    p.setU8(sp::kDriverChip, 1);
    p.setU16(sp::kCardDataWidth, 64);
    p.setU8(sp::kModuleWidth, 32);
    p.setU8(sp::kModuleHeight, 16);
    p.setU8(sp::kScanLines, 7);
    p.setU8(sp::kClockIndex, 4);
    p.setU8(sp::kLineChangeTime, 1);
    p.setU8(sp::kBlankingTime, 1);
    p.setU8(sp::kGreyBits, 4);
    p.setU8(sp::kDecoderType, 1);
    p.setU8(sp::kOePolarity, 1);
    p.setU8(sp::kBrightness, 200);
    p.setU8(sp::kExtractionPoints, 3);
    p.setF32(sp::kGammaRed, 2.8f);
    p.setF32(sp::kGammaGreen, 2.5f);
    p.setF32(sp::kGammaBlue, 3.2f);
    ControllerPageValues v;
    // FillControllerValues fills names, texts, indices and the derived figures.
    // UpdateRefreshValues below recomputes the refresh rate and efficiency after a change.
    FillControllerValues(p, 1, v);
    EXPECT_EQ(v.chipName, QString::fromUtf8("2038S (双锁存)"));
    EXPECT_EQ(v.decoderName, "138");
    EXPECT_EQ(v.moduleSizeText, "32x16");
    EXPECT_EQ(v.scanText, FormatLangText(Text(1033), 8));
    EXPECT_EQ(v.oeText, Text(1034));
    EXPECT_EQ(v.daText, Text(1035));
    EXPECT_EQ(v.greyIndex, 3);
    EXPECT_EQ(v.clockIndex, 4);
    EXPECT_EQ(v.brightness, 200u);
    EXPECT_EQ(v.extractionPoints, 3);
    // A slider position is ten times the gamma, so 2.8 gives 28.
    EXPECT_EQ(GammaSliderPosition(v.gamma[0]), 28);
    EXPECT_EQ(v.lineChangeNs, "(8ns)");
    // The rate is truncated, so 317.87 Hz shows 317; the efficiency is shown with one decimal.
    EXPECT_EQ(v.refreshRate, 317);
    EXPECT_EQ(v.efficiencyText, "99.6");

    // 256 levels (8 bits) grey first, 4X: 19 slots, the lowest 4 planes shown once.
    //   refresh = 125 MHz / (26216 * 19) * 4 = 1003.8 Hz
    //   efficiency = 255 / 16 / 19 * 26112 / 26216 = 83.55 %
    p.setU8(sp::kGreyBits, 8);
    p.setU8(sp::kGreyMode, 1);
    p.setU8(sp::kRefreshMultiple, 2);
    UpdateRefreshValues(p, 1, v);
    // 1003.8 Hz shows as 1003, and 83.55 % shows as "83.5".
    EXPECT_EQ(v.refreshRate, 1003);
    EXPECT_EQ(v.efficiencyText, "83.5");

    // A PWM chip (ICN2053) at 1/32 scan: the chip's scan cycle of 100 shift clocks decides.
    //   refresh = 125 MHz / ((100 * 125 + 8 + 8 * 1) * 32) = 312.10 Hz, efficiency "--"
    p.setU8(sp::kDriverChip, 5);
    p.setU8(sp::kScanLines, 31);
    p.setU8(sp::kClockIndex, 0);
    p.setU16(sp::kChipRegisterWord, 100);
    UpdateRefreshValues(p, 1, v);
    EXPECT_EQ(v.refreshRate, 312);
    EXPECT_EQ(v.efficiencyText, "--");
    // FM6253 and the custom PWM chip show "--" as well.
    for (int chip : {23, 24}) {
        p.setU8(sp::kDriverChip, uint8_t(chip));
        UpdateRefreshValues(p, 1, v);
        EXPECT_EQ(v.efficiencyText, "--") << chip;
    }
    // Static drive, unknown chip and decoder: names kept.
    p.setU8(sp::kScanLines, 0);
    p.setU8(sp::kDriverChip, 30);
    p.setU8(sp::kDecoderType, 9);
    FillControllerValues(p, 1, v);
    EXPECT_EQ(v.scanText, Text(1032));
    EXPECT_EQ(v.chipName, QString::fromUtf8("2038S (双锁存)"));
    EXPECT_EQ(v.decoderName, "138");
}

TEST_F(ControllerPageTest, FewGreyLevelsLowerAHighBrightnessBeforeThePush)
{
    struct Case {
        int index;
        uint8_t brightness;
        bool lowered;
        uint8_t after;
    } cases[] = {{7, 200, true, 128}, {0, 129, true, 128}, {7, 128, false, 128}, {8, 200, false, 200}};
    // Indices below 8 with a brightness above 128 cut it to 128 and return true. A brightness of
    // exactly 128, or index 8, is left alone.
    for (const Case& c : cases) {
        g_screenParams.setU8(sp::kBrightness, c.brightness);
        sent.clear();
        auto edits = Edits();
        EXPECT_EQ(edits.SetGreyIndex(c.index), c.lowered) << c.index << " " << int(c.brightness);
        EXPECT_EQ(g_screenParams.u8(sp::kBrightness), c.after);
        EXPECT_TRUE(sent.empty()); // the page warns first, then pushes
    }
}

TEST_F(ControllerPageTest, SlidersWriteWhatChangedAndPushEachChangedColour)
{
    g_screenParams.setU8(sp::kBrightness, 100);
    g_screenParams.setF32(sp::kGammaRed, 2.8f); // just below 2.8 as a float, still position 28
    g_screenParams.setF32(sp::kGammaGreen, 2.5f);
    g_screenParams.setF32(sp::kGammaBlue, 2.8f);
    auto edits = Edits();
    const int same[3] = {28, 25, 28};
    // Brightness and slider positions equal to the stored ones send nothing.
    edits.ApplySliders(100, same);
    EXPECT_TRUE(sent.empty());

    const int preset[3] = {28, 28, 28};
    // The changed brightness sends code 0. Only green moved, from 25 to 28, so there is one gamma
    // push: code 1 with colour index 1 as lParam.
    edits.ApplySliders(150, preset);
    EXPECT_EQ(sent, (Sent{{0, 0}, {1, 1}}));
    EXPECT_EQ(g_screenParams.u8(sp::kBrightness), 150);
    EXPECT_FLOAT_EQ(g_screenParams.f32(sp::kGammaGreen), 2.8f);

    sent.clear();
    const int all[3] = {10, 99, 32};
    // The unchanged brightness sends no code 0. All three colours changed and are pushed red,
    // green, blue; position 10 stores gamma 1.0 and 99 stores 9.9.
    edits.ApplySliders(150, all);
    EXPECT_EQ(sent, (Sent{{1, 0}, {1, 1}, {1, 2}}));
    EXPECT_FLOAT_EQ(g_screenParams.f32(sp::kGammaRed), 1.0f);
    EXPECT_FLOAT_EQ(g_screenParams.f32(sp::kGammaGreen), 9.9f);
}

TEST_F(ControllerPageTest, ScrollsWithin100MsOfTheLastAcceptedOneAreDropped)
{
    auto edits = Edits();
    EXPECT_FALSE(edits.AcceptScroll(100)); // the remembered time starts at 0
    EXPECT_TRUE(edits.AcceptScroll(101));
    // A scroll is accepted only if it comes more than 100 ms after the last accepted one. 151 and
    // 201 are within 100 of 101, while 202 is 101 later. Dropped scrolls do not move the
    // remembered time.
    EXPECT_FALSE(edits.AcceptScroll(151));
    EXPECT_FALSE(edits.AcceptScroll(201));
    EXPECT_TRUE(edits.AcceptScroll(202));
    EXPECT_EQ(edits.LastScrollTick(), 202u);
}
