// Reply frames from the network through every reader the device library applies to them.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "devicelink/CWinpcap.h"
#include "devicelink/ReplyParse.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    const int card = data[0];
    const uint8_t* frame = data + 1;
    const std::size_t captured = size - 1;

    // As the capture keeps it: the first bytes up to the kept size.
    if (!qn::IsUsableReply(captured))
        return 0;
    ReplyRecord r;
    r.capturedLength = uint32_t(captured);
    std::memcpy(r.data.data(), frame, r.keptLength());

    volatile uint32_t sink = 0;
    sink = sink + qn::ReplyCardNumber(r.data.data(), r.keptLength());
    sink = sink + qn::ReplyFrameMatchesCard(r.data.data(), r.keptLength(), card);
    const qn::SearchWords w = qn::ReplySearchWords(r.data.data(), r.keptLength());
    sink = sink + w.value + w.typeWord;
    for (std::size_t k = 0; k < 600; k += 7)
        sink = sink + qn::ReplyByte(r.data.data(), r.keptLength(), k);
    return 0;
}
