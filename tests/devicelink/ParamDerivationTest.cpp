// Default block, derived bytes, schedule and clock tables, gamma tables and gamma frames.
#include "devicelink/ParamDerivation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace sp = vx::sp;

namespace {

// Returns a zeroed block after QN_InitScreenPara has filled it; the tests below use it as the
// reference default block.
ScreenParams Defaults()
{
    ScreenParams p{};
    QN_InitScreenPara(&p);
    return p;
}

// Copies only the leading entries of a schedule row, as many as the count byte at
// kScheduleCountByte says, so comparisons skip the row's remaining bytes, including the param
// byte.
std::vector<uint8_t> RowEntries(const uint8_t* row)
{
    return {row, row + row[kScheduleCountByte]};
}

// Concatenates `part` `times` times, e.g. Repeat({a, b}, 2) gives {a, b, a, b}; zero or a negative
// count gives an empty vector.
std::vector<uint8_t> Repeat(std::vector<uint8_t> part, int times)
{
    std::vector<uint8_t> out;
    for (int i = 0; i < times; ++i)
        out.insert(out.end(), part.begin(), part.end());
    return out;
}

} // namespace

// Init must fill in the derived bytes as well as the inputs; the stored schedule row must match
// the table row for link 0, 12 bits, mode 1 over all kScheduleRowBytes.
TEST(ParamDerivation, DefaultsCarryTheDerivedBytes)
{
    ScreenParams p = Defaults();
    EXPECT_EQ(p.u8(sp::kClockHigh), 3);
    EXPECT_EQ(p.u8(sp::kClockLow), 3);
    EXPECT_EQ(p.u8(sp::kGroupCount), 7);
    EXPECT_EQ(p.u16(sp::kGroupPixels), 512);
    EXPECT_EQ(p.u16(sp::kScanDataWidth), 256);
    EXPECT_EQ(p.u16(sp::kModuleScanWidth), 64);
    EXPECT_EQ(p.u32(sp::kLineCycles), 2176u);
    const uint8_t* row = DisplayScheduleRow(0, 12, 1);
    EXPECT_EQ(0, std::memcmp(p.bytes + sp::kScheduleRow, row, kScheduleRowBytes));
    EXPECT_EQ(p.u8(sp::kDriverChip), 255);
    EXPECT_EQ(p.f32(sp::kGammaGreen), 2.5f);
    EXPECT_EQ(p.u8(sp::kTileHeight), 16);
}

TEST(ParamDerivation, InitClearsWhateverTheBlockHeld)
{
    ScreenParams p;
    // A 0xA5 fill means any byte init leaves unwritten would differ from the default block.
    std::memset(p.bytes, 0xA5, sizeof p.bytes);
    QN_InitScreenPara(&p);
    EXPECT_EQ(0, std::memcmp(p.bytes, Defaults().bytes, sizeof p.bytes));
    EXPECT_EQ(p.u8(110), 0);
    EXPECT_EQ(p.u8(sp::kLinkType), 0);
}

TEST(ParamDerivation, RefreshFollowsTheEditedFields)
{
    ScreenParams p = Defaults();
    p.setU8(sp::kClockIndex, 0);
    p.setU8(sp::kScanLines, 3);    // 1/4 scan
    p.setU8(sp::kGroupHeight, 12); // module height 10 rounded up to the scan
    p.setU8(sp::kModuleDataWidth, 40);
    p.setU16(sp::kCardDataWidth, 200);
    p.setU16(sp::kCardDataHeight, 120);
    p.setU8(sp::kGreyBits, 4);
    p.setU8(sp::kGreyMode, 0);
    p.setU8(sp::kLinkType, 3);
    // Across this file, the return value matches grey bits minus one: 3 for 4 bits, 199 for 200
    // and -1 for 0.
    EXPECT_EQ(QN_RefrashScreenPara(&p), 3);
    // Clock index 0 picks table bytes 61 and 62, and 125 / (61 + 62 + 2) = 1 MHz, the clock
    // ShiftClockFromTheTables expects for index 0.
    EXPECT_EQ(p.u8(sp::kClockHigh), 61);
    EXPECT_EQ(p.u8(sp::kClockLow), 62);
    // The count is card data height over group height minus one: 120 / 12 - 1 = 9, stored in one
    // byte.
    EXPECT_EQ(p.u8(sp::kGroupCount), 9);
    // Group height times module data width: 12 x 40 = 480.
    EXPECT_EQ(p.u16(sp::kGroupPixels), 480);
    EXPECT_EQ(p.u16(sp::kScanDataWidth), 600);
    // Module data width times the scan lines byte: 40 x 3 = 120.
    EXPECT_EQ(p.u16(sp::kModuleScanWidth), 120);
    // The sum reuses the scan data width of 600, and 75 is 600 / 8.
    EXPECT_EQ(p.u32(sp::kLineCycles), 600u * 125 + 75 * 4);
    // Link type 3 with 4 bits and mode 0 yields the same entries as the table row for link 2, 4
    // bits, mode 0.
    EXPECT_EQ(RowEntries(p.bytes + sp::kScheduleRow), Repeat({0x30, 0x03, 0x21, 0x12}, 4));

    // A module data width of 256 is held as 0.
    p.setU8(sp::kModuleDataWidth, 0);
    // With width 256, the results are 12 x 256 = 3072 and 3 x 256 = 768, and both still fit in 16
    // bits.
    QN_RefrashScreenPara(&p);
    EXPECT_EQ(p.u16(sp::kGroupPixels), 12 * 256);
    EXPECT_EQ(p.u16(sp::kModuleScanWidth), 3 * 256);
}

