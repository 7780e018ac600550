// Reading the replies of the cards. Replies come from the network, so every read is bounded by
// the captured length; these functions are pure so that they can be fuzzed on their own.
//
// Payload byte k of a reply is frame byte 14 + k. The steps read:
//   2      number of the answering card, for type codes 32..254
//   3      number of the answering card, for the other type codes
//   9..10  16-bit value returned by the controller search (low byte first)
//   15     the card's type code; 16 the second byte of the word returned with it
//   25..28 per-round status bytes of bitmap streaming
// A frame too short to hold all of these is not a reply at all and is dropped on capture.
#pragma once

#include <cstddef>
#include <cstdint>

#include "devicelink/ControlFrame.h"

namespace qn {

inline constexpr std::size_t kReplyBytesRead = 29;
inline constexpr std::size_t kMinReplyFrame = kEthHeaderSize + kReplyBytesRead;
// Only this much of a reply is kept.
inline constexpr std::size_t kReplyKeep = 1500;

// Whether a captured frame is long enough to be taken as a reply.
inline bool IsUsableReply(std::size_t capturedLength)
{
    return capturedLength >= kMinReplyFrame;
}

// Payload byte k, or 0 when the frame does not hold it.
inline uint8_t ReplyByte(const uint8_t* frame, std::size_t length, std::size_t k)
{
    const std::size_t at = kEthHeaderSize + k;
    return (frame && at < length) ? frame[at] : 0;
}

// Type codes 32..254 name cards that report their number in payload byte 2.
inline bool NumberInByte2(uint8_t typeCode)
{
    return typeCode >= 32 && typeCode <= 254;
}

// The answering card's number as the controller search reads it.
inline uint8_t ReplyCardNumber(const uint8_t* frame, std::size_t length)
{
    return NumberInByte2(ReplyByte(frame, length, 15)) ? ReplyByte(frame, length, 2) : ReplyByte(frame, length, 3);
}

// The check that a reply comes from the addressed card: for type codes 32..254 byte 2 must name
// the card; replies of the other types are accepted without looking at the number.
inline bool ReplyFrameMatchesCard(const uint8_t* frame, std::size_t length, int card)
{
    if (!IsUsableReply(length))
        return false;
    const uint8_t type = ReplyByte(frame, length, 15);
    if (NumberInByte2(type))
        return ReplyByte(frame, length, 2) == card;
    return true;
}

// The two words the controller search returns: bytes 9..10 and bytes 15..16.
struct SearchWords {
    uint16_t value = 0;
    uint16_t typeWord = 0;
};

inline SearchWords ReplySearchWords(const uint8_t* frame, std::size_t length)
{
    SearchWords w;
    w.value = uint16_t(ReplyByte(frame, length, 9) | (ReplyByte(frame, length, 10) << 8));
    w.typeWord = uint16_t(ReplyByte(frame, length, 15) | (ReplyByte(frame, length, 16) << 8));
    return w;
}

} // namespace qn
