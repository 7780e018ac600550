// Stand-ins for the program-send tests: a device that records every call (with the block and
// the frame bytes as they stood, and whether g_deviceMutex was held), a clock the test moves,
// and a collector of the progress codes.
#pragma once

#include "hardware/DeviceGlobals.h"
#include "hardware/HardwareGlobals.h"
#include "platform/ini/LangText.h"
#include "playback/send/SenderEnv.h"
#include "tests/support/FakeDeviceApi.h"
#include "tests/support/state/ProcessState.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace vx::test {

// A device call records true when DeviceMutexFree reports the device mutex as taken.
inline bool DeviceMutexHeldByOther()
{
    return !DeviceMutexFree();
}

// Distinct non-null handles taken from addresses in a static array; the fakes never dereference
// them. n is masked to 0..15, so FakeHandle(16) equals FakeHandle().
inline CWinpcap* FakeHandle(int n = 0)
{
    static char dummies[16];
    return reinterpret_cast<CWinpcap*>(&dummies[n & 15]);
}

// One recorded device call. Fields that mean nothing for a call keep their defaults; ack and show
// stay -1 except on frame calls.
struct SendCall {
    std::string name;
    int timeoutMs = 0; // OPenCap
    int ack = -1, frameNo = 0, show = -1, type = 0;
    int gap = 0, tail = 0;
    uint16_t width = 0, height = 0, tile = 0;
    int cellCount = 0;
    bool shortForm = false;
    bool apply = false;
    // Copied by value, so later changes to g_screenParams leave the record as it was sent.
    ScreenParams block{};
    std::vector<uint8_t> pixels;
    bool mutexHeld = false;
};

inline SendCall Named(std::string name)
{
    SendCall c;
    c.name = std::move(name);
    return c;
}

// Records every call under m. Results per name are used front first. during runs before the lock
// is taken, so a hook may itself call Calls without deadlocking the non-recursive mutex.
class FakeSendDevice : public DeviceApi {
public:
    std::vector<SendCall> calls;
    // Results per call name in order; true (or a handle) once the list runs out.
    std::map<std::string, std::deque<bool>> results;
    std::function<void(const SendCall&)> during;
    std::mutex m;
    // Counts successful opens, so each open hands out a different handle until the mask wraps
    // after 15.
    int opened = 0;

    // Copies of the matching calls in order, taken under the lock, so a test can read them while a
    // sender thread keeps appending.
    std::vector<SendCall> Calls(const std::string& name)
    {
        std::lock_guard lock(m);
        std::vector<SendCall> out;
        for (const auto& c : calls)
            if (c.name == name)
                out.push_back(c);
        return out;
    }

    CWinpcap* OPenCap(const char*, int timeoutMs) override
    {
        SendCall c = Named("OPenCap");
        c.timeoutMs = timeoutMs;
        // A failed open returns nullptr and does not advance opened.
        return Record(c) ? FakeHandle(++opened) : nullptr;
    }
    void CloseCap(CWinpcap*) override { Record(Named("CloseCap")); }
    void RefrashScreenPara(ScreenParams*) override {}
    bool SetScreenParaBroadcast(CWinpcap*, const ScreenParams* block, bool shortForm) override
    {
        SendCall c = Named("Broadcast");
        c.block = *block;
        c.shortForm = shortForm;
        return Record(c);
    }
    bool SetScreenPara(CWinpcap*, const CardCell*, int count, const ScreenParams* block, bool apply,
                       bool shortForm) override
    {
        SendCall c = Named("SetScreenPara");
        c.block = *block;
        c.cellCount = count;
        c.apply = apply;
        c.shortForm = shortForm;
        return Record(c);
    }
    // Not used by a program send.
    int GetEchernet(AdapterInfo*) override { return 0; }
    int InitScreenPara(ScreenParams*) override { return 0; }
    bool SearchController(CWinpcap*, uint8_t, uint16_t*) override { return false; }
    bool SendHeartBeat(CWinpcap*) override { return true; }
    bool SetGamma(CWinpcap*, const CardCell*, int, int, int, float, bool, bool) override { return true; }
    bool SetCoute(CWinpcap*, const CardCell*, int, const uint8_t*, bool, int) override { return true; }
    bool InitUplink(CWinpcap*, bool) override { return true; }
    bool SetAll(CWinpcap*, const CardCell*, int, const uint8_t*, const ScreenParams*, int) override { return true; }
    int HardUpdate(CWinpcap*, uint8_t, const uint8_t*, int, intptr_t, QnProgressFn, void*,
                   const std::atomic<int>*) override
    {
        return 0;
    }
    int HardUpdateFast(CWinpcap*, const uint8_t*, int, const int*, int, QnProgressFn, void*,
                       const std::atomic<int>*) override
    {
        return 0;
    }
    bool SaveParamFileToController(CWinpcap*, const CardCell*, int, const uint8_t*, int) override { return true; }
    bool LoadParamFileFromController(CWinpcap*, uint8_t, uint8_t*, int*) override { return false; }

