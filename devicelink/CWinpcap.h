// The connection object: one adapter opened for capturing replies and for sending, its send
// queues and counters, and the replies of the last awaited send. Every talking export receives
// it as its first argument. One caller uses a connection at a time.
//
// Replies are read by the export that waits for them, on its own thread: no capture thread runs
// beside the caller, so nothing is shared and no lock is needed. Before each awaited transmit the
// replies already buffered are discarded, and a reply whose time stamp lies before the transmit
// (an answer to a heartbeat or to an earlier command) never counts for it.
#pragma once

#include <pcap/pcap.h>

#include <array>
#include <cstdint>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "devicelink/PcapLayer.h"
#include "devicelink/ReplyParse.h"
#include "devicelink/Sleeper.h"

// One captured reply: its time stamp, captured and wire lengths, and its first bytes.
struct ReplyRecord {
    int64_t seconds = 0;
    int64_t nanoseconds = 0;
    uint32_t capturedLength = 0;
    uint32_t wireLength = 0;
    std::array<uint8_t, qn::kReplyKeep> data{};

    std::size_t keptLength() const { return capturedLength < data.size() ? capturedLength : data.size(); }
};

class CWinpcap {
public:
    static constexpr int kSendQueueSize = 1536000;
    static constexpr int kPooledQueues = 10;
    // Replies kept per awaited transmit; a cascade holds at most 255 cards.
    static constexpr std::size_t kMaxReplies = 4096;
    // The filter that takes only reply frames.
    static constexpr const char* kReplyFilter = "ether dst BC:9A:78:56:34:12 and ether src 12:34:56:78:9A:BC";

    explicit CWinpcap(int replyTimeoutMs);
    ~CWinpcap();
    CWinpcap(const CWinpcap&) = delete;
    CWinpcap& operator=(const CWinpcap&) = delete;

    // Adapters.
    int EnumAdapters();
    const std::vector<qn::AdapterRecord>& Adapters() const { return m_adapters; }
    bool OpenAdapter(const char* name);
    void CloseAdapter();
    bool SetFilter();
    bool IsOpen() const { return m_capture && m_send; }

    void ClearReplies() { m_replies.clear(); }
    bool NewSendQueue(int size);
    void DestroySendQueue();

    // Send primitives; each returns 0 at once when the connection is not open.
    int SendAndWait(const uint8_t* payload, int length);
    int SendNoWait(const uint8_t* payload, int length);
    int SendAndWaitRaw(const uint8_t* payload, int length, uint8_t* reply, int* replyLength);
    int QueueFrame(const uint8_t* payload, int length, bool flush);
    int QueueFrameNoWait(const uint8_t* payload, int length, bool flush);
    int QueuePooledFrame(const uint8_t* payload, int length, bool flush, int leadingFillers);
    int QueuePooledFrameNoWait(const uint8_t* payload, int length, bool flush);

    bool ReplyMatchesCard(int card) const;
    bool QueuePollBurst();
    // The reset that starts a fresh exchange: batch size and fillers as given, counters 0,
    // current send queue destroyed, reply list emptied.
    void ResetExchange(int batchSize, unsigned fillersPerFrame);

    // The reply time-out bounding every awaited send, in milliseconds.
    int ReplyTimeout() const { return m_replyTimeout; }
    void SetReplyTimeout(int milliseconds) { m_replyTimeout = milliseconds; }
    // Starts a batch of `batchSize` frames whose replies are awaited together: the frame and
    // reply counts go back to 0.
    void BeginBatch(int batchSize)
    {
        m_batchSize = batchSize;
        m_framesQueued = m_repliesCounted = 0;
    }
    // Changes the size of the batch under way (its counts stay).
    void SetBatchSize(int batchSize) { m_batchSize = batchSize; }
    // Filler frames queued after each frame.
    void SetFillersPerFrame(unsigned fillers) { m_fillersPerFrame = fillers; }
    // The pooled queue whose turn it is, round robin over the pool.
    int NextPooledQueueIndex()
    {
        const int index = m_roundRobinIndex >= 0 && m_roundRobinIndex < kPooledQueues ? m_roundRobinIndex : 0;
        m_roundRobinIndex = (index + 1) % kPooledQueues;
        return index;
    }
    // Captured length of the last frame the capture saw.
    int LastCapturedLength() const { return m_lastCapturedLength; }

