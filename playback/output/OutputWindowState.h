// The output window's state that outlives the window, in one object: the program's frame and
// the window's position lock. The names g_outputFrame (OutputFrame.h) and
// g_outputPositionLocked are references to its members (bound before any code runs).
#pragma once

#include "playback/output/OutputFrame.h"

namespace vx {

class OutputWindowState {
public:
    // The one output window state of the process.
    static OutputWindowState& Instance();

    // Puts every value back to its start: the frame without buffers (released under both
    // locks), its sender block and counters 0, and the position unlocked. The frame's size
    // belongs to ScreenSetup. Only while no sender thread runs.
    void Reset();

    // Its requested size is the one the hardware set-up shares (g_outputFrameWidth and
    // g_outputFrameHeight).
    OutputFrame m_outputFrame;
    int m_outputPositionLocked = 0;

    OutputWindowState();
};

// The output window's position lock (context menu): while set, dragging does not move it.
extern int& g_outputPositionLocked;

} // namespace vx
