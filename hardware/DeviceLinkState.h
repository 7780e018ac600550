// The state of the device link in one object: the connection and its mutex, the adapter it is
// opened on, what the last controller search found and the window that takes device results.
// The g_* names of DeviceGlobals.h and ScreenParamDialogState.h are references to its members
// (bound before any code runs); the rules for using them are given there.
#pragma once

#include "platform/win/WinTypes.h"

#include <atomic>
#include <mutex>

class CWinpcap;

class DeviceLinkState {
public:
    // The one device link of the process.
    static DeviceLinkState& Instance();

    // Puts every value back to its start: no connection and nothing pinned, no adapter, no
    // search result, no results window and no frames counted. The mutex stays as it is; an open
    // connection is not closed (close it first). Only while no other thread uses the link.
    void Reset();

    std::recursive_mutex m_deviceMutex;
    char m_netName[256]{};
    std::atomic<CWinpcap*> m_deviceHandle{nullptr};
    std::atomic<int> m_deviceLinkPinned{0};
    std::atomic<int> m_controllerType{0};
    std::atomic<int> m_controllerMemory{0};
    std::atomic<int> m_sentFrameCount{0};
    HWND m_screenParaWnd = nullptr;
    int m_foundCardCount = 0;
    char m_searchAdapterName[256]{};
};
