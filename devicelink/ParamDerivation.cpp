#include "devicelink/ParamDerivation.h"

#include <array>
#include <cmath>
#include <cstring>

namespace {

using Row = std::array<uint8_t, kScheduleRowBytes>;
using Table = std::array<Row, kScheduleRows>;

// Slot counts of the second table by grey bits (1..16) and grey mode.
constexpr uint8_t kSecondCounts[16][3] = {
    {1, 1, 1},    {3, 3, 3},    {7, 7, 7},    {16, 24, 32}, {16, 24, 32}, {16, 24, 40}, {16, 24, 40}, {16, 24, 40},
    {16, 24, 48}, {16, 24, 48}, {16, 24, 48}, {24, 32, 48}, {24, 32, 48}, {24, 32, 48}, {24, 32, 48}, {24, 32, 48}};

// Planes shown once with short times below the weighted planes (0 up to 4 grey bits).
constexpr int LowPlanes(int bits, int mode)
{
    return bits <= 4 ? 0 : bits - 3 - mode;
}

// First table: each entry is a bit-plane number. The low planes appear once each, then the
// plane low + k appears 2^k times, so the weights stay binary above the low planes.
constexpr Row FirstRow(int bits, int mode)
{
    Row row{};
    int low = LowPlanes(bits, mode);
    int n = 0;
    for (int p = 0; p < low; ++p)
        row[n++] = uint8_t(p);
    for (int k = 0; low + k < bits; ++k)
        for (int rep = 0; rep < (1 << k); ++rep)
            row[n++] = uint8_t(low + k);
    row[kScheduleCountByte] = uint8_t(n);
    row[kScheduleParamByte] = uint8_t(low);
    return row;
}

// Second table: each entry packs two plane numbers, high and low nibble, paired so that every
// pair adds up to the top plane; the pairs cycle through the planes until the slot count of
// the row is filled.
constexpr Row SecondRow(int bits, int mode)
{
    if (bits <= 3)
        return FirstRow(bits, mode);
    Row row{};
    int n = kSecondCounts[bits - 1][mode];
    for (int i = 0; i < n; ++i) {
        int j = i % bits;
        int hi = (j % 2 == 0) ? bits - 1 - j / 2 : j / 2;
        int lo = bits - 1 - hi;
        row[i] = uint8_t((hi << 4) | lo);
    }
    row[kScheduleCountByte] = uint8_t(n);
    row[kScheduleParamByte] = uint8_t(bits <= 4 ? bits - 1 : bits - 3 - mode);
    return row;
}

constexpr Row MakeRow(std::initializer_list<uint8_t> entries, uint8_t param)
{
    Row row{};
    int n = 0;
    for (uint8_t e : entries)
        row[n++] = e;
    row[kScheduleCountByte] = uint8_t(n);
    row[kScheduleParamByte] = param;
    return row;
}

constexpr int RowIndex(int bits, int mode)
{
    return mode + 3 * (bits - 1);
}

constexpr Table BuildFirst()
{
    Table t{};
    for (int bits = 1; bits <= 16; ++bits)
        for (int mode = 0; mode < 3; ++mode)
            t[RowIndex(bits, mode)] = FirstRow(bits, mode);
    return t;
}

constexpr Table BuildSecond()
{
    Table t{};
    for (int bits = 1; bits <= 16; ++bits)
        for (int mode = 0; mode < 3; ++mode)
            t[RowIndex(bits, mode)] = SecondRow(bits, mode);
    // Measured schedules of the cards for these settings.
    t[RowIndex(12, 0)] = MakeRow({0x90, 0x38, 0x0b, 0x54, 0x29, 0x1a, 0x81, 0x38, 0x0b, 0x45, 0x29, 0x1a,
                                  0x72, 0x38, 0x0b, 0x36, 0x29, 0x1a, 0x53, 0x38, 0x0b, 0x27, 0x29, 0x1a},
                                 9);
    t[RowIndex(16, 2)] =
        MakeRow({0xb0, 0x2a, 0x0d, 0x0e, 0x0f, 0x0f, 0x74, 0x2b, 0x1c, 0x0e, 0x0f, 0x0f, 0xa1, 0x29, 0x0d, 0x0e,
                 0x0f, 0x0f, 0x65, 0x2b, 0x1c, 0x0e, 0x0f, 0x0f, 0x92, 0x2a, 0x0d, 0x0e, 0x0f, 0x0f, 0x56, 0x2b,
                 0x1c, 0x0e, 0x0f, 0x0f, 0x83, 0x38, 0x0d, 0x0e, 0x0f, 0x0f, 0x47, 0x2b, 0x1c, 0x0e, 0x0f, 0x0f},
                11);
    return t;
}

constexpr Table kFirstSchedule = BuildFirst();
constexpr Table kSecondSchedule = BuildSecond();

constexpr int Clamp(int v, int lo, int hi)
{
    return v < lo ? lo : v > hi ? hi : v;
}

} // namespace

