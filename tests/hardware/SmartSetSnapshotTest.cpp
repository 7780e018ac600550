// What the smart set-up wizard keeps and puts back, without its window: Cancel gives back the
// exact bytes of the block, the card layout, the kept part of the wiring table and the wiring
// name; Finish keeps the edits but the brightness and the card sizes; Back puts back what the
// step it leaves changed and nothing else; the module step widens the cards from the copy.
#include "hardware/SmartSetSnapshot.h"

#include "hardware/FrameGlobals.h"
#include "hardware/HardwareGlobals.h"
#include "tests/support/state/ProcessState.h"
#include "tests/support/state/TestModule.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <vector>

namespace sp = vx::sp;

namespace {

struct Push {
    int code;
    LPARAM lParam;  // the table number for code 1; for code 2 whether a table of its own came
    bool identity;  // code 2 with a table of its own: whether it is the identity
    int brightness; // byte 72 when the push went out
    bool operator==(const Push&) const = default;
};
using Pushes = std::vector<Push>;

// The live set-up, compared byte for byte.
struct LiveSetUp {
    std::vector<uint8_t> params;
    int rows, columns;
    std::vector<uint8_t> cells;
    std::vector<uint8_t> wiring;
    std::vector<char16_t> name;
    int frameWidth, frameHeight;
    bool operator==(const LiveSetUp&) const = default;

    static LiveSetUp Live()
    {
        LiveSetUp s;
        s.params.assign(g_screenParams.bytes, g_screenParams.bytes + sizeof g_screenParams.bytes);
        s.rows = g_cardLayout.rows;
        s.columns = g_cardLayout.columns;
        const auto* cells = reinterpret_cast<const uint8_t*>(g_cardLayout.cells);
        s.cells.assign(cells, cells + sizeof(CardCell) * std::size_t(std::max(0, s.rows * s.columns)));
        s.wiring.assign(g_wiringTable, g_wiringTable + kWiringTableSize);
        s.name.assign(g_wiringName, g_wiringName + kWiringNameSize / 2);
        s.frameWidth = g_outputFrameWidth.load();
        s.frameHeight = g_outputFrameHeight.load();
        return s;
    }
};

// The offsets of the block where two set-ups differ, with the value in `after`.
std::map<std::size_t, int> ChangedBytes(const LiveSetUp& before, const LiveSetUp& after)
{
    std::map<std::size_t, int> changed;
    for (std::size_t i = 0; i < before.params.size(); ++i)
        if (before.params[i] != after.params[i])
            changed[i] = after.params[i];
    return changed;
}

class SmartSetSnapshotTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetProcessState();
        ScreenParams& p = g_screenParams;
        SetTestModule(p);
        p.setU8(sp::kTileHeight, 16);
        p.setU8(sp::kGreyBits, 4);
        p.setU8(sp::kBrightness, 200);
        p.setU16(sp::kWidestCard, 128);
        for (std::size_t i = 0; i < 4; ++i)
            p.setU8(sp::kColourMap + i, uint8_t(i));
        // Two numbered cards and an unnumbered one.
        std::vector<CardCell> cells(3, CardCell{});
        for (std::size_t i = 0; i < cells.size(); ++i) {
            cells[i].setNumber(uint8_t(i < 2 ? i + 1 : 0));
            cells[i].setWidth(128);
            cells[i].setHeight(64);
            cells[i].setX(uint16_t(i * 128));
        }
        AssignCardLayout(g_cardLayout, 1, 3, cells.data());
        g_wiringTable[5] = 0x42;
        g_wiringName[0] = u'A';
        g_outputFrameWidth = 384;
        g_outputFrameHeight = 64;
    }
    void TearDown() override { ResetProcessState(); }

    // The wizard opening: copies, then full brightness.
    void Open()
    {
        setup.Take();
        setup.RunAtFullBrightness();
        pushes.clear();
    }
    // The module step left with 8 extraction points.
    void LeaveModuleStep()
    {
        g_screenParams.setU8(sp::kExtractionPoints, 8);
        g_screenParams.setU8(sp::kModuleDataWidth, 40);
        setup.LeaveModuleStep();
    }
    // Every part of the set-up edited.
    static void EditEverything()
    {
        g_screenParams.setU8(sp::kGreyBits, 1);
        g_screenParams.setU8(sp::kDecoderType, 3);
        g_screenParams.setU8(sp::kColourMap, 3);
        std::vector<CardCell> other(4, CardCell{});
        other[0].setNumber(9);
        AssignCardLayout(g_cardLayout, 2, 2, other.data());
        g_wiringTable[5] = 0;
        g_wiringTable[4095] = 0x77;
        g_wiringName[0] = u'Z';
        g_outputFrameWidth = 999;
    }

    vx::SmartSetSnapshot setup{{[this](int code, LPARAM lParam) {
                                    bool identity = false;
                                    if (code == 2 && lParam != 0) {
                                        std::vector<uint8_t> expected(kWiringTableSize);
                                        SetIdentityWiringTable(expected.data());
                                        identity = std::memcmp(reinterpret_cast<const uint8_t*>(lParam),
                                                               expected.data(), expected.size()) == 0;
                                    }
                                    pushes.push_back({code, code == 2 ? LPARAM(lParam != 0) : lParam, identity,
                                                      g_screenParams.u8(sp::kBrightness)});
                                    if (code == 0)
                                        blocks.push_back(g_screenParams);
                                },
                                [this] { framesChanged.push_back(g_outputFrameWidth.load()); }}};
    Pushes pushes;
    std::vector<ScreenParams> blocks; // the parameter block as each push of code 0 found it
    std::vector<int> framesChanged;
};

