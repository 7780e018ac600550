// The wizard's test pages without widgets: what each page sends when it starts and on its clicks and
// timer ticks (nothing while hidden), and which bytes of the parameter block each answer sets.
#include "hardware/WizardTests.h"

#include "hardware/DeviceGlobals.h"
#include "hardware/HardwareGlobals.h"
#include "hardware/SmartSetSnapshot.h"
#include "tests/support/state/ProcessState.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace sp = vx::sp;

namespace {

// Each test starts and ends with ResetProcessState, so the global parameter block begins from the
// same state every time. SetUp points both links at the log as text lines, so a test can compare
// the exact order of commands and pictures a page sends.
class WizardTestsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetProcessState();
        links.deviceCommand = [this](int code) { log.push_back("command " + std::to_string(code)); };
        links.showPattern = [this](int pattern, int argument) {
            log.push_back("pattern " + std::to_string(pattern) + "," + std::to_string(argument));
        };
    }
    void TearDown() override { ResetProcessState(); }
    // Returns everything logged since the last call and leaves the log empty, so each check sees
    // only what the last few calls sent.
    std::vector<std::string> Take() { return std::exchange(log, {}); }
    // Reads one unsigned byte of the global block at the given offset.
    static int Byte(std::size_t offset) { return g_screenParams.u8(offset); }

    WizardTestLinks links;
    std::vector<std::string> log;
};

using Log = std::vector<std::string>;

TEST_F(WizardTestsTest, DataPolarityAlternatesThePictureAndAnswersSetByteSix)
{
    vx::DaTest da(links);
    da.StartTest();
    // StartTest sends command 0 first and then pattern 1 with argument 0.
    EXPECT_EQ(Take(), (Log{"command 0", "pattern 1,0"}));
    // Two visible ticks switch the picture argument to 1 and back to 0, one pattern per tick and
    // no command.
    da.Tick(true);
    da.Tick(true);
    EXPECT_EQ(Take(), (Log{"pattern 1,1", "pattern 1,0"}));
    // Clicking state 1 while visible shows pattern 1 with argument 1 at once.
    da.ClickState(1, true);
    EXPECT_EQ(Take(), (Log{"pattern 1,1"}));
    // A hidden page only flips its state.
    da.Tick(false);
    // The click left the state at 1; the hidden tick flips it to 0 without sending anything.
    EXPECT_EQ(da.state, 0);
    EXPECT_TRUE(Take().empty());

    // answer -> byte 6 from 0 and from 1; status key.
    const struct {
        int answer;
        int from;
        int byte;
        int key;
    } cases[] = {
        {0, 0, 0, 1010}, {0, 1, 1, 1010}, {1, 0, 1, 1011}, {1, 1, 1, 1011}, {2, 1, 0, 1012}, {2, 0, 0, 1012},
    };
    // Reading the rows, answer 0 leaves byte 6 as it was (0 stays 0, 1 stays 1), answer 1 sets it
    // to 1 and answer 2 sets it to 0. The key is always 1010 plus the answer.
    for (const auto& c : cases) {
        // The starting value is written before every answer, so each row is checked on its own and
        // not on what the previous row left.
        g_screenParams.setU8(sp::kDataPolarity, uint8_t(c.from));
        da.SetAnswer(c.answer);
        EXPECT_EQ(Byte(sp::kDataPolarity), c.byte) << c.answer << " from " << c.from;
        EXPECT_EQ(da.StatusKey(), c.key);
    }
    EXPECT_TRUE(Take().empty()); // answers send nothing
}

TEST_F(WizardTestsTest, OutputEnableStatesPushByteFiveAndAnswersSetIt)
{
    vx::OeTest oe(links);
    oe.StartTest();
    EXPECT_EQ(Take(), (Log{"command 0", "pattern 2,0"}));
    // The timer goes state 0 -> 1 (byte 5 := 0) and back (byte 5 := 1), pushing each time.
    oe.Tick(true);
    EXPECT_EQ(oe.state, 1);
    EXPECT_EQ(Byte(sp::kOePolarity), 0);
    oe.Tick(true);
    EXPECT_EQ(oe.state, 0);
    EXPECT_EQ(Byte(sp::kOePolarity), 1);
    // Each visible tick pushes command 0 and no pattern, unlike the data polarity page.
    EXPECT_EQ(Take(), (Log{"command 0", "command 0"}));
    // The hidden tick still flips the state from 0 to 1, but byte 5 keeps the 1 written by the
    // last visible tick, and nothing is sent.
    oe.Tick(false);
    EXPECT_EQ(oe.state, 1);
    EXPECT_EQ(Byte(sp::kOePolarity), 1);
    EXPECT_TRUE(Take().empty());

    const struct {
        int answer;
        int from;
        int byte;
    } cases[] = {{0, 1, 1}, {1, 0, 1}, {2, 1, 0}};
    // Answer 0 keeps the stored 1, answer 1 sets 1 and answer 2 sets 0. The key is 1010 plus the
    // answer for each row.
    for (const auto& c : cases) {
        g_screenParams.setU8(sp::kOePolarity, uint8_t(c.from));
        oe.SetAnswer(c.answer);
        EXPECT_EQ(Byte(sp::kOePolarity), c.byte) << c.answer;
        EXPECT_EQ(oe.StatusKey(), 1010 + c.answer);
    }
}

