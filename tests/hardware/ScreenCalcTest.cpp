// Refresh rate, efficiency, recording capacity, gain register and driver-chip registers.
#include "hardware/ScreenCalc.h"

#include "devicelink/ParamDerivation.h"

#include <gtest/gtest.h>

#include <cmath>

namespace sp = vx::sp;

namespace {

// Starts from the device library's default block and only sets the driver-chip byte, which
// defaults to chip 0.
ScreenParams Defaults(int chip = 0)
{
    ScreenParams p{};
    QN_InitScreenPara(&p);
    p.setU8(sp::kDriverChip, uint8_t(chip));
    return p;
}

} // namespace

TEST(ScreenCalc, TablesAgreeWithTheDeviceLibrary)
{
    // Each clock divider equals the sum of the two library tables at the same index plus 2.
    for (int i = 0; i < kClockIndexCount; ++i)
        EXPECT_EQ(kClockDivider[i], kClockTableA[i] + kClockTableB[i] + 2) << i;
    // Types below 2 are looked up in the library's row 0, so types -1, 0 and 1 must give the same
    // slot count as type 0.
    for (int type : {-1, 0, 1, 2, 3})
        for (int bits = 1; bits <= 16; ++bits)
            for (int mode = 0; mode < 3; ++mode)
                EXPECT_EQ(SlotCount(type, bits, mode),
                          DisplayScheduleRow(type < 2 ? 0 : type, bits, mode)[kScheduleCountByte])
                    << type << " " << bits << " " << mode;
    // These pin the shift at 4, 5 and 16 grey bits for modes 0 and 2; 4 bits with mode 0 gives no
    // shift at all.
    EXPECT_EQ(LowBitShift(5, 0), 2);
    EXPECT_EQ(LowBitShift(5, 2), 0);
    EXPECT_EQ(LowBitShift(16, 0), 13);
    EXPECT_EQ(LowBitShift(16, 2), 11);
    EXPECT_EQ(LowBitShift(4, 0), 0);
}

TEST(ScreenCalc, RefreshRateOfTheDefaultBlock)
{
    ScreenParams p = Defaults();
    p.setU8(sp::kCascadeSplit, 0);
    EXPECT_NEAR(CalcRefreshRate(p, 1), 293.7085f, 0.001f);

    // The split cascade halves the width for the rate only.
    p.setU8(sp::kCascadeSplit, 1);
    // With the split: 8*1024 + 128*4 + 1096 = 9800 cycles, times 23 gives 225400, and 125e6 /
    // 225400 ≈ 554.6 Hz. The efficiency check below matches the unsplit figure in
    // BrightnessEfficiency.
    EXPECT_NEAR(CalcRefreshRate(p, 1), 125e6 / ((8 * 1024 + 128 * 4 + 1096) * 23.0), 0.01);
    EXPECT_NEAR(CalcBrightnessEfficiency(p, 1), 65.42886f, 0.0001f);

    p.setU8(sp::kCascadeSplit, 0);
    // The byte is a power of two: value 2 gives 4 times the base rate. FillChipRegisters below
    // cuts a value of 3 (8x) to 2 (4x).
    p.setU8(sp::kRefreshMultiple, 2);
    EXPECT_NEAR(CalcRefreshRate(p, 1), 4 * 293.7085f, 0.005f);
    // The second family shows 32 slots at 12 bits, grey first.
    p.setU8(sp::kRefreshMultiple, 0);
    // 125e6 / (18504 * 32) ≈ 211.1 Hz for type 2.
    EXPECT_NEAR(CalcRefreshRate(p, 2), 125e6 / (18504.0 * 32), 0.001);
}

TEST(ScreenCalc, RefreshRateOfPwmChips)
{
    ScreenParams p = Defaults(2);
    p.setU16(sp::kChipRegisterWord, 100);
    // For a PWM chip: (100*8 + 8 + 8*32) = 1064, times 8 is 8512, and 125e6 / 8512 ≈ 14685 Hz.
    EXPECT_NEAR(CalcRefreshRate(p, 1), 125e6 / ((100 * 8 + 8 + 8 * 32) * 8.0), 0.01);
    p.setU16(sp::kChipRegisterWord, 0);
    p.setU8(sp::kBlankingTime, 0);
    p.setU8(sp::kScanLines, 0);
    // With the register word, blanking and scan lines all zero, the divisor falls to 8 and no
    // division by zero occurs.
    EXPECT_NEAR(CalcRefreshRate(p, 1), 125e6 / 8, 1);
}

