#include "hardware/DeviceLinkState.h"

#include "hardware/DeviceGlobals.h"
#include "hardware/ScreenParamDialogState.h"

#include <algorithm>

namespace {

// Constant-initialised, so the references below are bound before any code runs.
constinit DeviceLinkState theDeviceLink;

} // namespace

std::recursive_mutex& g_deviceMutex = theDeviceLink.m_deviceMutex;
char (&g_netName)[256] = theDeviceLink.m_netName;
std::atomic<CWinpcap*>& g_deviceHandle = theDeviceLink.m_deviceHandle;
std::atomic<int>& g_deviceLinkPinned = theDeviceLink.m_deviceLinkPinned;
std::atomic<int>& g_controllerType = theDeviceLink.m_controllerType;
std::atomic<int>& g_controllerMemory = theDeviceLink.m_controllerMemory;
std::atomic<int>& g_sentFrameCount = theDeviceLink.m_sentFrameCount;
HWND& g_screenParaWnd = theDeviceLink.m_screenParaWnd;
int& g_foundCardCount = theDeviceLink.m_foundCardCount;
char (&g_searchAdapterName)[256] = theDeviceLink.m_searchAdapterName;

DeviceLinkState& DeviceLinkState::Instance()
{
    return theDeviceLink;
}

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
