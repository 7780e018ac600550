// Bitmap frames to the cards: QN_SendBmp (first card family) and QN_SendBmp2 (second and third).
//
// One call sends one picture. Rounds go out in order: for each tile, for each of its segments,
// one segment frame per card in ascending card number order. Four rounds make a group, which is
// transmitted as one send queue with its fillers; in acknowledged mode every group is polled and
// then applied or repeated. A group may stay open at the end of a call (the picture's end did not
// close it); *roundCounter carries its phase into the next call, and the frames queued so far
// wait on the connection's queue.
//
// Nothing is allocated per frame once the workspace of the calling thread has grown to the
// cascade: the frames are built in place and queued into the connection's preallocated queues.
#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "devicelink/BitmapTiles.h"
#include "devicelink/CWinpcap.h"
#include "devicelink/CommandPayloads.h"
#include "devicelink/QuendoDll.h"
#include "platform/wire/ByteOrder.h"

namespace {

using qn::StreamCard;
using qn::TileGrid;

constexpr int kRoundsPerGroup = 4;
constexpr int kMaxGroupSends = 3;
constexpr int kAckAttempts = 15;
// A poll that only paces the next frame waits this long for a card at most: a card that does not
// answer must not hold every live frame for the whole reply time-out.
constexpr int kPacingPollTimeoutMs = 10;
constexpr int kShortPollTimeoutMs = 200;
constexpr int kRoundAckTimeoutMs = 500;
constexpr int kRoundValuesTimeoutMs = 1000;
constexpr int kFlushLeadingFillers = 19;
constexpr int kRoundLeadingFillers = 9;
// Queue space a group may need before the call is refused.
constexpr std::size_t kMaxQueueBytes = std::size_t(256) << 20;
constexpr std::size_t kRecord = qn::SendQueue::kRecordHeader;
// Most fillers a caller may ask for after one frame: more than the largest queue holds after a
// single frame can never be sent, and the bound keeps the filler sums well inside an int.
constexpr int kMaxFillersPerFrame = int(kMaxQueueBytes / (kRecord + qn::kFiller1200));
constexpr std::size_t kSegmentFrame = qn::kEthHeaderSize + qn::kSegmentLength;

struct Workspace {
    std::vector<StreamCard> cards;
    std::array<std::array<bool, kRoundsPerGroup>, 256> acked{};
    std::array<uint8_t, qn::kSegmentLength> segment{};
};

// One workspace per sending thread: it keeps its capacity from frame to frame.
Workspace& ThreadWorkspace()
{
    thread_local Workspace w;
    return w;
}

// Empties the reply list on every return.
struct ReplyListCleaner {
    CWinpcap* h;
    ~ReplyListCleaner() { h->ClearReplies(); }
};

// How a frame starts: refused (input the cards cannot take), with no card to send to, or ready.
enum class FrameStart { Refused, NoCard, Ready };

// The active cards sorted by number (stable), the tile grid and the picture of one frame.
FrameStart StartFrame(CWinpcap* h, const uint8_t* pixels, uint16_t width, uint16_t height, uint16_t tileSize,
                      const CardCell* cells, int count, Workspace& ws, TileGrid& grid, qn::Picture& pic)
{
    ws.cards.clear();
    if (!h || !pixels || (count > 0 && !cells))
        return FrameStart::Refused;
    int maxW = 0, maxH = 0;
    for (int i = 0; i < count; ++i) {
        const CardCell& c = cells[i];
        if (c.number() == 0)
            continue;
        StreamCard sc;
        sc.number = c.number();
        sc.x0 = c.x();
        sc.y0 = c.y();
        sc.width = c.width();
        sc.height = c.height();
        ws.cards.push_back(sc);
        maxW = std::max(maxW, sc.width);
        maxH = std::max(maxH, sc.height);
    }
    if (ws.cards.empty())
        return FrameStart::NoCard;
    if (!qn::MakeTileGrid(tileSize, maxW, maxH, grid))
        return FrameStart::Refused;
    // Stable insertion sort: no temporary buffer, and a cascade usually comes sorted already.
    for (std::size_t i = 1; i < ws.cards.size(); ++i) {
        const StreamCard c = ws.cards[i];
        std::size_t j = i;
        for (; j > 0 && ws.cards[j - 1].number > c.number; --j)
            ws.cards[j] = ws.cards[j - 1];
        ws.cards[j] = c;
    }
    for (StreamCard& c : ws.cards)
        c.skipped = (maxW - c.width) / grid.tileWidth;
    pic.pixels = pixels;
    pic.width = width;
    pic.height = height;
    pic.stride = qn::PictureStride(width);
    return FrameStart::Ready;
}

int PhaseFrom(const int* roundCounter)
{
    const int p = roundCounter ? *roundCounter : 0;
    return (p >= 0 && p < kRoundsPerGroup) ? p : 0;
}

void StorePhase(int* roundCounter, int phase)
{
    if (roundCounter)
        *roundCounter = phase;
}

// Bytes a group of four rounds takes in a queue: the segment frames and their fillers, and what
// closes the group.
std::size_t GroupBytes(std::size_t active, std::size_t gapFillers, std::size_t lastFillers, std::size_t fillerLength,
                       std::size_t closing)
{
    const std::size_t perRound =
        active * (kRecord + kSegmentFrame) + ((active - 1) * gapFillers + lastFillers) * (kRecord + fillerLength);
    return kRoundsPerGroup * perRound + closing;
}

// --- Acknowledged mode of QN_SendBmp -------------------------------------------------------

// Polls every card in one batch and marks the rounds each card reports (payload bytes 25..28
// 'G'); returns the number of round flags set, or -1 when no attempt got every card's answer.
int PollCardsCollectAcks(CWinpcap* h, Workspace& ws, int rounds)
{
    const int active = int(ws.cards.size());
    uint8_t poll[qn::kPollLength];
    int count = 0;
    for (auto& a : ws.acked)
        a.fill(false);
    for (int attempt = 0; attempt < kAckAttempts; ++attempt) {
        h->ResetExchange(active, 4);
        int result = 2;
        for (std::size_t k = 0; k < ws.cards.size() && result == 2; ++k) {
            qn::BuildPoll(poll, ws.cards[k].number, 0);
            result = h->QueueFrame(poll, qn::kPollLength, k + 1 == ws.cards.size());
        }
        for (const ReplyRecord& r : h->Replies()) {
            const uint8_t number = qn::ReplyByte(r.data.data(), r.keptLength(), 3);
            bool known = false;
            for (const StreamCard& c : ws.cards)
                known = known || c.number == number;
            if (!known)
                continue;
            for (int k = 0; k < rounds; ++k) {
                if (qn::ReplyByte(r.data.data(), r.keptLength(), 25 + std::size_t(k)) == 0x47 &&
                    !ws.acked[number][std::size_t(k)]) {
                    ws.acked[number][std::size_t(k)] = true;
                    ++count;
                }
            }
        }
        if (result == 1)
            return count;
    }
    return -1;
}

bool SendApplyPoll(CWinpcap* h, const Workspace& ws)
{
    const int active = int(ws.cards.size());
    uint8_t poll[qn::kPollLength];
    for (int attempt = 0; attempt < kAckAttempts; ++attempt) {
        h->ResetExchange(active, 5);
        int result = 2;
        for (std::size_t k = 0; k < ws.cards.size() && result == 2; ++k) {
            qn::BuildPoll(poll, ws.cards[k].number, qn::kApplyMode);
            result = h->QueueFrame(poll, qn::kPollLength, k + 1 == ws.cards.size());
        }
        if (result == 1)
            return true;
    }
    return false;
}

// One poll to each card, stopping at the first that does not answer; it only paces the next
// frame, so its answer is not used and its wait is short.
void PollEachCard(CWinpcap* h, const Workspace& ws)
{
    const int saved = h->ReplyTimeout();
    h->SetReplyTimeout(std::min(saved, kPacingPollTimeoutMs));
    uint8_t poll[qn::kPollLength];
    for (const StreamCard& c : ws.cards) {
        qn::BuildPoll(poll, c.number, 0);
        if (!h->SendAndWait(poll, qn::kPollLength))
            break;
    }
    h->SetReplyTimeout(saved);
}

} // namespace

