/*
 * Shows a GIF either live or offline. Live, Start runs a thread that renders each frame into
 * DrawDC under m_drawLock, waits each frame's delay on a play clock that excludes paused time, and
 * ends when the stay runs out or Running is cleared; DrawFrame copies DrawDC out. Offline, Start
 * builds cumulative frame end times, each DrawFrame renders the frame due at its output frame's
 * time into the target, and IsFinished counts output frames against StayFrames. Load comes first:
 * it fixes the draw size, column map and first picture.
 */
#include "playback/content/GifImage.h"

#include "platform/gdi/Blit.h"
#include "platform/media/MediaClock.h"

#include <algorithm>
#include <chrono>

namespace vx {

CGifImage::~CGifImage()
{
    StopThread();
}

void CGifImage::StopThread()
{
    // m_paused is cleared too, so a paused thread leaves its wait loop and can be joined.
    Running = 0;
    m_paused = false;
    if (Thread.joinable())
        Thread.join();
}

bool CGifImage::Load(const QString& path, Surface* drawDC, int width, int height, int tiled, COLORREF fillColor)
{
    StopThread();
    // Fails without a surface, a positive draw size or a loadable image with a positive size; any
    // earlier thread is already stopped.
    if (!drawDC || width <= 0 || height <= 0 || !Image.Load(path) || Image.Width() <= 0 || Image.Height() <= 0)
        return false;
    DrawDC = drawDC;
    FillColor = fillColor;
    DrawWidth = width;
    DrawHeight = height;
    Tiled = tiled;
    FrameTotal = Image.FrameCount();
    m_columns.resize(size_t(width));
    for (int i = 0; i < width; ++i)
        m_columns[size_t(i)] = int(std::int64_t(i) * Image.Width() / width);
    // Frame 0 is drawn at once, so DrawDC has a picture before Start.
    Render(0, *DrawDC, 0, 0);
    return true;
}

int CGifImage::DelayMs(int index) const
{
    const int cs = Image.DelayCs(index);
    // Delays are in hundredths of a second, and 0 counts as 100 ms: 7 gives 70 ms.
    return cs == 0 ? 100 : cs * 10;
}

void CGifImage::Render(int index, Surface& dst, int x, int y)
{
    const std::uint32_t* frame = Image.Compose(index);
    if (!frame)
        return;
    const int gw = Image.Width(), gh = Image.Height();
    // The drawn area, clipped to the destination.
    const int x0 = std::max(x, 0), y0 = std::max(y, 0);
    const int x1 = std::min(x + DrawWidth, dst.Width()), y1 = std::min(y + DrawHeight, dst.Height());
    if (x0 >= x1 || y0 >= y1)
        return;
    // Tiled repeats the GIF at its own size: GIF width 40 puts drawn column 95 on column 15.
    // Pixels with a zero alpha byte are skipped, so what lay below stays.
    if (Tiled) {
        for (int dy = y0; dy < y1; ++dy) {
            const std::uint32_t* src = frame + size_t((dy - y) % gh) * size_t(gw);
            std::uint32_t* out = dst.Row(dy);
            for (int dx = x0; dx < x1; ++dx) {
                const std::uint32_t p = src[(dx - x) % gw];
                if (p >> 24)
                    out[dx] = p;
            }
        }
        return;
    }
    // Scaled mode fills the area with FillColor first, so transparent pixels show it; rows map
    // like columns, so DrawHeight 200, GIF height 50 and row 130 read row 32.
    dst.FillRect({x0, y0, x1, y1}, FillColor);
    for (int dy = y0; dy < y1; ++dy) {
        const std::uint32_t* src = frame + size_t(std::int64_t(dy - y) * gh / DrawHeight) * size_t(gw);
        std::uint32_t* out = dst.Row(dy);
        for (int dx = x0; dx < x1; ++dx) {
            const std::uint32_t p = src[m_columns[size_t(dx - x)]];
            if (p >> 24)
                out[dx] = p;
        }
    }
}

void CGifImage::SetStay(int delayTime, int offline, int fps)
{
    // delayTime is in tenths of a second: 25 gives 2500 ms, and offline at 30 fps 25 × 30 / 10 =
    // 75 output frames.
    StayMs = std::int64_t(delayTime) * 100;
    if (offline) {
        Offline = 1;
        StayFrames = int(std::int64_t(delayTime) * fps / 10);
    }
}

void CGifImage::Start()
{
    if (Offline) {
        FrameEnds.clear();
        if (FrameTotal > 1) {
            std::int64_t end = 0;
            for (int i = 0; i < FrameTotal; ++i)
                FrameEnds.push_back(end += DelayMs(i));
        }
        return;
    }
    // A thread still playing ends wholly before the new one starts, so two never draw at once.
    StopThread();
    Running = 1;
    Finished = 0;
    Drawing = 1;
    // The stay is measured from here.
    StartTick = MediaTickCount();
    Thread = std::thread(&CGifImage::PlayLoop, this);
}

bool CGifImage::StayOver() const
{
    // A paused stay never runs out.
    return !m_paused && MediaTickCount() - StartTick.load() >= StayMs.load();
}

std::int64_t CGifImage::PlayTime() const
{
    // The clock is read while paused too: each turn of a waiting thread looks at it once.
    const std::int64_t now = MediaTickCount();
    // pausedAt holds the play time still during a pause and pausedTotal removes earlier pauses.
    return (m_paused ? m_pausedAt.load() : now) - m_pausedTotal.load();
}

bool CGifImage::Wait(std::int64_t ms)
{
    const std::int64_t start = PlayTime();
    // Counts play time in 1 ms steps, so paused time does not count; ends early with false once
    // stopped or the stay is over.
    while (PlayTime() - start < ms) {
        if (!Running || StayOver())
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return Running && !StayOver();
}

void CGifImage::PlayLoop()
{
    // A single frame has nothing to animate; Load already drew it, so the thread only waits out
    // the stay.
    if (FrameTotal <= 1) {
        Drawing = 0;
        while (Running && !StayOver())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        Finished = 1;
        return;
    }
    // The GIF loops until the stay runs out or the thread is stopped.
    while (Running && !StayOver()) {
        for (int i = 0; i < FrameTotal; ++i) {
            while (m_paused && Running)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            if (!Running || StayOver())
                break;
            {
                // Drawing under the lock keeps DrawFrame from copying a half-drawn frame.
                std::lock_guard<std::mutex> g(m_drawLock);
                Drawing = 1;
                Render(i, *DrawDC, 0, 0);
                Drawing = 0;
            }
            // Records which frame index was last drawn.
            m_shown = i;
            if (!Wait(DelayMs(i)))
                break;
        }
    }
    Finished = 1;
}

bool CGifImage::IsFinished()
{
    if (!Offline)
        return Finished != 0;
    // Each call counts one output frame: with StayFrames 75 the 76th call reports finished.
    return ++FrameCount > StayFrames;
}

void CGifImage::DrawFrame(int height, int width, Surface& dc, int x, int y)
{
    if (!DrawDC)
        return;
    if (!Offline || FrameTotal <= 1 || FrameEnds.empty()) {
        // Drawing the surface onto itself at the origin would copy nothing.
        if (DrawDC == &dc && x == 0 && y == 0)
            return;
        std::lock_guard<std::mutex> g(m_drawLock);
        BitBlt(dc, x, y, width, height, *DrawDC, 0, 0);
        return;
    }
    // The time of this output frame within the stay, taken round the GIF's loop.
    const std::int64_t t = StayFrames > 0 ? StayMs.load() * FrameCount / StayFrames % FrameEnds.back() : 0;
    // The first frame ending after t: with ends 100, 150 and 350, t 300 gives index 2.
    const int index = int(std::upper_bound(FrameEnds.begin(), FrameEnds.end(), t) - FrameEnds.begin());
    Render(std::min(index, FrameTotal - 1), dc, x, y);
}

void CGifImage::Pause()
{
    if (Offline || m_paused)
        return;
    const std::int64_t now = MediaTickCount();
    m_pausedAt = now;
    m_paused = true;
    Drawing = 0;
    // The stay keeps only its unused part: StayMs 5000 started at 1000 and paused at 3000 leaves
    // 3000 for Resume's new StartTick.
    StayMs = StayMs.load() + StartTick.load() - now;
}

void CGifImage::Resume()
{
    if (Offline || !m_paused)
        return;
    const std::int64_t now = MediaTickCount();
    StartTick = now;
    // The paused span is added up so PlayTime skips it.
    m_pausedTotal = m_pausedTotal.load() + now - m_pausedAt.load();
    m_paused = false;
}

} // namespace vx
