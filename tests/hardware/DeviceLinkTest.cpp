/*
 * Checks how ReopenConnection and CloseConnection drive a recording FakeDeviceApi through the
 * shared globals g_deviceHandle and g_netName. The fixture resets process state before and after
 * each test and names the adapter "veth1", so each test starts with no open handle and a chosen
 * adapter.
 */
#include "hardware/DeviceGlobals.h"
#include "hardware/DeviceLink.h"
#include "tests/support/FakeDeviceApi.h"
#include "tests/support/state/ProcessState.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

class DeviceLinkTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetProcessState();
        std::strcpy(g_netName, "veth1");
    }
    void TearDown() override { ResetProcessState(); }
    FakeDeviceApi api;
};

TEST_F(DeviceLinkTest, ReopenClosesTheOpenLinkAndReturnsHoldingTheMutex)
{
    static char previous;
    // The address of a static char serves only as a recognisable handle, so the test can check
    // that exactly this pointer reaches CloseCap.
    g_deviceHandle = reinterpret_cast<CWinpcap*>(&previous);
    {
        auto lock = ReopenConnection(api, 400);
        EXPECT_TRUE(lock.owns_lock());
        EXPECT_FALSE(DeviceMutexFree()) << "the caller's step runs under the mutex";
        EXPECT_EQ(g_deviceHandle.load(), FakeDeviceApi::FakeHandle());
    }
    // Leaving the scope destroys the returned lock, which must release the device mutex.
    EXPECT_TRUE(DeviceMutexFree());
    const auto calls = api.Snapshot();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].name, "CloseCap");
    EXPECT_EQ(calls[0].handle, reinterpret_cast<CWinpcap*>(&previous));
    EXPECT_EQ(calls[1].name, "OPenCap");
    EXPECT_EQ(calls[1].text, "veth1");
    EXPECT_EQ(calls[1].arg, 400);
}

TEST_F(DeviceLinkTest, AFailedOrImpossibleOpenLeavesNoLink)
{
    api.openResult = nullptr;
    (void)ReopenConnection(api, 200);
    EXPECT_EQ(g_deviceHandle.load(), nullptr);

    api.openResult = FakeDeviceApi::FakeHandle();
    g_netName[0] = 0; // no adapter chosen: nothing is opened
    (void)ReopenConnection(api, 200);
    EXPECT_EQ(g_deviceHandle.load(), nullptr);
    // Only the first reopen reached OPenCap; no CloseCap appears because no handle was open then.
    EXPECT_EQ(api.Names(), std::vector<std::string>{"OPenCap"});

    g_deviceHandle = FakeDeviceApi::FakeHandle();
    CloseConnection(api);
    CloseConnection(api); // closing twice closes once
    EXPECT_EQ(g_deviceHandle.load(), nullptr);
    EXPECT_EQ(api.Names(), (std::vector<std::string>{"OPenCap", "CloseCap"}));
}

} // namespace
