// The wizard's step logic: which test steps the module page leaves open and how Next and Back
// walk over them, the controller capacity limits, and the card checks made when the module step
// is left and after Finish.
#include "hardware/SmartSetSteps.h"
#include "hardware/WizardTests.h"

#include <gtest/gtest.h>

#include <vector>

namespace sp = vx::sp;

namespace {

struct Card {
    int number, width, height;
};

// Fills the caller's store with one cell per card and returns a CardLayout built from 1, the card
// count and a pointer into the store. The store must stay alive and unchanged while the layout is
// used. Values are narrowed by the casts, so a number above 255 or a size above 65535 would wrap.
CardLayout MakeLayout(std::vector<CardCell>& store, const std::vector<Card>& cards)
{
    // assign drops the cells of any earlier call, so a reused store holds only this call's cards.
    store.assign(cards.size(), CardCell{});
    for (std::size_t i = 0; i < cards.size(); ++i) {
        store[i].setNumber(static_cast<uint8_t>(cards[i].number));
        store[i].setWidth(static_cast<uint16_t>(cards[i].width));
        store[i].setHeight(static_cast<uint16_t>(cards[i].height));
    }
    return CardLayout{1, static_cast<int>(cards.size()), store.data()};
}

TEST(SmartSetSteps, KnownPropertiesSkipTheirTestsAndNextBackWalkTheRest)
{
    struct Case {
        vx::ModuleKnowledge known;
        // Each case lists its ModuleKnowledge fields in order, then the steps expected after step
        // 1.
        std::vector<int> forward; // steps Next visits from step 1
    };
    const Case cases[] = {
        {{0, 0, 0, true, false}, {2, 3, 4, 5, 6, 7}}, // nothing known
        {{1, 2, 3, false, true}, {4}},                // everything known: straight to the colour order
        {{0, 1, 4, false, true}, {3, 4}},             // only OE unknown
        {{2, 0, 0, false, false}, {2, 4, 5, 7}},      // DA, scan and wiring unknown
        {{1, 1, 2, true, true}, {4, 6}},              // height only
    };
    for (const Case& c : cases) {
        const vx::StepFlags flags = vx::StepsFor(c.known);
        std::vector<int> forward;
        // Starting from 1 leaves step 1 out of the forward list. The walk stops when
        // NextEnabledStep returns 0.
        for (int s = vx::NextEnabledStep(flags, 1); s != 0; s = vx::NextEnabledStep(flags, s))
            forward.push_back(s);
        EXPECT_EQ(forward, c.forward);
        // Back retraces the same steps down to step 1, and nothing comes before it.
        std::vector<int> backward;
        // The walk starts at the last step reached going forward, so every case needs at least one
        // step. It ends at 1 because PreviousEnabledStep gives 0 below step 1.
        for (int s = forward.back(); s != 0; s = vx::PreviousEnabledStep(flags, s))
            backward.push_back(s);
        std::vector<int> expected(c.forward.rbegin(), c.forward.rend());
        expected.push_back(1);
        EXPECT_EQ(backward, expected);
    }
    // Even with every step enabled, there is no step after 7.
    EXPECT_EQ(vx::NextEnabledStep(vx::AllStepsEnabled(), 7), 0);
}

TEST(SmartSetSteps, CapacityDependsOnTheControllerOnlyWhenConnected)
{
    struct Case {
        int width, height;
        bool connected;
        int type;
        bool fits;
    };
    // When connected, type 1 takes 32x32 but not 64x32, type 2 takes 64x32 but not 64x64, and type
    // 3 takes 64x64 but not 128x64. Types 0 and -1 take nothing, not even 1x1. When not connected,
    // type -1 still takes 64x64 and type 0 still refuses 128x33.
    const Case cases[] = {
        {32, 32, true, 1, true},   {64, 32, true, 1, false},   {64, 32, true, 2, true}, {64, 64, true, 2, false},
        {64, 64, true, 3, true},   {128, 64, true, 3, false},  {1, 1, true, 0, false},  {1, 1, true, -1, false},
        {64, 64, false, -1, true}, {128, 33, false, 0, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(vx::ModuleFitsController(c.width, c.height, c.connected, c.type), c.fits)
            << c.width << "x" << c.height << " type " << c.type;
}

TEST(SmartSetSteps, CardChecksReportTheFirstFaultOfTheFirstNumberedCard)
{
    // The module is 32 x 16 with a group height of 16. Against these, a width of 100 is expected
    // as width off, a height of 40 as height off and a height of 8 as too low.
    ScreenParams params;
    params.setU8(sp::kModuleWidth, 32);
    params.setU8(sp::kModuleHeight, 16);
    params.setU8(sp::kGroupHeight, 16);
    struct Case {
        std::vector<Card> cards;
        bool heightUnknown;
        vx::CardCheck result;
    };
    const Case cases[] = {
        {{{1, 128, 64}, {2, 64, 32}}, false, vx::kCardsFit},
        {{{0, 5, 5}, {1, 128, 64}}, false, vx::kCardsFit}, // unnumbered cells are skipped
        {{{1, 128, 8}}, false, vx::kCardTooLow},
        {{{1, 128, 8}}, true, vx::kCardTooLow}, // lowness is checked regardless
        {{{1, 128, 40}}, false, vx::kCardHeightOff},
        {{{1, 128, 40}}, true, vx::kCardsFit},
        {{{1, 100, 64}}, false, vx::kCardWidthOff},
        {{{1, 100, 64}, {2, 128, 8}}, false, vx::kCardWidthOff}, // the first card decides
    };
    for (const Case& c : cases) {
        // Each case gets a fresh store, so the layout's pointer refers only to that case's cells.
        std::vector<CardCell> store;
        EXPECT_EQ(vx::CheckCardsForModule(MakeLayout(store, c.cards), params, c.heightUnknown), c.result);
    }
}

TEST(SmartSetSteps, FinishChecksAndAModuleWidthOf256DoNotDivideByZero)
{
    ScreenParams params;
    params.setU8(sp::kModuleWidth, 32);
    params.setU8(sp::kModuleHeight, 16);
    params.setU8(sp::kGroupHeight, 16);
    std::vector<CardCell> store;
    // The third argument changes the result for the same 100-wide card: 1016 with true, 0 with
    // false.
    EXPECT_EQ(vx::CheckCardsAfterFinish(MakeLayout(store, {{1, 100, 64}}), params, true), 1016);
    EXPECT_EQ(vx::CheckCardsAfterFinish(MakeLayout(store, {{1, 100, 64}}), params, false), 0);
    EXPECT_EQ(vx::CheckCardsAfterFinish(MakeLayout(store, {{1, 100, 40}}), params, true), 1017);
    EXPECT_EQ(vx::CheckCardsAfterFinish(MakeLayout(store, {{1, 128, 40}}), params, false), 1015);

    // A width of 256 is stored as 0 and counts as 256.
    params.setU8(sp::kModuleWidth, 0);
    params.setU8(sp::kModuleDataWidth, 0);
    EXPECT_EQ(vx::ModuleWidthOf(params), 256);
    EXPECT_EQ(vx::ModuleDataWidthOf(params), 256);
    // With the width counted as 256, a 512-wide card is expected to fit.
    EXPECT_EQ(vx::CheckCardsForModule(MakeLayout(store, {{1, 512, 64}}), params, false), vx::kCardsFit);
    // Equal pixel and data widths of 256 leave a frame of 512 as it is.
    EXPECT_EQ(vx::WidenedFrameWidth(params, 512), 512);

    params.setU8(sp::kModuleWidth, 40);
    params.setU8(sp::kModuleDataWidth, 48);
    // 160 pixels is 4 modules of 40, and 4 data widths of 48 make 192.
    EXPECT_EQ(vx::WidenedFrameWidth(params, 160), 192);
}

TEST(SmartSetSteps, AnswersOfTheColourAndOutputEnableSteps)
{
    ScreenParams params;
    params.setU8(sp::kColourTestStep, 3);
    // The order is written to bytes 0 to 3 as given, and the colour test step is set back to 0.
    vx::ApplyColourOrder(params, {2, 0, 1, 3});
    EXPECT_EQ(params.u8(sp::kColourTestStep), 0);
    EXPECT_EQ(params.u8(0), 2);
    EXPECT_EQ(params.u8(1), 0);
    EXPECT_EQ(params.u8(2), 1);
    EXPECT_EQ(params.u8(3), 3);

    params.setU8(sp::kOePolarity, 7);
    // Answer 0 returns false and keeps the stored 7. Answer 1 stores 1, and answer 2 stores 0.
    EXPECT_FALSE(vx::ApplyPolarityAnswer(params, sp::kOePolarity, 0));
    EXPECT_EQ(params.u8(sp::kOePolarity), 7);
    EXPECT_TRUE(vx::ApplyPolarityAnswer(params, sp::kOePolarity, 1));
    EXPECT_EQ(params.u8(sp::kOePolarity), 1);
    EXPECT_TRUE(vx::ApplyPolarityAnswer(params, sp::kOePolarity, 2));
    EXPECT_EQ(params.u8(sp::kOePolarity), 0);
}

} // namespace
