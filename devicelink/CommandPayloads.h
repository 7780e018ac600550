// The command payloads that configure the receiving cards. Each builder writes the command
// header and its bytes into a zeroed buffer of the command's length and returns that length.
#pragma once

#include <cstdint>

#include "platform/wire/ScreenParams.h"

namespace qn {

inline constexpr int kPollLength = 73;
inline constexpr int kParamBlockLength = 266;
inline constexpr int kShortParamLength = 60;
inline constexpr int kCascadeLength = 266;
inline constexpr int kCascadeEntries = 256;
inline constexpr int kWiringBlockLength = 524;
inline constexpr int kWiringBlockBytes = 512;
inline constexpr int kGammaFrameLength = 522;

// Mode byte: 'G' when the apply flag is set, else 0.
inline uint8_t ModeByte(bool apply)
{
    return apply ? 0x47 : 0;
}

// Poll (0xF4 0x0C), bytes 10..72 zero.
int BuildPoll(uint8_t* payload, uint8_t card, uint8_t mode);
// Parameter block (0xFE 0x01): block bytes 0..255 from byte 10, with bytes 17..18 (where the
// card data width sits) replaced by the derived bytes 102..103 of the block.
int BuildParamBlock(uint8_t* payload, uint8_t card, const ScreenParams& block, bool apply);
// Short parameter form (0xF4 0x0E): byte 10 = block byte 80, byte 11 = block byte 94.
int BuildShortParam(uint8_t* payload, uint8_t card, const ScreenParams& block, bool apply);
// Cascade table (0xF4 0x08) for all cards: byte 10 + i = number of the card at position i.
int BuildCascade(uint8_t* payload, const uint8_t* numbers, int count, bool apply);
// Wiring-table block (0xFD 0x02): byte 10 = index, 12..523 = table bytes 512 x index onward.
int BuildWiringBlock(uint8_t* payload, uint8_t card, int index, const uint8_t* table, bool apply);

// Wiring blocks per card: 8 (4096 bytes) below card type 3, else 16 (8192 bytes).
inline int WiringBlocks(int cardType)
{
    return cardType < 3 ? 8 : 16;
}

} // namespace qn
