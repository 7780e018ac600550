// The main window's device commands and heartbeat run over the device interface it is given.
#include "MainWindowFixture.h"

#include "hardware/DeviceApi.h"
#include "hardware/DeviceGlobals.h"

#include <string>

namespace {

int CountOf(const FakeDeviceApi& api, const std::string& name)
{
    int n = 0;
    for (const FakeCall& c : api.Snapshot())
        n += c.name == name;
    return n;
}

} // namespace

TEST_F(MainWindowTest, DeviceCommandsAndHeartbeatUseTheLink)
{
    FakeDeviceApi& api = m_device;
    CVexaloDlg& w = Start();

    // Without a link: failure at once, nothing sent, no heartbeat.
    EXPECT_EQ(SendMessage(w.Handle(), WM_DEVICE_COMMAND, 1, 0), 0);
    EXPECT_EQ(CountOf(api, "SetGamma"), 0);

    std::strcpy(g_netName, "veth1");
    Command(cmd::kDeviceLink);
    ASSERT_NE(g_deviceHandle.load(), nullptr);
    EXPECT_EQ(SendMessage(w.Handle(), WM_DEVICE_COMMAND, 1, 0), 1);
    EXPECT_EQ(CountOf(api, "SetGamma"), 3);
    // Timer 2 asks the heartbeat thread for bursts while the link is open.
    while (CountOf(api, "SendHeartBeat") == 0)
        WaitWithMessages(10);
    EXPECT_GT(CountOf(api, "SendHeartBeat"), 0);
    w.OnDestroy(); // stops the thread
    m_window.reset();
    EXPECT_EQ(g_deviceHandle.load(), nullptr);
}
