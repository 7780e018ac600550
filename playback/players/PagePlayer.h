// Plays one program of the play list: keeps the program's background, builds one area player
// per area, composes every frame over the background and copies it to the target, decides when
// the program is over (when every area has finished a cycle, or after a fixed duration) and
// plays the program's background music while playing live.
#pragma once

#include "platform/gdi/Surface.h"
#include "playback/players/AreaPlayer.h"
#include "playback/players/PlayContext.h"

#include <memory>
#include <vector>

namespace vx {

struct PlayEntry;
struct ProgramRecord;
struct AreaRecord;

class CPagePlayer {
public:
    // The entry's records are borrowed for the player's life.
    CPagePlayer(const PlayEntry& entry, Surface* targetDC, const PlayContext& context);
    ~CPagePlayer();
    CPagePlayer(const CPagePlayer&) = delete;
    CPagePlayer& operator=(const CPagePlayer&) = delete;

    // 1 when a frame was composed and copied to the target; 0 when the program is over (and
    // nothing was copied).
    int RenderFrame();
    int AllAreasFinished() const;
    // Live pause and resume: time paused does not count against a fixed duration, and the
    // areas' media items pause with the program. A second Pause or Resume changes nothing.
    void Pause();
    void Resume();
    // Starts, follows and advances the background music (live only).
    void StepMusic();

    const Surface& Background() const { return BackDC; }
    const Surface& Composed() const { return ComposeDC; }
    CAreaPlayer* Player(int index) const { return Players[size_t(index)].get(); }
    // Remaining fixed duration of live play in milliseconds (at the last pause or start).
    std::int64_t RemainingMs() const { return m_remainingMs; }

    int Width = 0, Height = 0;
    const std::vector<AreaRecord*>* Areas = nullptr;
    ProgramRecord* Program = nullptr;
    Surface* TargetDC = nullptr;
    Surface BackDC;
    Surface ComposeDC;
    int PlayTime = 0;
    int StopType = 0;
    int AreaCount = 0;
    std::uint32_t StartTick = 0;
    std::vector<std::unique_ptr<CAreaPlayer>> Players;
    std::vector<int> Finished;
    int Offline = 0;
    int FrameLimit = 0;
    int FrameCount = 0;
    int MusicIndex = 0;
    int MusicCount = 0;
    std::unique_ptr<IMusic> Music;

private:
    void AdvanceMusic();
    void Redraw(CAreaPlayer& p);

    PlayContext m_context;
    std::int64_t m_remainingMs = 0;
    bool m_paused = false;
    bool m_usable = false;
    // Music files that failed or were aborted since a file last played to its end; once that
    // covers the whole list, the next round waits kMusicRetryMs.
    int m_failedInARow = 0;
    std::uint32_t m_retryAfter = 0;
    bool m_waitingToRetry = false;
};

// How long a music list that failed entirely waits before it is tried again.
inline constexpr std::uint32_t kMusicRetryMs = 5000;

} // namespace vx
