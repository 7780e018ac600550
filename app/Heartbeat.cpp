#include "app/Heartbeat.h"

#include "hardware/DeviceGlobals.h"

#include <chrono>

HeartbeatThread::HeartbeatThread(DeviceApi& api) : api_(api)
{}

HeartbeatThread::~HeartbeatThread()
{
    Stop();
}

bool HeartbeatThread::Start()
{
    if (thread_.joinable() || stop_.load())
        return false;
    thread_ = std::thread([this] { Run(); });
    return true;
}

bool HeartbeatThread::Request()
{
    return !stop_.load() && queue_.Post(WM_HEARTBEAT_REQUEST);
}

void HeartbeatThread::Stop()
{
    {
        std::lock_guard<std::mutex> lock(pauseMutex_);
        stop_.store(true);
    }
    pauseWake_.notify_all();
    queue_.Post(WM_QUIT);
    queue_.Close();
    if (thread_.joinable())
        thread_.join();
}

void HeartbeatThread::Run()
{
    MSG msg;
    while (!stop_.load() && queue_.Get(msg)) {
        if (msg.message == WM_QUIT)
            return;
        if (msg.message == WM_HEARTBEAT_REQUEST) {
            busy_.store(true);
            Burst();
            busy_.store(false);
        }
    }
}

void HeartbeatThread::Burst()
{
    for (int i = 0; i < kBurst; ++i) {
        {
            std::lock_guard<std::recursive_mutex> lock(g_deviceMutex);
            CWinpcap* h = g_deviceHandle.load();
            if (!h)
                return;
            api_.SendHeartBeat(h);
        }
        if (i + 1 < kBurst && !Pause())
            return;
    }
}

bool HeartbeatThread::Pause()
{
    std::unique_lock<std::mutex> lock(pauseMutex_);
    return !pauseWake_.wait_for(lock, std::chrono::milliseconds(kPauseMs), [this] { return stop_.load(); });
}
