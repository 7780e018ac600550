// The parameter block's layout and its defaults, field by field.
#include "platform/wire/ScreenParams.h"

#include "devicelink/ParamDerivation.h"

#include <gtest/gtest.h>

namespace sp = vx::sp;

namespace {

// One field of the block: where it starts, how many bytes it takes, and the value expected there.
struct Field {
    std::size_t offset;
    int width; // bytes: 1, 2 or 4 (unsigned)
    uint32_t value;
};

// Every field with its documented default; everything not listed is 0.
const Field kDefaults[] = {
    {0, 1, 1},
    {1, 1, 2},
    {2, 1, 3},
    {3, 1, 0},
    {sp::kDecoderType, 1, 1},
    {sp::kOePolarity, 1, 1},
    {sp::kDataPolarity, 1, 1},
    {sp::kCardDataWidth, 2, 128},
    {sp::kScanLines, 1, 7},
    {sp::kCarried10, 1, 7},
    {sp::kClockIndex, 1, 16},
    {sp::kCarried12, 1, 1},
    {sp::kColourTestStep, 1, 7},
    {14, 2, 0},
    {16, 2, 0},
    {18, 2, 0},
    {20, 2, 0},
    {22, 2, 0},
    {24, 2, 0},
    {26, 2, 0},
    {28, 2, 0},
    {30, 2, 0},
    {sp::kBrightnessGain, 2, 1000},
    {sp::kCarried34, 1, 255},
    {sp::kDriverChip, 1, 255},
    {36, 1, 255},
    {37, 1, 255},
    {sp::kCarried38, 1, 0},
    {sp::kModuleDataWidth, 1, 32},
    {sp::kGroupHeight, 1, 16},
    {sp::kCardDataHeight, 2, 128},
    {43, 1, 0},
    {sp::kSplitMark, 1, 0},
    {sp::kSplitColumns, 1, 0},
    {sp::kSplitRows, 1, 0},
    {sp::kGreyBits, 1, 12},
    {sp::kLineChangeTime, 1, 32},
    {sp::kBlankingTime, 1, 32},
    {53, 2, 0},
    {55, 2, 0},
    {57, 2, 0},
    {sp::kFps, 1, 30},
    {sp::kGreyMode, 1, 1},
    {sp::kRefreshMultiple, 1, 0},
    {sp::kBrightness, 1, 255},
    {73, 1, 0},
    {74, 1, 0},
    {75, 1, 0},
    {76, 1, 0},
    {sp::kChipRegisterWord, 2, 0},
    {sp::kNoSignal, 1, 48},
    {sp::kFramePeriod, 4, 833333},
    {85, 1, 0},
    {86, 1, 0},
    {87, 1, 0},
    {88, 1, 0},
    {sp::kRecordMark, 1, 0},
    {sp::kClockHigh, 1, 3},
    {sp::kClockLow, 1, 3},
    {sp::kGroupCount, 1, 7},
    {sp::kGroupPixels, 2, 512},
    {sp::kScanDataWidth, 2, 256},
    {sp::kModuleScanWidth, 2, 64},
    {sp::kLineCycles, 4, 2176},
    {sp::kLinkType, 1, 0},
    {sp::kCascadeSplit, 1, 0},
    {sp::kRegularWiring, 1, 0},
    {sp::kWidestCard, 2, 128},
    {sp::kTallestCard, 2, 128},
    {sp::kModuleWidth, 1, 32},
    {sp::kModuleHeight, 1, 16},
    {sp::kTileWidth, 1, 32},
    {sp::kTileHeight, 1, 16},
    {sp::kExtractionPoints, 1, 0},
    {sp::kCascadeOrder, 1, 0},
};

} // namespace

TEST(ScreenParams, OffsetsOfTheFormat)
{
    // Offsets that files, the cards and the other subsystems rely on.
    const std::pair<std::size_t, std::size_t> offsets[] = {
        {sp::kCardDataWidth, 7},     {sp::kClockIndex, 11},    {sp::kBrightnessGain, 32}, {sp::kDriverChip, 35},
        {sp::kCardDataHeight, 41},   {sp::kGreyBits, 50},      {sp::kRegGroup4, 53},      {sp::kFps, 67},
        {sp::kChipRegisterWord, 77}, {sp::kFramePeriod, 81},   {sp::kChipTiming, 85},     {sp::kLineCycles, 106},
        {sp::kScheduleRow, 129},     {sp::kLinkType, 181},     {sp::kCascadeSplit, 191},  {sp::kWidestCard, 234},
        {sp::kModuleWidth, 238},     {sp::kCascadeOrder, 244}, {sp::kGammaRed, 248},      {sp::kGammaBlue, 256}};
    // The pair is taken by value; each named offset must equal its fixed number.
    for (auto [actual, expected] : offsets)
        EXPECT_EQ(actual, expected);
    // Checked at compile time: the block is 260 bytes and a card cell 20.
    static_assert(sizeof(ScreenParams) == 260 && sizeof(CardCell) == 20);
}

