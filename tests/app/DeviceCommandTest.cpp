/*
 * Drives OnDeviceCommand against the recording FakeDeviceApi on a 256 x 64 screen with 12 grey
 * bits and three gamma values. For each command code the tests check which device calls are made,
 * in what order, and with what block, table and flags. Most tests also check, through the message
 * window of LiveSetUpTest, that exactly one result text is posted and that it arrives once
 * g_deviceMutex is free. TearDown checks that no command keeps the mutex. Failure paths are
 * steered through api.results, which feeds each export its return values in order.
 */
#include "app/DeviceCommand.h"
#include "hardware/ScreenCalc.h"

#include "DeviceTestSupport.h"

#include <atomic>
#include <thread>

namespace {

using Names = std::vector<std::string>;

class DeviceCommandTest : public LiveSetUpTest {
protected:
    // Screen figures shared by all tests: the gamma test reads the three gamma values and the 12
    // grey bits back from the SetGamma calls, and the parameter tests overwrite the sizes case by
    // case.
    void SetUp() override
    {
        LiveSetUpTest::SetUp();
        ScreenParams& p = g_screenParams;
        p.setU16(vx::sp::kCardDataWidth, 256);
        p.setU16(vx::sp::kCardDataHeight, 64);
        p.setU8(vx::sp::kModuleDataWidth, 64);
        p.setU8(vx::sp::kGroupHeight, 16);
        p.setU8(vx::sp::kGreyBits, 12);
        p.setU8(vx::sp::kDriverChip, 3); // a PWM chip
        p.setF32(vx::sp::kGammaRed, 2.2f);
        p.setF32(vx::sp::kGammaGreen, 2.5f);
        p.setF32(vx::sp::kGammaBlue, 2.8f);
    }
    void TearDown() override
    {
        // Runs after every test, so a command that returns with g_deviceMutex still held is caught
        // here even when the test itself never looked.
        EXPECT_TRUE(DeviceMutexFree()) << "every command lets go of the device mutex";
        LiveSetUpTest::TearDown();
    }
    // Checks the single result message: its text must be the language text for key and non-empty,
    // so a missing key cannot match an empty lookup. Its lparam must equal ok, and mutexFree,
    // sampled by the receiver when the message arrived, must be true.
    void ExpectReport(int key, LPARAM ok)
    {
        ASSERT_EQ(results.size(), 1u);
        EXPECT_EQ(results[0].text, Text(key));
        EXPECT_FALSE(results[0].text.isEmpty());
        EXPECT_EQ(results[0].ok, ok);
        EXPECT_TRUE(results[0].mutexFree) << "the result is reported after the mutex is released";
    }
};

TEST_F(DeviceCommandTest, WithoutLinkNothingIsSentForAnyCode)
{
    // The handle is cleared for every code from 0 to 4, so none may reach the device; each one
    // reports text 1001 with result 0.
    for (int code = 0; code <= 4; ++code) {
        SCOPED_TRACE(code);
        g_deviceHandle = nullptr;
        results.clear();
        g_screenParams.setU8(vx::sp::kDriverChip, 3);
        // Snapshot taken before the command; for code 0 the expected copy also gets its chip
        // registers filled, so the comparison allows that change and no other.
        ScreenParams expected = g_screenParams;
        if (code == 0)
            FillChipRegisters(&expected); // the registers are recomputed even without a link
        EXPECT_EQ(OnDeviceCommand(api, code, 0), 0);
        EXPECT_TRUE(api.calls.empty());
        ExpectReport(1001, 0);
        // Compares the first 260 bytes exactly, so any other field the command touched without a
        // link would show up.
        EXPECT_EQ(std::memcmp(g_screenParams.bytes, expected.bytes, 260), 0);
    }
}

TEST_F(DeviceCommandTest, ScreenParametersDeriveTheCountsAndSplitForm)
{
    // Expected split bytes are the data size over the module size, less one: 256/64 = 4 gives 3
    // and 64/16 = 4 gives 3. For width 257 the unsplit 257/64 = 4 still gives 3, and module width
    // 0 counts as 256, so 512/256 = 2 gives 1.
    struct Case {
        uint16_t width, height;
        uint8_t moduleWidth, groupHeight, split;
        uint8_t byte45, byte46; // after the command
        uint16_t sentW, sentH;  // in the block the cards receive
    } cases[] = {
        {256, 64, 64, 16, 0, 3, 3, 256, 64},
        {32, 64, 64, 16, 0, 0, 3, 32, 64},    // quotient 0 stays 0
        {257, 64, 64, 16, 1, 3, 3, 128, 128}, // split: half the width, twice the height
        {512, 64, 0, 0, 0, 1, 0xBB, 512, 64}, // module data width 0 stands for 256; no group height:
                                              // byte 46 stays as it was
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " split " << int(c.split));
        api.calls.clear();
        results.clear();
        ScreenParams& p = g_screenParams;
        p.setU16(vx::sp::kCardDataWidth, c.width);
        p.setU16(vx::sp::kCardDataHeight, c.height);
        p.setU8(vx::sp::kModuleDataWidth, c.moduleWidth);
        p.setU8(vx::sp::kGroupHeight, c.groupHeight);
        p.setU8(vx::sp::kCascadeSplit, c.split);
        // Marker values: 0xBB surviving in the last case proves that byte 46 is left alone when
        // the group height is 0.
        p.setU8(vx::sp::kSplitColumns, 0xAA);
        p.setU8(vx::sp::kSplitRows, 0xBB);
        p.setU8(vx::sp::kLinkType, 0);

        EXPECT_EQ(OnDeviceCommand(api, kDeviceScreenParams, 0), 1);
        // A split adds a trailing Refrash after SetScreenPara, and the live width and height
        // checked below are back to the configured values.
        const Names expectNames =
            c.split ? Names{"Refrash", "SetScreenPara", "Refrash"} : Names{"Refrash", "SetScreenPara"};
        ASSERT_EQ(api.Names(), expectNames);
        const FakeCall& send = api.calls[1];
        EXPECT_EQ(send.handle, FakeHandle());
        EXPECT_EQ(send.count, 2);
        EXPECT_FALSE(send.apply);
        EXPECT_EQ(send.block.u16(vx::sp::kCardDataWidth), c.sentW);
        EXPECT_EQ(send.block.u16(vx::sp::kCardDataHeight), c.sentH);
        // The sent byte is 2 because the base set-up sets g_controllerType to 2, although the live
        // block held 0.
        EXPECT_EQ(send.block.u8(vx::sp::kLinkType), 2) << "byte 181 = controller type";
        EXPECT_EQ(p.u16(vx::sp::kCardDataWidth), c.width);
        EXPECT_EQ(p.u16(vx::sp::kCardDataHeight), c.height);
        EXPECT_EQ(p.u8(vx::sp::kSplitColumns), c.byte45);
        EXPECT_EQ(p.u8(vx::sp::kSplitRows), c.byte46);
        ExpectReport(1002, 1);
    }
}