TEST(ParamDerivation, ScheduleRowsKnownFromTheCards)
{
    struct Case {
        int link, bits, mode;
        std::vector<uint8_t> entries;
        int param;
    };
    // Builds {0, 1 twice, 2 four times, 3 eight times, 4 sixteen times}, 1 + 2 + 4 + 8 + 16 = 31
    // entries; `twelve` has 15 + 8 = 23.
    std::vector<uint8_t> fiveBrightness = {0};
    for (int k = 1; k < 5; ++k)
        fiveBrightness.insert(fiveBrightness.end(), size_t(1) << k, uint8_t(k));
    std::vector<uint8_t> twelve = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 9, 10, 10, 10, 10};
    twelve.insert(twelve.end(), 8, 11);
    const Case cases[] = {
        {0, 1, 0, {0}, 0},
        {1, 1, 2, {0}, 0},
        {0, 3, 0, {0, 1, 1, 2, 2, 2, 2}, 0},
        {0, 3, 2, {0, 1, 1, 2, 2, 2, 2}, 0},
        {0, 5, 0, {0, 1, 2, 3, 3, 4, 4, 4, 4}, 2},
        {0, 5, 2, fiveBrightness, 0},
        {0, 12, 1, twelve, 8},
        {2, 4, 0, Repeat({0x30, 0x03, 0x21, 0x12}, 4), 3},
        {2,
         12,
         0,
         {0x90, 0x38, 0x0b, 0x54, 0x29, 0x1a, 0x81, 0x38, 0x0b, 0x45, 0x29, 0x1a,
          0x72, 0x38, 0x0b, 0x36, 0x29, 0x1a, 0x53, 0x38, 0x0b, 0x27, 0x29, 0x1a},
         9},
        {3,
         16,
         2,
         {0xb0, 0x2a, 0x0d, 0x0e, 0x0f, 0x0f, 0x74, 0x2b, 0x1c, 0x0e, 0x0f, 0x0f, 0xa1, 0x29, 0x0d, 0x0e,
          0x0f, 0x0f, 0x65, 0x2b, 0x1c, 0x0e, 0x0f, 0x0f, 0x92, 0x2a, 0x0d, 0x0e, 0x0f, 0x0f, 0x56, 0x2b,
          0x1c, 0x0e, 0x0f, 0x0f, 0x83, 0x38, 0x0d, 0x0e, 0x0f, 0x0f, 0x47, 0x2b, 0x1c, 0x0e, 0x0f, 0x0f},
         11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "link " << c.link << " bits " << c.bits << " mode " << c.mode);
        const uint8_t* row = DisplayScheduleRow(c.link, c.bits, c.mode);
        EXPECT_EQ(RowEntries(row), c.entries);
        EXPECT_EQ(row[kScheduleParamByte], c.param);
    }
}

