#include "playback/send/RecordAndSendThread.h"

#include <cstring>
#include <utility>

namespace vx {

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
    Join();
    abort_ = false;
    thread_ = std::thread([this, width, height] { Run(width, height); });
}

void RecordAndSendThread::Abort()
{
    abort_ = true;
    Join();
}

void RecordAndSendThread::Join()
{
    if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id())
        thread_.join();
}

void RecordAndSendThread::Run(int width, int height)
{
    SendCounters& counters = g_sendCounters;
    Surface surface;
    std::unique_ptr<IOfflinePlayer> player;
    if (surface.Create(width, height) && hooks_.makePlayer)
        player = hooks_.makePlayer(surface);
    if (!player) {
        env_.post(kSendFailed, 0);
        return;
    }
    const int tileWord = LiveTileWord();
    counters.RateFrames = 0;
    counters.RateTime = env_.nowMs();
    counters.SentFrames = 0;
    const SendSpeed fillers = SendSpeedFor(g_sendSpeed.load());
    int roundCounter = 0;
    std::vector<std::uint8_t> current;
    std::vector<std::uint8_t> held;
    bool haveHeld = false;
    int k = 1;

    auto report = [this](FrameResult r) { env_.post(r == FrameResult::NoDevice ? kSendNoDevice : kSendFailed, 0); };

    while (!abort_ && player->NextFrame() == 1) {
        PictureToFrameBuffer(surface.Image(), width, height, current);
        if (hooks_.publish)
            hooks_.publish(surface, g_previewWhileSending.load() == 1);
        if (haveHeld) {
            const FrameResult r =
                SendOneStoredFrame(env_, k, false, held.data(), width, height, tileWord, fillers, &roundCounter);
            if (r != FrameResult::Accepted) {
                report(r);
                return;
            }
            counters.SentFrames = k;
            ReportRemainingTime(env_, counters);
            env_.post(kSendPercent, SendPercent(k, counters.TotalFrames.load()));
            ++k;
            if (g_sending.load() == 0) {
                env_.post(kSendCancelled, 0);
                return;
            }
        }
        std::swap(held, current);
        haveHeld = true;
    }
    if (abort_)
        return;
    player.reset();
    // A list that yields no frame stores one black frame.
    if (!haveHeld)
        PictureToFrameBuffer(surface.Image(), width, height, held);
    const FrameResult r =
        SendOneStoredFrame(env_, k, true, held.data(), width, height, tileWord, fillers, &roundCounter);
    if (r != FrameResult::Accepted) {
        report(r);
        return;
    }
    counters.SentFrames = k;
    env_.post(kSendDone, 0);
    if (hooks_.finished)
        hooks_.finished();
}

} // namespace vx
