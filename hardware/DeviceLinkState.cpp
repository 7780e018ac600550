/*
 * Holds the one DeviceLinkState object of the process and binds each g_* name to one of its
 * members, so code using the globals and code using Instance() read and write the same storage.
 * The object is constinit, so the references are usable even from other files' static
 * initialisation. Reset returns every member except the mutex to its start value.
 */
#include "hardware/DeviceLinkState.h"

#include "hardware/DeviceGlobals.h"
#include "hardware/ScreenParamDialogState.h"

#include <algorithm>

namespace {

// Constant-initialised, so the references below are bound before any code runs.
constinit DeviceLinkState theDeviceLink;

} // namespace

constinit std::recursive_mutex& g_deviceMutex = theDeviceLink.m_deviceMutex;
constinit char (&g_netName)[256] = theDeviceLink.m_netName;
constinit std::atomic<CWinpcap*>& g_deviceHandle = theDeviceLink.m_deviceHandle;
constinit std::atomic<int>& g_deviceLinkPinned = theDeviceLink.m_deviceLinkPinned;
constinit std::atomic<int>& g_controllerType = theDeviceLink.m_controllerType;
constinit std::atomic<int>& g_controllerMemory = theDeviceLink.m_controllerMemory;
constinit std::atomic<int>& g_sentFrameCount = theDeviceLink.m_sentFrameCount;
constinit HWND& g_screenParaWnd = theDeviceLink.m_screenParaWnd;
constinit int& g_foundCardCount = theDeviceLink.m_foundCardCount;
constinit char (&g_searchAdapterName)[256] = theDeviceLink.m_searchAdapterName;

DeviceLinkState& DeviceLinkState::Instance()
{
    return theDeviceLink;
}

// Both name buffers are cleared in full, not just their first byte, and the handle is set to null
// without any CloseCap call.
void DeviceLinkState::Reset()
{
    std::fill(std::begin(m_netName), std::end(m_netName), '\0');
    m_deviceHandle = nullptr;
    m_deviceLinkPinned = 0;
    m_controllerType = 0;
    m_controllerMemory = 0;
    m_sentFrameCount = 0;
    m_screenParaWnd = nullptr;
    m_foundCardCount = 0;
    std::fill(std::begin(m_searchAdapterName), std::end(m_searchAdapterName), '\0');
}
