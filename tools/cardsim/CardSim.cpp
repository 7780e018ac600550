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
#include <utility>

namespace cardsim {
namespace {

// The cards' own view of the wire.
constexpr uint8_t kCardAddr[6] = {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC};
constexpr uint8_t kHostAddr[6] = {0xBC, 0x9A, 0x78, 0x56, 0x34, 0x12};
constexpr uint16_t kProtoType = 0xDEF0;
constexpr uint16_t kPacerType = 0xAABB;
constexpr std::size_t kHdr = 14;
constexpr std::size_t kMinWirePayload = 46;
constexpr std::size_t kRecordLimit = 200000;

uint16_t TypeOf(const uint8_t* frame) { return uint16_t((frame[12] << 8) | frame[13]); }

bool SameAddr(const uint8_t* a, const uint8_t* b) { return std::memcmp(a, b, 6) == 0; }

std::vector<uint8_t> FrameTo(const uint8_t* dst, const uint8_t* src, uint16_t type, std::size_t payloadLength)
{
    std::vector<uint8_t> f(kHdr + std::max(payloadLength, kMinWirePayload), 0);
    std::memcpy(f.data(), dst, 6);
    std::memcpy(f.data() + 6, src, 6);
    f[12] = uint8_t(type >> 8);
    f[13] = uint8_t(type);
    return f;
}

bool IsThirdFamily(uint8_t type) { return type >= 32 && type <= 254; }

} // namespace

Cascade::Cascade(std::vector<CardSpec> cards)
{
    m_cards.resize(cards.size());
    for (std::size_t i = 0; i < cards.size(); ++i) {
        m_cards[i].spec = cards[i];
        m_cards[i].number = uint8_t(i + 1);
        m_cards[i].paramImage.fill(0xFF);
    }
}

Cascade::~Cascade()
{
    Stop();
}

bool Cascade::Start(const std::string& interfaceName, const std::string& netnsPath, std::string* error)
{
    if (m_thread.joinable())
        return true;
    m_stop = false;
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
            m_socket = ::socket(AF_PACKET, SOCK_RAW | SOCK_CLOEXEC, htons(ETH_P_ALL));
            const unsigned index = if_nametoindex(interfaceName.c_str());
            sockaddr_ll sll{};
            sll.sll_family = AF_PACKET;
            sll.sll_protocol = htons(ETH_P_ALL);
            sll.sll_ifindex = int(index);
            packet_mreq mr{};
            mr.mr_ifindex = int(index);
            mr.mr_type = PACKET_MR_PROMISC;
            const int rcvbuf = 8 << 20;
            if (m_socket < 0 || index == 0 || ::bind(m_socket, reinterpret_cast<sockaddr*>(&sll), sizeof sll) != 0 ||
                ::setsockopt(m_socket, SOL_PACKET, PACKET_ADD_MEMBERSHIP, &mr, sizeof mr) != 0) {
                err = "cannot open interface " + interfaceName + ": " + std::strerror(errno);
            } else {
                ::setsockopt(m_socket, SOL_SOCKET, SO_RCVBUFFORCE, &rcvbuf, sizeof rcvbuf);
            }
        }
        p.set_value(err);
        if (err.empty())
            Run();
    });
    const std::string err = started.get();
    if (!err.empty()) {
        Stop();
        if (error)
            *error = err;
        return false;
    }
    return true;
}

void Cascade::Stop()
{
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
        int timeout = 100;
        {
            std::lock_guard lock(m_mutex);
            if (!m_delayed.empty()) {
                const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                    m_delayed.front().due - std::chrono::steady_clock::now()).count();
                timeout = int(std::clamp<long long>(left, 0, 100));
            }
        }
        pollfd fds[2] = {{m_socket, POLLIN, 0}, {m_wake, POLLIN, 0}};
        ::poll(fds, 2, timeout);
        SendDue();
        if (!(fds[0].revents & POLLIN))
            continue;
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
    }
    for (const auto& f : due)
        Send(f);
}

void Cascade::Send(const std::vector<uint8_t>& frame)
{
    if (m_socket >= 0)
        [[maybe_unused]] auto n = ::send(m_socket, frame.data(), frame.size(), 0);
}

