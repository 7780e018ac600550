// The device-library calls of a program send, behind an interface so that the send dialog and
// the sender threads run against a recording stand-in in tests. Each call mirrors the export
// of the same name (devicelink/QuendoDll.h). Callers hold g_deviceMutex during every call that
// takes the connection handle and while they change g_deviceHandle.
#pragma once

#include "hardware/ScreenParams.h"

#include <cstdint>
#include <mutex>
#include <string>

class CWinpcap;

namespace vx {

struct SendDeviceApi {
    virtual ~SendDeviceApi() = default;
    virtual CWinpcap* OPenCap(const char* adapterName, int replyTimeoutMs) = 0;
    virtual void CloseCap(CWinpcap* h) = 0;
    virtual void RefrashScreenPara(ScreenParams* block) = 0;
    virtual bool SetScreenParaBroadcast(CWinpcap* h, const ScreenParams* block, bool shortForm) = 0;
    virtual bool SetScreenPara(CWinpcap* h, const CardCell* cells, int count, const ScreenParams* block,
                               bool apply, bool shortForm) = 0;
    virtual bool SendBmp(CWinpcap* h, int ackMode, int frameNo, int showFlag, const uint8_t* pixels,
                         uint16_t width, uint16_t height, uint16_t tileSize, const CardCell* cells, int count,
                         int gapFillers, int tailFillers, int* roundCounter) = 0;
    virtual bool SendBmp2(CWinpcap* h, int ackMode, int frameNo, int showFlag, const uint8_t* pixels,
                          uint16_t width, uint16_t height, uint16_t tileSize, const CardCell* cells, int count,
                          int gapFillers, int tailFillers, int* roundCounter, int cardType) = 0;
};

// The device library itself.
SendDeviceApi& QuendoSendDevice();

// The adapter the connection is reopened on (g_netName of the main window); set at start-up.
extern std::string g_sendNetName;

// Takes g_deviceMutex, closes g_deviceHandle when it is open and opens a new connection on
// g_sendNetName with the reply time-out into g_deviceHandle (null when it cannot be opened).
// Returns holding the mutex: the caller makes the calls of its step before letting it go.
[[nodiscard]] std::unique_lock<std::recursive_mutex> ReopenSendConnection(SendDeviceApi& api, int replyTimeoutMs);

// One stored frame: the acknowledged form of the bitmap exports for `controllerType` (1 the
// first export, 2 and 3 the second), with the live layout and tile word. False for another
// type. The caller holds g_deviceMutex.
bool SendStoredFrame(SendDeviceApi& api, CWinpcap* h, int controllerType, int frameNo, bool last,
                     const uint8_t* pixels, int width, int height, uint16_t tileWord, int gapFillers,
                     int tailFillers, int* roundCounter);

// The tile word of the live block: byte 240 + 256 x byte 241.
uint16_t LiveTileWord();

} // namespace vx
