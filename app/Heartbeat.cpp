/*
 * A worker thread drains a message queue: Request posts WM_HEARTBEAT_REQUEST, and Run runs one
 * Burst per request with m_busy raised. Stop sets m_stop, wakes any Pause, posts WM_QUIT, closes
 * the queue and joins.
 */
#include "app/Heartbeat.h"

#include "hardware/DeviceGlobals.h"

#include <chrono>

HeartbeatThread::HeartbeatThread(DeviceApi& api) : m_api(api)
{}

HeartbeatThread::~HeartbeatThread()
{
    Stop();
}

bool HeartbeatThread::Start()
{
    // m_stop stays true after Stop, so a stopped object never starts again.
    if (m_thread.joinable() || m_stop.load())
        return false;
    m_thread = std::thread([this] { Run(); });
    return true;
}

bool HeartbeatThread::Request()
{
    return !m_stop.load() && m_queue.Post(WM_HEARTBEAT_REQUEST);
}

void HeartbeatThread::Stop()
{
    {
        // Setting m_stop under m_pauseMutex ensures that a Pause about to wait sees it, so the
        // wake-up is not lost.
        std::lock_guard<std::mutex> lock(m_pauseMutex);
        m_stop.store(true);
    }
    m_pauseWake.notify_all();
    m_queue.Post(WM_QUIT);
    m_queue.Close();
    if (m_thread.joinable())
        m_thread.join();
}

void HeartbeatThread::Run()
{
    MSG msg;
    while (!m_stop.load() && m_queue.Get(msg)) {
        if (msg.message == WM_QUIT)
            return;
        if (msg.message == WM_HEARTBEAT_REQUEST) {
            m_busy.store(true);
            Burst();
            m_busy.store(false);
        }
    }
}

void HeartbeatThread::Burst()
{
    for (int i = 0; i < kBurst; ++i) {
        {
            // The lock covers one call only and is released before the pause.
            std::lock_guard<std::recursive_mutex> lock(g_deviceMutex);
            CWinpcap* h = g_deviceHandle.load();
            if (!h)
                return;
            m_api.SendHeartBeat(h);
        }
        if (i + 1 < kBurst && !Pause())
            return;
    }
}

bool HeartbeatThread::Pause()
{
    std::unique_lock<std::mutex> lock(m_pauseMutex);
    // The predicate form returns true when stopping, so the negation is true only after a full
    // pause.
    return !m_pauseWake.wait_for(lock, std::chrono::milliseconds(kPauseMs), [this] { return m_stop.load(); });
}