TEST(ScreenCalc, BrightnessEfficiency)
{
    ScreenParams p = Defaults();
    EXPECT_NEAR(CalcBrightnessEfficiency(p, 1), 65.42886f, 0.0001f);
    EXPECT_NEAR(CalcBrightnessEfficiency(p, 3), 47.02700f, 0.0001f);
}

TEST(ScreenCalc, HostileBlocksGiveFiniteFigures)
{
    // Every field is set out of its usual range: clock index, grey bits, grey mode, multiple,
    // module height and card data width.
    ScreenParams p = Defaults();
    p.setU8(sp::kClockIndex, 255);
    p.setU8(sp::kGreyBits, 0);
    p.setU8(sp::kGreyMode, 7);
    p.setU8(sp::kRefreshMultiple, 200);
    p.setU8(sp::kModuleHeight, 0);
    p.setU16(sp::kCardDataWidth, 0);
    for (int chip : {0, 2}) {
        p.setU8(sp::kDriverChip, uint8_t(chip));
        for (int type : {-1, 1, 3}) {
            EXPECT_TRUE(std::isfinite(CalcRefreshRate(p, type)));
            EXPECT_GT(CalcRefreshRate(p, type), 0.0f);
            EXPECT_TRUE(std::isfinite(CalcBrightnessEfficiency(p, type)));
        }
    }
    p.setU8(sp::kGreyBits, 255);
    p.setU16(sp::kCardDataWidth, 0xFFFF);
    p.setU8(sp::kModuleHeight, 255);
    EXPECT_TRUE(std::isfinite(CalcBrightnessEfficiency(p, 1)));
}

TEST(ScreenCalc, MaxRecordSeconds)
{
    // 128 x 128 of 32 x 16 modules: 4 x 8 modules of 512 bytes.
    EXPECT_EQ(CalcMaxRecordSeconds(128, 30, 128, 32, 16, 1), 546u);
    EXPECT_EQ(CalcMaxRecordSeconds(128, 30, 128, 16, 16, 1), unsigned(268435456.0 / 30 / 256 / 64));
    EXPECT_EQ(CalcMaxRecordSeconds(64, 1, 20, 32, 10, 2), unsigned(407896064.0 / 512 / 4));
    // Type 3 yields no recording time at all.
    EXPECT_EQ(CalcMaxRecordSeconds(128, 30, 128, 32, 16, 3), 0u);
    EXPECT_EQ(CalcMaxRecordSeconds(16, 10, 8, 32, 16, 32), unsigned(7247757312.0 / 10 / 512));
    // A card smaller than one module counts as one module.
    EXPECT_EQ(CalcMaxRecordSeconds(0, 25, 0, 32, 16, 4), unsigned(939524096.0 / 25 / 512));
    // Module width 256 is stored as 0.
    EXPECT_EQ(CalcMaxRecordSeconds(512, 20, 64, 0, 32, 8), unsigned(1879048192.0 / 20 / 8192 / 4));
    // Zero frame rate, zero module height and a negative width each give 0 instead of a division
    // fault.
    EXPECT_EQ(CalcMaxRecordSeconds(128, 0, 128, 32, 16, 1), 0u);
    EXPECT_EQ(CalcMaxRecordSeconds(128, 30, 128, 32, 0, 1), 0u);
    EXPECT_EQ(CalcMaxRecordSeconds(-5, 30, 128, 32, 16, 1), 0u);
    // This expectation is computed in float, so a huge module count gives 0 rather than an
    // overflow.
    EXPECT_EQ(CalcMaxRecordSeconds(65535, 60, 65535, 1, 1, 16),
              unsigned(3489660928.0f / 60 / 256 / (65535.0f * 65535.0f)));
}

TEST(ScreenCalc, GainToRegisterAcrossItsBranches)
{
    // The register is not monotonic: 124 gives 23 but 125 gives 0. The values 487, 488 and 489 sit
    // on another branch edge, and 65535 goes well past 63.
    const std::pair<uint16_t, uint32_t> cases[] = {{0, 20},   {124, 23}, {125, 0},   {200, 5},   {487, 30},
                                                   {488, 30}, {489, 31}, {1000, 42}, {2000, 63}, {65535, 1440}};
    for (auto [gain, reg] : cases)
        EXPECT_EQ(GainToRegister(gain), reg) << gain;
}

