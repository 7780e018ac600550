// Frames on the wire between the PC and the receiving cards: the Ethernet II header of every
// command (ControlFrame), the pacing frames no card answers (FillerFrame), and the 10-byte
// command header that starts every command payload.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qn {

// Fixed addresses of the protocol. The PC side never uses the adapter's own address.
inline constexpr uint8_t kCardMac[6] = {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC};
inline constexpr uint8_t kPcMac[6] = {0xBC, 0x9A, 0x78, 0x56, 0x34, 0x12};
inline constexpr uint8_t kFillerDstMac[6] = {0x22, 0x22, 0x22, 0x22, 0x22, 0x22};
inline constexpr uint8_t kFillerSrcMac[6] = {0x44, 0x44, 0x44, 0x44, 0x44, 0x44};
inline constexpr uint8_t kCommandType[2] = {0xDE, 0xF0};
inline constexpr uint8_t kFillerType[2] = {0xAA, 0xBB};

inline constexpr std::size_t kEthHeaderSize = 14;
inline constexpr int kMinPayload = 46;
inline constexpr int kMaxPayload = 1500;
inline constexpr std::size_t kMaxFrame = kEthHeaderSize + kMaxPayload; // 1514
// Scratch size of one frame as it is built.
inline constexpr std::size_t kFrameBufferSize = 2048;

// Filler lengths (whole frame, header included) used by the send primitives.
inline constexpr std::size_t kFiller900 = 900;
inline constexpr std::size_t kFiller1200 = 1200;
inline constexpr std::size_t kFiller1450 = 1450;

// Command header bytes.
inline constexpr uint8_t kApplyMode = 0x47; // 'G'
inline constexpr std::size_t kCommandHeaderSize = 10;

// Writes the 14-byte header and the payload (length clamped to 46..1500: a short payload is
// padded with zeros, a long one cut) into frame, which holds kFrameBufferSize bytes.
// A null payload or a negative length contributes no bytes. Returns the frame length, 60..1514.
std::size_t BuildControlFrame(const uint8_t* payload, int length, uint8_t* frame);

// A filler frame of the largest length; shorter fillers are its first bytes.
const uint8_t* FillerFrame();

// Writes the command header: 0, 0, 1, card, 0x69, 0, 0, class, sub-code, mode.
void WriteCommandHeader(uint8_t* payload, uint8_t card, uint8_t cls, uint8_t sub, uint8_t mode);

} // namespace qn
