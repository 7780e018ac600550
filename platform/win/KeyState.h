// Which of the two Control keys is held, as GetAsyncKeyState(VK_LCONTROL) tells it: Qt's
// modifiers say only that a Control key is down. The state is followed from the key events
// the application receives, once StartKeyStateTracking has run.
#pragma once

class QKeyEvent;

// Starts following the Control keys (the first call installs an application event filter;
// later calls do nothing). Needs the application object.
void StartKeyStateTracking();

// True while the left Control key is held. The window system names the key that went down
// (X11 and Wayland give its key symbol); a Control key event without that information counts
// as the left one. Everything is released when the application loses the keyboard.
bool IsLeftControlDown();

// Follows one key event (what the filter does; tests can feed events directly).
void TrackKeyEvent(const QKeyEvent& event);
