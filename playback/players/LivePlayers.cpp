/*
 * Adapts the program sequencer and the area player to the output window's sequencer and
 * area-player interfaces for live mode, and fills the makers of OutputPlayers with them. The
 * sequencer is started on the global play list as soon as it is made, so NextFrame can be called
 * right away. Pause and Resume act only on the page playing at that moment, if there is one.
 */
#include "playback/players/LivePlayers.h"

#include "playback/players/AreaPlayer.h"
#include "playback/players/ProgramSequencer.h"
#include "program/EditGlobals.h"
#include "program/ModelWalks.h"

namespace vx {

namespace {

class LiveSequencer final : public IOutputSequencer {
public:
    explicit LiveSequencer(Surface& target) { m_sequencer.Start(0, &target, &g_playList); }
    int NextFrame() override { return m_sequencer.NextFrame(); }
    void Pause() override
    {
        // With no current page, pausing and resuming do nothing.
        if (CPagePlayer* page = m_sequencer.CurrentPage())
            page->Pause();
    }
    void Resume() override
    {
        if (CPagePlayer* page = m_sequencer.CurrentPage())
            page->Resume();
    }

private:
    CProgramSequencer m_sequencer;
};

class LiveAreaPlayer final : public IOutputAreaPlayer {
public:
    LiveAreaPlayer(AreaRecord& area, int itemSelector, Surface& target)
        : m_player(&area, itemSelector, &target, DefaultPlayContext(0, ScreenFrameRate()))
    {}
    int Draw() override { return m_player.Draw(); }
    // Any true value maps to 1 and false maps to 0, the two values Alive takes here.
    void SetAlive(bool alive) override { m_player.Alive = alive ? 1 : 0; }

private:
    CAreaPlayer m_player;
};

} // namespace

void BindLivePlayers(OutputPlayers& players, IPageRenderer& renderer)
{
    players.startSequencer = [](Surface& target) -> std::unique_ptr<IOutputSequencer> {
        return std::make_unique<LiveSequencer>(target);
    };
    players.makeAreaPlayer = [](AreaRecord& area, int itemSelector,
                                Surface& target) -> std::unique_ptr<IOutputAreaPlayer> {
        return std::make_unique<LiveAreaPlayer>(area, itemSelector, target);
    };
    // The renderer is captured by reference, so it must outlive every call of this hook.
    players.renderFileAreaTextItems = [&renderer] { RenderFileAreaTextItems(g_playList, renderer); };
}

} // namespace vx
