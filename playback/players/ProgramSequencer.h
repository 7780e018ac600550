// Walks the play list one program at a time, asking the current page player for one frame per
// call. When a program ends, the next one's player is built and asked in the same call, so no
// frame is skipped between programs.
#pragma once

#include "playback/players/PagePlayer.h"
#include "playback/players/PlayContext.h"

#include <memory>

namespace vx {

struct PlayEntry;

class CProgramSequencer {
public:
    // Plays `list` into `target` (the output frame's surface) from its first entry: live
    // (offline 0, durations by the tick count) or offline (1, durations in frames).
    void Start(int offline, Surface* target, const std::vector<PlayEntry>* list);
    // The same with the factories and clock of `context` (its play mode is used).
    void Start(const PlayContext& context, Surface* target, const std::vector<PlayEntry>* list);
    // 1 when a frame was composed into the target; 0 when the list is exhausted.
    int NextFrame();
    // Destroys the current page player.
    void Free();

    CPagePlayer* CurrentPage() const { return Page.get(); }
    // Index of the program being played in the list.
    size_t CurrentIndex() const { return Current; }

    Surface* TargetDC = nullptr;
    const std::vector<PlayEntry>* List = nullptr;
    size_t Current = 0;
    std::unique_ptr<CPagePlayer> Page;
    int Offline = 0;

private:
    PlayContext m_context;
};

} // namespace vx
