/*
 * Puts the device library behind SendDeviceApi: QuendoSend forwards each call unchanged to the QN_
 * export of the same name, and QuendoSendDevice hands out one shared instance of it.
 * ReopenSendConnection swaps the global connection handle for a fresh one under the device mutex
 * and passes that lock to the caller. SendStoredFrame picks the bitmap export by controller type
 * using the global card layout. LiveTileWord packs the tile size from the live screen block.
 */
#include "playback/SendDevice.h"

#include "devicelink/QuendoDll.h"
#include "hardware/DeviceGlobals.h"
#include "hardware/HardwareGlobals.h"

namespace vx {

namespace {

// Holds no state; every member only forwards its arguments and returns the export's result.
struct QuendoSend final : SendDeviceApi {
    CWinpcap* OPenCap(const char* name, int timeoutMs) override { return QN_OPenCap(name, timeoutMs); }
    void CloseCap(CWinpcap* h) override { QN_CloseCap(h); }
    void RefrashScreenPara(ScreenParams* block) override { QN_RefrashScreenPara(block); }
    bool SetScreenParaBroadcast(CWinpcap* h, const ScreenParams* block, bool shortForm) override
    {
        return QN_SetScreenParaBroadcast(h, block, shortForm);
    }
    bool SetScreenPara(CWinpcap* h, const CardCell* cells, int count, const ScreenParams* block, bool apply,
                       bool shortForm) override
    {
        return QN_SetScreenPara(h, cells, count, block, apply, shortForm);
    }
    bool SendBmp(CWinpcap* h, int ackMode, int frameNo, int showFlag, const uint8_t* pixels, uint16_t width,
                 uint16_t height, uint16_t tileSize, const CardCell* cells, int count, int gapFillers,
                 int tailFillers, int* roundCounter) override
    {
        return QN_SendBmp(h, ackMode, frameNo, showFlag, pixels, width, height, tileSize, cells, count, gapFillers,
                          tailFillers, roundCounter);
    }
    bool SendBmp2(CWinpcap* h, int ackMode, int frameNo, int showFlag, const uint8_t* pixels, uint16_t width,
                  uint16_t height, uint16_t tileSize, const CardCell* cells, int count, int gapFillers,
                  int tailFillers, int* roundCounter, int cardType) override
    {
        return QN_SendBmp2(h, ackMode, frameNo, showFlag, pixels, width, height, tileSize, cells, count,
                           gapFillers, tailFillers, roundCounter, cardType);
    }
};

} // namespace

std::string g_sendNetName;

SendDeviceApi& QuendoSendDevice()
{
    // A function-local static is built on the first call and is the same object on every later
    // call.
    static QuendoSend api;
    return api;
}

std::unique_lock<std::recursive_mutex> ReopenSendConnection(SendDeviceApi& api, int replyTimeoutMs)
{
    // The mutex is recursive, so a caller that already holds it can still call this.
    std::unique_lock lock(g_deviceMutex);
    // exchange leaves g_deviceHandle null before the old handle is closed; with an empty adapter
    // name it stays null.
    if (CWinpcap* old = g_deviceHandle.exchange(nullptr))
        api.CloseCap(old);
    if (!g_sendNetName.empty())
        g_deviceHandle = api.OPenCap(g_sendNetName.c_str(), replyTimeoutMs);
    // The lock moves out to the caller, so the new handle is never unguarded between opening it
    // and the caller's first call.
    return lock;
}

bool SendStoredFrame(SendDeviceApi& api, CWinpcap* h, int controllerType, int frameNo, bool last,
                     const uint8_t* pixels, int width, int height, uint16_t tileWord, int gapFillers,
                     int tailFillers, int* roundCounter)
{
    const CardCell* cells = g_cardLayout.cells;
    // Without a layout no cells are passed and the count is 0; otherwise it is rows × columns, so
    // 4 rows of 8 columns give 32.
    const int count = cells ? g_cardLayout.rows * g_cardLayout.columns : 0;
    // Only the last frame carries a show flag of 1.
    const int show = last ? 1 : 0;
    // Both branches pass an ackMode of 1.
    if (controllerType == 1)
        return api.SendBmp(h, 1, frameNo, show, pixels, uint16_t(width), uint16_t(height), tileWord, cells, count,
                           gapFillers, tailFillers, roundCounter);
    // The second export also receives the controller type itself.
    if (controllerType == 2 || controllerType == 3)
        return api.SendBmp2(h, 1, frameNo, show, pixels, uint16_t(width), uint16_t(height), tileWord, cells,
                            count, gapFillers, tailFillers, roundCounter, controllerType);
    // Any other controller type sends nothing and reports failure.
    return false;
}

uint16_t LiveTileWord()
{
    // Tile width in the low byte, tile height in the high byte: width 32 and height 16 give 32 +
    // 4096 = 4128.
    return uint16_t(g_screenParams.u8(vx::sp::kTileWidth) + 256 * g_screenParams.u8(vx::sp::kTileHeight));
}

} // namespace vx
