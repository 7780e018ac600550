// A send queue transmitted into a full socket buffer: the sender sleeps until there is room.
#include "devicelink/PcapLayer.h"
#include "tests/support/DeviceTestGuard.h"
#include "tools/cardsim/NetnsPair.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <time.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

// CPU time of the calling thread in milliseconds, e.g. 1 s and 500000 ns give 1000.5.
double ThreadCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

// Counts the test frames (EtherType 0x88B5) arriving on the card side of the pair.
class FrameCounter {
public:
    // The thread enters the card namespace, opens the card interface non-blocking, and dispatches
    // until stopped, sleeping 2 ms when nothing came. The constructor spins until m_ready leaves
    // 0, so Ready() reflects the open: 1 if it worked, -1 if not.
    explicit FrameCounter(const cardsim::NetnsPair& pair)
    {
        m_thread = std::thread([this, &pair] {
            cardsim::NetnsPair::Enter in(pair.CardNetnsPath());
            std::string error;
            pcap_t* p = qn::OpenAdapterHandle(pair.CardInterface().c_str(), error);
            if (!p) {
                m_ready = -1;
                return;
            }
            char errbuf[PCAP_ERRBUF_SIZE];
            pcap_setnonblock(p, 1, errbuf);
            m_ready = 1;
            while (!m_stop) {
                // `this` travels as pcap's user pointer, and OnFrame casts it back.
                const int n = pcap_dispatch(p, -1, &FrameCounter::OnFrame, reinterpret_cast<u_char*>(this));
                if (n <= 0)
                    std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
            pcap_close(p);
        });
        while (m_ready == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~FrameCounter()
    {
        // The loop checks m_stop after each dispatch, so the join waits at most one pass.
        m_stop = true;
        m_thread.join();
    }
    bool Ready() const { return m_ready == 1; }
    // The frames counted once `count` have arrived, or after 30 s (a lost frame never comes).
    int WaitFor(int count)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (m_frames < count && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return m_frames;
    }

private:
    static void OnFrame(u_char* user, const pcap_pkthdr* h, const u_char* data)
    {
        // Frames shorter than an Ethernet header are skipped before the EtherType bytes are read.
        if (h->caplen >= 14 && data[12] == 0x88 && data[13] == 0xB5)
            ++reinterpret_cast<FrameCounter*>(user)->m_frames;
    }
    std::atomic<int> m_ready{0};
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_frames{0};
    std::thread m_thread;
};

TEST(SendQueueDeviceTest, AFullSocketBufferIsWaitedOutAsleepAndNoFrameIsLost)
{
    DEVICE_TEST_NEEDS_ROOT();
    cardsim::NetnsPair pair;
    // A slow queue on the sending adapter (4 Mbit/s) and a small socket buffer, so the buffer
    // fills long before the queue is out.
    const std::string tc = "tc -n " + pair.HostNetns() + " qdisc add dev " + pair.HostInterface() +
        " root tbf rate 4mbit burst 16kb latency 2s";
    ASSERT_EQ(std::system(tc.c_str()), 0) << tc;
    FrameCounter counter(pair);
    ASSERT_TRUE(counter.Ready());

    cardsim::NetnsPair::Enter in(pair.HostNetnsPath());
    std::string error;
    pcap_t* h = qn::OpenAdapterHandle(pair.HostInterface().c_str(), error);
    ASSERT_NE(h, nullptr) << error;
    char errbuf[PCAP_ERRBUF_SIZE];
    ASSERT_EQ(pcap_setnonblock(h, 1, errbuf), 0);
    // A 16 KiB send buffer fills after about sixteen 1000-byte frames, long before 300 are out.
    const int sndbuf = 16384;
    ASSERT_EQ(setsockopt(pcap_fileno(h), SOL_SOCKET, SO_SNDBUF, &sndbuf, sizeof sndbuf), 0);

    constexpr int kFrames = 300;
    std::vector<uint8_t> frame(1000, 0x5A);
    // Broadcast destination; the EtherType bytes make FrameCounter count these frames.
    for (int i = 0; i < 6; ++i)
        frame[i] = 0xFF;
    frame[12] = 0x88;
    frame[13] = 0xB5;
    // Each queued frame takes its size plus a record header, so 300 x (1000 + kRecordHeader) holds
    // them all.
    qn::SendQueue queue(kFrames * (frame.size() + qn::SendQueue::kRecordHeader));
    for (int i = 0; i < kFrames; ++i)
        ASSERT_TRUE(queue.Queue(frame.data(), frame.size()));

    const double cpu0 = ThreadCpuMs();
    const auto wall0 = std::chrono::steady_clock::now();
    EXPECT_TRUE(queue.Transmit(h));
    const double cpu = ThreadCpuMs() - cpu0;
    const double wall = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wall0).count();
    pcap_close(h);

    // 300 x 1000 bytes = 2.4 Mbit, about 0.6 s at 4 Mbit/s less the 16 kB burst, so well over 200
    // ms.
    EXPECT_GT(wall, 200.0) << "the slow queue did not hold the frames back";
    // CPU below a quarter of wall time shows the sender slept while the buffer was full rather
    // than spinning.
    EXPECT_LT(cpu, wall / 4) << "cpu " << cpu << " ms of " << wall << " ms";
    // Every frame must arrive; WaitFor gives up after 30 s.
    EXPECT_EQ(counter.WaitFor(kFrames), kFrames);
}

} // namespace
