/*
 * Derives a screen's display figures and driver-chip register values from a ScreenParams block.
 * The refresh rate and the brightness efficiency share one cost model. In it, shifting a scan line
 * takes DataCycles, blanking takes BlankCycles, and a frame repeats that SlotCount times at a 125
 * MHz base clock. PWM chips use their own formula from the register word instead.
 * FillChipRegisters first clamps the scan lines, refresh multiple and grey bits to what the chip
 * accepts, writing them back into the block. It then derives the register groups, enables, timing
 * bytes and register word from those clamped values.
 */
#include "hardware/ScreenCalc.h"

#include <algorithm>
#include <cmath>

namespace sp = vx::sp;

namespace {

// Display slots per frame, rows by grey bits 1..16, columns by grey mode 0..2.
constexpr uint8_t kSlotsFirst[16][3] = {
    {1, 1, 1},    {3, 3, 3},    {7, 7, 7},    {15, 15, 15}, {9, 16, 31},  {10, 17, 32}, {11, 18, 33}, {12, 19, 34},
    {13, 20, 35}, {14, 21, 36}, {15, 22, 37}, {16, 23, 38}, {17, 24, 39}, {18, 25, 40}, {19, 26, 41}, {20, 27, 42}};
// Used when controllerType is 2 or above. Indexing matches kSlotsFirst: the row is grey bits minus
// one, the column is the grey mode.
constexpr uint8_t kSlotsSecond[16][3] = {
    {1, 1, 1},    {3, 3, 3},    {7, 7, 7},    {16, 24, 32}, {16, 24, 32}, {16, 24, 40}, {16, 24, 40}, {16, 24, 40},
    {16, 24, 48}, {16, 24, 48}, {16, 24, 48}, {24, 32, 48}, {24, 32, 48}, {24, 32, 48}, {24, 32, 48}, {24, 32, 48}};

// Refresh-rate multipliers, indexed by the refresh-multiple byte clamped to 3, so byte values 3
// and above all multiply by 8.
constexpr int kRefreshMultiple[4] = {1, 2, 4, 8};

int ClampInt(int v, int lo, int hi)
{
    return std::min(std::max(v, lo), hi);
}

// Divider for a clock index; indexes beyond the table read as the last entry.
int Divider(int clockIndex)
{
    // The clamp matches kClockDivider's 21 entries: index 25 reads entry 20 (4), and a negative
    // index reads entry 0 (125).
    return kClockDivider[ClampInt(clockIndex, 0, 20)];
}

// Clock cycles to shift one scan line of n pixels (data plus the latch overhead).
float DataCycles(int clockIndex, float n)
{
    // Adds 4 cycles for each whole 8 pixels. Example: clock index 0 and n = 64 give 125 × 64 + 8 ×
    // 4 = 8032 cycles.
    return float(double(Divider(clockIndex)) * n + double(int(n * 0.125) * 4));
}

// Example: scan byte 15 (16 lines), line change 2 and blanking 1 give 16 × (2 + 3 + 9) = 224
// cycles.
int BlankCycles(const ScreenParams& p)
{
    return (p.u8(sp::kScanLines) + 1) * (p.u8(sp::kLineChangeTime) + 3 * p.u8(sp::kBlankingTime) + 9);
}

} // namespace

// Example: bits 5 and mode 1 read row 4, giving 16 slots for controller types 0 and 1 and 24 for
// type 2.
int SlotCount(int controllerType, int bits, int mode)
{
    const auto& t = controllerType < 2 ? kSlotsFirst : kSlotsSecond;
    return t[ClampInt(bits, 1, 16) - 1][ClampInt(mode, 0, 2)];
}

// Never negative, because bits above 4 are at least 5 and the mode is at most 2. Example: bits 14
// and mode 2 give 14 − 3 − 2 = 9.
int LowBitShift(int bits, int mode)
{
    bits = ClampInt(bits, 1, 16);
    return bits <= 4 ? 0 : bits - 3 - ClampInt(mode, 0, 2);
}

// Only the six listed codes have a capacity; any other code gives 0, which makes
// CalcMaxRecordSeconds return 0.
double MemoryCapacity(int memoryCode)
{
    switch (memoryCode) {
    case 1:
        return 268435456.0;
    case 2:
        return 407896064.0;
    case 4:
        return 939524096.0;
    case 8:
        return 1879048192.0;
    case 16:
        return 3489660928.0;
    case 32:
        return 7247757312.0;
    default:
        return 0.0;
    }
}

bool IsPwmChip(int chipCode)
{
    return (chipCode >= 2 && chipCode <= 9) || (chipCode >= 20 && chipCode <= 24);
}

