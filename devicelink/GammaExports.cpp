// Gamma tables and the everything-at-once send, built on the gamma frames of the parameter
// derivation.
#include <chrono>
#include <cstring>
#include <thread>

#include "devicelink/CWinpcap.h"
#include "devicelink/CommandPayloads.h"
#include "devicelink/ParamDerivation.h"
#include "devicelink/QuendoDll.h"

namespace {

// Builds the gamma frame in a zeroed buffer; byte 9 always carries the mode, 'G' or 0, never a
// byte left from an earlier frame.
int GammaFrame(uint8_t* payload, uint8_t card, int colour, int bits, float gamma, bool apply, bool keep16Bit)
{
    std::memset(payload, 0, qn::kGammaFrameLength);
    const int len = BuildGammaFrame(payload, card, colour, bits, gamma, apply, keep16Bit);
    payload[9] = qn::ModeByte(apply);
    return len;
}

// Driver chips with PWM take their gamma tables at 16 bits.
bool IsPwmDriver(uint8_t chip)
{
    return (chip >= 2 && chip <= 9) || (chip >= 20 && chip <= 24);
}

} // namespace

QN_API bool QN_SetGamma(CWinpcap* h, const CardCell* cells, int count, int colour, int bits, float gamma, bool apply,
                        bool keep16Bit)
{
    if (!h || (count > 0 && !cells))
        return false;
    uint8_t payload[qn::kGammaFrameLength];
    for (int i = 0; i < count; ++i) {
        const uint8_t card = cells[i].number();
        if (card == 0)
            continue;
        const int len = GammaFrame(payload, card, colour, bits, gamma, apply, keep16Bit);
        if (!h->SendAndWait(payload, len) || !h->ReplyMatchesCard(card))
            return false;
    }
    return true;
}

QN_API bool QN_SetAll(CWinpcap* h, const CardCell* cells, int count, const uint8_t* table, const ScreenParams* block,
                      int cardType)
{
    if (!h || !table || !block || (count > 0 && !cells))
        return false;
    const int bits = block->u8(50);
    const float gammas[3] = {block->f32(248), block->f32(252), block->f32(256)};
    const bool keep16Bit = IsPwmDriver(block->u8(35));
    const int blocks = qn::WiringBlocks(cardType);
    uint8_t payload[qn::kWiringBlockLength];
    static_assert(qn::kWiringBlockLength >= qn::kGammaFrameLength);
    for (int i = 0; i < count; ++i) {
        const uint8_t card = cells[i].number();
        if (card == 0)
            continue;
        for (int colour = 0; colour < 3; ++colour) {
            const int len = GammaFrame(payload, card, colour, bits, gammas[colour], true, keep16Bit);
            // A lost frame is sent once more; a reply from the wrong card fails at once.
            if (!h->SendAndWait(payload, len) && !h->SendAndWait(payload, len))
                return false;
            if (!h->ReplyMatchesCard(card))
                return false;
        }
        for (int b = 0; b < blocks; ++b) {
            qn::BuildWiringBlock(payload, card, b, table, true);
            bool done = false;
            for (int attempt = 0; attempt < 2 && !done; ++attempt) {
                h->SendAndWait(payload, qn::kWiringBlockLength);
                done = h->ReplyMatchesCard(card);
            }
            if (!done)
                return false;
        }
        QN_SendHeartBeat(h);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return true;
}
