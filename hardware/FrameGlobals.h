// The output frame's state that the hardware set-up shares with the output window (which owns
// the frame itself): the mutex that guards the frame, and the frame's size in pixels, which the
// smart set-up wizard writes (then asks the output window to resize with WM_OUTPUT_GEOMETRY 1)
// and the cascade page reads. Members of ScreenSetup (hardware/ScreenSetup.h).
#pragma once

#include <atomic>
#include <mutex>

// Guards the output frame and its buffers. Recursive (the owning thread may take it again).
// Lock order: g_deviceMutex before g_frameMutex.
extern std::recursive_mutex& g_frameMutex;

// Width and height of the output picture; 256 x 256 until the output window sets its size.
extern std::atomic<int>& g_outputFrameWidth;
extern std::atomic<int>& g_outputFrameHeight;
