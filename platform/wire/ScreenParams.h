// The screen hardware's plain data types: the 260-byte screen parameter block, the 20-byte
// card cell of the cascade layout, the layout itself, and the wiring table sizes.
//
// These types cross every boundary (files, the device library, the cards) byte for byte, so
// they are byte arrays with explicit little-endian accessors (ByteOrder.h). Header-only: the
// device library, the hardware set-up and the program model all include it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/wire/ByteOrder.h"

// Offsets of the fields of the screen parameter block. Words are little-endian; a 16-bit field
// at offset n also occupies n + 1.
namespace vx::sp {
constexpr std::size_t kColourMap = 0;     // 4 bytes: colour-to-data-line mapping
constexpr std::size_t kDecoderType = 4;   // row driver type 0..6
constexpr std::size_t kOePolarity = 5;    // output-enable polarity
constexpr std::size_t kDataPolarity = 6;  // data polarity
constexpr std::size_t kCardDataWidth = 7; // u16
constexpr std::size_t kScanLines = 9;     // scan lines - 1
constexpr std::size_t kCarried10 = 10;    // carried to the cards unchanged
constexpr std::size_t kClockIndex = 11;   // shift-clock index 0..20
constexpr std::size_t kCarried12 = 12;    // carried unchanged
constexpr std::size_t kColourTestStep = 13;
constexpr std::size_t kRegGroup1 = 14;      // 3 x u16
constexpr std::size_t kRegGroup2 = 20;      // 3 x u16
constexpr std::size_t kRegGroup3 = 26;      // 3 x u16
constexpr std::size_t kBrightnessGain = 32; // u16, 0.1 % steps
constexpr std::size_t kCarried34 = 34;
constexpr std::size_t kDriverChip = 35; // 0..25, 255 = none chosen
constexpr std::size_t kCarried36 = 36;  // 2 bytes
constexpr std::size_t kCarried38 = 38;
constexpr std::size_t kModuleDataWidth = 39; // module width + extraction points
constexpr std::size_t kGroupHeight = 40;     // module height rounded up to the scan
constexpr std::size_t kCardDataHeight = 41;  // u16
constexpr std::size_t kSplitMark = 44;       // 'G' when the cascade is split
constexpr std::size_t kSplitColumns = 45;
constexpr std::size_t kSplitRows = 46;
constexpr std::size_t kGreyBits = 50; // 1..16
constexpr std::size_t kLineChangeTime = 51;
constexpr std::size_t kBlankingTime = 52;
constexpr std::size_t kRegGroup4 = 53; // 3 x u16
constexpr std::size_t kFps = 67;
constexpr std::size_t kGreyMode = 68;        // 0..2
constexpr std::size_t kRefreshMultiple = 69; // 0..3
constexpr std::size_t kBrightness = 72;
constexpr std::size_t kRegEnable = 73;        // 4 bytes, 255 = group unused
constexpr std::size_t kChipRegisterWord = 77; // u16
constexpr std::size_t kNoSignal = 80;
constexpr std::size_t kFramePeriod = 81;      // u32
constexpr std::size_t kChipTiming = 85;       // 4 bytes
constexpr std::size_t kRecordMark = 94;       // 'G' while a recorded program is sent
constexpr std::size_t kClockHigh = 97;        // derived
constexpr std::size_t kClockLow = 98;         // derived
constexpr std::size_t kGroupCount = 99;       // derived
constexpr std::size_t kGroupPixels = 100;     // derived u16
constexpr std::size_t kScanDataWidth = 102;   // derived u16
constexpr std::size_t kModuleScanWidth = 104; // derived u16
constexpr std::size_t kLineCycles = 106;      // derived u32
constexpr std::size_t kScheduleRow = 129;     // derived, 52 bytes
constexpr std::size_t kScheduleRowSize = 52;
constexpr std::size_t kLinkType = 181;
constexpr std::size_t kCascadeSplit = 191;
constexpr std::size_t kRegularWiring = 192;
constexpr std::size_t kModuleReserved = 194; // 40 bytes, cleared by module files
constexpr std::size_t kWidestCard = 234;     // u16
constexpr std::size_t kTallestCard = 236;    // u16
constexpr std::size_t kModuleWidth = 238;    // 1..256, 256 stored as 0
constexpr std::size_t kModuleHeight = 239;
constexpr std::size_t kTileWidth = 240;
constexpr std::size_t kTileHeight = 241;
constexpr std::size_t kExtractionPoints = 242;
constexpr std::size_t kCascadeOrder = 244; // 0..7
constexpr std::size_t kGammaRed = 248;     // float
constexpr std::size_t kGammaGreen = 252;   // float
constexpr std::size_t kGammaBlue = 256;    // float
} // namespace vx::sp

