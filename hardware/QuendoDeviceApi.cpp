/*
 * Supplies the program's one DeviceApi object, which passes each call straight to the device
 * library's QN_ export of the same name and returns that export's result unchanged.
 * QuendoDeviceApi creates it on first use as a function-local static and returns a reference to
 * that same object every time. The only members that do more than forward are the two sleeper
 * methods, which go to the CWinpcap handle itself. A null handle gives an empty sleeper or does
 * nothing. Any check on arguments or handles is left to the library export, since the wrapper adds
 * none.
 */
#include "hardware/DeviceApi.h"

#include "devicelink/CWinpcap.h"

namespace {

// Forwards every call to the device library's export of the same name.
struct QuendoApi final : DeviceApi {
    int GetEchernet(AdapterInfo* out) override { return QN_GetEchernet(out); }
    int InitScreenPara(ScreenParams* block) override { return QN_InitScreenPara(block); }
    void RefrashScreenPara(ScreenParams* block) override { QN_RefrashScreenPara(block); }
    // Passes the adapter name and the reply timeout in milliseconds through unchanged; the
    // returned handle is what every later call here takes as `h`.
    CWinpcap* OPenCap(const char* adapterName, int replyTimeoutMs) override
    {
        return QN_OPenCap(adapterName, replyTimeoutMs);
    }
    void CloseCap(CWinpcap* h) override { QN_CloseCap(h); }
    // `out` is a two-element array that the export fills; the bool result is returned as given.
    bool SearchController(CWinpcap* h, uint8_t card, uint16_t out[2]) override
    {
        return QN_SearchController(h, card, out);
    }
    bool SendHeartBeat(CWinpcap* h) override { return QN_SendHeartBeat(h); }
    bool SetScreenPara(CWinpcap* h, const CardCell* cells, int count, const ScreenParams* block, bool apply,
                       bool shortForm) override
    {
        return QN_SetScreenPara(h, cells, count, block, apply, shortForm);
    }
    bool SetScreenParaBroadcast(CWinpcap* h, const ScreenParams* block, bool shortForm) override
    {
        return QN_SetScreenParaBroadcast(h, block, shortForm);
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
    bool SendBmp(CWinpcap* h, int ackMode, int frameNo, int showFlag, const uint8_t* pixels, uint16_t width,
                 uint16_t height, uint16_t tileSize, const CardCell* cells, int count, int gapFillers, int tailFillers,
                 int* roundCounter) override
    {
        return QN_SendBmp(h, ackMode, frameNo, showFlag, pixels, width, height, tileSize, cells, count, gapFillers,
                          tailFillers, roundCounter);
    }
    bool SendBmp2(CWinpcap* h, int ackMode, int frameNo, int showFlag, const uint8_t* pixels, uint16_t width,
                  uint16_t height, uint16_t tileSize, const CardCell* cells, int count, int gapFillers, int tailFillers,
                  int* roundCounter, int cardType) override
    {
        return QN_SendBmp2(h, ackMode, frameNo, showFlag, pixels, width, height, tileSize, cells, count, gapFillers,
                           tailFillers, roundCounter, cardType);
    }
    // The progress callback, its `user` pointer and the cancel flag are passed as given, so the
    // export polls cancellation and reports progress itself.
    int HardUpdate(CWinpcap* h, uint8_t card, const uint8_t* image, int dataSize, intptr_t id, QnProgressFn progress,
                   void* user, const std::atomic<int>* cancel) override
    {
        return QN_HardUpdate(h, card, image, dataSize, id, progress, user, cancel);
    }
    int HardUpdateFast(CWinpcap* h, const uint8_t* image, int dataSize, const int* cards, int count,
                       QnProgressFn progress, void* user, const std::atomic<int>* cancel) override
    {
        return QN_HardUpdateFast(h, image, dataSize, cards, count, progress, user, cancel);
    }
    // The only call that uses the handle directly. A null handle yields a Sleeper of two nulls
    // rather than dereferencing.
    qn::Sleeper GetSleeper(CWinpcap* h) override { return h ? h->GetSleeper() : qn::Sleeper{nullptr, nullptr}; }
    void SetSleeper(CWinpcap* h, qn::Sleeper s) override
    {
        // With no handle the sleeper is dropped, so setting one before a connection exists has no
        // effect.
        if (h)
            h->SetSleeper(s);
    }
    bool SaveParamFileToController(CWinpcap* h, const CardCell* cells, int count, const uint8_t* data,
                                   int length) override
    {
        return QN_SaveParamFileToController(h, cells, count, data, length);
    }
    bool LoadParamFileFromController(CWinpcap* h, uint8_t card, uint8_t* out, int* outLength) override
    {
        return QN_LoadParamFileFromController(h, card, out, outLength);
    }
};

} // namespace

// Returns the same static object on each call. C++ initialises a function-local static once,
// including when the first calls race.
DeviceApi& QuendoDeviceApi()
{
    static QuendoApi api;
    return api;
}