TEST_F(SmartSetSnapshotTest, OpeningRunsAtFullBrightness)
{
    const LiveSetUp before = LiveSetUp::Live();
    setup.Take();
    setup.RunAtFullBrightness();
    const LiveSetUp after = LiveSetUp::Live();
    EXPECT_EQ(ChangedBytes(before, after), (std::map<std::size_t, int>{{sp::kBrightness, 255}}));
    LiveSetUp rest = after;
    rest.params = before.params;
    EXPECT_EQ(rest, before);
    EXPECT_EQ(pushes, (Pushes{{0, 0, false, 255}}));
}

TEST_F(SmartSetSnapshotTest, CancelGivesTheExactSetUpBack)
{
    // With and without a change of the grey-scale bits, which also sends the gamma tables.
    for (const bool greyChanged : {true, false}) {
        SCOPED_TRACE(greyChanged);
        SetUp();
        const LiveSetUp before = LiveSetUp::Live();
        Open();
        LeaveModuleStep();
        EditEverything();
        if (!greyChanged)
            g_screenParams.setU8(sp::kGreyBits, 4);
        g_wiringTable[5000] = 0x55; // beyond the kept part
        pushes.clear();

        setup.RestoreAll();
        LiveSetUp expected = before;
        expected.wiring[5000] = 0x55; // only the first 4096 bytes are kept and put back
        expected.frameWidth = 999;    // the frame goes back when the window closes
        EXPECT_EQ(LiveSetUp::Live(), expected);
        Pushes sent = greyChanged ? Pushes{{1, 0, false, 200}, {1, 1, false, 200}, {1, 2, false, 200}} : Pushes{};
        sent.insert(sent.end(), {{0, 0, false, 200}, {2, 0, false, 200}});
        EXPECT_EQ(pushes, sent);

        setup.RestoreOutputFrame();
        expected.frameWidth = 384;
        EXPECT_EQ(LiveSetUp::Live(), expected);
        EXPECT_EQ(framesChanged.back(), 384);
        TearDown();
    }
}

