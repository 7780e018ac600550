#include "playback/send/OfflinePlayer.h"

#include "playback/players/ProgramSequencer.h"
#include "program/EditGlobals.h"

namespace vx {

namespace {

class OfflineSequencer final : public IOfflinePlayer {
public:
    explicit OfflineSequencer(Surface& target) { sequencer_.Start(1, &target, &g_playList); }
    ~OfflineSequencer() override { sequencer_.Free(); }
    int NextFrame() override { return sequencer_.NextFrame(); }

private:
    CProgramSequencer sequencer_;
};

} // namespace

OfflinePlayerFactory OfflineSequencerFactory()
{
    return
        [](Surface& target) -> std::unique_ptr<IOfflinePlayer> { return std::make_unique<OfflineSequencer>(target); };
}

} // namespace vx