TEST(ScreenCalc, PwmChipsAndPowers)
{
    // PWM chips are exactly codes 2 to 9 and 20 to 24; the neighbours -1, 0, 1, 10 to 19, 25 and
    // 26 are not.
    for (int code = -1; code <= 26; ++code)
        EXPECT_EQ(IsPwmChip(code), (code >= 2 && code <= 9) || (code >= 20 && code <= 24)) << code;
    EXPECT_EQ(PowerOf(0, 3.0f), 1.0f);
    EXPECT_EQ(PowerOf(3, 2.0f), 8.0f);
    EXPECT_EQ(PowerOf(10, 1.5f), std::pow(1.5f, 10.0f));
    // The exponent is read as signed: unsigned(-2) gives 2^-2 = 0.25, and INT_MIN underflows to 0.
    // An exponent of 200 overflows float to infinity.
    EXPECT_EQ(PowerOf(unsigned(-2), 2.0f), 0.25f);
    EXPECT_EQ(PowerOf(unsigned(-2147483647 - 1), 2.0f), 0.0f);
    EXPECT_TRUE(std::isinf(PowerOf(200, 2.0f)));
}

namespace {

// Expected state after FillChipRegisters: four register groups of three 16-bit words, the four
// enable and four timing bytes, and the register word.
struct ChipCase {
    int chip;
    uint16_t g1[3], g2[3], g3[3], g4[3];
    uint8_t enables[4], timing[4];
    uint16_t word77;
    uint8_t scan, bits, multiple; // bytes 9, 50, 69 afterwards
};

// Scan 1/13 (s = 12), refresh multiple 2x (m = 1), gain 1000 (register 42), 12 grey bits.
const ChipCase kChips[] = {
    {0, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {255, 255, 255, 255}, {0, 0, 0, 255}, 513, 12, 12, 1},
    {10, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {255, 255, 255, 255}, {0, 0, 0, 255}, 513, 12, 12, 1},
    {1, {4095, 4095, 4095}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {11, 12, 255, 255}, {3, 255, 255, 255}, 513, 12, 12, 1},
    {2,
     {38826, 38826, 38826},
     {0xCC11, 0xEC11, 0xFC11},
     {0, 0, 0},
     {0, 0, 0},
     {4, 8, 255, 255},
     {1, 2, 14, 255},
     513,
     7,
     14,
     1},
    {3,
     {40106, 40106, 40106},
     {0xCC11, 0xEC11, 0xFC11},
     {0, 0, 0},
     {0, 0, 0},
     {4, 8, 255, 255},
     {1, 2, 14, 255},
     513,
     12,
     14,
     1},
    {4,
     {36010, 36010, 36010},
     {5136, 5136, 5136},
     {0xC003, 0x5003, 0x4003},
     {0, 0, 0},
     {4, 8, 16, 255},
     {1, 2, 14, 255},
     257,
     12,
     13,
     1},
    {5,
     {3088, 3088, 3088},
     {0x7FFF, 0x7FFF, 0x7FFF},
     {16391, 16391, 16391},
     {64, 64, 64},
     {4, 6, 8, 10},
     {1, 3, 14, 12},
     522,
     12,
     14,
     1},
    {6, {11370, 11370, 11370}, {16, 16, 16}, {0, 0, 0}, {0, 0, 0}, {4, 6, 255, 255}, {1, 2, 14, 11}, 513, 12, 14, 1},
    {7, {11370, 11370, 11370}, {4, 4, 4}, {0, 0, 0}, {0, 0, 0}, {4, 8, 16, 255}, {1, 3, 14, 11}, 513, 12, 14, 1},
    {8,
     {20010, 20010, 20010},
     {6803, 6803, 6803},
     {0, 0, 0},
     {0, 0, 0},
     {10, 8, 255, 255},
     {1, 2, 14, 255},
     529,
     12,
     14,
     1},
    {9,
     {19242, 19242, 19242},
     {63891, 45968, 54160},
     {0, 0, 0},
     {0, 0, 0},
     {10, 8, 255, 255},
     {1, 2, 14, 255},
     529,
     12,
     14,
     1},
    {11,
     {35333, 35333, 35333},
     {0xE800, 0xE800, 0xE800},
     {0, 0, 0},
     {0, 0, 0},
     {2, 4, 255, 255},
     {1, 255, 255, 255},
     529,
     12,
     12,
     1},
    {15,
     {35333, 35333, 35333},
     {0xE800, 0xE800, 0xE800},
     {0, 0, 0},
     {0, 0, 0},
     {2, 4, 255, 255},
     {1, 255, 255, 255},
     529,
     12,
     12,
     1},
    {12,
     {0, 0, 0},
     {65294, 65294, 65294},
     {0, 0, 0},
     {0, 0, 0},
     {14, 10, 255, 255},
     {1, 255, 255, 255},
     529,
     12,
     12,
     1},
    {13,
     {51765, 51765, 51765},
     {0, 0, 0},
     {0, 0, 0},
     {0, 0, 0},
     {2, 255, 255, 255},
     {1, 255, 255, 255},
     529,
     12,
     12,
     1},
    {14,
     {16425, 16425, 16425},
     {0, 0, 0},
     {0, 0, 0},
     {0, 0, 0},
     {2, 255, 255, 255},
     {1, 255, 255, 255},
     529,
     12,
     12,
     1},
    {16, {4095, 4095, 4095}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {11, 12, 255, 255}, {3, 255, 255, 255}, 529, 12, 12, 1},
    {18, {4095, 4095, 4095}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {11, 12, 255, 255}, {3, 255, 255, 255}, 529, 12, 12, 1},
    {19,
     {17407, 17407, 17407},
     {1030, 1030, 1030},
     {0, 0, 0},
     {0, 0, 0},
     {11, 12, 255, 255},
     {3, 255, 255, 255},
     529,
     12,
     12,
     1},
    {20,
     {44266, 44266, 44266},
     {4, 0xC005, 0xC003},
     {0, 0, 3},
     {0, 0, 0},
     {4, 8, 255, 255},
     {1, 3, 14, 255},
     513,
     12,
     13,
     1},
    {21,
     {44074, 44266, 44266},
     {4103, 4103, 4103},
     {27712, 27712, 27712},
     {0, 0, 0},
     {4, 8, 16, 10},
     {1, 3, 14, 255},
     515,
     12,
     14,
     1},
    {22,
     {60586, 60586, 60586},
     {1040, 1040, 1040},
     {0xC003, 0x5003, 0x4003},
     {0, 0, 0},
     {4, 8, 16, 255},
     {1, 2, 14, 255},
     257,
     12,
     13,
     1},
    {23,
     {60586, 60586, 60586},
     {1040, 1040, 1040},
     {0xC003, 0x5003, 0x4003},
     {0, 0, 0},
     {4, 8, 16, 255},
     {1, 2, 14, 255},
     257,
     12,
     13,
     1},
};

// Scan 12 and multiple 1 are set to match the table's comment.
ScreenParams ChipBlock(int chip)
{
    ScreenParams p = Defaults(chip);
    p.setU8(sp::kScanLines, 12);
    p.setU8(sp::kRefreshMultiple, 1);
    // Every register field starts as a pattern no chip writes, so a missed field shows.
    for (std::size_t off : {14, 20, 26, 53})
        for (std::size_t i = 0; i < 6; ++i)
            p.setU8(off + i, 0xA5);
    // The enable and timing bytes and the register word get the same pattern, so a chip that skips
    // one of them fails on 0xA5 bytes.
    for (std::size_t i = 0; i < 4; ++i) {
        p.setU8(sp::kRegEnable + i, 0xA5);
        p.setU8(sp::kChipTiming + i, 0xA5);
    }
    p.setU16(sp::kChipRegisterWord, 0xA5A5);
    return p;
}

// The three words of a group are consecutive 16-bit values at off, off+2 and off+4.
void ExpectGroup(const ScreenParams& p, std::size_t off, const uint16_t (&v)[3], const char* name)
{
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(p.u16(off + 2 * i), v[i]) << name << " word " << i;
}

} // namespace