TEST_F(SmartSetSnapshotTest, FinishKeepsTheEditsButTheBrightnessAndTheCardSizes)
{
    Open();
    LeaveModuleStep();
    ASSERT_EQ(g_cardLayout.cells[0].width(), 160);
    g_screenParams.setU8(sp::kDecoderType, 3);
    g_wiringTable[5] = 0;
    g_wiringName[0] = u'Z';
    g_cardLayout.cells[2].setWidth(200); // the unnumbered card keeps what it got
    const LiveSetUp edited = LiveSetUp::Live();
    pushes.clear();

    setup.KeepEdits();
    setup.RestoreCardSizes();
    const LiveSetUp finished = LiveSetUp::Live();
    EXPECT_EQ(ChangedBytes(edited, finished), (std::map<std::size_t, int>{{sp::kBrightness, 200}}));
    EXPECT_EQ(finished.wiring, edited.wiring);
    EXPECT_EQ(finished.name, edited.name);
    EXPECT_EQ(finished.frameWidth, 480);
    EXPECT_EQ(g_cardLayout.cells[0].width(), 128);
    EXPECT_EQ(g_cardLayout.cells[1].width(), 128);
    EXPECT_EQ(g_cardLayout.cells[1].x(), 160); // positions stay as the widening chained them
    EXPECT_EQ(g_cardLayout.cells[2].width(), 200);
    EXPECT_EQ(pushes, (Pushes{{0, 0, false, 200}, {2, 0, false, 200}}));
}

TEST_F(SmartSetSnapshotTest, ModuleStepWidensFromTheCopyAndBackNarrowsAgain)
{
    Open();
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        pushes.clear();
        LeaveModuleStep();
        EXPECT_EQ(g_cardLayout.cells[0].width(), 160); // passes do not add up
        EXPECT_EQ(g_cardLayout.cells[1].x(), 160);
        EXPECT_EQ(g_outputFrameWidth.load(), 480);
        EXPECT_EQ(framesChanged.back(), 480);
        EXPECT_EQ(pushes, (Pushes{{2, 1, true, 255}})); // no regular wiring: the identity
        pushes.clear();
        setup.EnterModuleStepBackward();
        EXPECT_EQ(g_cardLayout.cells[0].width(), 128);
        EXPECT_EQ(g_cardLayout.cells[1].x(), 128);
        EXPECT_EQ(g_outputFrameWidth.load(), 384);
        EXPECT_EQ(framesChanged.back(), 384);
        EXPECT_EQ(pushes, (Pushes{{0, 0, false, 255}}));
        // The block pushed tiles by the module's pixel size again, not by its data width.
        ASSERT_FALSE(blocks.empty());
        EXPECT_EQ(blocks.back().u8(sp::kTileWidth), 32);
        EXPECT_EQ(blocks.back().u8(sp::kTileHeight), 16);
    }
    // A regular wiring sends the loaded table; an unchanged frame sends no geometry.
    g_screenParams.setU8(sp::kRegularWiring, 1);
    g_screenParams.setU8(sp::kExtractionPoints, 0);
    g_screenParams.setU8(sp::kModuleDataWidth, 32);
    framesChanged.clear();
    pushes.clear();
    setup.LeaveModuleStep();
    EXPECT_EQ(pushes, (Pushes{{2, 0, false, 255}}));
    EXPECT_TRUE(framesChanged.empty());
}

