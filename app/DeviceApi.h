// The calls the main window makes into the device library, behind an interface so that the
// command handler and the heartbeat can run against a recording stand-in in tests. Each call
// mirrors the device-library export of the same name; callers hold g_deviceMutex during every
// call that takes the connection handle.
#pragma once

#include "hardware/ScreenParams.h"

#include <cstdint>

class CWinpcap;

struct DeviceApi {
    virtual ~DeviceApi() = default;

    // QN_RefrashScreenPara: recomputes the derived bytes of the block.
    virtual void RefrashScreenPara(ScreenParams* block) = 0;
    // QN_SetScreenPara: the block to every card of the layout (stored when `apply`).
    virtual bool SetScreenPara(CWinpcap* h, const CardCell* cells, int count,
                               const ScreenParams* block, bool apply, bool shortForm) = 0;
    // QN_SetGamma: the gamma table of one channel (0 red, 1 green, 2 blue) to every card.
    virtual bool SetGamma(CWinpcap* h, const CardCell* cells, int count, int channel, int bits,
                          float gamma, bool apply, bool keep16Bit) = 0;
    // QN_SetCoute: the wiring table to every card.
    virtual bool SetCoute(CWinpcap* h, const CardCell* cells, int count, const uint8_t* table,
                          bool apply, int cardType) = 0;
    // QN_InitUplink: the cascade numbering along the cascade.
    virtual bool InitUplink(CWinpcap* h, bool apply) = 0;
    // QN_SetAll: gamma of the three channels and the wiring table, applied.
    virtual bool SetAll(CWinpcap* h, const CardCell* cells, int count, const uint8_t* table,
                        const ScreenParams* block, int cardType) = 0;
    // QN_SendHeartBeat.
    virtual bool SendHeartBeat(CWinpcap* h) = 0;
};

// The device library itself.
DeviceApi& QuendoDeviceApi();