QN_API bool QN_SendBmp(CWinpcap* h, int ackMode, int frameNo, int showFlag, const uint8_t* pixels, uint16_t width,
                       uint16_t height, uint16_t tileSize, const CardCell* cells, int count, int gapFillers,
                       int tailFillers, int* roundCounter)
{
    Workspace& ws = ThreadWorkspace();
    TileGrid grid;
    qn::Picture pic;
    if (gapFillers < 0 || gapFillers > kMaxFillersPerFrame || tailFillers < 0 || tailFillers > kMaxFillersPerFrame)
        return false;
    const FrameStart start = StartFrame(h, pixels, width, height, tileSize, cells, count, ws, grid, pic);
    if (start != FrameStart::Ready) // nothing can acknowledge a frame that reached no card
        return start == FrameStart::NoCard && ackMode == 0;
    ReplyListCleaner cleaner{h};

    const bool fast = ackMode == 0;
    const int active = int(ws.cards.size());
    const unsigned gap = unsigned(gapFillers);
    const unsigned tail = unsigned(std::max(tailFillers - (gapFillers + 1) * (active - 1), 1));
    const std::size_t need = GroupBytes(std::size_t(active), gap, std::max(tail, 20u), qn::kFiller1200, 0);
    if (need > kMaxQueueBytes)
        return false;
    const int queueBytes = int(std::max<std::size_t>(need, CWinpcap::kSendQueueSize));

    qn::SegmentStyle style;
    style.frameNumber = uint32_t(frameNo);
    style.acknowledged = !fast;
    style.unfinished = 0;
    style.show = showFlag == 1;

    const int rounds = grid.tiles * grid.segments;
    int phase = PhaseFrom(roundCounter);
    // The first group began in an earlier call: its first rounds cannot be sent again from here.
    bool spanning = phase != 0;
    int groupStart = 0;
    int sends = 0;
    int g = 0;
    while (g < rounds) {
        if (phase == 0) {
            groupStart = g;
            h->BeginBatch(kRoundsPerGroup * active);
            h->ClearReplies();
            if (!h->NewSendQueue(queueBytes))
                return false;
        }
        const int tile = g / grid.segments;
        const int seg = g % grid.segments;
        const bool lastSegment = qn::IsLastSegment(grid, tile, seg);
        bool pictureEnd = false;
        for (int k = 0; k < active; ++k) {
            const StreamCard& card = ws.cards[std::size_t(k)];
            qn::BuildSegment(ws.segment.data(), pic, grid, card, tile, seg, style);
            const bool lastCard = k == active - 1;
            unsigned fillers = lastCard ? tail : gap;
            if (fast && lastCard && lastSegment && style.show)
                fillers = 20;
            if (lastCard && lastSegment && (fast || style.show)) {
                // This frame transmits the group, which ends with this round.
                pictureEnd = true;
                h->SetBatchSize((phase + 1) * active);
            }
            h->SetFillersPerFrame(fillers);
            if (h->QueueFrameNoWait(ws.segment.data(), qn::kSegmentLength, false) == 0)
                return false;
        }
        ++phase;
        ++g;
        if (phase < kRoundsPerGroup && !pictureEnd)
            continue;
        const int groupRounds = phase;
        phase = 0;
        if (fast)
            continue;
        const int acks = PollCardsCollectAcks(h, ws, groupRounds);
        if (acks < 0)
            return false;
        if (acks == groupRounds * active) {
            if (!SendApplyPoll(h, ws))
                return false;
            sends = 0;
            spanning = false;
            continue;
        }
        // A round is missing at some card: the group is never applied with a hole. It is sent
        // again from its start when it began in this call, at most three times in all.
        if (spanning || ++sends >= kMaxGroupSends) {
            StorePhase(roundCounter, 0);
            return false;
        }
        g = groupStart;
    }
    h->ClearReplies();
    if (fast)
        PollEachCard(h, ws);
    StorePhase(roundCounter, phase);
    return true;
}