    bool SendBmp(CWinpcap*, int ack, int frameNo, int show, const uint8_t* pixels, uint16_t w, uint16_t h,
                 uint16_t tile, const CardCell*, int count, int gap, int tail, int*) override
    {
        return Frame("SendBmp", ack, frameNo, show, pixels, w, h, tile, count, gap, tail, 0);
    }
    bool SendBmp2(CWinpcap*, int ack, int frameNo, int show, const uint8_t* pixels, uint16_t w, uint16_t h,
                  uint16_t tile, const CardCell*, int count, int gap, int tail, int*, int type) override
    {
        return Frame("SendBmp2", ack, frameNo, show, pixels, w, h, tile, count, gap, tail, type);
    }

private:
    bool Frame(const char* name, int ack, int frameNo, int show, const uint8_t* pixels, uint16_t w, uint16_t h,
               uint16_t tile, int count, int gap, int tail, int type)
    {
        SendCall c = Named(name);
        c.ack = ack;
        c.frameNo = frameNo;
        c.show = show;
        c.width = w;
        c.height = h;
        c.tile = tile;
        c.cellCount = count;
        c.gap = gap;
        c.tail = tail;
        c.type = type;
        // Rows are padded to a multiple of 4 pixels at 3 bytes each: w 30, h 2 gives 32 * 3 * 2 =
        // 192 bytes. The bytes are copied as they stood at the call.
        c.pixels.assign(pixels, pixels + std::size_t((w + 3) / 4 * 4) * 3 * h);
        return Record(c);
    }
    // The mutex state is sampled before the hook and the lock. A name with no result left, or none
    // queued, succeeds.
    bool Record(SendCall c)
    {
        c.mutexHeld = DeviceMutexHeldByOther();
        if (during)
            during(c);
        std::lock_guard lock(m);
        bool result = true;
        auto it = results.find(c.name);
        if (it != results.end() && !it->second.empty()) {
            result = it->second.front();
            it->second.pop_front();
        }
        calls.push_back(std::move(c));
        return result;
    }
};

// A clock the test (or the sleeps of the thread under test) moves.
struct FakeClock {
    // Unsigned milliseconds, atomic because the test and the thread under test both move it.
    std::atomic<unsigned> now{100000};
};

struct Posted {
    int code;
    int value;
};

// Progress codes as posted from any thread. All returns a copy, so readers never hold the lock
// while checking.
class PostLog {
public:
    void Add(int code, int value)
    {
        std::lock_guard lock(m_mutex);
        m_posts.push_back({code, value});
    }
    std::vector<Posted> All()
    {
        std::lock_guard lock(m_mutex);
        return m_posts;
    }
    // Percent and remaining-time posts are left out unless withPercent is set, so tests compare
    // only the outcome codes, for example {kSendDone}.
    std::vector<int> Codes(bool withPercent = false)
    {
        std::vector<int> out;
        for (const auto& p : All())
            if (withPercent || (p.code != kSendPercent && p.code != kSendRemaining))
                out.push_back(p.code);
        return out;
    }

private:
    std::mutex m_mutex;
    std::vector<Posted> m_posts;
};

// Globals of a send: the English texts, a 2 x 1 layout with card numbers, an open fake link.
class SendTest : public ::testing::Test {
protected:
    // Resets the shared process state before setting the send globals. g_sending starts at 1, so a
    // sender thread runs as if started; dialog tests call IdleWithMemory to clear it.
    void SetUp() override
    {
        ResetProcessState();
        // Points the program's home at the source tree's resources for the whole test.
        setenv("VEXALO_HOME", VEXALO_SOURCE_DIR "/resources", 1);
        g_langText.SetLanguage(2);
        g_screenParams.setU8(vx::sp::kFps, 30);
        g_screenParams.setU8(vx::sp::kTileWidth, 16);
        g_screenParams.setU8(vx::sp::kTileHeight, 8);
        AssignCardLayout(g_cardLayout, 2, 1, nullptr);
        g_cardLayout.cells[0].setNumber(1);
        g_cardLayout.cells[1].setNumber(2);
        g_controllerType = 1;
        g_deviceHandle = FakeHandle();
        std::snprintf(g_netName, sizeof g_netName, "%s", "veth-test");
        g_sending = 1;
    }
    // Clears the process state again, so no global set by one test reaches the next.
    void TearDown() override
    {
        ResetProcessState();
        unsetenv("VEXALO_HOME");
    }
    // No send running, and cards whose memory holds a recording of a known length (256 x 128
    // card data of 32 x 16 modules).
    static void IdleWithMemory()
    {
        g_sending = 0;
        g_screenParams.setU16(vx::sp::kCardDataWidth, 256);
        g_screenParams.setU16(vx::sp::kCardDataHeight, 128);
        g_screenParams.setU8(vx::sp::kModuleWidth, 32);
        g_screenParams.setU8(vx::sp::kModuleHeight, 16);
    }
    // Sleeps of the thread under test move the fake clock.
    SenderEnv Env()
    {
        SenderEnv env;
        env.api = &device;
        env.nowMs = [this] { return clock.now.load(); };
        env.sleepMs = [this](int ms) {
            clock.now += unsigned(ms);
            std::this_thread::yield();
        };
        env.post = [this](int code, int value) { posts.Add(code, value); };
        return env;
    }

    FakeSendDevice device;
    FakeClock clock;
    PostLog posts;
};

} // namespace vx::test
