/*
 * Builds the configuration command payloads. Each builder zeroes the buffer for the command's full
 * length, has WriteCommandHeader write the card number, two command bytes and the mode byte, adds
 * its own bytes from byte 10 on, and returns the length. The caller's buffer must hold at least
 * that many bytes.
 */
#include "devicelink/CommandPayloads.h"

#include <algorithm>
#include <cstring>

#include "devicelink/ControlFrame.h"

namespace qn {

int BuildPoll(uint8_t* p, uint8_t card, uint8_t mode)
{
    std::memset(p, 0, kPollLength);
    WriteCommandHeader(p, card, 0xF4, 0x0C, mode);
    return kPollLength;
}

int BuildParamBlock(uint8_t* p, uint8_t card, const ScreenParams& block, bool apply)
{
    std::memset(p, 0, kParamBlockLength);
    WriteCommandHeader(p, card, 0xFE, 0x01, ModeByte(apply));
    std::memcpy(p + 10, block.bytes, 256);
    // These two bytes overwrite what the copy from byte 10 just put there, so they must come after
    // it.
    p[17] = block.bytes[102];
    p[18] = block.bytes[103];
    return kParamBlockLength;
}

int BuildShortParam(uint8_t* p, uint8_t card, const ScreenParams& block, bool apply)
{
    std::memset(p, 0, kShortParamLength);
    WriteCommandHeader(p, card, 0xF4, 0x0E, ModeByte(apply));
    p[10] = block.bytes[80];
    p[11] = block.bytes[94];
    return kShortParamLength;
}

int BuildCascade(uint8_t* p, const uint8_t* numbers, int count, bool apply)
{
    std::memset(p, 0, kCascadeLength);
    // Card 0 in the header, since the table addresses every card.
    WriteCommandHeader(p, 0, 0xF4, 0x08, ModeByte(apply));
    // More than 256 numbers are cut to 256. A null table or a count of 0 or less leaves all
    // entries zero.
    if (numbers && count > 0)
        std::memcpy(p + 10, numbers, std::size_t(std::min(count, kCascadeEntries)));
    return kCascadeLength;
}

int BuildWiringBlock(uint8_t* p, uint8_t card, int index, const uint8_t* table, bool apply)
{
    std::memset(p, 0, kWiringBlockLength);
    WriteCommandHeader(p, card, 0xFD, 0x02, ModeByte(apply));
    p[10] = uint8_t(index);
    p[11] = 0;
    // The table must hold 512 x (index + 1) bytes; index 15 reads bytes 7680 to 8191.
    std::memcpy(p + 12, table + std::size_t(kWiringBlockBytes) * std::size_t(index), kWiringBlockBytes);
    return kWiringBlockLength;
}

} // namespace qn
