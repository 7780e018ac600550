// What the output window is given from outside: the players it drives, the program sending
// and recording it starts, and the settings of the main window it reads. The program binds
// them to the real parts; tests pass recording stand-ins. Every hook is required: the output
// window refuses to be built with one unbound, so no mode can quietly lose a part.
#pragma once

#include "platform/gdi/Surface.h"
#include "program/Records.h"

#include <QString>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vx {

// The program sequencer of mode 4, playing g_playList live into the output picture.
class IOutputSequencer {
public:
    virtual ~IOutputSequencer() = default;
    // Draws the next frame; 0 at the end of the play list.
    virtual int NextFrame() = 0;
    // Pause and resume the current page player with its media.
    virtual void Pause() = 0;
    virtual void Resume() = 0;
};

// The area player of mode 1, playing one area live into the output picture.
class IOutputAreaPlayer {
public:
    virtual ~IOutputAreaPlayer() = default;
    // Draws one frame; 0 when the area has finished its cycle.
    virtual int Draw() = 0;
    // Cleared before the player is freed after its cycle.
    virtual void SetAlive(bool alive) = 0;
};

struct OutputPlayers {
    // Starts a sequencer over g_playList in live mode, drawing into `target`.
    std::function<std::unique_ptr<IOutputSequencer>(Surface& target)> startSequencer;
    // Builds a player for `area` with the item selector (-2 static preview, -1 all items,
    // n >= 0 item n), drawing into `target` in live mode.
    std::function<std::unique_ptr<IOutputAreaPlayer>(AreaRecord& area, int itemSelector, Surface& target)>
        makeAreaPlayer;
    // Renders the plain-text items of all file areas again (after each pass of the play list).
    std::function<void()> renderFileAreaTextItems;
    // The real-time recording of mode 4 with a non-zero lParam: started with the sequencer, one
    // frame appended per presented frame, ended at the end of the play list or by a mode
    // change.
    std::function<void()> startRecording;
    std::function<void()> appendRecordedFrame;
    std::function<void()> endRecording;
    // Mode 10: starts the thread that renders the play list and sends it into the cards.
    std::function<void()> startRecordAndSend;
    // Mode 3: ends a send of a recorded file that is still running when no send is in
    // progress.
    std::function<void()> endRecordedFileSend;
};

// The main window's settings the output window reads, at the moment it needs them.
struct OutputSettings {
    std::function<bool()> captureMode;          // the screen-capture mode is on
    std::function<bool()> showMouse;            // IsShowMouse
    std::function<bool()> showAreaChangeBorder; // IsShowAreaChangeBorder
    std::function<int()> sendProgramBackIndex;  // SendProgramBackIndex
    std::function<QString()> sendProgramBackPicture;
};

// The names of the hooks left unbound; empty when all are bound.
std::vector<std::string> UnboundHooks(const OutputPlayers& players);
std::vector<std::string> UnboundHooks(const OutputSettings& settings);

// Returns the hooks as given; throws std::invalid_argument naming those left unbound.
OutputPlayers RequireBound(OutputPlayers players);
OutputSettings RequireBound(OutputSettings settings);

} // namespace vx
