#include "devicelink/PcapLayer.h"

#include "platform/privilege/LinkPrivilege.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <net/if.h>
#include <net/if_arp.h>
#include <netinet/in.h>
#include <sys/ioctl.h>
#include <poll.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

namespace qn {
namespace {

// Whether the interface exists in the caller's network namespace with an Ethernet hardware
// address. libpcap also lists pseudo-devices ("any", netlink monitors, loopback).
bool IsEthernet(const char* name)
{
    if (!name || std::strlen(name) >= IFNAMSIZ)
        return false;
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    ifreq ifr{};
    std::memcpy(ifr.ifr_name, name, std::strlen(name));
    const bool ok = ::ioctl(fd, SIOCGIFHWADDR, &ifr) == 0 && ifr.ifr_hwaddr.sa_family == ARPHRD_ETHER;
    ::close(fd);
    return ok;
}

int64_t NowMs()
{
    timespec ts{};
    ::clock_gettime(CLOCK_MONOTONIC, &ts);
    return int64_t(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// How long a transmit waits for room without any frame going out before it gives up.
constexpr int64_t kNoProgressLimitMs = 2000;

// Sleeps until the socket has room for more (POLLOUT), at most a few milliseconds. A full
// device queue (ENOBUFS) does not show in the socket's state, so when the socket reports room
// at once after that error the thread sleeps a moment instead, letting the queue drain.
void WaitForRoom(int fd, int lastError)
{
    pollfd p{fd, POLLOUT, 0};
    const int ready = ::poll(&p, 1, 5);
    if (ready > 0 && lastError == ENOBUFS) {
        const timespec pause{0, 500 * 1000};
        ::nanosleep(&pause, nullptr);
    }
}

uint32_t Ipv4(const sockaddr* sa)
{
    if (!sa || sa->sa_family != AF_INET)
        return 0;
    return reinterpret_cast<const sockaddr_in*>(sa)->sin_addr.s_addr;
}

} // namespace

bool FindEthernetAdapters(std::vector<AdapterRecord>& out, std::string& error)
{
    out.clear();
    char errbuf[PCAP_ERRBUF_SIZE] = {};
    pcap_if_t* devs = nullptr;
    if (pcap_findalldevs(&devs, errbuf) != 0) {
        error = errbuf;
        return false;
    }
    for (pcap_if_t* d = devs; d; d = d->next) {
        if (!IsEthernet(d->name))
            continue;
        AdapterRecord rec;
        rec.name = d->name;
        rec.description = d->description ? d->description : "";
        for (pcap_addr_t* a = d->addresses; a; a = a->next) {
            if (!a->addr || a->addr->sa_family != AF_INET)
                continue;
            rec.addresses.push_back({Ipv4(a->addr), Ipv4(a->netmask), Ipv4(a->broadaddr), Ipv4(a->dstaddr)});
        }
        out.push_back(std::move(rec));
    }
    pcap_freealldevs(devs);
    return true;
}

pcap_t* OpenAdapterHandle(const char* name, std::string& error)
{
    char errbuf[PCAP_ERRBUF_SIZE] = {};
    pcap_t* p = pcap_create(name, errbuf);
    if (!p) {
        error = errbuf;
        return nullptr;
    }
    pcap_set_snaplen(p, 65536);
    pcap_set_promisc(p, 1);
    pcap_set_immediate_mode(p, 1);
    pcap_set_tstamp_precision(p, PCAP_TSTAMP_PRECISION_NANO);
    int rc = 0;
    {
        // The packet socket is made here: the only place the program needs CAP_NET_RAW.
        vxpriv::RawLinkScope raw;
        rc = pcap_activate(p);
    }
    if (rc < 0) {
        error = pcap_geterr(p);
        pcap_close(p);
        return nullptr;
    }
    // The socket can send raw frames without any capability: no child the program starts
    // (converters, tools, the updater) may inherit it.
    const int fd = pcap_fileno(p);
    const int flags = fd >= 0 ? ::fcntl(fd, F_GETFD) : -1;
    if (flags < 0 || ::fcntl(fd, F_SETFD, flags | FD_CLOEXEC) != 0) {
        error = "Unable to set close-on-exec on the adapter's socket.";
        pcap_close(p);
        return nullptr;
    }
    return p;
}

SendQueue::SendQueue(std::size_t capacity) : m_buffer(capacity)
{}

std::size_t SendQueue::RecordLength(std::size_t at) const
{
    uint32_t len = 0;
    std::memcpy(&len, m_buffer.data() + at + 8, 4);
    return len;
}

bool SendQueue::Queue(const uint8_t* frame, std::size_t length)
{
    if (m_used + kRecordHeader + length > m_buffer.size())
        return false;
    // Record header as a capture file keeps it: time stamp 0, captured and wire length.
    uint8_t* rec = m_buffer.data() + m_used;
    std::memset(rec, 0, kRecordHeader);
    const uint32_t len = uint32_t(length);
    std::memcpy(rec + 8, &len, 4);
    std::memcpy(rec + 12, &len, 4);
    std::memcpy(rec + kRecordHeader, frame, length);
    m_used += kRecordHeader + length;
    ++m_frames;
    return true;
}

void SendQueue::Clear()
{
    m_used = 0;
    m_frames = 0;
}

bool SendQueue::Transmit(pcap_t* handle) const
{
    if (!handle)
        return false;
    // libpcap's Linux handle is a packet socket bound to the adapter; sendmmsg hands the kernel
    // a batch per call in the queue's order.
    const int fd = pcap_fileno(handle);
    constexpr std::size_t kBatch = 64;
    mmsghdr msgs[kBatch];
    iovec iovs[kBatch];
    std::size_t at = 0;
    int64_t stalledSince = -1; // when the last frame went out before a wait for room, or -1
    while (at < m_used) {
        std::size_t n = 0;
        std::size_t scan = at;
        while (n < kBatch && scan < m_used) {
            const std::size_t len = RecordLength(scan);
            iovs[n].iov_base = const_cast<uint8_t*>(m_buffer.data() + scan + kRecordHeader);
            iovs[n].iov_len = len;
            std::memset(&msgs[n], 0, sizeof(mmsghdr));
            msgs[n].msg_hdr.msg_iov = &iovs[n];
            msgs[n].msg_hdr.msg_iovlen = 1;
            scan += kRecordHeader + len;
            ++n;
        }
        const int sent = ::sendmmsg(fd, msgs, unsigned(n), 0);
        if (sent < 0) {
            if (errno == EINTR)
                continue;
            if (errno == ENOBUFS || errno == EAGAIN || errno == EWOULDBLOCK) {
                // The socket buffer or the adapter's queue is full: sleep until it drains, then
                // send the rest; give up when nothing moves for too long.
                const int error = errno;
                const int64_t now = NowMs();
                if (stalledSince < 0)
                    stalledSince = now;
                else if (now - stalledSince > kNoProgressLimitMs)
                    return false;
                WaitForRoom(fd, error);
                continue;
            }
            return false;
        }
        stalledSince = -1;
        for (int i = 0; i < sent; ++i)
            at += kRecordHeader + iovs[i].iov_len;
    }
    return true;
}

} // namespace qn
