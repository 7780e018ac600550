/*
 * Builds the bytes that go on the wire. BuildControlFrame puts the fixed card and PC addresses and
 * the command type in front of a payload that is padded or cut to 46..1500 bytes. FillerFrame
 * returns a single filler frame that is built once, and callers use its leading bytes as shorter
 * fillers. WriteCommandHeader writes the 10-byte start of a command payload.
 */
#include "devicelink/ControlFrame.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace qn {

std::size_t BuildControlFrame(const uint8_t* payload, int length, uint8_t* frame)
{
    // Example: a length of 10 clamps to 46, so 60 bytes are zeroed and only the 10 real bytes are
    // copied, leaving 36 zero bytes of padding. A length of 2000 clamps to 1500 and the payload is
    // cut, giving a 1514-byte frame.
    const int clamped = std::clamp(length, kMinPayload, kMaxPayload);
    std::memset(frame, 0, kEthHeaderSize + std::size_t(clamped));
    std::memcpy(frame, kCardMac, 6);
    std::memcpy(frame + 6, kPcMac, 6);
    std::memcpy(frame + 12, kCommandType, 2);
    if (payload && length > 0)
        std::memcpy(frame + kEthHeaderSize, payload, std::size_t(std::min(length, clamped)));
    return kEthHeaderSize + std::size_t(clamped);
}

const uint8_t* FillerFrame()
{
    // The static initializer runs once. Only the 14 header bytes are set and the rest of the 1450
    // bytes stay zero, so every prefix is itself a valid filler.
    static const std::array<uint8_t, kFiller1450> filler = [] {
        std::array<uint8_t, kFiller1450> f{};
        std::memcpy(f.data(), kFillerDstMac, 6);
        std::memcpy(f.data() + 6, kFillerSrcMac, 6);
        std::memcpy(f.data() + 12, kFillerType, 2);
        return f;
    }();
    return filler.data();
}

void WriteCommandHeader(uint8_t* p, uint8_t card, uint8_t cls, uint8_t sub, uint8_t mode)
{
    p[0] = 0;
    p[1] = 0;
    p[2] = 1;
    p[3] = card;
    p[4] = 0x69;
    p[5] = 0;
    p[6] = 0;
    p[7] = cls;
    p[8] = sub;
    p[9] = mode;
}

} // namespace qn