// --- QN_SendBmp2 ---------------------------------------------------------------------------

namespace {

// A poll to all cards that the highest card answers; with round numbers at 17, 22, 27, 32.
void BuildRoundPoll(uint8_t* poll, uint8_t highest, int markAt, const uint32_t* roundNumbers)
{
    qn::BuildPoll(poll, 0, 0);
    poll[10] = highest;
    if (markAt)
        poll[markAt] = 0x47;
    if (roundNumbers)
        for (int k = 0; k < kRoundsPerGroup; ++k)
            vx::StoreU32(poll + 17 + 5 * k, roundNumbers[k]);
}

bool AnsweredBy(CWinpcap* h, int result, uint8_t highest)
{
    return result == 1 && h->ReplyMatchesCard(highest);
}

// A poll alone on pooled queue 0, emptied first, with the counters reset (batch 1, no fillers);
// the transmit's result.
int SendPollAlone(CWinpcap* h, const uint8_t* poll, int leadingFillers)
{
    if (qn::SendQueue* q = h->PooledQueue(0))
        q->Clear();
    h->SelectPooledQueue(0);
    h->ResetExchange(1, 0);
    return h->QueuePooledFrame(poll, qn::kPollLength, true, leadingFillers);
}

// Closes a group of the first and second families: the poll behind the group's frames. When no
// answer came, the poll alone is sent again (twice at most); the group's segments are not.
bool FlushWithPoll(CWinpcap* h, uint8_t highest, bool flush)
{
    uint8_t poll[qn::kPollLength];
    BuildRoundPoll(poll, highest, 0, nullptr);
    h->ClearReplies();
    if (h->QueuePooledFrame(poll, qn::kPollLength, flush, kFlushLeadingFillers) == 1)
        return h->ReplyMatchesCard(highest);
    for (int retry = 0; retry < 2; ++retry)
        if (SendPollAlone(h, poll, 0) == 1)
            return h->ReplyMatchesCard(highest);
    return false;
}

// Third family: the round numbers behind the group; the group with its poll is transmitted
// again up to four times until the highest card answers.
bool SendRoundAck(CWinpcap* h, const uint32_t* rounds, uint8_t highest, bool flush)
{
    uint8_t poll[qn::kPollLength];
    BuildRoundPoll(poll, highest, 11, rounds);
    h->ClearReplies();
    if (AnsweredBy(h, h->QueuePooledFrame(poll, qn::kPollLength, flush, kRoundLeadingFillers), highest))
        return true;
    for (int retry = 0; retry < 4; ++retry)
        if (AnsweredBy(h, h->RetransmitPooled(), highest))
            return true;
    return false;
}

// A poll alone (round values or round end), tried five times.
bool SendRoundPoll(CWinpcap* h, const uint8_t* poll, uint8_t highest)
{
    for (int attempt = 0; attempt < 5; ++attempt)
        if (AnsweredBy(h, SendPollAlone(h, poll, attempt == 0 ? kRoundLeadingFillers : 1), highest))
            return true;
    return false;
}

// The reply time-out is 1000 ms once this has run, whatever the outcome: the connection keeps it
// for what follows.
bool CloseThirdFamilyGroup(CWinpcap* h, uint32_t* rounds, uint8_t highest, bool pictureEnd)
{
    h->SetReplyTimeout(kRoundAckTimeoutMs);
    // Rounds not reached in this group take the number before the next one.
    for (int k = 2; k >= 0; --k)
        if (rounds[k] == 0)
            rounds[k] = rounds[k + 1] - 1;
    const bool acked = SendRoundAck(h, rounds, highest, pictureEnd);
    h->SetReplyTimeout(kRoundValuesTimeoutMs);
    if (!acked)
        return false;
    uint8_t poll[qn::kPollLength];
    BuildRoundPoll(poll, highest, 12, rounds);
    if (!SendRoundPoll(h, poll, highest))
        return false;
    BuildRoundPoll(poll, highest, 0, nullptr);
    return SendRoundPoll(h, poll, highest);
}

} // namespace

