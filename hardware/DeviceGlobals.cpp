/*
 * Defines the device-link globals at their start values: no connection, empty adapter name, zero
 * counters, no results window.
 */
#include "hardware/DeviceGlobals.h"

std::recursive_mutex g_deviceMutex;
char g_netName[256] = {};
std::atomic<int> g_controllerMemory{0};
std::atomic<CWinpcap*> g_deviceHandle{nullptr};
std::atomic<int> g_deviceLinkPinned{0};
std::atomic<int> g_controllerType{0};
std::atomic<int> g_sentFrameCount{0};
HWND g_screenParaWnd = nullptr;