// Example: n = 3, x = 2. Bit 1 gives result 2 and base 4; the next bit gives result 8 and base 16;
// then k is 0, so the result is 8.
float PowerOf(unsigned n, float x)
{
    const int e = int(n);
    // The magnitude as unsigned: -INT_MIN does not fit an int.
    unsigned k = e < 0 ? 0u - unsigned(e) : unsigned(e);
    float result = 1.0f;
    float base = x;
    while (k) {
        if (k & 1u)
            result *= base;
        base *= base;
        k >>= 1;
    }
    return e < 0 ? 1.0f / result : result;
}

// Gains 125..488 use the first linear form; all others use the second form plus 32. When the whole
// part of y leaves remainder 2 on division by 3, q is rounded up by adding 1. Example: gain 1000
// gives y = 32, q = 11.67 after the +1, v = 11 + 32 − 1 = 42. Gain 250 gives y = 32, v = 11 − 1 =
// 10.
uint32_t GainToRegister(uint16_t gain)
{
    const float x = float(gain) / 1000.0f;
    const bool low = gain >= 125 && gain <= 488;
    const double y = low ? double(x) * 256.0 - 32.0 : double(x) * 65.0 - 33.0;
    double q = y / 3.0;
    if (int(y) % 3 == 2)
        q += 1.0;
    int v = int(q);
    if (!low)
        v += 32;
    if (v != 0)
        --v;
    return uint32_t(v) & 0x3FFFFFu;
}

float CalcRefreshRate(const ScreenParams& p, int controllerType)
{
    const int scan = p.u8(sp::kScanLines) + 1;
    // PWM chips are timed from the register word, the divider and the blanking only. The refresh
    // multiple is not applied, and the +8 keeps the cycle count above 0.
    if (IsPwmChip(p.u8(sp::kDriverChip))) {
        const long long cycles =
            (static_cast<long long>(p.u16(sp::kChipRegisterWord)) * Divider(p.u8(sp::kClockIndex)) + 8 +
             8 * p.u8(sp::kBlankingTime)) *
            scan;
        return float(125000000.0 / double(cycles));
    }
    int w = p.u16(sp::kCardDataWidth);
    // A cascade split of 1 halves the data width before the per-line cost is taken; a width of
    // 1024 counts as 512.
    if (p.u8(sp::kCascadeSplit) == 1)
        w /= 2;
    const float n = float(w * p.u8(sp::kModuleHeight));
    float cycles = DataCycles(p.u8(sp::kClockIndex), n);
    cycles = float(double(cycles) + BlankCycles(p));
    cycles = float(double(cycles) * SlotCount(controllerType, p.u8(sp::kGreyBits), p.u8(sp::kGreyMode)));
    float rate = float(125000000.0 / double(cycles));
    // Multiplier bytes above 3 are clamped, so they read the last entry, ×8.
    return float(rate * kRefreshMultiple[std::min<int>(p.u8(sp::kRefreshMultiple), 3)]);
}

// The result is (2^bits − 1) / 2^LowBitShift / slots, times the share of data cycles in data plus
// blank cycles, as a percent. Here the full card data width is used, without the cascade-split
// halving.
float CalcBrightnessEfficiency(const ScreenParams& p, int controllerType)
{
    const int bits = ClampInt(p.u8(sp::kGreyBits), 1, 16);
    const int mode = p.u8(sp::kGreyMode);
    const float n = float(p.u16(sp::kCardDataWidth) * p.u8(sp::kModuleHeight));
    const float data = DataCycles(p.u8(sp::kClockIndex), n);
    float e = float(double((1u << bits) - 1) / double(1u << LowBitShift(bits, mode)));
    e = float(double(e) / SlotCount(controllerType, bits, mode));
    e = float(double(e) * data);
    e = float(double(e) / (double(data) + BlankCycles(p)));
    return float(double(e) * 100.0);
}

// The module's pixel count is rounded up to a multiple of 256: a 40×10 module (400) becomes 512. A
// screen narrower or shorter than one module still counts one column or row.
unsigned CalcMaxRecordSeconds(int w, int fps, int h, int mw, int mh, int memoryCode)
{
    if (mw == 0)
        mw = 256;
    if (mw < 1 || mh < 1 || fps < 1 || w < 0 || h < 0)
        return 0;
    long long cols = w / mw;
    long long rows = h / mh;
    if (cols == 0)
        cols = 1;
    if (rows == 0)
        rows = 1;
    float blk = float(mw * mh) / 256.0f;
    if (blk != std::trunc(blk))
        blk = std::trunc(blk) + 1.0f;
    blk *= 256.0f;
    const float capacity = float(MemoryCapacity(memoryCode));
    const float seconds = capacity / float(fps) / float(int(blk)) / float(cols * rows);
    return unsigned(seconds);
}

