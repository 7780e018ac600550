// Play, pause and stop of the main window, without its widgets: the play and pause flags, which
// play controls are enabled, the checks Play makes before it starts, and what goes to the
// output window. The window binds the hooks (the output window, the user's messages, its tree
// and its height) and applies the enabled states reported here to its tool bar and menu.
#pragma once

#include "platform/win/WinTypes.h"

#include <QString>

#include <functional>
#include <string>
#include <vector>

namespace vx {
class IPageRenderer;
class ProgramTree;
} // namespace vx

// Which of Play, Pause and Stop are enabled on one bar (the main tool bar or the Control menu).
struct PlayButtons {
    bool play = true;
    bool pause = false;
    bool stop = false;
    bool operator==(const PlayButtons&) const = default;
};

struct PlayControlHooks {
    // A message to the output window.
    std::function<void(UINT message, WPARAM wParam, LPARAM lParam)> sendToOutput;
    // An information box with the main window's text `key`, after `subject` (which names what
    // the text is about, or is empty).
    std::function<void(int key, const QString& subject)> showMessage;
    // Selects the tree's root (the panels then hide and the idle picture shows).
    std::function<void()> selectRoot;
    // The main window's compact height (while playing) or its full height.
    std::function<void(bool compact)> setCompactHeight;
};

// The names of the hooks left unbound; empty when all are.
std::vector<std::string> UnboundHooks(const PlayControlHooks& hooks);

class PlayControl {
public:
    // `pageRenderer` renders the page caches of text items before playing; none: the caches
    // are left as they are.
    explicit PlayControl(PlayControlHooks hooks, vx::IPageRenderer* pageRenderer = nullptr);

    // Play: resumes when paused; otherwise builds g_playList from `model`, checks it and
    // starts playing it. Returns 1 when a mirror area was refused, else 0.
    LRESULT Play(const vx::ProgramTree& model);
    void Pause();
    void Stop();

    // Pause was given and no Stop since (a resumed playback stays paused in this sense).
    const bool& Paused() const { return m_paused; }
    // Programs are playing.
    const bool& Playing() const { return m_playing; }
    // The enabled states of the controls.
    const PlayButtons& ToolBar() const { return m_toolBar; }
    const PlayButtons& Menu() const { return m_menu; }
    bool HeightToggleEnabled() const { return m_heightToggle; }

    // Steps Play and Send share, on g_playList: building it from `model` (false when the
    // model has no program), rendering its text pages, and checking that it has something to
    // play (else the user is told why and false returned). Areas that are not drawn (too large
    // on their own, or past the total of their program) get no pages, and RebuildTextPages tells
    // the user of them once, in one message for each of the two reasons. It also starts the
    // naming of media left out for want of memory afresh: each is named once per Play or Send.
    static bool BuildPlayList(const vx::ProgramTree& model);
    void RebuildTextPages(const vx::ProgramTree& model) const;
    bool CheckPlayList();
    // Names the media that the players left out because the program's media budget had no room
    // for them (WM_MEDIA_OVER_BUDGET), in one message; nothing when none wait.
    void ShowMediaOverBudget() const;

    const PlayControlHooks& Hooks() const { return m_hooks; }

private:
    void SetButtons(bool play, bool pause, bool stop);

    PlayControlHooks m_hooks;
    vx::IPageRenderer* m_pageRenderer;
    bool m_paused = false;
    bool m_playing = false;
    // The tool bar starts with Pause and Stop disabled; the Control menu with all three
    // enabled, until the first command sets it.
    PlayButtons m_toolBar;
    PlayButtons m_menu{true, true, true};
    bool m_heightToggle = true;
};
