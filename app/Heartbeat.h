// HeartbeatThread: keeps the receiving cards showing the live output by sending them heartbeats.
//
// The main window starts it at start-up (also without a device link), asks it for a burst on
// every tick of its 100 ms timer 2 (OnHeartbeatTimer in MainTimers.h) and stops it in its
// destroy handler with Stop(), which joins the thread; the thread is never killed.
//
// A burst is up to three heartbeats about 100 ms apart. Each heartbeat takes g_deviceMutex for
// the one call only, so commands and frames go out between them; a null g_deviceHandle ends
// the burst. Stop() interrupts a burst between heartbeats (never inside a device call).
#pragma once

#include "hardware/DeviceApi.h"
#include "platform/win/ThreadMessageQueue.h"
#include "platform/win/WinTypes.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

// Thread message asking for one burst (no parameters).
inline constexpr UINT WM_HEARTBEAT_REQUEST = WM_USER + 23;

class HeartbeatThread {
public:
    // Heartbeats per burst and the pause between two of them.
    static constexpr int kBurst = 3;
    static constexpr int kPauseMs = 100;

    explicit HeartbeatThread(DeviceApi& api);
    ~HeartbeatThread(); // stops and joins

    // Starts the thread; false when it already runs.
    bool Start();

    // Posts WM_HEARTBEAT_REQUEST to the thread; false when it is stopped.
    bool Request();

    // True while a burst runs.
    bool Busy() const { return m_busy.load(); }

    // Ends the thread after the device call in progress, if any, and waits for it.
    void Stop();

private:
    void Run();
    void Burst();
    // Sleeps, waking early on Stop(); false when stopping.
    bool Pause();

    DeviceApi& m_api;
    ThreadMessageQueue m_queue;
    std::atomic<bool> m_busy{false};
    std::atomic<bool> m_stop{false};
    std::mutex m_pauseMutex;
    std::condition_variable m_pauseWake;
    std::thread m_thread;
};
