// The frame calls of a program send: one stored frame in the acknowledged form of the bitmap
// exports, with the live card layout and the tile word of the live block.
#pragma once

#include "hardware/DeviceApi.h"

#include <cstdint>

namespace vx {

// One stored frame: the acknowledged form of the bitmap exports for `controllerType` (1 the
// first export, 2 and 3 the second), with the live layout. False for another type. The caller
// holds g_deviceMutex.
bool SendStoredFrame(DeviceApi& api, CWinpcap* h, int controllerType, int frameNo, bool last, const uint8_t* pixels,
                     int width, int height, uint16_t tileWord, int gapFillers, int tailFillers, int* roundCounter);

// The tile word of the live block: byte 240 + 256 x byte 241.
uint16_t LiveTileWord();

} // namespace vx
