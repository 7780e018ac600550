// The device library as the program calls it: one interface over every export the main window,
// the set-up dialogs, the senders and the workers use, so that each of them can run against the
// recording stand-in of the tests (tests/support/FakeDeviceApi.h). Each call mirrors the
// export of the same name (devicelink/QuendoDll.h says what it does).
//
// Callers hold g_deviceMutex (DeviceGlobals.h) during every call that takes the connection
// handle, and while they change g_deviceHandle; adapter enumeration and the two computations on
// a parameter block need no lock.
#pragma once

#include "devicelink/QuendoDll.h"
#include "devicelink/Sleeper.h"
#include "platform/wire/ScreenParams.h"

#include <atomic>
#include <cstdint>

struct DeviceApi {
    virtual ~DeviceApi() = default;

    // --- Without a connection
    // QN_GetEchernet: the Ethernet adapters into `out` (room for kQnMaxAdapters); their count.
    virtual int GetEchernet(AdapterInfo* out) = 0;
    // QN_InitScreenPara: the defaults of a fresh block.
    virtual int InitScreenPara(ScreenParams* block) = 0;
    // QN_RefrashScreenPara: recomputes the derived bytes of the block.
    virtual void RefrashScreenPara(ScreenParams* block) = 0;

    // --- The connection
    // QN_OPenCap: a connection on the named adapter, or null.
    virtual CWinpcap* OPenCap(const char* adapterName, int replyTimeoutMs) = 0;
    // QN_CloseCap: closes and frees the connection; null is ignored.
    virtual void CloseCap(CWinpcap* h) = 0;

    // --- Control commands
    // QN_SearchController: polls one card; out[0] its value, out[1] its type word.
    virtual bool SearchController(CWinpcap* h, uint8_t card, uint16_t out[2]) = 0;
    // QN_SendHeartBeat.
    virtual bool SendHeartBeat(CWinpcap* h) = 0;
    // QN_SetScreenPara: the block to every card of the layout (stored when `apply`).
    virtual bool SetScreenPara(CWinpcap* h, const CardCell* cells, int count, const ScreenParams* block, bool apply,
                               bool shortForm) = 0;
    // QN_SetScreenParaBroadcast: the block to all cards three times, unanswered.
    virtual bool SetScreenParaBroadcast(CWinpcap* h, const ScreenParams* block, bool shortForm) = 0;
    // QN_SetGamma: the gamma table of one channel (0 red, 1 green, 2 blue) to every card.
    virtual bool SetGamma(CWinpcap* h, const CardCell* cells, int count, int channel, int bits, float gamma, bool apply,
                          bool keep16Bit) = 0;
    // QN_SetCoute: the wiring table to every card.
    virtual bool SetCoute(CWinpcap* h, const CardCell* cells, int count, const uint8_t* table, bool apply,
                          int cardType) = 0;
    // QN_InitUplink: the cascade numbering along the cascade.
    virtual bool InitUplink(CWinpcap* h, bool apply) = 0;
    // QN_SetAll: gamma of the three channels and the wiring table, applied.
    virtual bool SetAll(CWinpcap* h, const CardCell* cells, int count, const uint8_t* table, const ScreenParams* block,
                        int cardType) = 0;

    // --- Frames
    // QN_SendBmp and QN_SendBmp2 (cards of type 2 and 3).
    virtual bool SendBmp(CWinpcap* h, int ackMode, int frameNo, int showFlag, const uint8_t* pixels, uint16_t width,
                         uint16_t height, uint16_t tileSize, const CardCell* cells, int count, int gapFillers,
                         int tailFillers, int* roundCounter) = 0;
    virtual bool SendBmp2(CWinpcap* h, int ackMode, int frameNo, int showFlag, const uint8_t* pixels, uint16_t width,
                          uint16_t height, uint16_t tileSize, const CardCell* cells, int count, int gapFillers,
                          int tailFillers, int* roundCounter, int cardType) = 0;

    // --- Firmware and the stored parameter file
    virtual int HardUpdate(CWinpcap* h, uint8_t card, const uint8_t* image, int dataSize, intptr_t id,
                           QnProgressFn progress, void* user, const std::atomic<int>* cancel) = 0;
    virtual int HardUpdateFast(CWinpcap* h, const uint8_t* image, int dataSize, const int* cards, int count,
                               QnProgressFn progress, void* user, const std::atomic<int>* cancel) = 0;
    virtual bool SaveParamFileToController(CWinpcap* h, const CardCell* cells, int count, const uint8_t* data,
                                           int length) = 0;
    virtual bool LoadParamFileFromController(CWinpcap* h, uint8_t card, uint8_t* out, int* outLength) = 0;

    // --- The pauses of the long transfers (QN_HardUpdateFast) on a connection: what they sleep
    // with, and a replacement. A connection that is not the library's has none ({null, null}).
    virtual qn::Sleeper GetSleeper(CWinpcap*) { return {nullptr, nullptr}; }
    virtual void SetSleeper(CWinpcap*, qn::Sleeper) {}
};

// The device library itself.
DeviceApi& QuendoDeviceApi();