TEST(ScreenCalc, FillChipRegistersPerChip)
{
    for (const ChipCase& c : kChips) {
        SCOPED_TRACE(testing::Message() << "chip " << c.chip);
        ScreenParams p = ChipBlock(c.chip);
        FillChipRegisters(&p);
        ExpectGroup(p, sp::kRegGroup1, c.g1, "G1");
        ExpectGroup(p, sp::kRegGroup2, c.g2, "G2");
        ExpectGroup(p, sp::kRegGroup3, c.g3, "G3");
        ExpectGroup(p, sp::kRegGroup4, c.g4, "G4");
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(p.u8(sp::kRegEnable + i), c.enables[i]) << "enable " << i;
            EXPECT_EQ(p.u8(sp::kChipTiming + i), c.timing[i]) << "timing " << i;
        }
        EXPECT_EQ(p.u16(sp::kChipRegisterWord), c.word77);
        // Only chip 2 ends with a scan of 7 instead of 12, and the grey bits differ by chip (12,
        // 13 or 14).
        EXPECT_EQ(p.u8(sp::kScanLines), c.scan);
        EXPECT_EQ(p.u8(sp::kGreyBits), c.bits);
        EXPECT_EQ(p.u8(sp::kRefreshMultiple), c.multiple);
    }
}

