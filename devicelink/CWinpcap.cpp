/*
 * Implements the connection: one adapter opened twice through libpcap, as a non-blocking handle
 * that captures only reply frames and a handle used only for sending. Each send primitive builds a
 * control frame in m_frame, then either sends it at once or adds it, with filler frames, to the
 * current queue or the selected pooled queue until the batch fills or a flush is asked. Awaited
 * sends call BeginAwait before transmitting and WaitReplies after. WaitReplies drives OnPacket,
 * which keeps and counts replies against m_framesQueued and sets m_signalled. All these calls
 * share the counters, queues and reply list, and OpenAdapter must succeed before any of them
 * sends.
 */
#include "devicelink/CWinpcap.h"

#include <poll.h>
#include <sys/socket.h>
#include <strings.h>

#include <algorithm>
#include <chrono>
#include <new>
#include <cstring>

#include "devicelink/CommandPayloads.h"
#include "devicelink/ControlFrame.h"

using qn::SendQueue;

CWinpcap::CWinpcap(int replyTimeoutMs) : m_replyTimeout(replyTimeoutMs)
{
    // Room for 64 replies up front; OnPacket grows the list up to kMaxReplies.
    m_replies.reserve(64);
    // The adapter list is filled here so OpenAdapter can look a name up without a separate call.
    EnumAdapters();
}

CWinpcap::~CWinpcap()
{
    CloseAdapter();
}

int CWinpcap::EnumAdapters()
{
    m_adapters.clear();
    // The cursor goes back to -1 as well, so SetFilter fails until OpenAdapter picks an adapter
    // again.
    m_cursor = -1;
    if (!qn::FindEthernetAdapters(m_adapters, m_error))
        return 0;
    return int(m_adapters.size());
}

bool CWinpcap::OpenAdapter(const char* name)
{
    if (!name)
        return false;
    // The name matches case-insensitively, and the first match wins.
    int found = -1;
    for (std::size_t i = 0; i < m_adapters.size(); ++i) {
        if (strcasecmp(m_adapters[i].name.c_str(), name) == 0) {
            found = int(i);
            break;
        }
    }
    if (found < 0)
        return false;
    // Open by the enumerated spelling: interface names are case-sensitive on Linux.
    const char* exact = m_adapters[std::size_t(found)].name.c_str();
    // Two handles on the same interface, one for capture and one for sending. If the second open
    // fails, CloseAdapter releases the first.
    m_capture = qn::OpenAdapterHandle(exact, m_error);
    if (!m_capture)
        return false;
    m_send = qn::OpenAdapterHandle(exact, m_error);
    if (!m_send) {
        CloseAdapter();
        return false;
    }
    // Set before SetFilter, which reads the adapter's addresses through the cursor and fails while
    // it is -1.
    m_cursor = found;
    // The send handle never reads: a filter that takes nothing keeps its buffer empty.
    bpf_program none{};
    if (pcap_compile(m_send, &none, "less 1", 1, PCAP_NETMASK_UNKNOWN) == 0) {
        pcap_setfilter(m_send, &none);
        pcap_freecode(&none);
    }
    // With nanosecond precision the microsecond field of a time stamp holds nanoseconds. Otherwise
    // each unit is a microsecond, or 1000 ns. OnPacket multiplies by this scale before comparing
    // with the clock_gettime moment.
    m_stampScale = pcap_get_tstamp_precision(m_capture) == PCAP_TSTAMP_PRECISION_NANO ? 1 : 1000;
    char errbuf[PCAP_ERRBUF_SIZE] = {};
    // Non-blocking, so pcap_dispatch returns at once when nothing is buffered; WaitReplies does
    // its waiting in poll instead.
    if (pcap_setnonblock(m_capture, 1, errbuf) != 0 || !SetFilter()) {
        CloseAdapter();
        return false;
    }
    // Each open makes the pooled queues anew at the current send-queue size, so any earlier
    // contents are gone.
    for (auto& q : m_pooled)
        q = std::make_unique<SendQueue>(std::size_t(m_sendQueueSize));
    return true;
}