const uint8_t* DisplayScheduleRow(int linkType, int bits, int mode)
{
    const Table& t = linkType < 2 ? kFirstSchedule : kSecondSchedule;
    return t[RowIndex(Clamp(bits, 1, 16), Clamp(mode, 0, 2))].data();
}

void ComputeGammaTable(uint16_t out[256], int bits, double gamma, double brightness)
{
    if (!(gamma >= 1.0 && gamma <= 4.0))
        gamma = double(2.8f);
    bits = Clamp(bits, 0, 16);
    if (!(brightness >= 0.0 && brightness <= 1.0))
        brightness = 1.0;

    double scale = brightness * double(1u << bits) - 1.0;
    if (scale < 1023.0)
        scale = 1023.0;

    double v[256];
    for (int i = 0; i < 256; ++i)
        v[i] = std::pow(i / 255.0, gamma) * scale;

    if (gamma > 1.0) {
        // Lift the dark end to at least the input level, then smooth the bend where the lifted
        // part meets the curve with a widening, then narrowing, five-point average.
        int e = 1;
        for (int i = 1; i < 256; ++i) {
            if (i > v[i]) {
                v[i] = i;
                e = i;
            }
        }
        e = Clamp(e, 5, 100);
        int g = e / 3;
        double t[256];
        const double fifth = double(0.2f);
        auto smooth = [&](int j, int h) {
            return fifth * (v[j - h / 2] + v[j - h / 3] + v[j] + v[j + h / 3] + v[j + h / 2]);
        };
        int h = 2;
        for (int j = 2 * g; j < 3 * g; ++j) {
            t[j] = smooth(j, h);
            ++h;
        }
        for (int j = 3 * g; j < 4 * g; ++j) {
            t[j] = smooth(j, h);
            --h;
        }
        for (int j = 2 * g; j < 4 * g; ++j)
            v[j] = t[j];
    }

    const double f = 65535.0 / scale;
    const int drop = 16 - bits;
    for (int i = 0; i < 256; ++i) {
        uint16_t w = uint16_t(uint32_t(v[i] * f + 0.5));
        uint32_t b = uint32_t(w * brightness);
        out[i] = uint16_t(((b & 0xFFFFu) >> drop) << drop);
    }
}

int BuildGammaFrame(uint8_t* buf, uint8_t card, int colour, int bits, float gamma, bool apply, bool keep16Bit)
{
    static constexpr uint8_t kClassByColour[3][2] = {{0xFA, 0x05}, {0xF9, 0x06}, {0xF8, 0x07}};
    buf[0] = 0;
    buf[1] = 0;
    buf[2] = 1;
    buf[3] = card;
    buf[4] = 0x69;
    buf[5] = 0;
    buf[6] = 0;
    if (colour >= 0 && colour < 3) {
        buf[7] = kClassByColour[colour][0];
        buf[8] = kClassByColour[colour][1];
    }
    if (apply)
        buf[9] = 0x47;

    uint16_t table[256];
    ComputeGammaTable(table, bits, gamma, 1.0);
    const int shift = keep16Bit ? 0 : 16 - Clamp(bits, 0, 16);
    for (int i = 0; i < 256; ++i)
        vx::StoreU16(buf + 10 + 2 * i, uint16_t(table[i] >> shift));
    return kGammaFrameSize;
}

