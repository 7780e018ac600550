#include "playback/output/LiveSender.h"

#include "hardware/DeviceApi.h"
#include "hardware/DeviceGlobals.h"
#include "hardware/HardwareGlobals.h"
#include "playback/output/OutputFrame.h"

#include <chrono>
#include <cstring>

#include <sys/resource.h>
#include <unistd.h>

namespace vx {

SendSpeed SendSpeedFor(int sendSpeed)
{
    switch (sendSpeed) {
    case 1:
        return {2, 20};
    case 2:
        return {3, 30};
    default:
        return {1, 12};
    }
}

namespace {

// The bitmap exports, reached through the one device interface like every other call.
class DeviceFrameLink : public IFrameLink {
public:
    bool SendFrame(CWinpcap* h, int type, const BitmapFrame& f) override
    {
        DeviceApi& api = QuendoDeviceApi();
        if (type == 1)
            return api.SendBmp(h, f.ackMode, f.frameNo, f.showFlag, f.pixels, f.width, f.height, f.tileWord, f.cells,
                               f.cellCount, f.speed.gapFillers, f.speed.tailFillers, f.roundCounter);
        return api.SendBmp2(h, f.ackMode, f.frameNo, f.showFlag, f.pixels, f.width, f.height, f.tileWord, f.cells,
                            f.cellCount, f.speed.gapFillers, f.speed.tailFillers, f.roundCounter, type);
    }
};

void SleepMs(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

} // namespace

IFrameLink& QuendoFrameLink()
{
    static DeviceFrameLink link;
    return link;
}

void LiveSenderThread::Start()
{
    if (m_thread.joinable())
        return;
    m_frame.StopFlag = 0;
    m_roundCounter = 0;
    m_thread = std::thread([this] { Run(); });
}

void LiveSenderThread::Stop()
{
    m_frame.StopFlag = 1;
    if (m_thread.joinable())
        m_thread.join();
}

void LiveSenderThread::Run()
{
    // The highest priority the process may give (refused without the right: then as it was).
    setpriority(PRIO_PROCESS, id_t(gettid()), -20);
    while (!m_frame.StopFlag.load()) {
        if (!SendOnePending()) {
            SleepMs(1);
            continue;
        }
        SleepMs(1);
    }
}

bool LiveSenderThread::SendOnePending()
{
    if (!TakePendingFrame(m_frame))
        return false;
    int width = 0, height = 0;
    std::uint64_t generation = 0;
    {
        std::lock_guard lock(g_frameMutex);
        if (!m_frame.FrameBits || !m_frame.FrameValid || m_frame.SendCopy.size() < m_frame.FrameBytes)
            return true; // no buffers for this size, or nothing drawn into them yet
        std::memcpy(m_frame.SendCopy.data(), m_frame.FrameBits, m_frame.FrameBytes);
        width = m_frame.FrameWidth;
        height = m_frame.FrameHeight;
        generation = m_frame.Generation;
    }
    // The parameter block and the card layout are read under the device mutex, as they are
    // written.
    std::lock_guard device(g_deviceMutex);
    const std::uint16_t tile =
        std::uint16_t(g_screenParams.u8(sp::kTileWidth) | (g_screenParams.u8(sp::kTileHeight) << 8));
    CWinpcap* handle = g_deviceHandle.load();
    // A rebuild between the copy and here replaced SendCopy: the copy is gone, skip it.
    if (!handle || m_frame.Generation != generation)
        return true;
    const int type = g_controllerType.load();
    if (type < 1 || type > 3)
        return true;
    BitmapFrame f;
    f.pixels = m_frame.SendCopy.data();
    f.width = std::uint16_t(width);
    f.height = std::uint16_t(height);
    f.tileWord = tile;
    f.cells = g_cardLayout.cells;
    f.cellCount = g_cardLayout.rows * g_cardLayout.columns;
    f.roundCounter = &m_roundCounter;
    // Only frames that reached the cards count.
    if (m_link.SendFrame(handle, type, f))
        ++g_sentFrameCount;
    return true;
}

} // namespace vx
