/*
 * Replaces or closes the device connection under g_deviceMutex, and leaves it untouched while
 * g_deviceLinkPinned is raised.
 */
#include "hardware/DeviceLink.h"

#include "hardware/DeviceGlobals.h"

std::unique_lock<std::recursive_mutex> ReopenConnection(DeviceApi& api, int replyTimeoutMs)
{
    std::unique_lock lock(g_deviceMutex);
    if (g_deviceLinkPinned.load() > 0)
        return lock;
    // Exchanging with null first means the handle ends up null, never pointing at the closed
    // connection, when no new one is opened.
    if (CWinpcap* old = g_deviceHandle.exchange(nullptr))
        api.CloseCap(old);
    if (g_netName[0])
        g_deviceHandle = api.OPenCap(g_netName, replyTimeoutMs);
    return lock;
}

void CloseConnection(DeviceApi& api)
{
    std::lock_guard lock(g_deviceMutex);
    if (g_deviceLinkPinned.load() > 0)
        return;
    if (CWinpcap* old = g_deviceHandle.exchange(nullptr))
        api.CloseCap(old);
}
