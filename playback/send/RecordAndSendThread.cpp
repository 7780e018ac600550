/*
 * Runs the frame-by-frame send on its own thread. Run renders the play list offline into a surface
 * and publishes each frame to the output. It converts each frame to the stored layout and sends
 * it, keeping one frame back so the final frame can go out with the last-frame flag. Start and
 * Abort both join the earlier thread before returning.
 */
#include "playback/send/RecordAndSendThread.h"

#include <cstring>
#include <utility>

namespace vx {

// Each pixel becomes three bytes taken from its low byte upward. Rows are stored bottom-up and
// padded to a multiple of 4 pixels: a width of 10 gives 12 × 3 = 36 bytes per row. Parts beyond
// the picture stay zero.
void PictureToFrameBuffer(const QImage& picture, int width, int height, std::vector<std::uint8_t>& out)
{
    const int rowWidth = (width + 3) / 4 * 4;
    const std::size_t stride = std::size_t(rowWidth) * 3;
    out.assign(stride * std::size_t(height > 0 ? height : 0), 0);
    const int w = std::min(width, picture.width());
    const int h = std::min(height, picture.height());
    for (int y = 0; y < h; ++y) {
        const auto* src = reinterpret_cast<const std::uint32_t*>(picture.constScanLine(y));
        std::uint8_t* dst = out.data() + std::size_t(height - 1 - y) * stride;
        for (int x = 0; x < w; ++x) {
            const std::uint32_t p = src[x];
            dst[3 * x] = std::uint8_t(p);
            dst[3 * x + 1] = std::uint8_t(p >> 8);
            dst[3 * x + 2] = std::uint8_t(p >> 16);
        }
    }
}

void RecordAndSendThread::Start(int width, int height)
{
    // Waits for any earlier run, so only one thread ever uses m_thread.
    Join();
    m_abort = false;
    m_thread = std::thread([this, width, height] { Run(width, height); });
}

void RecordAndSendThread::Abort()
{
    m_abort = true;
    Join();
}

void RecordAndSendThread::Join()
{
    // Skips the join when called from the sender thread itself, for example from a hook, where
    // joining would deadlock.
    if (m_thread.joinable() && m_thread.get_id() != std::this_thread::get_id())
        m_thread.join();
}

void RecordAndSendThread::Run(int width, int height)
{
    SendCounters& counters = g_sendCounters;
    Surface surface;
    std::unique_ptr<IOfflinePlayer> player;
    if (surface.Create(width, height) && m_hooks.makePlayer)
        player = m_hooks.makePlayer(surface);
    if (!player) {
        m_env.post(kSendFailed, 0);
        return;
    }
    const int tileWord = LiveTileWord();
    counters.RateFrames = 0;
    counters.RateTime = m_env.nowMs();
    counters.SentFrames = 0;
    const SendSpeed fillers = SendSpeedFor(g_sendSpeed.load());
    int roundCounter = 0;
    std::vector<std::uint8_t> current;
    std::vector<std::uint8_t> held;
    bool haveHeld = false;
    int k = 1;

    auto report = [this](FrameResult r) { m_env.post(r == FrameResult::NoDevice ? kSendNoDevice : kSendFailed, 0); };

    // Each frame is held until the next one is rendered. That way only the final frame is sent
    // with the last-frame flag set.
    while (!m_abort && player->NextFrame() == 1) {
        PictureToFrameBuffer(surface.Image(), width, height, current);
        if (m_hooks.publish)
            m_hooks.publish(surface, g_previewWhileSending.load() == 1);
        if (haveHeld) {
            const FrameResult r =
                SendOneStoredFrame(m_env, k, false, held.data(), width, height, tileWord, fillers, &roundCounter);
            if (r != FrameResult::Accepted) {
                report(r);
                return;
            }
            counters.SentFrames = k;
            ReportRemainingTime(m_env, counters);
            m_env.post(kSendPercent, SendPercent(k, counters.TotalFrames.load()));
            ++k;
            // After each frame is sent, a cleared g_sending ends the send as cancelled.
            if (g_sending.load() == 0) {
                m_env.post(kSendCancelled, 0);
                return;
            }
        }
        std::swap(held, current);
        haveHeld = true;
    }
    // An abort leaves without posting anything.
    if (m_abort)
        return;
    player.reset();
    // A list that yields no frame stores one black frame.
    if (!haveHeld)
        PictureToFrameBuffer(surface.Image(), width, height, held);
    const FrameResult r =
        SendOneStoredFrame(m_env, k, true, held.data(), width, height, tileWord, fillers, &roundCounter);
    if (r != FrameResult::Accepted) {
        report(r);
        return;
    }
    counters.SentFrames = k;
    // Done is posted before the finished hook asks the output window to go idle.
    m_env.post(kSendDone, 0);
    if (m_hooks.finished)
        m_hooks.finished();
}

} // namespace vx