    // The pauses of the long transfers; a test replaces them.
    bool Pause(int milliseconds, const std::atomic<int>* cancel = nullptr) const
    {
        return qn::Pause(m_sleeper, milliseconds, cancel);
    }
    void SetSleeper(qn::Sleeper sleeper) { m_sleeper = sleeper; }
    const qn::Sleeper& GetSleeper() const { return m_sleeper; }

    const std::vector<ReplyRecord>& Replies() const { return m_replies; }
    const std::string& ErrorText() const { return m_error; }
    qn::SendQueue* CurrentQueue() { return m_hasCurrentQueue ? m_currentQueue.get() : nullptr; }
    qn::SendQueue* PooledQueue(int index);
    void SelectPooledQueue(int index) { m_selectedPooled = index; }
    int SelectedPooledQueue() const { return m_selectedPooled; }
    // Makes every pooled queue hold at least `bytes`; a queue that is too small is replaced
    // (emptied). False when the connection is not open or the memory cannot be had.
    bool EnsurePooledCapacity(std::size_t bytes);
    // Transmits the whole selected pooled queue again and awaits one reply (the reply list is
    // emptied first): 1 answered, 0 failure or time-out.
    int RetransmitPooled();
    // Size of the current send queue the next NewSendQueue without a size makes.
    int SendQueueSize() const { return m_sendQueueSize; }

private:
    // Discards what is buffered and marks the moment before a transmit whose replies count.
    void BeginAwait();
    // Reads replies until replies counted reaches frames queued or the time-out passes.
    bool WaitReplies();
    void ClearStaleLinkError();
    // Send the frame built in m_frame, or a whole queue, on the send handle.
    bool SendBuiltFrame(std::size_t length);
    bool TransmitQueue(const qn::SendQueue& queue);
    // QueueFrame (await) and QueueFrameNoWait on the current send queue.
    int QueueOnCurrent(const uint8_t* payload, int length, bool flush, bool await);
    static void OnPacket(u_char* user, const pcap_pkthdr* header, const u_char* data);
    bool QueueWithFillers(qn::SendQueue& queue, const uint8_t* frame, std::size_t length, unsigned fillers,
                          std::size_t fillerLength);

    // The exchange under way: the awaited batch and its counts, and how frames are queued.
    int m_replyTimeout = 0;
    int m_batchSize = 1;
    int m_framesQueued = 0;
    int m_repliesCounted = 0;
    int m_captureEnabled = 0;
    unsigned m_fillersPerFrame = 0;
    int m_roundRobinIndex = 0;
    int m_lastCapturedLength = 0;
    qn::Sleeper m_sleeper{&qn::RealPause, nullptr};

    std::vector<qn::AdapterRecord> m_adapters;
    int m_cursor = -1; // index of the open adapter, -1 when none
    pcap_t* m_capture = nullptr;
    pcap_t* m_send = nullptr;
    std::unique_ptr<qn::SendQueue> m_currentQueue;
    bool m_hasCurrentQueue = false;
    std::array<std::unique_ptr<qn::SendQueue>, kPooledQueues> m_pooled;
    int m_selectedPooled = 0;
    int m_sendQueueSize = kSendQueueSize;
    std::vector<ReplyRecord> m_replies;
    std::string m_error;
    timespec m_awaitFrom{};
    int64_t m_stampScale = 1; // nanoseconds per unit of the capture handle's time stamps
    bool m_signalled = false;
    std::array<uint8_t, qn::kFrameBufferSize> m_frame{};
};
