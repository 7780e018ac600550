/*
 * Wraps the program sequencer as an offline player. It starts over g_playList on the sender's
 * surface when built, passes each NextFrame straight through, and frees the sequencer when
 * destroyed. The factory makes one player per surface.
 */
#include "playback/send/OfflinePlayer.h"

#include "playback/players/ProgramSequencer.h"
#include "program/EditGlobals.h"

namespace vx {

namespace {

class OfflineSequencer final : public IOfflinePlayer {
public:
    explicit OfflineSequencer(Surface& target) { m_sequencer.Start(1, &target, &g_playList); }
    ~OfflineSequencer() override { m_sequencer.Free(); }
    int NextFrame() override { return m_sequencer.NextFrame(); }

private:
    CProgramSequencer m_sequencer;
};

} // namespace

OfflinePlayerFactory OfflineSequencerFactory()
{
    return
        [](Surface& target) -> std::unique_ptr<IOfflinePlayer> { return std::make_unique<OfflineSequencer>(target); };
}

} // namespace vx
