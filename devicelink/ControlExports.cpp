// The control commands: search, heartbeat, screen parameters, cascade and wiring tables, raw
// commands. Each export runs on the caller's thread; awaited sends read their replies while they
// wait (see CWinpcap).
#include <chrono>
#include <thread>

#include "devicelink/CWinpcap.h"
#include "devicelink/CommandPayloads.h"
#include "devicelink/QuendoDll.h"

namespace {

void Pause(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// A count of zero or less accepts a null array, because the loops over cells then run no times.
// Only a positive count needs the array.
bool CellsValid(const CardCell* cells, int count)
{
    return count <= 0 || cells != nullptr;
}

} // namespace

// Polls one card at most three times. An attempt fails when QueueFrame returns anything but 1,
// when no reply is held, or when the first reply names another card. The first matching reply
// fills out with the value word and then the type word.
QN_API bool QN_SearchController(CWinpcap* h, uint8_t card, uint16_t out[2])
{
    if (!h)
        return false;
    uint8_t poll[qn::kPollLength];
    qn::BuildPoll(poll, card, 0);
    for (int attempt = 0; attempt < 3; ++attempt) {
        h->ResetExchange(1, 0);
        if (h->QueueFrame(poll, qn::kPollLength, true) != 1 || h->Replies().empty())
            continue;
        const ReplyRecord& r = h->Replies().front();
        // Only the first held reply is checked, so a reply from another card ends the attempt even
        // if a matching reply follows it.
        if (qn::ReplyCardNumber(r.data.data(), r.keptLength()) != card)
            continue;
        if (out) {
            const qn::SearchWords w = qn::ReplySearchWords(r.data.data(), r.keptLength());
            out[0] = w.value;
            out[1] = w.typeWord;
        }
        return true;
    }
    return false;
}

QN_API bool QN_SearchLED(CWinpcap* h, uint8_t card, uint32_t* out)
{
    uint16_t pair[2] = {0, 0};
    const bool found = QN_SearchController(h, card, pair);
    // Packs the two words into one: the value goes in the low 16 bits and the type word in the
    // high 16. Example: value 0x0010 and type 0x0002 give 0x00020010. A failed search stores 0.
    if (out)
        *out = found ? uint32_t(pair[0]) + uint32_t(pair[1]) * 65536u : 0;
    return found;
}

QN_API bool QN_SendHeartBeat(CWinpcap* h)
{
    if (!h)
        return false;
    uint8_t poll[qn::kPollLength];
    // The heartbeat is a poll addressed to card 0. It sets four fillers per frame and does not
    // wait for a reply; it succeeds only when the queue call returns 1.
    qn::BuildPoll(poll, 0, 0);
    h->SetFillersPerFrame(4);
    return h->QueueFrameNoWait(poll, qn::kPollLength, true) == 1;
}

// Sends the block to each listed card in turn and waits for that card's reply. Cards numbered 0
// are skipped. The first failure returns at once, so the cards already sent keep the new block.
// With shortForm set, the length returned by BuildShortParam is what gets sent.
QN_API bool QN_SetScreenPara(CWinpcap* h, const CardCell* cells, int count, const ScreenParams* block, bool apply,
                             bool shortForm)
{
    if (!h || !block || !CellsValid(cells, count))
        return false;
    h->QueuePollBurst();
    uint8_t payload[qn::kParamBlockLength];
    for (int i = 0; i < count; ++i) {
        const uint8_t card = cells[i].number();
        if (card == 0)
            continue;
        const int len = shortForm ? qn::BuildShortParam(payload, card, *block, apply)
                                  : qn::BuildParamBlock(payload, card, *block, apply);
        if (!h->SendAndWait(payload, len) || !h->ReplyMatchesCard(card))
            return false;
        // With apply set, each card is followed by a heartbeat and a 10 ms pause before the next
        // card.
        if (apply) {
            QN_SendHeartBeat(h);
            Pause(10);
        }
    }
    Pause(1);
    return true;
}

// Takes plain card numbers, always sends the full block and tries each card up to three times. It
// queues no poll burst and sends no heartbeat.
QN_API bool QN_SetScreenPara2(CWinpcap* h, const uint8_t* cardNumbers, int count, const ScreenParams* block, bool apply)
{
    if (!h || !block || (count > 0 && !cardNumbers))
        return false;
    uint8_t payload[qn::kParamBlockLength];
    for (int i = 0; i < count; ++i) {
        const uint8_t card = cardNumbers[i];
        if (card == 0)
            continue;
        qn::BuildParamBlock(payload, card, *block, apply);
        bool done = false;
        for (int attempt = 0; attempt < 3 && !done; ++attempt)
            done = h->SendAndWait(payload, qn::kParamBlockLength) && h->ReplyMatchesCard(card);
        if (!done)
            return false;
    }
    Pause(1);
    return true;
}

// Card 0 is not skipped here and the reply's card number is not checked. Only a SendAndWait result
// of exactly 1 counts as success.
QN_API bool QN_SetScreenParaById(CWinpcap* h, uint8_t card, const ScreenParams* block, bool apply)
{
    if (!h || !block)
        return false;
    uint8_t payload[qn::kParamBlockLength];
    qn::BuildParamBlock(payload, card, *block, apply);
    return h->SendAndWait(payload, qn::kParamBlockLength) == 1;
}

QN_API bool QN_SetScreenParaBroadcast(CWinpcap* h, const ScreenParams* block, bool shortForm)
{
    if (!h || !block)
        return false;
    h->QueuePollBurst();
    uint8_t payload[qn::kParamBlockLength];
    // Addresses card 0 and never sets apply. The frame goes out three times, 100 ms apart, with no
    // reply awaited.
    const int len =
        shortForm ? qn::BuildShortParam(payload, 0, *block, false) : qn::BuildParamBlock(payload, 0, *block, false);
    for (int i = 0; i < 3; ++i) {
        if (!h->SendNoWait(payload, len))
            return false;
        Pause(100);
    }
    return true;
}

QN_API bool QN_SetUplink(CWinpcap* h, const CardCell* cells, int count, bool apply)
{
    if (!h || !CellsValid(cells, count))
        return false;
    uint8_t numbers[qn::kCascadeEntries] = {};
    // At most kCascadeEntries card numbers are copied. Extra cells are dropped and unused entries
    // stay 0.
    const int n = count < qn::kCascadeEntries ? count : qn::kCascadeEntries;
    for (int i = 0; i < n; ++i)
        numbers[i] = cells[i].number();
    uint8_t payload[qn::kCascadeLength];
    qn::BuildCascade(payload, numbers, n, apply);
    return h->SendNoWait(payload, qn::kCascadeLength) == 1;
}

QN_API bool QN_InitUplink(CWinpcap* h, bool apply)
{
    if (!h)
        return false;
    uint8_t numbers[qn::kCascadeEntries] = {};
    // Fills entries 0..254 with card numbers 1..255, so the table must hold at least 255 entries.
    for (int i = 0; i < 255; ++i)
        numbers[i] = uint8_t(i + 1);
    uint8_t payload[qn::kCascadeLength];
    qn::BuildCascade(payload, numbers, qn::kCascadeEntries, apply);
    for (int i = 0; i < 3; ++i) {
        if (!h->SendNoWait(payload, qn::kCascadeLength))
            return false;
        // There is no pause after the third send.
        if (i < 2)
            Pause(10);
    }
    return true;
}

// Window messages of the calling thread are not dispatched between blocks: the caller holds its
// device mutex here, and handlers run from inside would run under it.
QN_API bool QN_SetCoute(CWinpcap* h, const CardCell* cells, int count, const uint8_t* table, bool apply, int cardType)
{
    if (!h || !table || !CellsValid(cells, count))
        return false;
    // The card type sets how many wiring blocks each card receives. Each block gets up to three
    // tries, and any block that still fails ends the whole call.
    const int blocks = qn::WiringBlocks(cardType);
    uint8_t payload[qn::kWiringBlockLength];
    for (int i = 0; i < count; ++i) {
        const uint8_t card = cells[i].number();
        if (card == 0)
            continue;
        for (int b = 0; b < blocks; ++b) {
            qn::BuildWiringBlock(payload, card, b, table, apply);
            bool done = false;
            for (int attempt = 0; attempt < 3 && !done; ++attempt)
                done = h->SendAndWait(payload, qn::kWiringBlockLength) && h->ReplyMatchesCard(card);
            if (!done)
                return false;
        }
    }
    return true;
}

QN_API bool QN_SendData(CWinpcap* h, const uint8_t* payload, int length, uint8_t* reply, int* replyLength)
{
    if (!h || !payload || length < 0)
        return false;
    // A reply buffer without a non-negative length fails before anything is sent, because
    // *replyLength gives the buffer's capacity on entry.
    if (reply && (!replyLength || *replyLength < 0))
        return false;
    if (reply)
        return h->SendAndWaitRaw(payload, length, reply, replyLength) == 1;
    // With no reply buffer, the reply is read into this 1024-byte local buffer and only its length
    // is passed back, when replyLength is given.
    uint8_t own[1024];
    int ownLength = sizeof own;
    if (h->SendAndWaitRaw(payload, length, own, &ownLength) != 1)
        return false;
    if (replyLength)
        *replyLength = ownLength;
    return true;
}

// Sends nothing. It only writes value into byte 13 of block when block is given, and it always
// returns true.
QN_API bool QN_TestCmd(CWinpcap*, uint8_t value, uint8_t* block, int)
{
    if (block)
        block[13] = value;
    return true;
}