TEST(ScreenCalc, FillChipRegistersClampsAndLeavesUnknownChips)
{
    // Chip 24 is a PWM code by IsPwmChip, yet like 25 and 255 it leaves all 260 bytes unchanged.
    for (int chip : {24, 25, 255}) {
        ScreenParams p = ChipBlock(chip);
        const ScreenParams before = p;
        FillChipRegisters(&p);
        EXPECT_EQ(0, std::memcmp(p.bytes, before.bytes, 260)) << chip;
    }

    // Chip 2 with the 1x multiple: 16 grey bits; with 8x: 14 bits, multiple cut to 4x.
    ScreenParams p = ChipBlock(2);
    p.setU8(sp::kRefreshMultiple, 0);
    FillChipRegisters(&p);
    EXPECT_EQ(p.u8(sp::kGreyBits), 16);
    // The low 6 bits hold gain register 42; the rest of the word is shifted up by 6.
    EXPECT_EQ(p.u16(sp::kRegGroup1), 42 | ((0x97u * 4) << 6));
    // Register words of 1025, 513, 257 and 129 for multiples 0 to 3 fit (1024 >> m) + 1.
    EXPECT_EQ(p.u16(sp::kChipRegisterWord), 1025);
    p = ChipBlock(2);
    p.setU8(sp::kRefreshMultiple, 3);
    FillChipRegisters(&p);
    EXPECT_EQ(p.u8(sp::kGreyBits), 14);
    EXPECT_EQ(p.u8(sp::kRefreshMultiple), 2);
    EXPECT_EQ(p.u16(sp::kRegGroup1), 42 | (((0x97u * 2 | 1) * 2 | 1) << 6));
    EXPECT_EQ(p.u16(sp::kChipRegisterWord), 257);

    // Scan lines beyond what the chip drives are cut: 40 -> 31 for chip 0, 20 -> 15 for chip 8.
    p = ChipBlock(0);
    p.setU8(sp::kScanLines, 40);
    p.setU8(sp::kRefreshMultiple, 3);
    FillChipRegisters(&p);
    // Chip 0 cuts 40 scan lines to 31 but keeps multiple 3, giving (1024 >> 3) + 1 = 129.
    EXPECT_EQ(p.u8(sp::kScanLines), 31);
    EXPECT_EQ(p.u16(sp::kChipRegisterWord), 129);
    p = ChipBlock(8);
    p.setU8(sp::kScanLines, 20);
    p.setU8(sp::kRefreshMultiple, 9);
    FillChipRegisters(&p);
    EXPECT_EQ(p.u8(sp::kScanLines), 15);
    // Chip 8 cuts its multiple too, from 9 to 3.
    EXPECT_EQ(p.u8(sp::kRefreshMultiple), 3);

    // A hostile multiple on a chip that does not clamp it: the register word bottoms out.
    for (int m : {11, 31, 32, 200}) {
        p = ChipBlock(1);
        p.setU8(sp::kRefreshMultiple, uint8_t(m));
        FillChipRegisters(&p);
        // Chip 1 keeps the byte as given, and from multiple 11 upward the word stays at 1.
        EXPECT_EQ(p.u16(sp::kChipRegisterWord), 1) << m;
        EXPECT_EQ(p.u8(sp::kRefreshMultiple), m);
    }
    // A null block must be accepted; reaching the end of the test shows it returned.
    FillChipRegisters(nullptr);
}
