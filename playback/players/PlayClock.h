// The time base of the players. Live play measures durations with the media tick count in
// milliseconds (the clock the media items run on; tests install their own); offline rendering
// counts frames at the screen's frame rate and never reads a clock.
#pragma once

#include "platform/media/MediaClock.h"

#include <cstdint>

namespace vx {

// How a player measures time: the play mode (0 live, 1 offline) and the frame rate.
struct PlayTiming {
    int Offline = 0;
    int Fps = 25;

    // Milliseconds, wrapping at 2^32; differences are taken unsigned.
    static std::uint32_t Tick() { return std::uint32_t(MediaTickCount()); }
};

// The time elapsed in one cycle: live, the tick count since Restart; offline, the frames asked
// for since Restart at the frame rate (each Elapsed call is one frame).
class CycleClock {
public:
    void Restart(const PlayTiming& timing)
    {
        m_start = timing.Offline ? 0 : timing.Tick();
        m_frames = 0;
    }
    std::uint32_t ElapsedMs(const PlayTiming& timing)
    {
        if (!timing.Offline)
            return timing.Tick() - m_start;
        ++m_frames;
        const int fps = timing.Fps > 0 ? timing.Fps : 1;
        return std::uint32_t(std::int64_t(m_frames) * 1000 / fps);
    }

private:
    std::uint32_t m_start = 0;
    std::int64_t m_frames = 0;
};

} // namespace vx
