// A rebuild of the frame buffers while the live sender copies and sends: run under
// ThreadSanitizer (scripts/test) as well as in the normal build. Every frame the sender hands
// over must be whole and must be one that was presented at that size. The same for the
// parameter block written while the sender reads it.
#include "hardware/DeviceGlobals.h"
#include "hardware/HardwareGlobals.h"
#include "playback/output/LiveSender.h"
#include "playback/output/OutputFrame.h"

#include "../FrameLinkFake.h"
#include "tests/support/state/ProcessState.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace vx;

namespace {

// Each size paints its frames in its own colour.
COLORREF TagOf(int w, int h)
{
    return MakeColorref(w, h, 0x5A);
}

} // namespace

TEST(RebuildWhileSending, EverySentFrameIsWholeAndPresented)
{
    OutputFrame frame;
    FakeFrameLink link;
    std::atomic<int> badFrames{0};
    link.check = [&](const SentFrame& s) {
        const int w = s.args.width, h = s.args.height;
        const std::size_t stride = std::size_t(RowWidth(w)) * 3;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const std::uint8_t* p = s.pixels.data() + std::size_t(y) * stride + std::size_t(x) * 3;
                if (p[0] != 0x5A || p[1] != h || p[2] != w)
                    ++badFrames;
            }
    };
    g_deviceHandle = reinterpret_cast<CWinpcap*>(std::uintptr_t(0x1000));
    g_controllerType = 1;
    LiveSenderThread sender(frame, link);
    sender.Start();
    const int sizes[][2] = {{16, 8}, {33, 5}, {64, 64}, {7, 90}};
    for (int i = 0; i < 400; ++i) {
        const int w = sizes[i % 4][0], h = sizes[i % 4][1];
        frame.Width = w;
        frame.Height = h;
        ASSERT_TRUE(RebuildFrameBuffers(frame));
        const std::size_t before = link.Frames().size();
        for (int k = 0; k < 3; ++k) {
            QueueFrameForSend(frame); // possibly before anything was drawn
            {
                std::lock_guard lock(g_frameMutex);
                frame.MemDC.Fill(TagOf(w, h));
            }
            PresentFrame(frame, {});
            QueueFrameForSend(frame);
            std::this_thread::yield();
        }
        // Every fourth size waits for its frame to go out, so sends and rebuilds interleave
        // however fast this loop runs.
        if (i % 4 == 3) {
            ASSERT_TRUE(link.WaitFor(before + 1));
        }
    }
    sender.Stop();
    ResetProcessState();
    EXPECT_EQ(badFrames, 0);
    EXPECT_GT(link.Frames().size(), 0u);
}

// The send controller writes the parameter block under the device mutex while the live sender
// sends; the sender reads the tile size under the same mutex, so every frame carries a tile
// word that was written whole (both bytes of one write).
TEST(ParamsWhileSending, TileWordIsReadUnderTheDeviceMutex)
{
    OutputFrame frame;
    FakeFrameLink link;
    std::atomic<int> torn{0};
    link.check = [&](const SentFrame& s) {
        if ((s.args.tileWord & 0xFF) != (s.args.tileWord >> 8))
            ++torn;
    };
    g_deviceHandle = reinterpret_cast<CWinpcap*>(std::uintptr_t(0x1000));
    g_controllerType = 1;
    frame.Width = 16;
    frame.Height = 8;
    ASSERT_TRUE(RebuildFrameBuffers(frame));
    LiveSenderThread sender(frame, link);
    sender.Start();
    // The controller's writes come from a thread of their own, in no step with the frames.
    std::atomic<bool> writing{true};
    std::thread controller([&] {
        for (int i = 0; writing; ++i) {
            std::lock_guard lock(g_deviceMutex);
            const std::uint8_t tile = i % 2 ? 16 : 8;
            g_screenParams.setU8(sp::kTileWidth, tile);
            g_screenParams.setU8(sp::kTileHeight, tile);
        }
    });
    for (int i = 0; i < 300; ++i) {
        const std::size_t before = link.Frames().size();
        PresentFrame(frame, {});
        QueueFrameForSend(frame);
        if (i % 10 == 9) {
            ASSERT_TRUE(link.WaitFor(before + 1));
        }
    }
    writing = false;
    controller.join();
    sender.Stop();
    ResetProcessState();
    EXPECT_EQ(torn, 0);
    EXPECT_GT(link.Frames().size(), 0u);
}
