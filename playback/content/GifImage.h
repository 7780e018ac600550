// An animated GIF: its frames drawn at a size (stretched over a fill colour, or tiled at their
// own size), played live by a thread on the GIF's own delays, or offline frame by frame, where
// output frame n shows the GIF frame due at n / fps seconds.
//
// Live, the thread draws into DrawDC; DrawFrame copies from it. Both hold one lock while they
// touch DrawDC, so a copy never shows half a frame.
#pragma once

#include "platform/gdi/Surface.h"
#include "platform/media/GifFrames.h"

#include <QString>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace vx {

class CGifImage {
public:
    CGifImage() = default;
    ~CGifImage();
    CGifImage(const CGifImage&) = delete;
    CGifImage& operator=(const CGifImage&) = delete;

    // Reads the GIF and draws its first frame into drawDC (kept, not owned): tiled, or over
    // fillColor stretched to width x height. False when the file is no readable GIF.
    bool Load(const QString& path, Surface* drawDC, int width, int height, int tiled, COLORREF fillColor);
    // Offline: the stay in frames at fps (and in ms for the frame choice); live: in ms.
    void SetStay(int delayTime, int offline, int fps);
    // Offline: builds the frame table. Live: (re)starts the playback thread.
    void Start();
    // Live: the thread has ended (stay over). Offline: counts one output frame and reports
    // whether the stay is now over.
    bool IsFinished();
    // Draws the current frame into dc at (x, y): live (or a single frame) a copy of DrawDC,
    // offline the frame due at this output frame.
    void DrawFrame(int height, int width, Surface& dc, int x, int y);
    // Live: holds the thread and deducts the time stayed; Resume lets the rest of the stay run.
    void Pause();
    void Resume();

    // The frame last drawn by the playback thread, -1 before the first.
    int ShownFrame() const { return m_shown.load(); }

    CGifFrames Image;
    Surface* DrawDC = nullptr;
    COLORREF FillColor = 0;
    std::thread Thread;
    int StayFrames = 0, FrameCount = 0;
    int Offline = 0;
    int FrameTotal = 0;
    std::vector<std::int64_t> FrameEnds; // offline: end of each frame in ms from the loop start
    std::atomic<int> Running{0};
    std::atomic<std::int64_t> StayMs{0}, StartTick{0};
    std::atomic<int> Finished{0};
    std::atomic<int> Drawing{0};
    int DrawWidth = 0, DrawHeight = 0;
    int Tiled = 0;

private:
    // A frame's delay in ms; 0 stands for 100 ms.
    int DelayMs(int index) const;
    void Render(int index, Surface& dst, int x, int y);
    void PlayLoop();
    bool StayOver() const;
    // The clock without the time spent paused.
    std::int64_t PlayTime() const;
    // Sleeps for ms of unpaused clock time; false when the thread is to stop early.
    bool Wait(std::int64_t ms);
    void StopThread();

    std::mutex m_drawLock;
    std::atomic<bool> m_paused{false};
    std::atomic<std::int64_t> m_pausedAt{0}, m_pausedTotal{0};
    std::atomic<int> m_shown{-1};
    std::vector<int> m_columns; // source column of each drawn column when stretching
};

} // namespace vx