TEST_F(SmartSetSnapshotTest, BackPutsBackWhatTheStepChanged)
{
    using Bytes = std::map<std::size_t, int>;
    struct Case {
        int step;
        bool heightStep; // the height step enabled
        void (*test)();  // what the step's page did to the block
        Bytes putBack;   // the bytes Back changes, with their values after it
        Pushes sent;
    };
    const Case cases[] = {
        {vx::kStepDataPolarity, true, [] { g_screenParams.setU8(sp::kDataPolarity, 1); }, {}, {}},
        {vx::kStepOePolarity, true, [] { g_screenParams.setU8(sp::kOePolarity, 0); }, {}, {}},
        // The colour map of the opening copy, even where the module step had set another.
        {vx::kStepColourOrder,
         true,
         [] {
             g_screenParams.setU8(sp::kColourTestStep, 2);
             for (std::size_t i = 0; i < 4; ++i)
                 g_screenParams.setU8(sp::kColourMap + i, uint8_t((i + 1) % 4));
         },
         {{sp::kColourMap, 0},
          {sp::kColourMap + 1, 1},
          {sp::kColourMap + 2, 2},
          {sp::kColourMap + 3, 3},
          {sp::kColourTestStep, 0}},
         {}},
        // The heights the scan step found come back; the scan found stays.
        {vx::kStepScan,
         false,
         [] {
             for (std::size_t off : {sp::kGroupHeight, sp::kModuleHeight, sp::kTileHeight})
                 g_screenParams.setU8(off, 32);
             g_screenParams.setU8(sp::kScanLines, 15);
         },
         {{sp::kGroupHeight, 16}, {sp::kModuleHeight, 12}, {sp::kTileHeight, 16}},
         {{0, 0, false, 255}}},
        // With the height step to come the scan step's heights stay.
        {vx::kStepScan, true, [] { g_screenParams.setU8(sp::kGroupHeight, 32); }, {}, {}},
        {vx::kStepHeight, false, [] { g_screenParams.setU8(sp::kGroupHeight, 24); }, {}, {}},
        // The wiring step's traced table leaves the cards for the identity; g_wiringTable stays.
        {vx::kStepWiring, true, [] { g_wiringTable[5] = 0x13; }, {}, {{2, 1, true, 255}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        SetUp();
        Open();
        LeaveModuleStep();
        g_screenParams.setU8(sp::kColourMap, 3); // the module step's own colour map
        g_screenParams.setU8(sp::kModuleHeight, 12);
        vx::StepFlags enabled = vx::AllStepsEnabled();
        enabled[vx::kStepHeight] = c.heightStep;
        setup.EnterStep(c.step);
        c.test();
        const LiveSetUp before = LiveSetUp::Live();
        pushes.clear();
        framesChanged.clear();

        setup.LeaveBackward(c.step, enabled);
        const LiveSetUp after = LiveSetUp::Live();
        EXPECT_EQ(ChangedBytes(before, after), c.putBack);
        EXPECT_EQ(after.cells, before.cells);
        EXPECT_EQ(after.wiring, before.wiring);
        EXPECT_EQ(after.name, before.name);
        EXPECT_EQ(after.frameWidth, before.frameWidth);
        EXPECT_TRUE(framesChanged.empty());
        EXPECT_EQ(pushes, c.sent);
        TearDown();
    }
}

TEST_F(SmartSetSnapshotTest, NextFromTheScanStepSetsTheGroupHeightFromTheScan)
{
    using Bytes = std::map<std::size_t, int>;
    struct Case {
        bool heightStep;
        Bytes changed; // against the block the scan step ended with
        Pushes sent;
    };
    const Case cases[] = {
        // Without the height step the heights the step found come back, then byte 40 follows the
        // scan.
        {false, {{sp::kGroupHeight, 8}, {sp::kModuleHeight, 16}, {sp::kTileHeight, 16}}, {{0, 0, false, 255}}},
        {true, {{sp::kGroupHeight, 8}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.heightStep);
        SetUp();
        Open();
        setup.EnterStep(vx::kStepScan);
        for (std::size_t off : {sp::kGroupHeight, sp::kModuleHeight, sp::kTileHeight})
            g_screenParams.setU8(off, 32);
        const LiveSetUp before = LiveSetUp::Live();
        pushes.clear();
        setup.LeaveScanStep(c.heightStep);
        EXPECT_EQ(ChangedBytes(before, LiveSetUp::Live()), c.changed);
        EXPECT_EQ(pushes, c.sent);
        TearDown();
    }
}

TEST_F(SmartSetSnapshotTest, NothingComesBackForAScanStepNeverEntered)
{
    Open();
    g_screenParams.setU8(sp::kGroupHeight, 32);
    setup.RestoreGroupHeight();
    setup.LeaveBackward(vx::kStepScan, vx::StepFlags{});
    EXPECT_EQ(g_screenParams.u8(sp::kGroupHeight), 32);
    EXPECT_TRUE(pushes.empty());
}

} // namespace