// For every link, bit depth and mode: the count lies in 1..50, and bytes past the count up to 50
// are zero. Link 0 entries, and any entry at 3 bits or fewer, are plain levels below `bits`.
// Otherwise each byte packs two nibbles, and each nibble stays below `bits`.
TEST(ParamDerivation, EveryScheduleRowIsWellFormed)
{
    for (int link : {0, 2})
        for (int bits = 1; bits <= 16; ++bits)
            for (int mode = 0; mode < 3; ++mode) {
                SCOPED_TRACE(testing::Message() << "link " << link << " bits " << bits << " mode " << mode);
                const uint8_t* row = DisplayScheduleRow(link, bits, mode);
                int n = row[kScheduleCountByte];
                ASSERT_GE(n, 1);
                ASSERT_LE(n, 50);
                for (int i = n; i < 50; ++i)
                    EXPECT_EQ(row[i], 0) << i;
                for (int i = 0; i < n; ++i) {
                    if (link == 0 || bits <= 3) {
                        EXPECT_LT(row[i], bits);
                    } else {
                        EXPECT_LT(row[i] >> 4, bits);
                        EXPECT_LT(row[i] & 15, bits);
                    }
                }
            }
}

TEST(ParamDerivation, ShiftClockFromTheTables)
{
    // The clock in MHz is 125 / (A + B + 2). Index 16 gives 15.625, so A + B = 6, and index 20
    // gives 31.25, so A + B = 2.
    const std::pair<int, double> clocks[] = {{0, 1.0}, {4, 5.0}, {14, 12.5}, {16, 15.625}, {20, 31.25}};
    for (auto [index, mhz] : clocks)
        EXPECT_DOUBLE_EQ(125.0 / (kClockTableA[index] + kClockTableB[index] + 2), mhz) << index;
}

TEST(ParamDerivation, HostileBlocksStayDefined)
{
    // Every byte pattern a file or the network can carry: no fault, and the decisions hold.
    ScreenParams p = Defaults();
    // An index past the table keeps its stored byte, while the derived clock bytes come from entry
    // 20.
    p.setU8(sp::kClockIndex, 200);
    p.setU8(sp::kGroupHeight, 0);
    p.setU8(sp::kGreyBits, 0);
    p.setU8(sp::kGreyMode, 9);
    p.setU8(sp::kLinkType, 255);
    p.setU8(sp::kScanLines, 255);
    p.setU16(sp::kCardDataWidth, 0xFFFF);
    p.setU16(sp::kCardDataHeight, 0xFFFF);
    EXPECT_EQ(QN_RefrashScreenPara(&p), -1);
    EXPECT_EQ(p.u8(sp::kClockIndex), 200); // kept as stored
    EXPECT_EQ(p.u8(sp::kClockHigh), kClockTableA[20]);
    EXPECT_EQ(p.u8(sp::kClockLow), kClockTableB[20]);
    EXPECT_EQ(p.u8(sp::kGroupCount), uint8_t(0xFFFF - 1)); // divided as group height 1
    EXPECT_EQ(p.u16(sp::kGroupPixels), 0);
    // Link 255, 0 bits and mode 9 land on the table row for link 2, 1 bit, mode 2.
    EXPECT_EQ(0, std::memcmp(p.bytes + sp::kScheduleRow, DisplayScheduleRow(2, 1, 2), kScheduleRowBytes));

    p.setU8(sp::kGreyBits, 200);
    p.setU8(sp::kGroupHeight, 255);
    p.setU8(sp::kScanLines, 0);
    // 200 grey bits are not clamped in the return value (199), but the row used is the 16-bit one.
    EXPECT_EQ(QN_RefrashScreenPara(&p), 199);
    EXPECT_EQ(0, std::memcmp(p.bytes + sp::kScheduleRow, DisplayScheduleRow(2, 16, 2), kScheduleRowBytes));
    // Each product is cut to 16 bits before it is multiplied and summed, as the expected value
    // spells out.
    EXPECT_EQ(p.u32(sp::kLineCycles), uint32_t(uint16_t(0xFFFF * 255)) * 4 + uint16_t(0xFFFF * 255) / 8 * 4);

    // A null block gives -1 from refresh and 0 from init.
    EXPECT_EQ(QN_RefrashScreenPara(nullptr), -1);
    EXPECT_EQ(QN_InitScreenPara(nullptr), 0);
}

TEST(ParamDerivation, GammaOneIsAStraightLine)
{
    uint16_t out[256];
    // With gamma 1 and 16 output bits, entry i is i x 65535 / 255 rounded, e.g. entry 1 is 257 and
    // entry 255 is 65535.
    ComputeGammaTable(out, 16, 1.0, 1.0);
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ(out[i], uint16_t(i * 65535.0 / 255 + 0.5)) << i;
}