void CWinpcap::CloseAdapter()
{
    if (m_capture)
        pcap_close(m_capture);
    if (m_send)
        pcap_close(m_send);
    m_capture = nullptr;
    m_send = nullptr;
    m_cursor = -1;
    // The pooled queues go with the handles, but the current queue's buffer is kept.
    for (auto& q : m_pooled)
        q.reset();
}

bool CWinpcap::SetFilter()
{
    if (!m_capture || m_cursor < 0)
        return false;
    // Used when the adapter lists no address or its first netmask is 0.
    bpf_u_int32 netmask = 0xFFFFFF;
    const auto& addrs = m_adapters[std::size_t(m_cursor)].addresses;
    if (!addrs.empty() && addrs.front().netmask != 0)
        netmask = addrs.front().netmask;
    bpf_program prog{};
    if (pcap_compile(m_capture, &prog, kReplyFilter, 1, netmask) != 0) {
        m_error = "Unable to compile the packet filter. Check the syntax.";
        return false;
    }
    const bool ok = pcap_setfilter(m_capture, &prog) == 0;
    pcap_freecode(&prog);
    if (!ok)
        m_error = "Error setting the filter.";
    return ok;
}

bool CWinpcap::NewSendQueue(int size)
{
    if (!IsOpen() || size <= 0)
        return false;
    // A new buffer is allocated only when the size differs; otherwise the existing one is emptied
    // and reused.
    if (!m_currentQueue || m_currentQueue->Capacity() != std::size_t(size))
        m_currentQueue = std::make_unique<SendQueue>(std::size_t(size));
    m_currentQueue->Clear();
    // Remembered, so QueueOnCurrent's implicit new queue and the next OpenAdapter's pooled queues
    // use this size.
    m_sendQueueSize = size;
    m_hasCurrentQueue = true;
    return true;
}

void CWinpcap::DestroySendQueue()
{
    // The buffer is kept for the next queue; only its contents go.
    if (m_currentQueue)
        m_currentQueue->Clear();
    m_hasCurrentQueue = false;
}

SendQueue* CWinpcap::PooledQueue(int index)
{
    if (index < 0 || index >= kPooledQueues)
        return nullptr;
    return m_pooled[std::size_t(index)].get();
}