namespace {

// Writes into the referenced block. A group is three consecutive 16-bit words at off, off + 2 and
// off + 4; `bytes` writes four consecutive bytes.
struct ChipRegisters {
    ScreenParams& p;

    void group(std::size_t off, unsigned a, unsigned b, unsigned c)
    {
        p.setU16(off, uint16_t(a));
        p.setU16(off + 2, uint16_t(b));
        p.setU16(off + 4, uint16_t(c));
    }
    void group(std::size_t off, unsigned v) { group(off, v, v, v); }
    void bytes(std::size_t off, uint8_t a, uint8_t b, uint8_t c, uint8_t d)
    {
        p.setU8(off, a);
        p.setU8(off + 1, b);
        p.setU8(off + 2, c);
        p.setU8(off + 3, d);
    }
    void enables(uint8_t a, uint8_t b, uint8_t c, uint8_t d) { bytes(sp::kRegEnable, a, b, c, d); }
    void timing(uint8_t a, uint8_t b, uint8_t c, uint8_t d) { bytes(sp::kChipTiming, a, b, c, d); }
    void word(unsigned v) { p.setU16(sp::kChipRegisterWord, uint16_t(v)); }
};

} // namespace

// A null block or a chip code of 24 or above returns with nothing written. The clamps below also
// store the lowered scan lines and multiple back into the block, so the block matches the
// registers derived from it.
void FillChipRegisters(ScreenParams* params)
{
    if (!params)
        return;
    ScreenParams& p = *params;
    const int chip = p.u8(sp::kDriverChip);
    if (chip >= 24)
        return;

    unsigned s = p.u8(sp::kScanLines);
    unsigned m = p.u8(sp::kRefreshMultiple);
    auto maxScan = [&](unsigned limit) {
        if (s > limit) {
            s = limit;
            p.setU8(sp::kScanLines, uint8_t(s));
        }
    };
    auto maxMultiple = [&](unsigned limit) {
        if (m > limit) {
            m = limit;
            p.setU8(sp::kRefreshMultiple, uint8_t(m));
        }
    };
    auto greyBits = [&](uint8_t bits) { p.setU8(sp::kGreyBits, bits); };
    auto fix14 = [&] {
        greyBits(14);
        maxMultiple(3);
    };

    switch (chip) {
    case 2:
    case 3:
        maxScan(chip == 2 ? 7 : 15);
        // For chips 2 and 3 this tests the multiple before it is clamped to 2; clamping never
        // turns a nonzero multiple into 0, so the choice is the same.
        greyBits(m == 0 ? 16 : 14);
        maxMultiple(2);
        break;
    case 4:
        maxScan(31);
        greyBits(13);
        maxMultiple(2);
        break;
    case 6:
    case 8:
        maxScan(15);
        fix14();
        break;
    case 5:
    case 7:
    case 9:
    case 21:
        maxScan(31);
        fix14();
        break;
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
    case 16:
    case 17:
    case 18:
    case 19:
        maxScan(31);
        maxMultiple(3);
        break;
    case 20:
        maxScan(15);
        greyBits(13);
        maxMultiple(3);
        break;
    case 22:
    case 23:
        maxScan(31);
        greyBits(13);
        maxMultiple(3);
        break;
    default:
        maxScan(31);
        break; // 0, 1, 10
    }

    // Computed after the clamps, from the brightness gain word, and ORed into group 1 by the chips
    // whose formulas use it.
    const uint32_t g = GainToRegister(p.u16(sp::kBrightnessGain));
    // 1024 / P and 512 / P with P = 2^m; a multiple beyond the register's range gives 0.
    const double power = PowerOf(m, 2.0f);
    // Example: m = 2 gives power 4, so perPower(1024) is 256 and the register word becomes 257.
    auto perPower = [&](unsigned num) { return power > num ? 0u : num / unsigned(power); };

    ChipRegisters r{p};
    // Most chips leave groups 3 and 4 at 0.
    r.group(sp::kRegGroup3, 0);
    r.group(sp::kRegGroup4, 0);
    // Every code from 0 to 23 has a case, so groups 1 and 2, the enables, the timing bytes and the
    // word are rewritten for each chip that reaches here.
    switch (chip) {
    case 0:
    case 10:
        r.group(sp::kRegGroup1, 0);
        r.group(sp::kRegGroup2, 0);
        r.enables(255, 255, 255, 255);
        r.timing(0, 0, 0, 255);
        r.word(perPower(1024) + 1);
        break;
    case 1:
        r.group(sp::kRegGroup1, 4095);
        r.group(sp::kRegGroup2, 0);
        r.enables(11, 12, 255, 255);
        r.timing(3, 255, 255, 255);
        r.word(perPower(1024) + 1);
        break;
    case 2:
    case 3:
        r.group(sp::kRegGroup1, g | ((((((s | 0x90u) * 2) | (m != 0)) * 2) | (m >= 2)) << 6));
        r.group(sp::kRegGroup2, 0xCC11, 0xEC11, 0xFC11);
        r.enables(4, 8, 255, 255);
        r.timing(1, 2, 14, 255);
        r.word(perPower(1024) + 1);
        break;
    case 4:
    case 22:
    case 23:
        r.group(sp::kRegGroup1, g | (((m >= 2) | (4 * s) | (chip == 4 ? 0xFE02u : 0xFF82u)) << 6));
        r.group(sp::kRegGroup2, (chip == 4 ? 0x1010u : 16u) + (m != 0 ? 1024u : 0u));
        r.group(sp::kRegGroup3, 0xC003, 0x5003, 0x4003);
        r.enables(4, 8, 16, 255);
        r.timing(1, 2, 14, 255);
        r.word(perPower(512) + 1);
        break;
    case 5:
        r.group(sp::kRegGroup1, ((s << 4) | m) << 4);
        r.group(sp::kRegGroup2, 0x7FFF);
        r.group(sp::kRegGroup3, 16391);
        r.group(sp::kRegGroup4, 64);
        r.enables(4, 6, 8, 10);
        r.timing(1, 3, 14, 12);
        r.word(perPower(1024) + 10);
        break;
    case 6:
    case 7:
        r.group(sp::kRegGroup1, g | ((s | (m << 5)) << 8) | 0x40u);
        r.group(sp::kRegGroup2, chip == 6 ? 16 : 4);
        r.enables(4, chip == 6 ? 6 : 8, chip == 6 ? 255 : 16, 255);
        r.timing(1, chip == 6 ? 2 : 3, 14, 11);
        r.word(perPower(1024) + 1);
        break;
    case 8:
        r.group(sp::kRegGroup1, g | ((((m | 8u) << 4) | s) << 7));
        r.group(sp::kRegGroup2, 6803);
        r.enables(10, 8, 255, 255);
        r.timing(1, 2, 14, 255);
        r.word(perPower(1024) + 17);
        break;
    case 9:
        r.group(sp::kRegGroup1, g | ((((m | 8u) << 5) | s) << 6));
        r.group(sp::kRegGroup2, 63891, 45968, 54160);
        r.enables(10, 8, 255, 255);
        r.timing(1, 2, 14, 255);
        r.word(perPower(1024) + 17);
        break;
    case 11:
    case 15:
    case 12:
    case 13:
    case 14: {
        // Chips 11 and 15 share the last values in both selections; 12, 13 and 14 each get their
        // own.
        const unsigned g1 = chip == 12 ? 0 : chip == 13 ? 51765 : chip == 14 ? 16425 : 35333;
        const unsigned g2 = chip == 12 ? 65294 : (chip == 13 || chip == 14) ? 0 : 0xE800;
        r.group(sp::kRegGroup1, g1);
        r.group(sp::kRegGroup2, g2);
        if (chip == 12)
            r.enables(14, 10, 255, 255);
        else if (chip == 13 || chip == 14)
            r.enables(2, 255, 255, 255);
        else
            r.enables(2, 4, 255, 255);
        r.timing(1, 255, 255, 255);
        r.word(perPower(1024) + 17);
        break;
    }
    case 16:
    case 17:
    case 18:
    case 19:
        r.group(sp::kRegGroup1, chip == 19 ? 17407 : 4095);
        r.group(sp::kRegGroup2, chip == 19 ? 1030 : 0);
        r.enables(11, 12, 255, 255);
        r.timing(3, 255, 255, 255);
        r.word(perPower(1024) + 17);
        break;
    case 20:
        r.group(sp::kRegGroup1, g | ((s | (m << 5)) << 8) | 0x80C0u);
        r.group(sp::kRegGroup2, 4, 0xC005, 0xC003);
        r.group(sp::kRegGroup3, 0, 0, 3);
        r.enables(4, 8, 255, 255);
        r.timing(1, 3, 14, 255);
        r.word(perPower(1024) + 1);
        break;
    case 21:
        // For chip 21 the first word ORs 4 into the multiple field and leaves out 0x80C0; the
        // other two words use chip 20's group-1 form.
        r.group(sp::kRegGroup1, g | ((s | ((m | 4u) << 5)) << 8), g | ((s | (m << 5)) << 8) | 0x80C0u,
                g | ((s | (m << 5)) << 8) | 0x80C0u);
        r.group(sp::kRegGroup2, 4103);
        r.group(sp::kRegGroup3, 27712);
        r.enables(4, 8, 16, 10);
        r.timing(1, 3, 14, 255);
        r.word(perPower(1024) + 3);
        break;
    }
}