// The 260-byte screen parameter block. Starts as 260 zero bytes; QN_InitScreenPara writes the
// defaults. Offsets are part of the format (files, cards).
struct ScreenParams {
    uint8_t bytes[260];

    uint8_t u8(std::size_t off) const { return bytes[off]; }
    void setU8(std::size_t off, uint8_t v) { bytes[off] = v; }
    uint16_t u16(std::size_t off) const { return vx::LoadU16(bytes + off); }
    void setU16(std::size_t off, uint16_t v) { vx::StoreU16(bytes + off, v); }
    uint32_t u32(std::size_t off) const { return vx::LoadU32(bytes + off); }
    void setU32(std::size_t off, uint32_t v) { vx::StoreU32(bytes + off, v); }
    float f32(std::size_t off) const { return vx::LoadF32(bytes + off); }
    void setF32(std::size_t off, float v) { vx::StoreF32(bytes + off, v); }
};
static_assert(sizeof(ScreenParams) == 260, "ScreenParams is 260 bytes");

// One cell of the cascade layout: 20 bytes, the same in memory, in .pm files and on the wire.
struct CardCell {
    uint8_t bytes[20];

    uint8_t number() const { return bytes[0]; }
    void setNumber(uint8_t v) { bytes[0] = v; }
    uint16_t width() const { return vx::LoadU16(bytes + 2); }
    void setWidth(uint16_t v) { vx::StoreU16(bytes + 2, v); }
    uint16_t height() const { return vx::LoadU16(bytes + 4); }
    void setHeight(uint16_t v) { vx::StoreU16(bytes + 4, v); }
    uint16_t x() const { return vx::LoadU16(bytes + 6); }
    void setX(uint16_t v) { vx::StoreU16(bytes + 6, v); }
    uint16_t y() const { return vx::LoadU16(bytes + 8); }
    void setY(uint16_t v) { vx::StoreU16(bytes + 8, v); }
    int32_t row() const { return int32_t(vx::LoadU32(bytes + 12)); }
    void setRow(int32_t v) { vx::StoreU32(bytes + 12, uint32_t(v)); }
    int32_t column() const { return int32_t(vx::LoadU32(bytes + 16)); }
    void setColumn(int32_t v) { vx::StoreU32(bytes + 16, uint32_t(v)); }
};
static_assert(sizeof(CardCell) == 20, "CardCell is 20 bytes");

// The cascade layout: rows x columns cells stored row by row.
struct CardLayout {
    int rows = 0;
    int columns = 0;
    CardCell* cells = nullptr;
};

// The group height (byte 40) for a module height at a scan of 1/(scanLines + 1) (byte 9): the
// module height rounded up to a multiple of the scan line count, at least one scan line count.
inline int GroupHeightFor(int moduleHeight, int scanLines)
{
    const int scan = (scanLines < 0 ? 0 : scanLines) + 1;
    const int groups = moduleHeight <= 0 ? 1 : (moduleHeight + scan - 1) / scan;
    return groups * scan;
}

// The wiring table: always an 8192-byte buffer of 4096 16-bit entries.
constexpr std::size_t kWiringTableSize = 8192;
// The wiring name: 260 UTF-16LE characters, zero-terminated.
constexpr std::size_t kWiringNameSize = 520;