void Cascade::OnFrame(const uint8_t* frame, std::size_t length)
{
    if (length < kHdr)
        return;
    const uint16_t type = TypeOf(frame);
    if (type != kProtoType && type != kPacerType)
        return;
    {
        std::lock_guard lock(m_mutex);
        if (m_recording && m_frames.size() < kRecordLimit) {
            m_frames.emplace_back(frame, frame + length);
            m_framesCv.notify_all();
        }
    }
    if (type == kProtoType && SameAddr(frame, kCardAddr) && SameAddr(frame + 6, kHostAddr))
        OnCommand(frame + kHdr, length - kHdr);
}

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
    if (len < 10 || p[0] != 0 || p[1] != 0 || p[2] != 1 || p[4] != 0x69)
        return;
    const uint8_t target = p[3];
    const uint8_t cls = p[7];
    const uint8_t sub = p[8];
    const uint8_t mode = p[9];

    std::lock_guard lock(m_mutex);

    // The cascade table renumbers the cards by position and is never answered.
    if (cls == 0xF4 && sub == 0x08) {
        if (len < 10 + 256)
            return;
        for (std::size_t i = 0; i < m_cards.size() && i < 256; ++i)
            m_cards[i].number = p[10 + i];
        return;
    }

    for (CardState& card : m_cards) {
        if (card.number == 0)
            continue;
        if (target != 0 && card.number != target)
            continue;
        const bool addressed = target != 0;
        bool answer = addressed;
        std::size_t replyLength = kMinWirePayload;
        const uint8_t* extra = nullptr;
        std::size_t extraAt = 0, extraLength = 0;

        const std::optional<FaultRule> fault = TakeFault(card.number, cls, sub);
        if (fault && fault->kind == Fault::Silent)
            continue;

        if (cls == 0xF4 && sub == 0x0C) { // poll
            ++card.polls;
            // A poll to all cards names the one that answers in byte 10; 0 lets every card answer.
            answer = addressed || len <= 10 || p[10] == 0 || p[10] == card.number;
        } else if (cls == 0xFE && sub == 0x01) { // parameter block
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
            if (len < 524 || p[10] >= 16)
                continue;
            std::memcpy(card.wiring.data() + 512 * p[10], p + 12, 512);
            card.wiringMode = mode;
            ++card.wiringWrites[p[10]];
        } else if ((cls == 0xFA && sub == 0x05) || (cls == 0xF9 && sub == 0x06) || (cls == 0xF8 && sub == 0x07)) {
            if (len < 522)
                continue;
            const int colour = cls == 0xFA ? 0 : cls == 0xF9 ? 1 : 2;
            std::memcpy(card.gamma[colour].data(), p + 10, 512);
            card.gammaMode[colour] = mode;
            ++card.gammaWrites[colour];
        } else if (cls == 0xF4 && sub == 0x0D) { // stored parameter file
            if (len < 12 || p[10] >= 32)
                continue;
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
        r[2] = IsThirdFamily(card.spec.typeCode) ? number : 1;
        r[3] = IsThirdFamily(card.spec.typeCode) ? 0 : number;
        r[4] = 0x69;
        r[7] = cls;
        r[8] = sub;
        r[9] = uint8_t(card.spec.version);
        r[10] = uint8_t(card.spec.version >> 8);
        r[15] = card.spec.typeCode;
        r[16] = card.spec.variant;
        if (extra)
            std::memcpy(r + extraAt, extra, extraLength);

        const auto now = std::chrono::steady_clock::now();
        const auto later = now + std::chrono::milliseconds(fault ? fault->delayMs : 0);
        switch (fault ? fault->kind : Fault::WrongCard) {
        case Fault::Runt:
            reply.resize(kHdr + 10);
            m_delayed.push_back({now, reply});
            break;
        case Fault::Late:
            m_delayed.push_back({later, reply});
            break;
        case Fault::Stale:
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
        std::stable_sort(m_delayed.begin(), m_delayed.end(),
                         [](const Delayed& a, const Delayed& b) { return a.due < b.due; });
    }
}

void Cascade::InjectFault(uint8_t cardNumber, uint8_t cls, uint8_t sub, Fault kind, int count, int delayMs)
{
    std::lock_guard lock(m_mutex);
    m_faults.push_back({cardNumber, cls, sub, kind, count, delayMs});
}

void Cascade::ClearFaults()
{
    std::lock_guard lock(m_mutex);
    m_faults.clear();
}

std::size_t Cascade::Size() const
{
    std::lock_guard lock(m_mutex);
    return m_cards.size();
}

CardState Cascade::Card(std::size_t position) const
{
    std::lock_guard lock(m_mutex);
    return m_cards.at(position);
}

std::optional<std::size_t> Cascade::PositionOf(uint8_t number) const
{
    std::lock_guard lock(m_mutex);
    for (std::size_t i = 0; i < m_cards.size(); ++i)
        if (m_cards[i].number == number)
            return i;
    return std::nullopt;
}

void Cascade::SetRecording(bool on)
{
    std::lock_guard lock(m_mutex);
    m_recording = on;
}

std::vector<std::vector<uint8_t>> Cascade::TakeFrames()
{
    std::lock_guard lock(m_mutex);
    return std::exchange(m_frames, {});
}

bool Cascade::WaitForFrames(std::size_t n, int timeoutMs)
{
    std::unique_lock lock(m_mutex);
    return m_framesCv.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return m_frames.size() >= n; });
}

} // namespace cardsim