bool CWinpcap::EnsurePooledCapacity(std::size_t bytes)
{
    if (!IsOpen())
        return false;
    try {
        // Queues already big enough keep their contents, and a replaced one starts empty. If an
        // allocation fails midway, the queues replaced before it stay replaced.
        for (auto& q : m_pooled)
            if (!q || q->Capacity() < bytes)
                q = std::make_unique<SendQueue>(bytes);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

int CWinpcap::RetransmitPooled()
{
    SendQueue* q = PooledQueue(m_selectedPooled);
    if (!IsOpen() || !q || q->FrameCount() == 0)
        return 0;
    // One reply ends the wait, however many frames the pooled queue holds. Nothing here empties
    // the queue, so it can be sent again.
    m_framesQueued = 1;
    m_repliesCounted = 0;
    m_captureEnabled = 1;
    ClearReplies();
    BeginAwait();
    if (!TransmitQueue(*q)) {
        m_framesQueued = m_repliesCounted = 0;
        return 0;
    }
    const bool answered = WaitReplies();
    m_framesQueued = m_repliesCounted = 0;
    return answered ? 1 : 0;
}

void CWinpcap::ResetExchange(int batch, unsigned fillers)
{
    m_batchSize = batch;
    m_framesQueued = 0;
    m_repliesCounted = 0;
    DestroySendQueue();
    ClearReplies();
    m_fillersPerFrame = fillers;
}

void CWinpcap::ClearStaleLinkError()
{
    // A link that went down and came back leaves an error pending on the packet sockets; it
    // would fail the next send although the link is up now. A link that is down at this moment
    // still fails the send itself.
    for (pcap_t* p : {m_capture, m_send}) {
        // Reading SO_ERROR returns and clears the socket's pending error; the value itself is
        // ignored.
        int err = 0;
        socklen_t len = sizeof err;
        getsockopt(pcap_fileno(p), SOL_SOCKET, SO_ERROR, &err, &len);
    }
}

bool CWinpcap::SendBuiltFrame(std::size_t length)
{
    ClearStaleLinkError();
    return pcap_sendpacket(m_send, m_frame.data(), int(length)) == 0;
}

bool CWinpcap::TransmitQueue(const SendQueue& queue)
{
    ClearStaleLinkError();
    return queue.Transmit(m_send);
}

// --- Replies -------------------------------------------------------------------------------

void CWinpcap::BeginAwait()
{
    // Whatever is buffered now answered something sent before: drop it.
    pcap_dispatch(
        m_capture, -1, [](u_char*, const pcap_pkthdr*, const u_char*) {}, nullptr);
    // The real-time clock, the same time base as the capture time stamps OnPacket compares
    // against.
    clock_gettime(CLOCK_REALTIME, &m_awaitFrom);
    m_signalled = false;
}

void CWinpcap::OnPacket(u_char* user, const pcap_pkthdr* h, const u_char* data)
{
    auto* self = reinterpret_cast<CWinpcap*>(user);
    const int64_t sec = h->ts.tv_sec;
    // Example: at microsecond precision a tv_usec of 250 becomes 250000 ns.
    const int64_t nsec = int64_t(h->ts.tv_usec) * self->m_stampScale;
    if (sec < self->m_awaitFrom.tv_sec || (sec == self->m_awaitFrom.tv_sec && nsec < self->m_awaitFrom.tv_nsec))
        return; // arrived before the transmit it would answer
    if (!qn::IsUsableReply(h->caplen))
        return; // a runt: too short for the bytes a reply is read for
    self->m_lastCapturedLength = int(h->caplen);
    // A reply is kept only while capture is enabled and fewer than kMaxReplies are held, but it is
    // counted either way.
    if (self->m_captureEnabled && self->m_replies.size() < kMaxReplies) {
        try {
            ReplyRecord& r = self->m_replies.emplace_back();
            r.seconds = sec;
            r.nanoseconds = nsec;
            r.capturedLength = h->caplen;
            r.wireLength = h->len;
            std::memcpy(r.data.data(), data, r.keptLength());
        } catch (...) {
            // Out of memory: the reply is counted but not kept.
        }
    }
    // Example: with three frames queued, the third counted reply signals and the count restarts at
    // 0. With no frames queued (0 or below), any reply signals.
    if (++self->m_repliesCounted >= self->m_framesQueued || self->m_framesQueued <= 0) {
        self->m_repliesCounted = 0;
        self->m_signalled = true;
    }
}

bool CWinpcap::WaitReplies()
{
    using clock = std::chrono::steady_clock;
    // A negative time-out counts as 0: one dispatch pass, then false unless a reply already
    // signalled.
    const auto deadline = clock::now() + std::chrono::milliseconds(std::max(m_replyTimeout, 0));
    pollfd pfd{pcap_get_selectable_fd(m_capture), POLLIN, 0};
    for (;;) {
        // Dispatching before the sleep handles replies already buffered without waiting. A signal
        // seen in the same pass takes precedence over an error result.
        const int n = pcap_dispatch(m_capture, -1, &CWinpcap::OnPacket, reinterpret_cast<u_char*>(this));
        if (m_signalled)
            return true;
        if (n == PCAP_ERROR)
            return false;
        // Each poll sleeps for the time left or one second, whichever is shorter, and then the
        // loop dispatches again.
        const auto rest = deadline - clock::now();
        if (rest <= clock::duration::zero())
            return false;
        // Rounded up: a wait cut to whole milliseconds downwards would end before the time-out.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(rest).count();
        ::poll(&pfd, 1, int(std::min<long long>(left, 1000)));
    }
}

bool CWinpcap::ReplyMatchesCard(int card) const
{
    if (m_replies.empty())
        return false;
    // Only the first kept reply is checked; a reply that was counted but not kept cannot match.
    const ReplyRecord& r = m_replies.front();
    return qn::ReplyFrameMatchesCard(r.data.data(), r.keptLength(), card);
}

// --- Single frames -------------------------------------------------------------------------

int CWinpcap::SendAndWait(const uint8_t* payload, int length)
{
    if (!IsOpen())
        return 0;
    const std::size_t len = qn::BuildControlFrame(payload, length, m_frame.data());
    // One reply ends the wait. The reply list is emptied and the await moment taken before the
    // send, so the answer cannot carry an earlier stamp.
    m_framesQueued = 1;
    m_captureEnabled = 1;
    ClearReplies();
    BeginAwait();
    if (!SendBuiltFrame(len))
        return 0;
    return WaitReplies() ? 1 : 0;
}

int CWinpcap::SendNoWait(const uint8_t* payload, int length)
{
    if (!IsOpen())
        return 0;
    const std::size_t len = qn::BuildControlFrame(payload, length, m_frame.data());
    return SendBuiltFrame(len) ? 1 : 0;
}

int CWinpcap::SendAndWaitRaw(const uint8_t* payload, int length, uint8_t* reply, int* replyLength)
{
    // On entry *replyLength is the buffer size; on return it is the reply's full captured length,
    // which can exceed what was copied. Example: a 64-byte buffer and a 120-byte reply copy at
    // most 64 bytes and report 120.
    if (!reply || !replyLength || *replyLength < 0)
        return 0;
    if (!SendAndWait(payload, length) || m_replies.empty())
        return 0;
    const ReplyRecord& r = m_replies.front();
    // The whole reply frame, header included, as far as the caller's buffer holds it.
    std::memcpy(reply, r.data.data(), std::min<std::size_t>(r.keptLength(), std::size_t(*replyLength)));
    *replyLength = int(r.capturedLength);
    return 1;
}

// --- Queues --------------------------------------------------------------------------------

bool CWinpcap::QueueWithFillers(SendQueue& queue, const uint8_t* frame, std::size_t length, unsigned fillers,
                                std::size_t fillerLength)
{
    // Stops at the first frame the queue refuses; whatever was queued before that stays in the
    // queue.
    if (!queue.Queue(frame, length))
        return false;
    for (unsigned i = 0; i < fillers; ++i)
        if (!queue.Queue(qn::FillerFrame(), fillerLength))
            return false;
    return true;
}

int CWinpcap::QueueFrame(const uint8_t* payload, int length, bool flush)
{
    return QueueOnCurrent(payload, length, flush, true);
}

int CWinpcap::QueueFrameNoWait(const uint8_t* payload, int length, bool flush)
{
    return QueueOnCurrent(payload, length, flush, false);
}

int CWinpcap::QueueOnCurrent(const uint8_t* payload, int length, bool flush, bool await)
{
    if (!IsOpen())
        return 0;
    const std::size_t len = qn::BuildControlFrame(payload, length, m_frame.data());
    // After DestroySendQueue, the next frame opens a queue of the remembered size.
    if (!m_hasCurrentQueue && !NewSendQueue(m_sendQueueSize))
        return 0;
    ++m_framesQueued;
    const bool queued = QueueWithFillers(*m_currentQueue, m_frame.data(), len, m_fillersPerFrame, qn::kFiller1200);
    // Returns 2 while the batch is incomplete. With a batch of 30, frames 1 to 29 only queue, and
    // frame 30 (or any flushed frame) transmits.
    if (queued && m_framesQueued < m_batchSize && !flush)
        return 2;
    m_repliesCounted = 0;
    m_captureEnabled = await ? 1 : 0;
    if (await)
        BeginAwait();
    // The current queue is emptied after the transmit whether it succeeded or not.
    const bool sent = queued && TransmitQueue(*m_currentQueue);
    DestroySendQueue();
    if (!sent) {
        m_framesQueued = m_repliesCounted = 0;
        return 0;
    }
    if (!await)
        return 1; // frames queued stays: a later call transmits at once unless it is reset
    const bool answered = WaitReplies();
    m_framesQueued = m_repliesCounted = 0;
    return answered ? 1 : 0;
}

int CWinpcap::QueuePooledFrame(const uint8_t* payload, int length, bool flush, int leadingFillers)
{
    SendQueue* q = PooledQueue(m_selectedPooled);
    if (!IsOpen() || !q)
        return 0;
    const std::size_t len = qn::BuildControlFrame(payload, length, m_frame.data());
    ++m_framesQueued;
    // Until the batch fills, frames are appended with fillers of length kFiller1450 and nothing is
    // sent. A refused frame returns 0 with its count already taken.
    if (m_framesQueued < m_batchSize && !flush)
        return QueueWithFillers(*q, m_frame.data(), len, m_fillersPerFrame, qn::kFiller1450) ? 2 : 0;
    m_framesQueued = 1; // one reply is awaited, whatever was queued
    bool queued = true;
    // With leading fillers, fillers of length kFiller1200 go before the final frame and none after
    // it. Otherwise the frame gets its usual trailing fillers.
    if (leadingFillers > 0) {
        for (int i = 0; i < leadingFillers && queued; ++i)
            queued = q->Queue(qn::FillerFrame(), qn::kFiller1200);
        queued = queued && q->Queue(m_frame.data(), len);
    } else {
        queued = QueueWithFillers(*q, m_frame.data(), len, m_fillersPerFrame, qn::kFiller1450);
    }
    m_repliesCounted = 0;
    m_captureEnabled = 1;
    BeginAwait();
    if (!queued || !TransmitQueue(*q)) {
        m_framesQueued = m_repliesCounted = 0;
        return 0;
    }
    const bool answered = WaitReplies();
    m_framesQueued = m_repliesCounted = 0;
    return answered ? 1 : 0;
}

int CWinpcap::QueuePooledFrameNoWait(const uint8_t* payload, int length, bool flush)
{
    SendQueue* q = PooledQueue(m_selectedPooled);
    if (!IsOpen() || !q)
        return 0;
    const std::size_t len = qn::BuildControlFrame(payload, length, m_frame.data());
    ++m_framesQueued;
    // No reply is awaited: capture is disabled, and after a successful transmit the frame count is
    // kept, as in QueueOnCurrent.
    const bool queued = QueueWithFillers(*q, m_frame.data(), len, m_fillersPerFrame, qn::kFiller900);
    if (queued && m_framesQueued < m_batchSize && !flush)
        return 2;
    m_repliesCounted = 0;
    m_captureEnabled = 0;
    if (!queued || !TransmitQueue(*q)) {
        m_framesQueued = m_repliesCounted = 0;
        return 0;
    }
    return 1;
}

bool CWinpcap::QueuePollBurst()
{
    // Ten polls in a batch of 30 never fill it, and none is flushed, so each call returns 2 and
    // nothing is transmitted here. The current queue is left holding 10 polls, each followed by 20
    // fillers, with m_framesQueued at 10 for a later queue call to send. The result is true
    // whatever those calls returned.
    m_batchSize = 30;
    m_framesQueued = 0;
    m_repliesCounted = 0;
    DestroySendQueue();
    ClearReplies();
    uint8_t poll[qn::kPollLength];
    qn::BuildPoll(poll, 0, 0);
    for (int i = 0; i < 10; ++i) {
        m_fillersPerFrame = 20;
        QueueFrameNoWait(poll, sizeof poll, false);
    }
    return true;
}
