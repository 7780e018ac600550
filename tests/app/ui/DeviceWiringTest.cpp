// The main window's device commands and heartbeat run over the device interface it is given.
#include "MainWindowFixture.h"

#include "app/DeviceApi.h"
#include "hardware/DeviceGlobals.h"

#include <atomic>

namespace {

struct RecordingDeviceApi : DeviceApi {
    std::atomic<int> gamma{0}, heartbeats{0}, params{0};
    void RefrashScreenPara(ScreenParams*) override {}
    bool SetScreenPara(CWinpcap*, const CardCell*, int, const ScreenParams*, bool, bool) override
    {
        ++params;
        return true;
    }
    bool SetGamma(CWinpcap*, const CardCell*, int, int, int, float, bool, bool) override
    {
        ++gamma;
        return true;
    }
    bool SetCoute(CWinpcap*, const CardCell*, int, const uint8_t*, bool, int) override { return true; }
    bool InitUplink(CWinpcap*, bool) override { return true; }
    bool SetAll(CWinpcap*, const CardCell*, int, const uint8_t*, const ScreenParams*, int) override { return true; }
    bool SendHeartBeat(CWinpcap*) override
    {
        ++heartbeats;
        return true;
    }
};

} // namespace

TEST_F(MainWindowTest, DeviceCommandsAndHeartbeatUseTheLink)
{
    RecordingDeviceApi api;
    MainWindowParts parts = Parts();
    parts.deviceApi = &api;
    CVexaloDlg& w = Start(std::move(parts));

    // Without a link: failure at once, nothing sent, no heartbeat.
    EXPECT_EQ(SendMessage(w.Handle(), WM_DEVICE_COMMAND, 1, 0), 0);
    EXPECT_EQ(api.gamma, 0);

    std::strcpy(g_netName, "veth1");
    Command(cmd::kDeviceLink);
    ASSERT_NE(g_deviceHandle.load(), nullptr);
    EXPECT_EQ(SendMessage(w.Handle(), WM_DEVICE_COMMAND, 1, 0), 1);
    EXPECT_EQ(api.gamma, 3);
    // Timer 2 asks the heartbeat thread for bursts while the link is open.
    for (int i = 0; i < 100 && api.heartbeats == 0; ++i)
        WaitWithMessages(10);
    EXPECT_GT(api.heartbeats, 0);
    w.OnDestroy(); // stops the thread before `api` goes
    window_.reset();
    EXPECT_EQ(g_deviceHandle.load(), nullptr);
}
