// A recording stand-in for the device library's bitmap exports, for the live sender tests.
#pragma once

#include "hardware/DeviceGlobals.h"
#include "playback/output/LiveSender.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

struct SentFrame {
    CWinpcap* handle = nullptr;
    int type = 0;
    vx::BitmapFrame args;
    std::vector<std::uint8_t> pixels; // the frame as it was handed over
    std::vector<CardCell> cells;
    bool deviceMutexHeld = false;
};

class FakeFrameLink : public vx::IFrameLink {
public:
    bool SendFrame(CWinpcap* handle, int type, const vx::BitmapFrame& f) override
    {
        SentFrame s;
        s.handle = handle;
        s.type = type;
        s.args = f;
        // Reads the whole frame as the device library would.
        s.pixels.assign(f.pixels, f.pixels + std::size_t((f.width + 3) / 4 * 4) * f.height * 3);
        s.cells.assign(f.cells, f.cells + f.cellCount);
        // The mutex is recursive: a successful try_lock on this thread shows it is held here or
        // free; another thread's view tells which.
        s.deviceMutexHeld = !MutexFreeElsewhere();
        if (check)
            check(s);
        std::lock_guard lock(m_mutex);
        m_frames.push_back(std::move(s));
        m_cv.notify_all();
        return result;
    }
    std::vector<SentFrame> Frames()
    {
        std::lock_guard lock(m_mutex);
        return m_frames;
    }
    // Waits for n frames (a generous guard against a hang, not a timing requirement).
    bool WaitFor(std::size_t n)
    {
        std::unique_lock lock(m_mutex);
        return m_cv.wait_for(lock, std::chrono::seconds(20), [&] { return m_frames.size() >= n; });
    }

    std::atomic<bool> result{true};
    std::function<void(const SentFrame&)> check;

private:
    static bool MutexFreeElsewhere()
    {
        bool free = false;
        std::thread([&] {
            if (g_deviceMutex.try_lock()) {
                free = true;
                g_deviceMutex.unlock();
            }
        }).join();
        return free;
    }
    std::mutex m_mutex;
    std::condition_variable m_cv;
    std::vector<SentFrame> m_frames;
};
