/*
 * Adapts the device library's flat QN_ exports to the DeviceApi interface. QuendoApi has no state
 * of its own: each override passes its arguments unchanged to the export of the same name and
 * returns that export's result. QuendoDeviceApi hands out one shared instance, so every caller
 * talks to the same object through DeviceApi&.
 */
#include "app/DeviceApi.h"

#include "devicelink/QuendoDll.h"

namespace {

// Forwards every call to the device library's export of the same name.
struct QuendoApi final : DeviceApi {
    void RefrashScreenPara(ScreenParams* block) override { QN_RefrashScreenPara(block); }
    bool SetScreenPara(CWinpcap* h, const CardCell* cells, int count, const ScreenParams* block, bool apply,
                       bool shortForm) override
    {
        return QN_SetScreenPara(h, cells, count, block, apply, shortForm);
    }
    bool SetGamma(CWinpcap* h, const CardCell* cells, int count, int channel, int bits, float gamma, bool apply,
                  bool keep16Bit) override
    {
        return QN_SetGamma(h, cells, count, channel, bits, gamma, apply, keep16Bit);
    }
    bool SetCoute(CWinpcap* h, const CardCell* cells, int count, const uint8_t* table, bool apply,
                  int cardType) override
    {
        return QN_SetCoute(h, cells, count, table, apply, cardType);
    }
    bool InitUplink(CWinpcap* h, bool apply) override { return QN_InitUplink(h, apply); }
    bool SetAll(CWinpcap* h, const CardCell* cells, int count, const uint8_t* table, const ScreenParams* block,
                int cardType) override
    {
        return QN_SetAll(h, cells, count, table, block, cardType);
    }
    bool SendHeartBeat(CWinpcap* h) override { return QN_SendHeartBeat(h); }
};

} // namespace

DeviceApi& QuendoDeviceApi()
{
    // A function-local static is built on the first call and reused by every later one. The
    // language guarantees it is built only once, even when first calls race.
    static QuendoApi api;
    return api;
}