TEST_F(DeviceCommandTest, GammaStopsAtTheFirstFailingChannel)
{
    // With no queued results every SetGamma succeeds, so channels 0, 1 and 2 go out in order with
    // the red, green and blue gammas.
    EXPECT_EQ(OnDeviceCommand(api, kDeviceGamma, 0), 1);
    ASSERT_EQ(api.Names(), (Names{"SetGamma", "SetGamma", "SetGamma"}));
    const float gammas[3] = {2.2f, 2.5f, 2.8f};
    for (int ch = 0; ch < 3; ++ch) {
        EXPECT_EQ(api.calls[ch].arg, ch);
        EXPECT_EQ(api.calls[ch].bits, 12);
        EXPECT_FLOAT_EQ(api.calls[ch].gamma, gammas[ch]);
        EXPECT_TRUE(api.calls[ch].keep16Bit);
        EXPECT_FALSE(api.calls[ch].apply);
    }
    api.calls.clear();
    results.clear();
    // The first SetGamma returns true and the second false. An exhausted list would return true,
    // but the command never asks for the third channel.
    api.results["SetGamma"] = {true, false};
    EXPECT_EQ(OnDeviceCommand(api, kDeviceGamma, 0), 0);
    EXPECT_EQ(api.Names(), (Names{"SetGamma", "SetGamma"})); // blue is not sent
    ExpectReport(1003, 0);
}

TEST_F(DeviceCommandTest, WiringSendsTheGivenTableOrTheLiveOne)
{
    uint8_t other[kWiringTableSize] = {};
    // An lparam of 0 selects the live g_wiringTable; a non-zero lparam is taken as a pointer to
    // the table to send.
    EXPECT_EQ(OnDeviceCommand(api, kDeviceWiring, 0), 1);
    EXPECT_EQ(OnDeviceCommand(api, kDeviceWiring, LPARAM(other)), 1);
    ASSERT_EQ(api.Names(), (Names{"SetCoute", "SetCoute"}));
    EXPECT_EQ(api.calls[0].table, g_wiringTable);
    EXPECT_EQ(api.calls[1].table, other);
    EXPECT_EQ(api.calls[1].arg, 2); // card type = controller type
    EXPECT_FALSE(api.calls[1].apply);
}