TEST(ParamDerivation, GammaOutOfRangeIsComputedAsTwoPointEight)
{
    uint16_t expect[256], out[256];
    // The reference uses the float 2.8 widened to double, because memcmp demands bit-exact tables.
    ComputeGammaTable(expect, 16, double(2.8f), 1.0);
    for (double g : {5.0, 0.5, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
        ComputeGammaTable(out, 16, g, 1.0);
        EXPECT_EQ(0, std::memcmp(out, expect, sizeof out)) << g;
    }
    // Brightness outside 0..1 (NaN too) is full brightness.
    ComputeGammaTable(expect, 10, 2.2, 1.0);
    for (double b : {-0.5, 1.5, std::numeric_limits<double>::quiet_NaN()}) {
        ComputeGammaTable(out, 10, 2.2, b);
        EXPECT_EQ(0, std::memcmp(out, expect, sizeof out)) << b;
    }
}

TEST(ParamDerivation, GammaCurveWithLiftedAndSmoothedDarkEnd)
{
    uint16_t out[256];
    ComputeGammaTable(out, 16, 2.5, 1.0);
    const uint16_t head[16] = {0, 1, 2, 3, 4, 5, 7, 9, 11, 15, 20, 25, 31, 38, 46, 55};
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(out[i], head[i]) << i;
    EXPECT_EQ(out[128], 11699);
    EXPECT_EQ(out[255], 65535);

    // Every value here is a multiple of 16 (48 = 3 x 16, 38400 = 2400 x 16): the 12-bit levels sit
    // in the upper 12 bits of each word.
    ComputeGammaTable(out, 12, 2.2, 1.0);
    const uint16_t every3[14] = {0, 48, 96, 144, 192, 240, 288, 336, 400, 464, 592, 720, 880, 1040};
    for (int i = 0; i < 14; ++i)
        EXPECT_EQ(out[3 * i], every3[i]) << 3 * i;
    EXPECT_EQ(out[200], 38400);
}

TEST(ParamDerivation, DimTableIsRaisedToTheMinimumScale)
{
    uint16_t out[256];
    ComputeGammaTable(out, 8, 2.5, 0.5); // 0.5 x 256 - 1 = 127, raised to 1023
    EXPECT_EQ(out[255], 32512);          // 65535 x 0.5, low 8 bits cleared
    // 3328 = 13 x 256, consistent with the cleared low byte that the loop checks.
    EXPECT_EQ(out[100], 3328);
    for (int i = 0; i < 256; ++i)
        EXPECT_EQ(out[i] & 0xFF, 0) << i;
}

TEST(ParamDerivation, GammaFrameHeaderAndLevels)
{
    // These are the bytes expected at offsets 7 and 8 of the header for colours 0, 1 and 2.
    const uint8_t classes[3][2] = {{0xFA, 0x05}, {0xF9, 0x06}, {0xF8, 0x07}};
    for (int colour = 0; colour < 3; ++colour) {
        std::vector<uint8_t> buf(kGammaFrameSize, 0);
        // 522 bytes = a 10-byte header plus 256 levels of 2 bytes.
        ASSERT_EQ(BuildGammaFrame(buf.data(), 9, colour, 12, 2.5f, true, false), 522);
        const uint8_t head[10] = {0, 0, 1, 9, 0x69, 0, 0, classes[colour][0], classes[colour][1], 0x47};
        EXPECT_EQ(0, std::memcmp(buf.data(), head, 10)) << colour;
        uint16_t maxLevel = 0;
        for (int i = 0; i < 256; ++i)
            maxLevel = std::max(maxLevel, vx::LoadU16(buf.data() + 10 + 2 * i));
        // With flags (true, false), the largest level is 4095 = 2^12 - 1, whereas with (false,
        // true) below, the levels equal the 16-bit table with its low 4 bits zero.
        EXPECT_EQ(maxLevel, 4095);
    }

    // A 0xEE fill shows which bytes the builder leaves alone.
    std::vector<uint8_t> buf(kGammaFrameSize, 0xEE);
    BuildGammaFrame(buf.data(), 1, 3, 12, 2.5f, false, true);
    EXPECT_EQ(buf[7], 0xEE); // no class for an unknown colour
    EXPECT_EQ(buf[8], 0xEE);
    EXPECT_EQ(buf[9], 0xEE); // without apply the caller's byte stays
    uint16_t table[256];
    ComputeGammaTable(table, 12, 2.5f, 1.0);
    for (int i = 0; i < 256; ++i) {
        uint16_t v = vx::LoadU16(buf.data() + 10 + 2 * i);
        EXPECT_EQ(v & 0xF, 0) << i;
        EXPECT_EQ(v, table[i]) << i;
    }
}
