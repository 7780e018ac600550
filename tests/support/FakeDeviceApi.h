// A recording stand-in for the device library. Every call is recorded with what it was given;
// calls that take the connection handle (and opening one) check that the calling thread holds
// g_deviceMutex (another thread cannot take it).
#pragma once

#include "hardware/DeviceApi.h"
#include "hardware/DeviceGlobals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// True when a thread other than the caller can take g_deviceMutex at this moment.
inline bool DeviceMutexFree()
{
    bool free = false;
    std::thread([&] {
        if (g_deviceMutex.try_lock()) {
            free = true;
            g_deviceMutex.unlock();
        }
    }).join();
    return free;
}

// True while some thread is blocked waiting for g_deviceMutex: glibc keeps 2 in the lock word of
// a mutex that has waiters (read atomically here).
inline bool DeviceMutexHasWaiter()
{
    return __atomic_load_n(&g_deviceMutex.native_handle()->__data.__lock, __ATOMIC_ACQUIRE) == 2;
}

struct FakeCall {
    std::string name;
    CWinpcap* handle = nullptr;
    std::string text; // adapter name of OPenCap
    int count = 0;
    int arg = -1; // channel of SetGamma, card type of SetCoute, SetAll and SendBmp2,
                  // reply time-out of OPenCap, card of SearchController and HardUpdate
    int bits = 0;
    float gamma = 0;
    bool apply = false;
    bool keep16Bit = false;
    const uint8_t* table = nullptr;
    ScreenParams block{}; // the block as it stood during the call
    bool mutexHeld = false;
};

class FakeDeviceApi : public DeviceApi {
public:
    // A handle that stands for an open connection; never dereferenced.
    static CWinpcap* FakeHandle()
    {
        static char dummy;
        return reinterpret_cast<CWinpcap*>(&dummy);
    }

    std::vector<FakeCall> calls;
    // What OPenCap returns (null: the adapter cannot be opened).
    CWinpcap* openResult = FakeHandle();
    // What GetEchernet lists.
    std::vector<std::string> adapters;
    // Results to return per export, in order; true once a list runs out.
    std::map<std::string, std::deque<bool>> results;
    // The answer of card `card` to SearchController: false when it stays silent. Unset: every
    // card answers (per `results`) and `out` is left alone.
    std::function<bool(uint8_t card, uint16_t out[2])> searchReply;
    // The parameter file card `card` returns to LoadParamFileFromController (with `results`).
    std::function<std::vector<uint8_t>(uint8_t card)> storedParamFile;
    // The bytes of the last SaveParamFileToController.
    std::vector<uint8_t> savedParamFile;
    // Called inside every device call (to let a test act while the mutex is held).
    std::function<void(const FakeCall&)> during;

    std::vector<FakeCall> Snapshot() const
    {
        std::lock_guard<std::mutex> lock(m_recordMutex);
        return calls;
    }
    std::vector<std::string> Names() const
    {
        std::vector<std::string> n;
        for (const auto& c : Snapshot())
            n.push_back(c.name);
        return n;
    }