TEST_F(WizardTestsTest, OutputEnableEfficiencyIsDashesForPwmChips)
{
    // EfficiencyText is static and reads only the global block, so these timing fields are set
    // first to give the numeric case real inputs.
    g_screenParams.setU8(sp::kClockIndex, 4);
    g_screenParams.setU8(sp::kGreyBits, 12);
    g_screenParams.setU16(sp::kCardDataWidth, 256);
    g_screenParams.setU8(sp::kScanLines, 15);
    g_screenParams.setU8(sp::kModuleHeight, 16);
    // For these five chip numbers the page shows two dashes instead of a percentage.
    for (int chip : {2, 5, 9, 20, 24}) {
        g_screenParams.setU8(sp::kDriverChip, uint8_t(chip));
        EXPECT_EQ(vx::OeTest::EfficiencyText(), "--") << chip;
    }
    for (int chip : {0, 1, 10, 19, 25}) {
        g_screenParams.setU8(sp::kDriverChip, uint8_t(chip));
        const QString text = vx::OeTest::EfficiencyText();
        // Requires one or more digits, a dot, exactly one digit and a percent sign, with nothing
        // before or after.
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d+\\.\\d%$")).match(text).hasMatch()) << text.toStdString();
    }
}

TEST_F(WizardTestsTest, ColourOrderShowsStoredPicksThenTestsWithTheIdentityMapping)
{
    // Four map bytes are stored before StartTest, which copies them into picks.
    const uint8_t stored[4] = {3, 1, 0, 2};
    std::memcpy(g_screenParams.bytes + sp::kColourMap, stored, 4);
    vx::RgbTest rgb(links);
    // The step is preset to 2 before start. The start picture carries that step (pattern 3,2),
    // while the step byte is set to step plus one, that is 3.
    rgb.step = 2;
    rgb.StartTest();
    EXPECT_EQ(std::vector<int>(rgb.picks, rgb.picks + 4), (std::vector<int>{3, 1, 0, 2}));
    // After the start, the first four bytes of the whole block read 1, 2, 3, 0.
    EXPECT_EQ(std::vector<int>(g_screenParams.bytes, g_screenParams.bytes + 4), (std::vector<int>{1, 2, 3, 0}));
    EXPECT_EQ(Byte(sp::kColourTestStep), 3);
    EXPECT_EQ(Take(), (Log{"command 0", "pattern 3,2"}));

    // Steps 0..3 set byte 13 to 1..4; the timer wraps 3 to 0.
    for (int step = 0; step < 4; ++step) {
        // A visible click sends command 0 and then the pattern with the clicked step.
        rgb.ClickStep(step, true);
        EXPECT_EQ(Byte(sp::kColourTestStep), step + 1);
        EXPECT_EQ(Take(), (Log{"command 0", "pattern 3," + std::to_string(step)}));
    }
    // A visible tick from step 3 wraps to 0, writes 1 to the step byte and pushes as a click does.
    rgb.Tick(true);
    EXPECT_EQ(rgb.step, 0);
    EXPECT_EQ(Byte(sp::kColourTestStep), 1);
    EXPECT_EQ(Take(), (Log{"command 0", "pattern 3,0"}));
    // A hidden tick advances the step from 0 to 1, but the byte keeps 1 and nothing is sent.
    rgb.Tick(false);
    EXPECT_EQ(rgb.step, 1);
    EXPECT_EQ(Byte(sp::kColourTestStep), 1);
    EXPECT_TRUE(Take().empty());
}

