/*
 * Storage for the main-window globals, each starting at zero.
 */
#include "app/MainGlobals.h"

int g_captureMode = 0;
char g_netName[256] = {};
int g_controllerMemory = 0;