TEST_F(DeviceCommandTest, UplinkReportsNothingWithALink)
{
    // Neither success nor failure posts a result message for this code, unlike the other codes
    // tested here.
    EXPECT_EQ(OnDeviceCommand(api, kDeviceUplink, 0), 1);
    api.results["InitUplink"] = {false};
    EXPECT_EQ(OnDeviceCommand(api, kDeviceUplink, 0), 0);
    EXPECT_EQ(api.Names(), (Names{"InitUplink", "InitUplink"}));
    EXPECT_TRUE(results.empty());
}

TEST_F(DeviceCommandTest, StoreAllRetriesTheStoreOnceAndRestoresTheSplitBlock)
{
    struct Case {
        std::deque<bool> uplink, store, all;
        LRESULT result;
        Names names;
    } cases[] = {
        {{}, {}, {}, 1, {"InitUplink", "Refrash", "SetScreenPara", "Refrash", "SetAll"}},
        {{},
         {false, true},
         {false},
         0,
         {"InitUplink", "Refrash", "SetScreenPara", "SetScreenPara", "Refrash", "SetAll"}},
        {{}, {false, false}, {}, 0, {"InitUplink", "Refrash", "SetScreenPara", "SetScreenPara", "Refrash"}},
        {{false}, {}, {}, 0, {"InitUplink"}},
    };
    // Case two: the first store fails, the retry succeeds and SetAll fails, giving 0. Case three:
    // both stores fail and SetAll is never reached. Case four: InitUplink fails and nothing else
    // is called.
    for (auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.names));
        api.calls.clear();
        results.clear();
        api.results = {{"InitUplink", c.uplink}, {"SetScreenPara", c.store}, {"SetAll", c.all}};
        // Split with width 257, so the stored block must carry 128, and link type 7, so the test
        // can show this command keeps byte 181 instead of writing the controller type.
        g_screenParams.setU8(vx::sp::kCascadeSplit, 1);
        g_screenParams.setU16(vx::sp::kCardDataWidth, 257);
        g_screenParams.setU8(vx::sp::kLinkType, 7);
        EXPECT_EQ(OnDeviceCommand(api, kDeviceStoreAll, 0), c.result);
        EXPECT_EQ(api.Names(), c.names);
        for (const FakeCall& call : api.calls) {
            if (call.name == "SetScreenPara") {
                EXPECT_TRUE(call.apply);
                EXPECT_EQ(call.block.u16(vx::sp::kCardDataWidth), 128);
                EXPECT_EQ(call.block.u8(vx::sp::kLinkType), 7) << "byte 181 is kept by code 4";
            }
            if (call.name == "SetAll") {
                EXPECT_EQ(call.table, g_wiringTable);
                EXPECT_EQ(call.arg, 2);
                EXPECT_EQ(call.block.u16(vx::sp::kCardDataWidth), 257) << "sent after the restore";
            }
        }
        // Whatever the outcome, the live block is back to 257 x 64 after the split copy was
        // stored.
        EXPECT_EQ(g_screenParams.u16(vx::sp::kCardDataWidth), 257);
        EXPECT_EQ(g_screenParams.u16(vx::sp::kCardDataHeight), 64);
        ExpectReport(c.result ? 1002 : 1003, c.result);
    }
}

TEST_F(DeviceCommandTest, LinkLostWhileWaitingForTheMutexFailsWithoutACall)
{
    std::atomic<bool> locked{false};
    // The helper holds g_deviceMutex until the command is blocked on it, then clears the handle,
    // so the command sees a link before it waits and none after.
    std::thread holder([&] {
        std::lock_guard<std::recursive_mutex> lock(g_deviceMutex);
        locked = true;
        // The command has seen the link and waits for the mutex (not merely was slow to start).
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // DeviceMutexHasWaiter reads the glibc lock word; the 10-second cap keeps a missed waiter
        // from hanging the test.
        while (!DeviceMutexHasWaiter() && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        g_deviceHandle = nullptr; // e.g. a firmware update that could not reopen the link
    });
    while (!locked)
        std::this_thread::yield();
    // The command must check the handle again once it owns the mutex: it returns 0 and reports
    // 1003 without calling the library.
    EXPECT_EQ(OnDeviceCommand(api, kDeviceGamma, 0), 0);
    holder.join();
    EXPECT_TRUE(api.calls.empty());
    ExpectReport(1003, 0);
}

TEST_F(DeviceCommandTest, UnknownCodeFailsWithoutACall)
{
    // Code 9 matches no command: it fails with text 1003 and makes no device call.
    EXPECT_EQ(OnDeviceCommand(api, 9, 0), 0);
    EXPECT_TRUE(api.calls.empty());
    ExpectReport(1003, 0);
}

} // namespace
