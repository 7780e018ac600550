// Our small layer over Linux libpcap for what the device library needs beyond plain libpcap:
// a listing of Ethernet adapters with their descriptions and IPv4 addresses, handles opened in
// immediate mode, and send queues (an ordered batch of frames sent back to back in one call).
#pragma once

#include <pcap/pcap.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace qn {

// One IPv4 address of an adapter (0 where libpcap gives none), in network byte order.
struct AdapterAddress {
    uint32_t address = 0;
    uint32_t netmask = 0;
    uint32_t broadcast = 0;
    uint32_t destination = 0;
};

struct AdapterRecord {
    std::string name;
    std::string description; // empty when the system gives none
    std::vector<AdapterAddress> addresses;
};

// Lists the Ethernet adapters of the calling thread's network namespace in libpcap's order.
// Returns false with error set when libpcap cannot list devices.
bool FindEthernetAdapters(std::vector<AdapterRecord>& out, std::string& error);

// Opens an adapter promiscuously with a 65536-byte snapshot, in immediate mode (every frame is
// delivered as it arrives) with nanosecond time stamps. CAP_NET_RAW is raised only while the
// socket is made; the socket is close-on-exec. Returns null with error set on failure.
pcap_t* OpenAdapterHandle(const char* name, std::string& error);

// An ordered batch of frames with a byte capacity, transmitted back to back without time
// synchronisation. Each frame takes a 16-byte record header plus its bytes of the capacity.
// The contents stay until Clear(), so a queue can be transmitted again. The buffer is
// allocated once; queuing and transmitting allocate nothing.
class SendQueue {
public:
    explicit SendQueue(std::size_t capacity);

    // Appends a frame; false when it does not fit.
    bool Queue(const uint8_t* frame, std::size_t length);
    void Clear();
    std::size_t Length() const { return m_used; }
    std::size_t Capacity() const { return m_buffer.size(); }
    std::size_t FrameCount() const { return m_frames; }

    // Sends every frame in order on the handle in as few system calls as the kernel allows.
    // Returns false when a frame could not be sent.
    bool Transmit(pcap_t* handle) const;

    // Walks the frames in order (tests and diagnostics).
    template <typename F>
    void ForEach(F&& f) const
    {
        std::size_t at = 0;
        while (at < m_used) {
            const std::size_t len = RecordLength(at);
            f(m_buffer.data() + at + kRecordHeader, len);
            at += kRecordHeader + len;
        }
    }

    static constexpr std::size_t kRecordHeader = 16;

private:
    std::size_t RecordLength(std::size_t at) const;

    std::vector<uint8_t> m_buffer;
    std::size_t m_used = 0;
    std::size_t m_frames = 0;
};

} // namespace qn
