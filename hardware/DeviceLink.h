// Opening and closing the device link on the adapter of g_netName, for the main window and the
// dialogs that reopen the connection with another reply time-out.
#pragma once

#include "hardware/DeviceApi.h"

#include <mutex>

// Takes g_deviceMutex, closes g_deviceHandle when it is open and opens a new connection on
// g_netName with the given reply time-out into g_deviceHandle (null when the adapter cannot be
// opened, or g_netName is empty). While the connection is pinned (g_deviceLinkPinned) it is
// kept as it is, with its own time-out. Returns holding the mutex, so the caller makes the device
// calls that belong to its step before it lets the lock go.
[[nodiscard]] std::unique_lock<std::recursive_mutex> ReopenConnection(DeviceApi& api, int replyTimeoutMs);

// Under g_deviceMutex: closes g_deviceHandle when it is open and sets it to null (not while it
// is pinned).
void CloseConnection(DeviceApi& api);