int QN_InitScreenPara(ScreenParams* block)
{
    if (!block)
        return 0;
    namespace sp = vx::sp;
    ScreenParams& p = *block;
    std::memset(p.bytes, 0, sizeof p.bytes);
    p.setU8(0, 1);
    p.setU8(1, 2);
    p.setU8(2, 3);
    p.setU8(3, 0);
    p.setU8(sp::kDecoderType, 1);
    p.setU8(sp::kOePolarity, 1);
    p.setU8(sp::kDataPolarity, 1);
    p.setU16(sp::kCardDataWidth, 128);
    p.setU8(sp::kScanLines, 7);
    p.setU8(sp::kCarried10, 7);
    p.setU8(sp::kClockIndex, 16);
    p.setU8(sp::kCarried12, 1);
    p.setU8(sp::kColourTestStep, 7);
    p.setU16(sp::kBrightnessGain, 1000);
    std::memset(p.bytes + sp::kCarried34, 255, 4); // bytes 34..37, the driver chip included
    p.setU8(sp::kModuleDataWidth, 32);
    p.setU8(sp::kGroupHeight, 16);
    p.setU16(sp::kCardDataHeight, 128);
    p.setU8(sp::kGreyBits, 12);
    p.setU8(sp::kLineChangeTime, 32);
    p.setU8(sp::kBlankingTime, 32);
    p.setU8(sp::kFps, 30);
    p.setU8(sp::kGreyMode, 1);
    p.setU8(sp::kBrightness, 255);
    p.setU8(sp::kNoSignal, 48);
    p.setU32(sp::kFramePeriod, 833333);
    QN_RefrashScreenPara(block);
    p.setF32(sp::kGammaRed, 2.5f);
    p.setF32(sp::kGammaGreen, 2.5f);
    p.setF32(sp::kGammaBlue, 2.5f);
    p.setU16(sp::kWidestCard, 128);
    p.setU16(sp::kTallestCard, 128);
    p.setU8(sp::kModuleWidth, p.u8(sp::kModuleDataWidth));
    p.setU8(sp::kModuleHeight, p.u8(sp::kGroupHeight));
    p.setU8(sp::kTileWidth, p.u8(sp::kModuleDataWidth));
    p.setU8(sp::kTileHeight, p.u8(sp::kGroupHeight));
    return 1;
}

int QN_RefrashScreenPara(ScreenParams* block)
{
    if (!block)
        return -1;
    namespace sp = vx::sp;
    ScreenParams& p = *block;
    const int clock = ClampClockIndex(p.u8(sp::kClockIndex));
    const unsigned a = kClockTableA[clock];
    const unsigned b = kClockTableB[clock];
    p.setU8(sp::kClockHigh, uint8_t(a));
    p.setU8(sp::kClockLow, uint8_t(b));

    // A module data width of 256 is held as 0, as the module width is.
    const unsigned width = p.u8(sp::kModuleDataWidth) ? p.u8(sp::kModuleDataWidth) : 256u;
    // The group height is at least 1 in every block the pages make; a zero from a file or
    // the network is divided as 1 rather than faulting.
    const unsigned groupHeight = p.u8(sp::kGroupHeight);
    const unsigned divisor = groupHeight ? groupHeight : 1;
    p.setU16(sp::kGroupPixels, uint16_t(groupHeight * width));
    p.setU8(sp::kGroupCount, uint8_t(int(p.u16(sp::kCardDataHeight) / divisor) - 1));

    const unsigned g = groupHeight / (p.u8(sp::kScanLines) + 1u);
    const uint16_t scanWidth = uint16_t(p.u16(sp::kCardDataWidth) * g);
    p.setU16(sp::kScanDataWidth, scanWidth);
    p.setU16(sp::kModuleScanWidth, uint16_t(width * g));
    p.setU32(sp::kLineCycles, uint32_t(scanWidth) * (a + b + 2) + (scanWidth / 8u) * 4u);

    const int bits = p.u8(sp::kGreyBits);
    std::memcpy(p.bytes + sp::kScheduleRow, DisplayScheduleRow(p.u8(sp::kLinkType), bits, p.u8(sp::kGreyMode)),
                sp::kScheduleRowSize);
    return bits - 1;
}