TEST(ScreenParams, DefaultBlockByteForByte)
{
    // Starts all zero, so every byte the table does not list is expected to be 0.
    ScreenParams expected{};
    for (const Field& f : kDefaults) {
        if (f.width == 1)
            expected.setU8(f.offset, uint8_t(f.value));
        else if (f.width == 2)
            expected.setU16(f.offset, uint16_t(f.value));
        else
            expected.setU32(f.offset, f.value);
    }
    // The arguments 12 and 1 equal the default grey bits and grey mode in the table above.
    std::memcpy(expected.bytes + sp::kScheduleRow, DisplayScheduleRow(0, 12, 1), sp::kScheduleRowSize);
    expected.setF32(sp::kGammaRed, 2.5f);
    expected.setF32(sp::kGammaGreen, 2.5f);
    expected.setF32(sp::kGammaBlue, 2.5f);

    ScreenParams actual{};
    QN_InitScreenPara(&actual);
    // Compared byte by byte, so a failure names the exact offset.
    for (std::size_t i = 0; i < sizeof actual.bytes; ++i)
        EXPECT_EQ(actual.bytes[i], expected.bytes[i]) << "byte " << i;
    // Byte 8 is the upper byte of the card data width, and so on: words are little-endian.
    EXPECT_EQ(actual.bytes[33], 1000 >> 8);
    EXPECT_EQ(actual.bytes[84], 0);
    EXPECT_EQ(actual.bytes[83], 833333 >> 16);
}

TEST(ScreenParams, AccessorsReadWordsAtOddOffsets)
{
    ScreenParams p{};
    // The offsets 41, 81 and 249 are odd, so the accessors must work without alignment.
    p.setU16(41, 0xBEEF);
    p.setU32(81, 0x01020304);
    p.setF32(249, 1.5f);
    EXPECT_EQ(p.bytes[41], 0xEF);
    EXPECT_EQ(p.bytes[42], 0xBE);
    EXPECT_EQ(p.bytes[81], 0x04);
    EXPECT_EQ(p.bytes[84], 0x01);
    EXPECT_EQ(p.u16(41), 0xBEEF);
    EXPECT_EQ(p.u32(81), 0x01020304u);
    EXPECT_EQ(p.f32(249), 1.5f);

    CardCell c{};
    // The row takes bytes 12 to 15 as a little-endian two's-complement word, so -2 gives 0xFE at
    // byte 12 and 0xFF at byte 15.
    c.setRow(-2);
    c.setX(0x1234);
    EXPECT_EQ(c.bytes[6], 0x34);
    EXPECT_EQ(c.bytes[12], 0xFE);
    EXPECT_EQ(c.bytes[15], 0xFF);
    EXPECT_EQ(c.row(), -2);
}

TEST(ScreenParams, RefreshAfterAModuleEdit)
{
    // Module 16 x 10 at 1/4 scan: group height 12; card 96 x 120.
    ScreenParams p{};
    QN_InitScreenPara(&p);
    p.setU8(sp::kScanLines, 3);
    p.setU8(sp::kModuleDataWidth, 16);
    p.setU8(sp::kGroupHeight, 12);
    p.setU16(sp::kCardDataWidth, 96);
    p.setU16(sp::kCardDataHeight, 120);
    p.setU8(sp::kClockIndex, 4);
    p.setU8(sp::kGreyBits, 8);
    p.setU8(sp::kGreyMode, 2);
    // The inputs change the scan, the module and card sizes, the clock, the grey bits and the grey
    // mode, so every derived field shown below is recomputed.
    EXPECT_EQ(QN_RefrashScreenPara(&p), 7);
    EXPECT_EQ(p.u8(sp::kClockHigh), 11);
    EXPECT_EQ(p.u8(sp::kClockLow), 12);
    EXPECT_EQ(p.u8(sp::kGroupCount), 9);
    EXPECT_EQ(p.u16(sp::kGroupPixels), 192);
    EXPECT_EQ(p.u16(sp::kScanDataWidth), 288);
    EXPECT_EQ(p.u16(sp::kModuleScanWidth), 48);
    EXPECT_EQ(p.u32(sp::kLineCycles), 288u * 25 + 36 * 4);
    // The schedule row now follows grey bits 8 and grey mode 2, in the same way the defaults
    // follow 12 and 1.
    EXPECT_EQ(0, std::memcmp(p.bytes + sp::kScheduleRow, DisplayScheduleRow(0, 8, 2), sp::kScheduleRowSize));
}

TEST(ScreenParams, GroupHeightIsAMultipleOfTheScan)
{
    // Each case is {height, scan index, expected}, where index n means 1/(n + 1) scan. The height
    // rounds up to a multiple of n + 1: 10 at 1/4 gives 12, 17 at 1/8 gives 24, and 0 at 1/4 gives
    // 4, never 0.
    const int cases[][3] = {{10, 3, 12}, {16, 7, 16}, {17, 7, 24}, {1, 31, 32}, {0, 3, 4}, {128, 0, 128}};
    for (const auto& c : cases)
        EXPECT_EQ(GroupHeightFor(c[0], c[1]), c[2]) << c[0] << " at 1/" << c[1] + 1;
}