TEST_F(WizardTestsTest, ScanSetsThirtyTwoLinesAndRestoresTheSavedHeights)
{
    // A scan-lines byte of 7 opens as a count of 8, the byte plus one.
    g_screenParams.setU8(sp::kScanLines, 7);
    g_screenParams.setU8(sp::kGroupHeight, 16);
    g_screenParams.setU8(sp::kModuleHeight, 14);
    g_screenParams.setU8(sp::kTileHeight, 16);
    vx::ScanModeTest scan(links);
    scan.Open();
    EXPECT_EQ(scan.count, 8u);
    // The wizard keeps the heights the test changes; nothing kept yet: restoring leaves the block
    // alone and sends nothing.
    vx::SmartSetSnapshot setup({[this](int code, LPARAM) { links.deviceCommand(code); }, {}});
    setup.RestoreGroupHeight();
    EXPECT_EQ(Byte(sp::kGroupHeight), 16);
    EXPECT_TRUE(Take().empty());

    // Entering the scan step before StartTest lets the snapshot keep the three heights that
    // StartTest then overwrites with 32.
    setup.EnterStep(vx::kStepScan);
    scan.StartTest();
    EXPECT_EQ(Take(), (Log{"command 0", "pattern 4,0"}));
    EXPECT_EQ(scan.count, 32u);
    for (std::size_t off : {sp::kGroupHeight, sp::kModuleHeight, sp::kTileHeight})
        EXPECT_EQ(Byte(off), 32);
    // The scan-lines byte holds count minus one: 32 becomes 31.
    EXPECT_EQ(Byte(sp::kScanLines), 31);

    // count typed -> shown back, byte 9, status key
    const struct {
        unsigned typed;
        unsigned shown;
        bool clamped;
        int byte9;
        int key;
    } cases[] = {
        {40, 32, true, 31, 1004}, {16, 16, false, 15, 1004}, {0, 0, false, 15, 1003},
        {1, 1, false, 0, 1004},   {32, 32, false, 31, 1004},
    };
    // Byte 9 is the count minus one. A count above 32 is clamped to 32, and CountChanged returns
    // true only then. A count of 0 leaves byte 9 as the previous row set it (15) and gives key
    // 1003; every other count gives 1004.
    for (const auto& c : cases) {
        scan.count = c.typed;
        EXPECT_EQ(scan.CountChanged(), c.clamped) << c.typed;
        EXPECT_EQ(scan.count, c.shown);
        EXPECT_EQ(Byte(sp::kScanLines), c.byte9) << c.typed;
        EXPECT_EQ(scan.StatusKey(), c.key);
    }
    // The spin's up arrow lowers, within 0..32.
    scan.count = 1;
    // From 1, the first +1 goes to 0 and the second stays at 0.
    scan.Spin(+1);
    scan.Spin(+1);
    EXPECT_EQ(scan.count, 0u);
    scan.count = 31;
    // From 31, the first -1 goes to 32 and the second stays at 32; byte 9 follows the count to 31.
    scan.Spin(-1);
    scan.Spin(-1);
    EXPECT_EQ(scan.count, 32u);
    EXPECT_EQ(Byte(sp::kScanLines), 31);
    EXPECT_TRUE(Take().empty()); // counting sends nothing

    // Now that heights are kept, restoring writes back 16, 14 and 16 and pushes command 0 once.
    setup.RestoreGroupHeight();
    EXPECT_EQ(Byte(sp::kGroupHeight), 16);
    EXPECT_EQ(Byte(sp::kModuleHeight), 14);
    EXPECT_EQ(Byte(sp::kTileHeight), 16);
    EXPECT_EQ(Take(), (Log{"command 0"}));
}

TEST_F(WizardTestsTest, HeightLightsTheScanRowsAndRoundsTheGroupHeight)
{
    // A scan-lines byte of 15 gives 16 scan rows for this page.
    g_screenParams.setU8(sp::kScanLines, 15);
    g_screenParams.setU8(sp::kGroupHeight, 48);
    vx::HeightTest height(links);
    // Open shows the stored group height (48) before any test runs.
    height.Open();
    EXPECT_EQ(height.height, 48u);
    // StartTest sends pattern 5 with the scan-lines byte as its argument, and sets the three
    // heights and the shown height to the scan row count, 16.
    height.StartTest();
    EXPECT_EQ(Take(), (Log{"command 0", "pattern 5,15"}));
    EXPECT_EQ(height.scanCount, 16);
    EXPECT_EQ(height.height, 16u);
    for (std::size_t off : {sp::kGroupHeight, sp::kModuleHeight, sp::kTileHeight})
        EXPECT_EQ(Byte(off), 16);

    // typed height -> shown, bytes 40, 239, 241 at 1/16 scan
    const struct {
        unsigned typed;
        unsigned shown;
        bool clamped;
        int group;
        int module;
        int key;
    } cases[] = {
        {20, 20, false, 32, 20, 1004},    {16, 16, false, 16, 16, 1004}, {1, 1, false, 16, 1, 1004},
        {200, 128, true, 128, 128, 1004}, {0, 0, false, 128, 128, 1003},
    };
    // In these rows the module height takes the typed value, while group and tile height take it
    // rounded up to a multiple of 16 (20 gives 32, 1 gives 16). Over 128 is clamped to 128 and
    // returns true. Zero leaves the bytes as the previous row set them and gives key 1003.
    for (const auto& c : cases) {
        height.height = c.typed;
        EXPECT_EQ(height.HeightChanged(), c.clamped) << c.typed;
        EXPECT_EQ(height.height, c.shown);
        EXPECT_EQ(Byte(sp::kGroupHeight), c.group) << c.typed;
        EXPECT_EQ(Byte(sp::kModuleHeight), c.module) << c.typed;
        EXPECT_EQ(Byte(sp::kTileHeight), c.group) << c.typed;
        EXPECT_EQ(height.StatusKey(), c.key);
    }
    // From 127 the first -1 goes to 128 and the second holds at 128; typing and spinning send
    // nothing.
    height.height = 127;
    height.Spin(-1);
    height.Spin(-1);
    EXPECT_EQ(height.height, 128u);
    EXPECT_TRUE(Take().empty());
}

} // namespace
