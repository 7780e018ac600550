// The process-wide state of the device link: the connection to the receiving cards, the mutex
// that serialises every use of it, the controller family of the last search, and the window
// that receives the results of device commands. All of them are members of DeviceLinkState
// (hardware/DeviceLinkState.h).
//
// Rules for every thread:
// - Every call into the device library that passes the connection handle runs while
//   g_deviceMutex is held, and g_deviceHandle changes only under it. Adapter enumeration and
//   the two computations on a parameter block need no lock.
// - The mutex is recursive. Lock order: g_deviceMutex before the frame mutex.
// - Never hold g_deviceMutex while blocking on the user-interface thread or while dispatching
//   window messages (SendMessage to another thread, WaitWithMessages, PumpMessages, modal
//   loops): the heartbeat and sender threads would wait on it and the user-interface thread on
//   them.
#pragma once

#include "hardware/MainWindowMessages.h"  // WM_DEVICE_COMMAND
#include "hardware/SetupDialogMessages.h" // WM_DEVICE_RESULT
#include "platform/win/WinTypes.h"

#include <atomic>
#include <mutex>

class CWinpcap;

extern std::recursive_mutex& g_deviceMutex;

// The adapter of the device link from [CONFIG] NetName, zero-terminated 8-bit text (at most
// 255 bytes); the connection is opened and reopened on it. Written on the user-interface thread
// only.
extern char (&g_netName)[256];

// The open connection, or null without a device link. Atomic so that the check made before
// taking the mutex is well defined; writers still hold g_deviceMutex.
extern std::atomic<CWinpcap*>& g_deviceHandle;

// Raised while a transfer that keeps using g_deviceHandle lets g_deviceMutex go during its long
// pauses (the fast firmware update): the connection must stay as it is meanwhile, so reopening
// and closing it (DeviceLink.h) leave it open. Changed under g_deviceMutex.
extern std::atomic<int>& g_deviceLinkPinned;

// ControllerFamily of the cards found by the last search: -1 none found, 0 different families,
// 1 K2, 2 K2 Vara, 3 K2 Pro. Stored in [CONFIG] Type as well.
extern std::atomic<int>& g_controllerType;

// Smallest memory code among the cards of the last search (1, 2, 4, 8, 16 or 32; [CONFIG]
// Memory at start); it bounds the length of a recording the cards can store.
extern std::atomic<int>& g_controllerMemory;

// Frames the live sender thread has sent since the main window's frame-rate timer last read
// and cleared it.
extern std::atomic<int>& g_sentFrameCount;

// The screen-parameter dialog's window while that dialog exists, null otherwise. Device
// commands report their results to it; a message sent while it is null goes nowhere.
extern HWND& g_screenParaWnd;