QN_API bool QN_SendBmp2(CWinpcap* h, int ackMode, int frameNo, int showFlag, const uint8_t* pixels, uint16_t width,
                        uint16_t height, uint16_t tileSize, const CardCell* cells, int count, int gapFillers,
                        int /*tailFillers*/, int* roundCounter, int cardType)
{
    Workspace& ws = ThreadWorkspace();
    TileGrid grid;
    qn::Picture pic;
    const FrameStart start = StartFrame(h, pixels, width, height, tileSize, cells, count, ws, grid, pic);
    if (start != FrameStart::Ready) // nothing can acknowledge a frame that reached no card
        return start == FrameStart::NoCard && ackMode == 0;
    ReplyListCleaner cleaner{h};

    const bool fast = ackMode == 0;
    const int active = int(ws.cards.size());
    uint8_t highest = 1;
    for (const StreamCard& c : ws.cards)
        highest = std::max(highest, c.number);

    const unsigned gap = fast ? 1u : unsigned(std::max(gapFillers, 0));
    const unsigned lastFillers = fast ? unsigned(std::max(10 - 2 * active, 1)) : gap;
    const int batch = fast ? kRoundsPerGroup * active : kRoundsPerGroup * active + 1;
    const std::size_t closing = kRecord + qn::kEthHeaderSize + std::size_t(qn::kMinPayload) + 100 +
        kFlushLeadingFillers * (kRecord + qn::kFiller1200);
    const std::size_t need =
        GroupBytes(std::size_t(active), gap, lastFillers, fast ? qn::kFiller900 : qn::kFiller1450, closing);
    if (need > kMaxQueueBytes || !h->EnsurePooledCapacity(std::max<std::size_t>(need, CWinpcap::kSendQueueSize)))
        return false;

    qn::SegmentStyle style;
    style.frameNumber = uint32_t(frameNo);
    style.acknowledged = !fast;
    style.unfinished = qn::kUnfinishedMark;
    style.show = showFlag == 1;

    if (!fast && frameNo == 1)
        h->QueuePollBurst();

    uint32_t roundNumbers[kRoundsPerGroup] = {0, 0, 0, 0};
    const int rounds = grid.tiles * grid.segments;
    int phase = PhaseFrom(roundCounter);
    int g = 0;
    while (g < rounds) {
        if (phase == 0) {
            h->BeginBatch(batch);
            h->DestroySendQueue();
            h->ClearReplies();
            int index = 0;
            if (fast) {
                index = h->NextPooledQueueIndex();
            }
            h->SelectPooledQueue(index);
            if (qn::SendQueue* q = h->PooledQueue(index))
                q->Clear();
        }
        const int tile = g / grid.segments;
        const int seg = g % grid.segments;
        const bool lastSegment = qn::IsLastSegment(grid, tile, seg);
        const uint32_t running = qn::RunningNumber(grid, style.frameNumber, tile, seg);
        bool pictureEnd = false;
        for (int k = 0; k < active; ++k) {
            const StreamCard& card = ws.cards[std::size_t(k)];
            qn::BuildSegment(ws.segment.data(), pic, grid, card, tile, seg, style);
            const bool lastCard = k == active - 1;
            if (lastCard && lastSegment && (fast || style.show)) {
                pictureEnd = true;
                if (!fast)
                    h->SetBatchSize((phase + 1) * active + 1);
            }
            for (int r = phase; r < kRoundsPerGroup; ++r)
                roundNumbers[r] = running;
            h->SetFillersPerFrame(lastCard ? lastFillers : gap);
            // In fast mode the picture's last frame transmits its group, with or without the
            // show flag, so no round of the picture is left behind in the queue.
            const int result = fast ? h->QueuePooledFrameNoWait(ws.segment.data(), qn::kSegmentLength, pictureEnd)
                                    : h->QueuePooledFrame(ws.segment.data(), qn::kSegmentLength, false, 0);
            if (result == 0)
                return false;
        }
        ++phase;
        ++g;
        if (phase < kRoundsPerGroup && !pictureEnd)
            continue;
        phase = 0;
        if (fast)
            continue;
        const bool ok = cardType == 3 ? CloseThirdFamilyGroup(h, roundNumbers, highest, pictureEnd)
                                      : FlushWithPoll(h, highest, pictureEnd);
        if (!ok)
            return false;
        std::fill(std::begin(roundNumbers), std::end(roundNumbers), 0u);
    }
    if (fast) {
        // The short wait holds for this poll only.
        const int saved = h->ReplyTimeout();
        h->SetReplyTimeout(kShortPollTimeoutMs);
        uint8_t poll[qn::kPollLength];
        qn::BuildPoll(poll, 0, 0);
        const bool answered = h->SendAndWait(poll, qn::kPollLength) == 1;
        h->SetReplyTimeout(saved);
        if (!answered) {
            StorePhase(roundCounter, 0);
            return false;
        }
    }
    h->ClearReplies();
    StorePhase(roundCounter, phase);
    return true;
}
