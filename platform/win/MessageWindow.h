// Windows as message targets: a handle, a window procedure and timers, on Qt's event loops.
//
// - A handle belongs to the thread that made it (or to the thread of its owner QObject) and is
//   never reused: a message for a destroyed window goes nowhere.
// - SendMessage on the window's own thread calls the window procedure directly; from another
//   thread it is queued into the window's thread and blocks until the procedure has returned.
//   While it blocks, the sending thread runs the messages other threads send to its own windows
//   (not the posted ones), so two threads that send to each other both complete. It sleeps in
//   between, and returns 0 at once when the window's thread has ended (or when it ends).
// - PostMessage queues the message for the window's thread and returns at once; it returns false
//   for a handle that is gone.
// - Timers post WM_TIMER (wParam = the timer id) on the window's thread; they fire inside
//   WaitWithMessages and any other event loop, modal ones included.
#pragma once

#include "platform/win/WinTypes.h"

#include <functional>

class QObject;

using WindowProc = std::function<LRESULT(HWND, UINT, WPARAM, LPARAM)>;

// Makes a window whose messages go to `proc`. With `owner` the window lives on the owner's thread
// and is destroyed with it; otherwise it lives on the calling thread.
HWND CreateMessageWindow(WindowProc proc, QObject* owner = nullptr);

// Destroys the window: its timers stop and messages still queued for it are dropped (a blocked
// SendMessage for it returns 0). False when the handle is already gone.
bool DestroyMessageWindow(HWND hwnd);

// True while the window exists.
bool IsWindow(HWND hwnd);

// Replaces the window procedure (for subclassing); returns the previous one.
WindowProc SetWindowProc(HWND hwnd, WindowProc proc);

// The window procedure's result; 0 when the window is gone (or goes before it runs).
LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// Queues the message; false when the window is gone.
bool PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// Starts (or restarts with the new period) timer `id` of the window; returns `id`, or 0 when the
// window is gone or `id` is 0.
UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapseMs);

// Stops timer `id`; false when there was no such timer.
bool KillTimer(HWND hwnd, UINT_PTR id);
