/*
 * Routes one stored frame to the bitmap export that fits the controller type, passing the live
 * card cell table. It also derives the tile word from the live parameter block.
 */
#include "playback/send/SendDevice.h"

#include "hardware/DeviceGlobals.h"
#include "hardware/HardwareGlobals.h"

namespace vx {

bool SendStoredFrame(DeviceApi& api, CWinpcap* h, int controllerType, int frameNo, bool last, const uint8_t* pixels,
                     int width, int height, uint16_t tileWord, int gapFillers, int tailFillers, int* roundCounter)
{
    const CardCell* cells = g_cardLayout.cells;
    const int count = cells ? g_cardLayout.rows * g_cardLayout.columns : 0;
    // The show flag is 1 only for the frame the caller marks as last.
    const int show = last ? 1 : 0;
    if (controllerType == 1)
        return api.SendBmp(h, 1, frameNo, show, pixels, uint16_t(width), uint16_t(height), tileWord, cells, count,
                           gapFillers, tailFillers, roundCounter);
    if (controllerType == 2 || controllerType == 3)
        return api.SendBmp2(h, 1, frameNo, show, pixels, uint16_t(width), uint16_t(height), tileWord, cells, count,
                            gapFillers, tailFillers, roundCounter, controllerType);
    return false;
}

uint16_t LiveTileWord()
{
    // For example, a tile width of 32 and a height of 16 give 32 + 256 x 16 = 4128.
    return uint16_t(g_screenParams.u8(vx::sp::kTileWidth) + 256 * g_screenParams.u8(vx::sp::kTileHeight));
}

} // namespace vx
