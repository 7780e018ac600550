// Process-wide state of the main window that other parts of the program read.
#pragma once

#include "platform/win/WinTypes.h"

// 1 while the screen-capture mode is on ([SOFTSET] IsPrintSrceenMode at start).
extern int g_captureMode;

// The adapter of the device link from [CONFIG] NetName (zero-terminated 8-bit text).
extern char g_netName[256];

// Smallest memory code among the cards of the last search ([CONFIG] Memory at start).
extern int g_controllerMemory;
