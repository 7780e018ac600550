/*
 * Simulates a cascade of receiving cards behind a raw packet socket, for tests of the program that
 * drives them. Start opens the socket on a worker thread, optionally inside another network
 * namespace, and that thread runs Run. Run polls the socket and an eventfd, and OnFrame records
 * matching frames and hands each to OnCommand or OnSegment. Answers are queued in m_delayed,
 * sorted by due time, and SendDue sends them. One mutex guards the cards, streams, rules, record
 * and queue. The test thread adds fault and drop rules, reads copies of card state and waits on
 * the shared condition variable.
 */
#include "tools/cardsim/CardSim.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <linux/if_ether.h>
#include <linux/if_packet.h>
#include <net/if.h>
#include <poll.h>
#include <sched.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <future>
#include <iterator>
#include <utility>

namespace cardsim {
namespace {

// The cards' own view of the wire.
constexpr uint8_t kCardAddr[6] = {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC};
// Answers go from kCardAddr to kHostAddr, and OnFrame hands a frame to the cards only when it is
// sent to kCardAddr from kHostAddr.
constexpr uint8_t kHostAddr[6] = {0xBC, 0x9A, 0x78, 0x56, 0x34, 0x12};
// These are the two Ethernet types OnFrame accepts. Commands and segments travel only in
// kProtoType frames; kPacerType frames are only recorded.
constexpr uint16_t kProtoType = 0xDEF0;
constexpr uint16_t kPacerType = 0xAABB;
// The header is two 6-byte addresses and the 2-byte type field.
constexpr std::size_t kHdr = 14;
// FrameTo pads any answer shorter than 46 payload bytes with zeros up to that minimum.
constexpr std::size_t kMinWirePayload = 46;
constexpr std::size_t kMaxWirePayload = 1500;
// Frames beyond this cap are left out of the record, but the cards still act on them.
constexpr std::size_t kRecordLimit = 200000;
// This first payload byte marks a segment frame rather than a command.
constexpr uint8_t kSegmentTag = 0x1A;
// A segment payload is 26 header bytes followed by 768 tile bytes (26 + 768 = 794).
constexpr std::size_t kSegmentPayload = 794;
constexpr std::size_t kSegmentBytes = 768;
constexpr uint8_t kMarkG = 0x47;

// Reads little-endian: the bytes 01 02 03 04 give 0x04030201.
uint32_t U32At(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// The type field is big-endian at bytes 12 and 13, the order FrameTo writes it in.
uint16_t TypeOf(const uint8_t* frame)
{
    return uint16_t((frame[12] << 8) | frame[13]);
}

bool SameAddr(const uint8_t* a, const uint8_t* b)
{
    return std::memcmp(a, b, 6) == 0;
}

// Builds a zeroed frame carrying only the header, and the caller fills the payload at kHdr. A
// 10-byte payload length still gives a 60-byte frame.
std::vector<uint8_t> FrameTo(const uint8_t* dst, const uint8_t* src, uint16_t type, std::size_t payloadLength)
{
    std::vector<uint8_t> f(kHdr + std::max(payloadLength, kMinWirePayload), 0);
    std::memcpy(f.data(), dst, 6);
    std::memcpy(f.data() + 6, src, 6);
    f[12] = uint8_t(type >> 8);
    f[13] = uint8_t(type);
    return f;
}

// For these type codes the answer carries the card number in byte 2; for other codes it carries it
// in byte 3.
bool IsThirdFamily(uint8_t type)
{
    return type >= 32 && type <= 254;
}

// The tile size the card cuts its picture into: from its parameter block once one arrived.
void TileSizeOf(const CardState& card, int& width, int& height)
{
    // The block only counts when bytes 240 and 241 are both nonzero. Otherwise the model's tile
    // size stays in force, even after writes.
    const bool fromBlock = card.paramsWrites > 0 && card.params[240] != 0 && card.params[241] != 0;
    width = fromBlock ? card.params[240] : card.model.tileWidth;
    height = fromBlock ? card.params[241] : card.model.tileHeight;
}

// Writes a segment's tile bytes into a picture of the card's grid (w = columns x tile width).
void PutSegment(std::vector<uint8_t>& picture, int tw, int th, const uint8_t* p)
{
    // Header bytes: 13 holds the column, 14 columns - 1, 15 the row, 16 rows - 1 and 17 the
    // segment index.
    const std::size_t columns = std::size_t(p[14]) + 1;
    const std::size_t c = p[13], r = p[15], s = p[17];
    const std::size_t w = columns * std::size_t(tw);
    const std::size_t tileBytes = std::size_t(tw) * std::size_t(th) * 3;
    const std::size_t rowBytes = std::size_t(tw) * 3;
    // A column or row outside the grid leaves the picture untouched.
    if (c >= columns || r > p[16])
        return;
    // Segment s carries tile bytes from 768 * s on. The loop stops at the tile's end, so the last
    // segment's zero padding is never written.
    for (std::size_t i = 0; i < kSegmentBytes; ++i) {
        const std::size_t at = kSegmentBytes * s + i;
        if (at >= tileBytes)
            break;
        // Example with a 32 x 16 tile: rowBytes is 96 and the tile has 1536 bytes. Segment 1
        // starts at tile byte 768, which is row 16r + 8, byte 96c.
        const std::size_t row = std::size_t(th) * r + at / rowBytes;
        const std::size_t col = rowBytes * c + at % rowBytes;
        // Each picture row spans w * 3 bytes, and tile bytes start at payload offset 26.
        picture[row * w * 3 + col] = p[26 + i];
    }
}

} // namespace

// Cards are numbered 1..n by position until a cascade table renumbers them. The stored parameter
// image starts as all 0xFF. Streams, assemblies and stored frames are sized with the cards so that
// every index by position is valid.
Cascade::Cascade(std::vector<CardSpec> cards)
{
    m_cards.resize(cards.size());
    for (std::size_t i = 0; i < cards.size(); ++i) {
        m_cards[i].model = cards[i];
        m_cards[i].number = uint8_t(i + 1);
        m_cards[i].paramImage.fill(0xFF);
    }
    m_streams.resize(cards.size());
    m_assembly.resize(cards.size());
    m_stored.resize(cards.size());
}

Cascade::~Cascade()
{
    Stop();
}

// Returns true at once when the thread already runs. The worker thread enters the namespace and
// opens the socket itself, so only that thread's network namespace changes. Start blocks until the
// thread reports success or an error text through the promise.
bool Cascade::Start(const std::string& interfaceName, const std::string& netnsPath, std::string* error)
{
    if (m_thread.joinable())
        return true;
    m_stop = false;
    // Stop writes to this eventfd to wake the poll in Run.
    m_wake = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    std::promise<std::string> ready;
    auto started = ready.get_future();
    m_thread = std::thread([this, interfaceName, netnsPath, p = std::move(ready)]() mutable {
        std::string err;
        if (!netnsPath.empty()) {
            const int fd = ::open(netnsPath.c_str(), O_RDONLY | O_CLOEXEC);
            if (fd < 0 || ::setns(fd, CLONE_NEWNET) != 0)
                err = "cannot enter network namespace " + netnsPath + ": " + std::strerror(errno);
            if (fd >= 0)
                ::close(fd);
        }
        if (err.empty()) {
            // ETH_P_ALL receives every protocol. Promiscuous membership lets frames to kCardAddr
            // arrive although the interface has another address.
            m_socket = ::socket(AF_PACKET, SOCK_RAW | SOCK_CLOEXEC, htons(ETH_P_ALL));
            const unsigned index = if_nametoindex(interfaceName.c_str());
            sockaddr_ll sll{};
            sll.sll_family = AF_PACKET;
            sll.sll_protocol = htons(ETH_P_ALL);
            sll.sll_ifindex = int(index);
            packet_mreq mr{};
            mr.mr_ifindex = int(index);
            mr.mr_type = PACKET_MR_PROMISC;
            // Asks for an 8 MiB receive buffer (8 << 20). The result of the forced setsockopt is
            // not checked, so the default buffer remains when it fails.
            const int rcvbuf = 8 << 20;
            if (m_socket < 0 || index == 0 || ::bind(m_socket, reinterpret_cast<sockaddr*>(&sll), sizeof sll) != 0 ||
                ::setsockopt(m_socket, SOL_PACKET, PACKET_ADD_MEMBERSHIP, &mr, sizeof mr) != 0) {
                err = "cannot open interface " + interfaceName + ": " + std::strerror(errno);
            } else {
                ::setsockopt(m_socket, SOL_SOCKET, SO_RCVBUFFORCE, &rcvbuf, sizeof rcvbuf);
            }
        }
        // The outcome is set before Run, so Start returns once the socket is ready rather than
        // when the loop ends.
        p.set_value(err);
        if (err.empty())
            Run();
    });
    const std::string err = started.get();
    if (!err.empty()) {
        // Stop joins the thread, which has already returned, and closes whatever was opened.
        Stop();
        if (error)
            *error = err;
        return false;
    }
    return true;
}

// Can be called again: after the first call the descriptors are -1 and the thread is not joinable,
// so later calls only set m_stop.
void Cascade::Stop()
{
    // m_stop is set before the wake, so Run sees it when poll returns.
    m_stop = true;
    if (m_wake >= 0) {
        const uint64_t one = 1;
        [[maybe_unused]] auto n = ::write(m_wake, &one, sizeof one);
    }
    if (m_thread.joinable())
        m_thread.join();
    if (m_socket >= 0)
        ::close(m_socket);
    if (m_wake >= 0)
        ::close(m_wake);
    m_socket = m_wake = -1;
}

void Cascade::Run()
{
    std::vector<uint8_t> buf(65536);
    while (!m_stop) {
        // The poll waits at most 100 ms, or less when the earliest delayed answer is due sooner.
        // An answer due in 40 ms gives 40, and one already overdue gives 0. m_stop is also checked
        // at least every 100 ms.
        int timeout = 100;
        {
            std::lock_guard lock(m_mutex);
            if (!m_delayed.empty()) {
                const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                                      m_delayed.front().due - std::chrono::steady_clock::now())
                                      .count();
                timeout = int(std::clamp<long long>(left, 0, 100));
            }
        }
        pollfd fds[2] = {{m_socket, POLLIN, 0}, {m_wake, POLLIN, 0}};
        ::poll(fds, 2, timeout);
        // Runs after every return of poll, timeouts included, because delayed answers fall due
        // without any traffic.
        SendDue();
        if (!(fds[0].revents & POLLIN))
            continue;
        // Drains every queued frame with MSG_DONTWAIT until recvfrom fails, which it does once the
        // queue is empty.
        for (;;) {
            sockaddr_ll from{};
            socklen_t fromLen = sizeof from;
            const ssize_t n = ::recvfrom(m_socket, buf.data(), buf.size(), MSG_DONTWAIT,
                                         reinterpret_cast<sockaddr*>(&from), &fromLen);
            if (n < 0)
                break;
            if (from.sll_pkttype == PACKET_OUTGOING)
                continue; // our own replies
            OnFrame(buf.data(), std::size_t(n));
            SendDue(); // answers due now go out at once, in cascade order
        }
    }
}

// Moves the due frames out under the lock and sends them after releasing it. m_sending counts
// frames taken but not yet sent, so WaitForDueAnswers never sees an empty queue while sends are
// still in flight.
void Cascade::SendDue()
{
    std::vector<std::vector<uint8_t>> due;
    {
        std::lock_guard lock(m_mutex);
        const auto now = std::chrono::steady_clock::now();
        while (!m_delayed.empty() && m_delayed.front().due <= now) {
            due.push_back(std::move(m_delayed.front().frame));
            m_delayed.pop_front();
        }
        m_sending += due.size();
    }
    for (const auto& f : due)
        Send(f);
}

// Counts the frame as sent even when there is no socket. It also wakes waiters in WaitForSent and
// WaitForDueAnswers.
void Cascade::Send(const std::vector<uint8_t>& frame)
{
    if (m_socket >= 0) [[maybe_unused]]
        auto n = ::send(m_socket, frame.data(), frame.size(), 0);
    std::lock_guard lock(m_mutex);
    ++m_sent;
    --m_sending;
    m_framesCv.notify_all();
}

void Cascade::OnFrame(const uint8_t* frame, std::size_t length)
{
    // An Ethernet frame is 60..1514 bytes without its check sequence; anything else never
    // reaches a card.
    if (length < kHdr + kMinWirePayload || length > kHdr + kMaxWirePayload)
        return;
    const uint16_t type = TypeOf(frame);
    if (type != kProtoType && type != kPacerType)
        return;
    {
        std::lock_guard lock(m_mutex);
        // Recording happens before the cards act, so the record also keeps frames the cards ignore
        // or reject.
        if (m_recording && m_frames.size() < kRecordLimit) {
            m_frames.emplace_back(frame, frame + length);
            m_framesCv.notify_all();
        }
    }
    // The first payload byte tells a segment from a command.
    if (type == kProtoType && SameAddr(frame, kCardAddr) && SameAddr(frame + 6, kHostAddr)) {
        if (length > kHdr && frame[kHdr] == kSegmentTag)
            OnSegment(frame + kHdr, length - kHdr);
        else
            OnCommand(frame + kHdr, length - kHdr);
    }
}

// Uses the first matching rule. Each use decrements its count, and the rule is removed once the
// count reaches 0, so a count of 3 affects three commands.
std::optional<Cascade::FaultRule> Cascade::TakeFault(uint8_t card, uint8_t cls, uint8_t sub)
{
    for (auto it = m_faults.begin(); it != m_faults.end(); ++it) {
        if (it->card == card && it->cls == cls && it->sub == sub) {
            FaultRule r = *it;
            if (--it->count <= 0)
                m_faults.erase(it);
            return r;
        }
    }
    return std::nullopt;
}

void Cascade::OnCommand(const uint8_t* p, std::size_t len)
{
    // Command header: bytes 0..2 are 0, 0, 1; byte 3 names the target card (0 for all); byte 4 is
    // 0x69; bytes 5..6 are zero; then class, sub and mode follow.
    if (len < 10 || p[0] != 0 || p[1] != 0 || p[2] != 1 || p[4] != 0x69 || p[5] != 0 || p[6] != 0)
        return;
    const uint8_t target = p[3];
    const uint8_t cls = p[7];
    const uint8_t sub = p[8];
    const uint8_t mode = p[9];

    // One lock covers the whole command, so card state, streams and the answer queue change
    // together.
    std::lock_guard lock(m_mutex);

    // The cascade table renumbers the cards by position and is never answered.
    if (cls == 0xF4 && sub == 0x08) {
        // The table needs 256 bytes after the 10-byte header. Byte 10 + i becomes the number of
        // the card at position i, and a 0 leaves that card out of every later command and segment.
        if (len < 10 + 256)
            return;
        for (std::size_t i = 0; i < m_cards.size() && i < 256; ++i)
            m_cards[i].number = p[10 + i];
        return;
    }

    // A poll to all cards that names a card in byte 10 closes a group of acknowledged segments.
    // With byte 11 'G' it lists the group's round numbers (bytes 17, 22, 27, 32): it passes the
    // cascade, and the named card answers, only when every card that takes part holds them all. Byte 12 'G'
    // takes the listed rounds in; neither mark takes in everything held.
    const bool isPoll = cls == 0xF4 && sub == 0x0C;
    const bool closingPoll = isPoll && target == 0 && len > 12 && p[10] != 0;
    uint32_t listed[4] = {0, 0, 0, 0};
    // Both marks need all four listed numbers, so the frame must reach byte 35.
    const bool roundAck = closingPoll && len >= 36 && p[11] == kMarkG;
    const bool roundValues = closingPoll && len >= 36 && p[12] == kMarkG;
    bool allHold = true;
    if (roundAck || roundValues) {
        for (int k = 0; k < 4; ++k)
            listed[k] = U32At(p + 17 + 5 * k);
        // A card that holds nothing of the group takes no part in it.
        for (std::size_t i = 0; i < m_cards.size(); ++i)
            for (uint32_t r : listed)
                if (m_cards[i].number != 0 && !m_streams[i].held.empty() && !HoldsRound(i, r))
                    allHold = false;
    }

    for (CardState& card : m_cards) {
        if (card.number == 0)
            continue;
        // The card's position is its index in m_cards, taken from the element's address.
        const std::size_t position = std::size_t(&card - m_cards.data());
        if (target != 0 && card.number != target)
            continue;
        // A command to one card is answered unless a fault silences it. A command to all cards is
        // answered only where the poll branch sets answer.
        const bool addressed = target != 0;
        bool answer = addressed;
        std::size_t replyLength = kMinWirePayload;
        const uint8_t* extra = nullptr;
        std::size_t extraAt = 0, extraLength = 0;

        // A fault rule is used up even when the command is later skipped for its length or is not
        // answered.
        const std::optional<FaultRule> fault = TakeFault(card.number, cls, sub);
        if (fault && fault->kind == Fault::Silent)
            continue;

        if (cls == 0xF4 && sub == 0x0C) { // poll
            ++card.polls;
            // A poll to all cards names the one that answers in byte 10; 0 lets every card answer.
            answer = addressed || len <= 10 || p[10] == 0 || p[10] == card.number;
            if (roundAck && !allHold)
                answer = false;
            // An addressed poll with mode 'G' takes in the held segments of the window and clears
            // the rest.
            if (addressed && mode == kMarkG)
                ApplyHeld(position, false, nullptr);
            else if (closingPoll && (!roundAck || allHold))
                ApplyHeld(position, roundAck || roundValues, listed);
            m_streams[position].rebase = true;   // the next segment opens a group window
        } else if (cls == 0xFE && sub == 0x01) { // parameter block
            // The block is 256 bytes after the 10-byte header, so the command needs 266 bytes.
            if (len < 266)
                continue;
            std::memcpy(card.params.data(), p + 10, 256);
            card.paramsMode = mode;
            ++card.paramsWrites;
        } else if (cls == 0xF4 && sub == 0x0E) { // short parameter form
            if (len < 12)
                continue;
            card.shortParams = {p[10], p[11]};
            card.shortMode = mode;
            ++card.shortWrites;
        } else if (cls == 0xFD && sub == 0x02) { // wiring block
            // Byte 10 picks one of 16 blocks of 512 bytes, which begin at byte 12 (12 + 512 =
            // 524).
            if (len < 524 || p[10] >= 16)
                continue;
            std::memcpy(card.wiring.data() + 512 * p[10], p + 12, 512);
            card.wiringMode = mode;
            ++card.wiringWrites[p[10]];
        } else if ((cls == 0xFA && sub == 0x05) || (cls == 0xF9 && sub == 0x06) || (cls == 0xF8 && sub == 0x07)) {
            if (len < 522)
                continue;
            // The class picks the colour table: 0xFA gives 0, 0xF9 gives 1 and 0xF8 gives 2. Each
            // table is 512 bytes at byte 10.
            const int colour = cls == 0xFA ? 0 : cls == 0xF9 ? 1 : 2;
            std::memcpy(card.gamma[colour].data(), p + 10, 512);
            card.gammaMode[colour] = mode;
            ++card.gammaWrites[colour];
        } else if (cls == 0xF4 && sub == 0x0B) { // firmware
            // A firmware block is 512 bytes at byte 13, so the command needs 525 bytes.
            if (len < 525)
                continue;
            OnFirmware(card, p, len);
        } else if (cls == 0xF4 && sub == 0x0D) { // stored parameter file
            if (len < 12 || p[10] >= 32)
                continue;
            // Byte 10 picks one of 32 blocks of 512 bytes. Mode 0x47 (the value of kMarkG) writes
            // a block; 0x74 reads it back at offset 78 of a 600-byte answer. Any other mode is
            // ignored.
            if (mode == 0x47) {
                if (len < 524)
                    continue;
                std::memcpy(card.paramImage.data() + 512 * p[10], p + 12, 512);
            } else if (mode == 0x74) {
                replyLength = 600;
                extra = card.paramImage.data() + 512 * p[10];
                extraAt = 78;
                extraLength = 512;
            } else {
                continue;
            }
        } else {
            continue; // not a command these cards know
        }
        if (!answer)
            continue;

        // Build the answer.
        std::vector<uint8_t> reply = FrameTo(kHostAddr, kCardAddr, kProtoType, replyLength);
        uint8_t* r = reply.data() + kHdr;
        uint8_t number = card.number;
        if (fault && fault->kind == Fault::WrongCard)
            number = uint8_t(number % 254 + 1);
        // Third-family cards put their number in byte 2 and 0 in byte 3; others put 1 in byte 2
        // and the number in byte 3. The version goes little-endian into bytes 9..10.
        r[2] = IsThirdFamily(card.model.typeCode) ? number : 1;
        r[3] = IsThirdFamily(card.model.typeCode) ? 0 : number;
        r[4] = 0x69;
        r[7] = cls;
        r[8] = sub;
        r[9] = uint8_t(card.model.version);
        r[10] = uint8_t(card.model.version >> 8);
        r[15] = card.model.typeCode;
        r[16] = card.model.variant;
        // Poll answers report, in bytes 25..28, whether each of the four rounds from the window
        // base is held ('G') or not (0).
        if (isPoll) {
            for (int k = 0; k < 4; ++k)
                r[25 + k] = RoundStatus(position, k);
        }
        if (extra)
            std::memcpy(r + extraAt, extra, extraLength);

        const auto now = std::chrono::steady_clock::now();
        const auto later = now + std::chrono::milliseconds(fault ? fault->delayMs : 0);
        // Without a fault the switch goes through WrongCard, which has no case of its own, to
        // default. The number change above is that fault's only effect.
        switch (fault ? fault->kind : Fault::WrongCard) {
        case Fault::Runt:
            // Cuts the answer to the header plus 10 bytes, below the Ethernet minimum.
            reply.resize(kHdr + 10);
            m_delayed.push_back({now, reply});
            break;
        case Fault::Short:
            // Only answers longer than 600 bytes shrink. The 614-byte stored-file answer loses its
            // last 14 bytes, while a 60-byte answer is unchanged.
            if (reply.size() > 600)
                reply.resize(600);
            m_delayed.push_back({now, reply});
            break;
        case Fault::Late:
            m_delayed.push_back({later, reply});
            break;
        case Fault::Stale:
            // Sends the same answer twice: once now and again after delayMs.
            m_delayed.push_back({now, reply});
            m_delayed.push_back({later, reply});
            break;
        case Fault::Noise: {
            // Traffic of other stations on the link: an IPv4 frame to the PC's address, a copy of
            // the answer from another sender, and a frame of garbage.
            constexpr uint8_t kStranger[6] = {0x02, 0x00, 0x5E, 0x10, 0x20, 0x30};
            std::vector<uint8_t> otherType = FrameTo(kHostAddr, kStranger, 0x0800, 64);
            std::vector<uint8_t> otherSender = reply;
            std::memcpy(otherSender.data() + 6, kStranger, 6);
            std::vector<uint8_t> garbage(60, 0xA5);
            m_delayed.push_back({now, otherType});
            m_delayed.push_back({now, otherSender});
            m_delayed.push_back({now, garbage});
            m_delayed.push_back({now, reply});
            break;
        }
        default:
            m_delayed.push_back({now, reply});
            break;
        }
        // stable_sort keeps equal due times in queue order. Answers due together therefore go out
        // in cascade order, and a Noise group keeps its order.
        std::stable_sort(m_delayed.begin(), m_delayed.end(),
                         [](const Delayed& a, const Delayed& b) { return a.due < b.due; });
    }
}

void Cascade::OnSegment(const uint8_t* p, std::size_t len)
{
    // Byte 3 names the target card, and 0 never matches one.
    if (len < kSegmentPayload || p[3] == 0)
        return;
    const uint32_t running = U32At(p + 21);
    std::lock_guard lock(m_mutex);
    for (std::size_t i = 0; i < m_cards.size(); ++i) {
        CardState& card = m_cards[i];
        if (card.number != p[3])
            continue;
        // A drop rule discards the segment before it is checked or counted.
        if (TakeDrop(card.number, running))
            continue;
        if (!SegmentWellFormed(card, p)) {
            ++card.rejectedSegments;
            continue;
        }
        ++card.segments;
        card.lastRunning = running;
        if (p[4] != 0x5B) { // without acknowledgement: taken in at once
            StoreSegment(card, p);
            continue;
        }
        // Acknowledged segments wait in the stream until a poll decides what happens to them.
        StreamState& st = m_streams[i];
        // The first acknowledged segment after a poll sets the window base, and held segments
        // outside base..base+3 are dropped. With base 100, segment 102 stays (difference 2), while
        // 98 wraps to a huge unsigned difference and is dropped.
        if (st.rebase) {
            st.rebase = false;
            st.base = running;
            for (auto it = st.held.begin(); it != st.held.end();)
                it = (it->first - st.base < 4) ? std::next(it) : st.held.erase(it);
        }
        // A repeat of the same running number overwrites the earlier copy.
        HeldSegment& h = st.held[running];
        std::memcpy(h.payload.data(), p, kSegmentPayload);
    }
}

bool Cascade::TakeDrop(uint8_t card, uint32_t running)
{
    for (auto it = m_drops.begin(); it != m_drops.end(); ++it) {
        if (it->card != card || it->running != running)
            continue;
        if (it->count > 0 && --it->count == 0)
            m_drops.erase(it);
        return true;
    }
    return false;
}

// A segment frame: 0x1A, 3, 1, card, ':' or '[', four zeros, frame number - 1 (32-bit), column,
// columns - 1, row, rows - 1, segment, segments - 1, 'G' on the card's last segment (else 0 or
// 'U'), 'G' there when the picture is to be shown (else 0), the running number
// ((((frame - 1) x rows + row) x columns + column) x segments + segment), 0, then 768 tile bytes
// with zeros behind the tile's end. The segment count follows from the card's tile size.
bool Cascade::SegmentWellFormed(const CardState& card, const uint8_t* p)
{
    if (p[0] != kSegmentTag || p[1] != 3 || p[2] != 1 || (p[4] != 0x3A && p[4] != 0x5B) || p[25] != 0)
        return false;
    for (int i = 5; i <= 8; ++i)
        if (p[i] != 0)
            return false;
    int tw = 0, th = 0;
    TileSizeOf(card, tw, th);
    const uint32_t tileBytes = uint32_t(tw) * uint32_t(th) * 3;
    // Ceiling division: a 32 x 16 tile of 1536 bytes needs two segments, and a 16 x 16 tile of 768
    // bytes needs one.
    const uint32_t segmentsPerTile = (tileBytes + kSegmentBytes - 1) / kSegmentBytes;
    const uint32_t c = p[13], columns = p[14] + 1u, r = p[15], rows = p[16] + 1u, s = p[17];
    if (p[18] + 1u != segmentsPerTile || c >= columns || r >= rows || s >= segmentsPerTile)
        return false;
    // Example: frame field 2, rows 2, row 1, columns 3, column 2, two segments, segment 1 gives
    // ((2*2+1)*3+2)*2+1 = 35.
    const uint32_t expected = (((U32At(p + 9) * rows + r) * columns + c) * segmentsPerTile + s);
    if (U32At(p + 21) != expected)
        return false;
    const bool last = c == columns - 1 && r == rows - 1 && s == segmentsPerTile - 1;
    if (last ? p[19] != kMarkG : (p[19] != 0 && p[19] != 0x55))
        return false;
    // Byte 20 may be 'G' only on the last segment.
    if (p[20] != 0 && !(last && p[20] == kMarkG))
        return false;
    // The bytes behind the tile's end must be zero. For a 20 x 16 tile (960 bytes), segment 1
    // carries 192 bytes, so bytes 218..793 must be zero.
    const uint32_t carried = std::min<uint32_t>(tileBytes - kSegmentBytes * s, kSegmentBytes);
    for (std::size_t i = 26 + carried; i < kSegmentPayload; ++i)
        if (p[i] != 0)
            return false;
    return true;
}

void Cascade::StoreSegment(CardState& card, const uint8_t* p)
{
    int tw = 0, th = 0;
    TileSizeOf(card, tw, th);
    const int w = (p[14] + 1) * tw, h = (p[16] + 1) * th;
    // A change of grid or tile size reallocates both the staged and the shown picture, zeroed.
    if (w != card.pictureWidth || h != card.pictureHeight) {
        card.pictureWidth = w;
        card.pictureHeight = h;
        card.staged.assign(std::size_t(w) * std::size_t(h) * 3, 0);
        card.shown.assign(card.staged.size(), 0);
    }
    PutSegment(card.staged, tw, th, p);
    // Acknowledged segments also feed the stored-frame assembly.
    if (p[4] == 0x5B)
        AssembleStored(std::size_t(&card - m_cards.data()), p);
    // Byte 20 'G' copies the staged picture to the shown one.
    if (p[20] == kMarkG) {
        card.shown = card.staged;
        ++card.shows;
    }
}

// Acknowledged segments are a stored program's: each carries its frame's number, and the frame
// ends with the segment marked as the card's last. The frame is kept once all its segments are
// in, whatever the order and repeats of its groups.
void Cascade::AssembleStored(std::size_t position, const uint8_t* p)
{
    CardState& card = m_cards[position];
    FrameAssembly& a = m_assembly[position];
    // Stored frame numbers are the frame field plus one.
    const uint32_t number = U32At(p + 9) + 1;
    const std::size_t segmentsPerTile = std::size_t(p[18]) + 1;
    const std::size_t columns = std::size_t(p[14]) + 1, rows = std::size_t(p[16]) + 1;
    const std::size_t total = columns * rows * segmentsPerTile;
    // A new number, picture size or segment count starts a fresh assembly, which discards any
    // partial one.
    if (!a.open || a.number != number || a.width != card.pictureWidth || a.height != card.pictureHeight ||
        a.taken.size() != total) {
        a = FrameAssembly{};
        a.open = true;
        a.number = number;
        a.width = card.pictureWidth;
        a.height = card.pictureHeight;
        a.picture.assign(card.staged.size(), 0);
        a.taken.assign(total, false);
    }
    int tw = 0, th = 0;
    TileSizeOf(card, tw, th);
    PutSegment(a.picture, tw, th, p);
    // This is the segment's index in grid order; a repeated segment is counted only once.
    const std::size_t index = (std::size_t(p[15]) * columns + p[13]) * segmentsPerTile + p[17];
    if (!a.taken[index]) {
        a.taken[index] = true;
        ++a.count;
    }
    // A frame ends a program when any of its segments has 'G' in both byte 19 and byte 20.
    if (p[19] == kMarkG && p[20] == kMarkG)
        a.last = true;
    if (a.count != total)
        return;
    // Taking a frame number again replaces its picture and counts the repeat in takes.
    auto [it, fresh] = m_stored[position].try_emplace(number);
    StoredFrame& f = it->second;
    f.takes = fresh ? 1 : f.takes + 1;
    f.number = number;
    f.last = a.last;
    f.width = a.width;
    f.height = a.height;
    f.picture = std::move(a.picture);
    card.storedFrames = int(m_stored[position].size());
    if (f.last) {
        card.lastStored = number;
        ++card.storedPrograms;
        const auto& stored = m_stored[position];
        // Counts the stored frames numbered up to and including this last one.
        card.lastStoredHeld = int(std::distance(stored.begin(), stored.upper_bound(number)));
    }
    // The assembly is cleared after storing, so the next segment opens a fresh one.
    a = FrameAssembly{};
}

bool Cascade::HoldsRound(std::size_t position, uint32_t running) const
{
    const StreamState& st = m_streams[position];
    // The unsigned difference puts numbers below the base outside the four-round window.
    return running - st.base < 4 && st.held.count(running) != 0;
}

uint8_t Cascade::RoundStatus(std::size_t position, int k) const
{
    const StreamState& st = m_streams[position];
    return st.held.count(st.base + uint32_t(k)) ? kMarkG : 0;
}

// Takes in the held segments inside the window, optionally only the listed ones. It then clears
// every held segment, taken in or not, and counts one applied group.
void Cascade::ApplyHeld(std::size_t position, bool onlyListed, const uint32_t* listed)
{
    StreamState& st = m_streams[position];
    CardState& card = m_cards[position];
    // An empty stream does not count as an applied group.
    if (st.held.empty())
        return;
    for (const auto& [running, seg] : st.held) {
        if (running - st.base >= 4)
            continue;
        if (onlyListed && std::find(listed, listed + 4, running) == listed + 4)
            continue;
        StoreSegment(card, seg.payload.data());
    }
    st.held.clear();
    ++card.groupsApplied;
}

void Cascade::OnFirmware(CardState& card, const uint8_t* p, std::size_t)
{
    // Byte 9 selects the step. 0x01 restarts the image. 'G' writes 512 bytes at the 24-bit
    // little-endian offset in bytes 10..12, so 00 02 00 gives offset 512, and grows the image with
    // 0xFF. 0x80 stores a 6-byte header.
    switch (p[9]) {
    case 0x01:
        card.firmware.clear();
        ++card.firmwareStarts;
        break;
    case kMarkG: {
        const std::size_t offset = std::size_t(p[10]) | std::size_t(p[11]) << 8 | std::size_t(p[12]) << 16;
        if (card.firmware.size() < offset + 512)
            card.firmware.resize(offset + 512, 0xFF);
        std::memcpy(card.firmware.data() + offset, p + 13, 512);
        ++card.firmwareBlocks;
        break;
    }
    case 0x80:
        std::memcpy(card.firmwareHeader.data(), p + 13, 6);
        ++card.firmwareEnds;
        break;
    default:
        break;
    }
}

// A count of 0 adds no rule. A negative count becomes -1, which TakeDrop never decrements, so that
// segment is dropped every time.
void Cascade::DropSegment(uint8_t cardNumber, uint32_t runningNumber, int count)
{
    if (count == 0)
        return;
    std::lock_guard lock(m_mutex);
    m_drops.push_back({cardNumber, runningNumber, count < 0 ? -1 : count});
}

void Cascade::InjectFault(uint8_t cardNumber, uint8_t cls, uint8_t sub, Fault kind, int count, int delayMs)
{
    std::lock_guard lock(m_mutex);
    m_faults.push_back({cardNumber, cls, sub, kind, count, delayMs});
}

// Removes the fault and drop rules; held segments, queued answers and card state stay as they are.
void Cascade::ClearFaults()
{
    std::lock_guard lock(m_mutex);
    m_faults.clear();
    m_drops.clear();
}

std::size_t Cascade::Size() const
{
    std::lock_guard lock(m_mutex);
    return m_cards.size();
}

// Returns a copy taken under the lock, so the caller reads a snapshot while the worker thread goes
// on.
CardState Cascade::Card(std::size_t position) const
{
    std::lock_guard lock(m_mutex);
    return m_cards.at(position);
}

// Returns the position of the first card with that number.
std::optional<std::size_t> Cascade::PositionOf(uint8_t number) const
{
    std::lock_guard lock(m_mutex);
    for (std::size_t i = 0; i < m_cards.size(); ++i)
        if (m_cards[i].number == number)
            return i;
    return std::nullopt;
}

std::vector<StoredFrame> Cascade::StoredFrames(std::size_t position) const
{
    std::lock_guard lock(m_mutex);
    std::vector<StoredFrame> frames;
    for (const auto& [number, frame] : m_stored.at(position))
        frames.push_back(frame);
    return frames;
}

// storedPrograms keeps its count.
void Cascade::ClearStoredFrames()
{
    std::lock_guard lock(m_mutex);
    for (std::size_t i = 0; i < m_cards.size(); ++i) {
        m_stored[i].clear();
        m_assembly[i] = FrameAssembly{};
        m_cards[i].storedFrames = 0;
        m_cards[i].lastStored = 0;
        m_cards[i].lastStoredHeld = 0;
    }
}

void Cascade::SetRecording(bool on)
{
    std::lock_guard lock(m_mutex);
    m_recording = on;
}

// Hands over the record and leaves it empty, so the next WaitForFrames counts from zero.
std::vector<std::vector<uint8_t>> Cascade::TakeFrames()
{
    std::lock_guard lock(m_mutex);
    return std::exchange(m_frames, {});
}

// n counts the frames recorded since the last TakeFrames; each recorded frame notifies the
// waiters.
bool Cascade::WaitForFrames(std::size_t n, int timeoutMs)
{
    std::unique_lock lock(m_mutex);
    return m_framesCv.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return m_frames.size() >= n; });
}

std::size_t Cascade::FramesSent() const
{
    std::lock_guard lock(m_mutex);
    return m_sent;
}

bool Cascade::WaitForSent(std::size_t n, int timeoutMs)
{
    std::unique_lock lock(m_mutex);
    // m_sent counts every answer handed to Send since construction.
    return m_framesCv.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return m_sent >= n; });
}

// Waits until nothing is being sent and no answer due by the time of the call is still queued.
// Answers delayed past that moment don't count.
bool Cascade::WaitForDueAnswers(int timeoutMs)
{
    const auto now = std::chrono::steady_clock::now();
    std::unique_lock lock(m_mutex);
    return m_framesCv.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                               [&] { return m_sending == 0 && (m_delayed.empty() || m_delayed.front().due > now); });
}

} // namespace cardsim