    int GetEchernet(AdapterInfo* out) override
    {
        Record("GetEchernet", nullptr, nullptr, int(adapters.size()), -1, false, false);
        int n = 0;
        for (const std::string& a : adapters) {
            if (n == kQnMaxAdapters)
                break;
            out[n] = AdapterInfo{};
            a.copy(out[n].name, sizeof out[n].name - 1);
            ++n;
        }
        return n;
    }
    int InitScreenPara(ScreenParams* block) override
    {
        Record("InitScreenPara", nullptr, block, 0, -1, false, false);
        return 1;
    }
    void RefrashScreenPara(ScreenParams* block) override { Record("Refrash", nullptr, block, 0, -1, false, false); }
    CWinpcap* OPenCap(const char* adapterName, int replyTimeoutMs) override
    {
        FakeCall c = Make("OPenCap", nullptr, nullptr, 0, replyTimeoutMs, false, true);
        c.text = adapterName ? adapterName : "";
        Finish(c);
        return openResult;
    }
    void CloseCap(CWinpcap* h) override { Record("CloseCap", h, nullptr); }
    bool SearchController(CWinpcap* h, uint8_t card, uint16_t out[2]) override
    {
        const bool r = Record("SearchController", h, nullptr, 0, card);
        return searchReply ? searchReply(card, out) : r;
    }
    bool SetScreenPara(CWinpcap* h, const CardCell*, int count, const ScreenParams* block, bool apply, bool) override
    {
        return Record("SetScreenPara", h, block, count, -1, apply);
    }
    bool SetScreenParaBroadcast(CWinpcap* h, const ScreenParams* block, bool shortForm) override
    {
        return Record("SetScreenParaBroadcast", h, block, 0, shortForm ? 1 : 0);
    }
    bool SetGamma(CWinpcap* h, const CardCell*, int count, int channel, int bits, float gamma, bool apply,
                  bool keep16Bit) override
    {
        FakeCall c = Make("SetGamma", h, nullptr, count, channel, apply);
        c.bits = bits;
        c.gamma = gamma;
        c.keep16Bit = keep16Bit;
        return Finish(c);
    }
    bool SetCoute(CWinpcap* h, const CardCell*, int count, const uint8_t* table, bool apply, int cardType) override
    {
        FakeCall c = Make("SetCoute", h, nullptr, count, cardType, apply);
        c.table = table;
        return Finish(c);
    }
    bool InitUplink(CWinpcap* h, bool apply) override { return Record("InitUplink", h, nullptr, 0, -1, apply); }
    bool SetAll(CWinpcap* h, const CardCell*, int count, const uint8_t* table, const ScreenParams* block,
                int cardType) override
    {
        FakeCall c = Make("SetAll", h, block, count, cardType, true);
        c.table = table;
        return Finish(c);
    }
    bool SendHeartBeat(CWinpcap* h) override { return Record("SendHeartBeat", h, nullptr); }
    bool SendBmp(CWinpcap* h, int ackMode, int, int, const uint8_t*, uint16_t, uint16_t, uint16_t, const CardCell*,
                 int count, int, int, int*) override
    {
        return Record("SendBmp", h, nullptr, count, -1, ackMode != 0);
    }
    bool SendBmp2(CWinpcap* h, int ackMode, int, int, const uint8_t*, uint16_t, uint16_t, uint16_t, const CardCell*,
                  int count, int, int, int*, int cardType) override
    {
        return Record("SendBmp2", h, nullptr, count, cardType, ackMode != 0);
    }
    int HardUpdate(CWinpcap* h, uint8_t card, const uint8_t*, int, intptr_t, QnProgressFn, void*,
                   const std::atomic<int>*) override
    {
        return Record("HardUpdate", h, nullptr, 0, card) ? 0 : -1;
    }
    int HardUpdateFast(CWinpcap* h, const uint8_t*, int, const int*, int count, QnProgressFn, void*,
                       const std::atomic<int>*) override
    {
        return Record("HardUpdateFast", h, nullptr, count) ? 0 : -1;
    }
    bool SaveParamFileToController(CWinpcap* h, const CardCell*, int count, const uint8_t* data, int length) override
    {
        if (data && length > 0)
            savedParamFile.assign(data, data + length);
        return Record("SaveParamFileToController", h, nullptr, count, length);
    }
    bool LoadParamFileFromController(CWinpcap* h, uint8_t card, uint8_t* out, int* outLength) override
    {
        const bool r = Record("LoadParamFileFromController", h, nullptr, 0, card);
        if (r && storedParamFile) {
            const std::vector<uint8_t> file = storedParamFile(card);
            std::copy(file.begin(), file.end(), out);
            *outLength = int(file.size());
        }
        return r;
    }

private:
    FakeCall Make(const char* name, CWinpcap* h, const ScreenParams* block, int count = 0, int arg = -1,
                  bool apply = false, bool needsMutex = true)
    {
        FakeCall c;
        c.name = name;
        c.handle = h;
        c.count = count;
        c.arg = arg;
        c.apply = apply;
        if (block)
            c.block = *block;
        c.mutexHeld = !DeviceMutexFree();
        if (needsMutex) {
            EXPECT_TRUE(c.mutexHeld) << name << " called without g_deviceMutex";
        }
        return c;
    }
    bool Finish(const FakeCall& c)
    {
        std::lock_guard<std::mutex> lock(m_recordMutex);
        calls.push_back(c);
        if (during)
            during(c);
        auto& q = results[c.name];
        if (q.empty())
            return true;
        const bool r = q.front();
        q.pop_front();
        return r;
    }
    bool Record(const char* name, CWinpcap* h, const ScreenParams* block, int count = 0, int arg = -1,
                bool apply = false, bool needsMutex = true)
    {
        return Finish(Make(name, h, block, count, arg, apply, needsMutex));
    }
    mutable std::mutex m_recordMutex;
};
