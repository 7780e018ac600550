// A recording stand-in for the device library. Every call is recorded with what it was given,
// and checks that the calling thread holds g_deviceMutex (another thread cannot take it).
#pragma once

#include "app/DeviceApi.h"
#include "hardware/DeviceGlobals.h"

#include <gtest/gtest.h>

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
    int count = 0;
    int arg = -1;          // channel of SetGamma, card type of SetCoute and SetAll
    int bits = 0;
    float gamma = 0;
    bool apply = false;
    bool keep16Bit = false;
    const uint8_t* table = nullptr;
    ScreenParams block{};  // the block as it stood during the call
    bool mutexHeld = false;
};

class FakeDeviceApi : public DeviceApi {
public:
    std::vector<FakeCall> calls;
    // Results to return per export, in order; true once a list runs out.
    std::map<std::string, std::deque<bool>> results;
    // Called inside every device call (to let a test act while the mutex is held).
    std::function<void(const FakeCall&)> during;

    std::vector<FakeCall> Snapshot() const
    {
        std::lock_guard<std::mutex> lock(recordMutex_);
        return calls;
    }
    std::vector<std::string> Names() const
    {
        std::vector<std::string> n;
        for (const auto& c : Snapshot())
            n.push_back(c.name);
        return n;
    }

    void RefrashScreenPara(ScreenParams* block) override { Record("Refrash", nullptr, block); }
    bool SetScreenPara(CWinpcap* h, const CardCell*, int count, const ScreenParams* block, bool apply,
                       bool) override
    {
        return Record("SetScreenPara", h, block, count, -1, apply);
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

private:
    FakeCall Make(const char* name, CWinpcap* h, const ScreenParams* block, int count = 0, int arg = -1,
                  bool apply = false)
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
        EXPECT_TRUE(c.mutexHeld) << name << " called without g_deviceMutex";
        return c;
    }
    bool Finish(const FakeCall& c)
    {
        std::lock_guard<std::mutex> lock(recordMutex_);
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
                bool apply = false)
    {
        return Finish(Make(name, h, block, count, arg, apply));
    }
    mutable std::mutex recordMutex_;
};
