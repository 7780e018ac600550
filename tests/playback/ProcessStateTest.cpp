/*
 * Checks that each process-wide global is a member of an owned state object: ScreenSetup,
 * DeviceLinkState, EditingState, SendState or OutputWindowState, each reached through Instance().
 * The first test compares addresses, so a write through either name is seen through the other. The
 * second test writes a value that differs from the start value into every global, calls
 * ResetProcessState once, and then expects every value back at its start. Because these objects
 * are shared by the whole process, a test that skips the reset would leave its values for the next
 * test.
 */
#include "hardware/AccessCodes.h"
#include "hardware/BrightnessAdjust.h"
#include "hardware/BrightnessSchedule.h"
#include "hardware/DeviceGlobals.h"
#include "hardware/DeviceLinkState.h"
#include "hardware/FrameGlobals.h"
#include "hardware/HardwareGlobals.h"
#include "hardware/ScreenParamDialogState.h"
#include "hardware/ScreenSetup.h"
#include "hardware/TestPatternControls.h"
#include "playback/output/OutputWindowState.h"
#include "playback/send/SendState.h"
#include "program/EditGlobals.h"
#include "program/EditingState.h"
#include "program/SoftwareSettings.h"
#include "tests/support/state/ProcessState.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace {

// Every process-wide name is its owned object's member: a write through one is seen through
// the other.
TEST(ProcessState, TheGlobalNamesAreTheMembersOfTheOwnedObjects)
{
    // Instance() hands back a reference, so taking the address of a member gives the same object
    // the global name should refer to.
    ScreenSetup& s = ScreenSetup::Instance();
    DeviceLinkState& d = DeviceLinkState::Instance();
    EditingState& e = EditingState::Instance();
    vx::SendState& send = vx::SendState::Instance();
    vx::OutputWindowState& out = vx::OutputWindowState::Instance();
    // Each row holds a name, the global's address and the member's address; the name is printed on
    // a mismatch. g_wiringTable is an array, so it is written without & and compared with the
    // member's data().
    const struct {
        const char* name;
        const void* global;
        const void* member;
    } cases[] = {
        {"g_screenParams", &g_screenParams, &s.m_screenParams},
        {"g_cardLayout", &g_cardLayout, &s.m_cardLayout},
        {"g_wiringTable", g_wiringTable, s.m_wiringTable.data()},
        {"g_wiringName", &g_wiringName, &s.m_wiringName},
        {"g_frameMutex", &g_frameMutex, &s.m_frameMutex},
        {"g_outputFrameWidth", &g_outputFrameWidth, &s.m_outputFrameWidth},
        {"g_outputFrameHeight", &g_outputFrameHeight, &s.m_outputFrameHeight},
        {"g_brightnessSchedule", &g_brightnessSchedule, &s.m_brightnessSchedule},
        {"g_defaultBrightness", &g_defaultBrightness, &s.m_defaultBrightness},
        {"g_scheduleEnabled", &g_scheduleEnabled, &s.m_scheduleEnabled},
        {"g_scheduleActiveIndex", &g_scheduleActiveIndex, &s.m_scheduleActiveIndex},
        {"g_brightnessMoveTick", &g_brightnessMoveTick, &s.m_brightnessMoveTick},
        {"g_factoryFlag", &g_factoryFlag, &s.m_factoryFlag},
        {"g_autoColourIndex", &g_autoColourIndex, &s.m_autoColourIndex},
        {"g_frameRate", &g_frameRate, &s.m_frameRate},
        {"g_sendLive", &g_sendLive, &s.m_sendLive},
        {"g_deviceMutex", &g_deviceMutex, &d.m_deviceMutex},
        {"g_netName", &g_netName, &d.m_netName},
        {"g_deviceHandle", &g_deviceHandle, &d.m_deviceHandle},
        {"g_deviceLinkPinned", &g_deviceLinkPinned, &d.m_deviceLinkPinned},
        {"g_controllerType", &g_controllerType, &d.m_controllerType},
        {"g_controllerMemory", &g_controllerMemory, &d.m_controllerMemory},
        {"g_sentFrameCount", &g_sentFrameCount, &d.m_sentFrameCount},
        {"g_screenParaWnd", &g_screenParaWnd, &d.m_screenParaWnd},
        {"g_foundCardCount", &g_foundCardCount, &d.m_foundCardCount},
        {"g_searchAdapterName", &g_searchAdapterName, &d.m_searchAdapterName},
        {"g_curNode", &g_curNode, &e.m_curNode},
        {"g_currentAreas", &g_currentAreas, &e.m_currentAreas},
        {"g_playList", &g_playList, &e.m_playList},
        {"g_projectSaved", &g_projectSaved, &e.m_projectSaved},
        {"g_mainWnd", &g_mainWnd, &e.m_mainWnd},
        {"g_previewWnd", &g_previewWnd, &e.m_previewWnd},
        {"g_programPageWnd", &g_programPageWnd, &e.m_programPageWnd},
        {"g_areaSetWnd", &g_areaSetWnd, &e.m_areaSetWnd},
        {"g_fileAreaWnd", &g_fileAreaWnd, &e.m_fileAreaWnd},
        {"g_effectWnd", &g_effectWnd, &e.m_effectWnd},
        {"g_softwareSettings", &g_softwareSettings, &e.m_softwareSettings},
        {"g_captureMode", &g_captureMode, &e.m_captureMode},
        {"g_sending", &vx::g_sending, &send.m_sending},
        {"g_sendSpeed", &vx::g_sendSpeed, &send.m_sendSpeed},
        {"g_previewWhileSending", &vx::g_previewWhileSending, &send.m_previewWhileSending},
        {"g_lastShownPercent", &vx::g_lastShownPercent, &send.m_lastShownPercent},
        {"g_sendProgramWnd", &vx::g_sendProgramWnd, &send.m_sendProgramWnd},
        {"g_sendCounters", &vx::g_sendCounters, &send.m_sendCounters},
        {"g_outputFrame", &vx::g_outputFrame, &out.m_outputFrame},
        {"g_outputPositionLocked", &vx::g_outputPositionLocked, &out.m_outputPositionLocked},
    };
    // EXPECT rather than ASSERT, so every wrong row is reported in one run instead of stopping at
    // the first.
    for (const auto& c : cases)
        EXPECT_EQ(c.global, c.member) << c.name;
    // The program's frame asks for the size the hardware set-up shares.
    EXPECT_EQ(&vx::g_outputFrame.Width, &g_outputFrameWidth);
    EXPECT_EQ(&vx::g_outputFrame.Height, &g_outputFrameHeight);
}

// Every value changed, then one reset: each is back at the value the program starts with.
TEST(ProcessState, OneResetPutsEveryValueBackToItsStart)
{
    // A made-up non-null handle that is only stored and compared, never used as a window.
    const HWND window = reinterpret_cast<HWND>(std::uintptr_t(0x4242));
    vx::ProgramRecord program;
    vx::AreaRecord area;

    // After the reset, every byte of g_screenParams is expected to be zero, so any non-zero byte
    // proves the reset ran.
    g_screenParams.setU8(vx::sp::kFps, 60);
    AssignCardLayout(g_cardLayout, 2, 3, nullptr);
    // Filling with 0x55 writes a pattern that the reset must replace with the identity table
    // checked further down.
    std::memset(g_wiringTable, 0x55, kWiringTableSize);
    g_wiringName[0] = u'W';
    g_outputFrameWidth = 640;
    g_outputFrameHeight = 480;
    g_brightnessSchedule.resize(2);
    g_defaultBrightness = 80;
    g_scheduleEnabled = 1;
    g_scheduleActiveIndex = 2;
    g_brightnessMoveTick = 1234;
    g_factoryFlag = 1;
    g_autoColourIndex = 3;
    g_frameRate = 60;
    g_sendLive = 1;

    // Fixed char buffers; the reset is only checked for an empty string, that is, a zero first
    // character.
    std::strcpy(g_netName, "veth9");
    // This pointer is never dereferenced. The handle is atomic, which is why the check reads it
    // with load().
    g_deviceHandle = reinterpret_cast<CWinpcap*>(std::uintptr_t(0x1000));
    g_deviceLinkPinned = 1;
    g_controllerType = 3;
    g_controllerMemory = 16;
    g_sentFrameCount = 7;
    g_screenParaWnd = window;
    g_foundCardCount = 4;
    std::strcpy(g_searchAdapterName, "eth1");

    g_curNode = reinterpret_cast<vx::TreeNode*>(std::uintptr_t(0x2000)); // never followed
    // area and program are locals. Their addresses sit in the global lists until the reset empties
    // them, so no global still points at them once the test returns.
    g_currentAreas = {&area};
    g_playList.push_back({&program, {&area}});
    // 0 here because the start value of g_projectSaved is 1.
    g_projectSaved = 0;
    for (HWND* w : {&g_mainWnd, &g_previewWnd, &g_programPageWnd, &g_areaSetWnd, &g_fileAreaWnd, &g_effectWnd})
        *w = window;
    g_softwareSettings.StartPlay = 1;
    g_captureMode = 1;

    vx::g_sending = 1;
    vx::g_sendSpeed = 2;
    // Set to 0 because its start value is 1.
    vx::g_previewWhileSending = 0;
    // Any value other than -1 works here, since -1 is the start value.
    vx::g_lastShownPercent = 40;
    vx::g_sendProgramWnd = window;
    vx::SendCounters& c = vx::g_sendCounters;
    for (auto* counter :
         {&c.RecordedFrames, &c.SentFrames, &c.RecordingDone, &c.RecordingFailed, &c.TotalFrames, &c.RateFrames})
        *counter = 5;
    c.RateTime = 5;

    vx::OutputFrame& f = vx::g_outputFrame;
    // Gives the frame real buffers, so the checks at the end show the reset dropping them. ASSERT
    // stops the test if the buffers cannot be built, because those checks would then mean nothing.
    ASSERT_TRUE(vx::RebuildFrameBuffers(f));
    f.StopFlag = 1;
    f.PendingFrames = 3;
    f.SentFrames = 9;
    vx::g_outputPositionLocked = 1;

    // One call is expected to restore all five objects; nothing else runs between it and the
    // checks.
    ResetProcessState();

    EXPECT_TRUE(std::all_of(std::begin(g_screenParams.bytes), std::end(g_screenParams.bytes),
                            [](uint8_t b) { return b == 0; }));
    EXPECT_EQ(g_cardLayout.cells, nullptr);
    EXPECT_EQ(g_cardLayout.rows, 0);
    EXPECT_EQ(g_cardLayout.columns, 0);
    // The expected wiring table is built by SetIdentityWiringTable instead of being spelled out
    // byte by byte.
    std::vector<uint8_t> identity(kWiringTableSize);
    SetIdentityWiringTable(identity.data());
    EXPECT_TRUE(std::equal(identity.begin(), identity.end(), g_wiringTable));
    EXPECT_TRUE(std::all_of(std::begin(g_wiringName), std::end(g_wiringName), [](char16_t ch) { return ch == 0; }));
    // The start size is 256 by 256, not zero.
    EXPECT_EQ(g_outputFrameWidth, 256);
    EXPECT_EQ(g_outputFrameHeight, 256);
    EXPECT_TRUE(g_brightnessSchedule.empty());
    EXPECT_EQ(g_defaultBrightness, 0);
    EXPECT_EQ(g_scheduleEnabled, 0);
    // The start index is -1, so a reset that simply zeroed every field would fail here.
    EXPECT_EQ(g_scheduleActiveIndex, -1);
    EXPECT_EQ(g_brightnessMoveTick, 0u);
    EXPECT_EQ(g_factoryFlag, 0);
    EXPECT_EQ(g_autoColourIndex, 0);
    // The start frame rate is 30, not zero.
    EXPECT_EQ(g_frameRate, 30);
    EXPECT_EQ(g_sendLive, 0);

    EXPECT_EQ(g_netName[0], 0);
    EXPECT_EQ(g_deviceHandle.load(), nullptr);
    EXPECT_EQ(g_deviceLinkPinned, 0);
    EXPECT_EQ(g_controllerType, 0);
    EXPECT_EQ(g_controllerMemory, 0);
    EXPECT_EQ(g_sentFrameCount, 0);
    EXPECT_EQ(g_screenParaWnd, nullptr);
    EXPECT_EQ(g_foundCardCount, 0);
    EXPECT_EQ(g_searchAdapterName[0], 0);

    EXPECT_EQ(g_curNode, nullptr);
    EXPECT_TRUE(g_currentAreas.empty());
    EXPECT_TRUE(g_playList.empty());
    // Unlike most flags, g_projectSaved starts at 1.
    EXPECT_EQ(g_projectSaved, 1);
    for (HWND w : {g_mainWnd, g_previewWnd, g_programPageWnd, g_areaSetWnd, g_fileAreaWnd, g_effectWnd})
        EXPECT_EQ(w, nullptr);
    // Compared with a default-constructed SoftwareSettings, so this check follows whatever start
    // value that constructor sets.
    EXPECT_EQ(g_softwareSettings.StartPlay, SoftwareSettings().StartPlay);
    EXPECT_EQ(g_captureMode, 0);

    EXPECT_EQ(vx::g_sending, 0);
    EXPECT_EQ(vx::g_sendSpeed, 0);
    // Previewing while sending starts switched on.
    EXPECT_EQ(vx::g_previewWhileSending, 1);
    EXPECT_EQ(vx::g_lastShownPercent, -1);
    // g_sendProgramWnd is atomic, read with load() like g_deviceHandle.
    EXPECT_EQ(vx::g_sendProgramWnd.load(), nullptr);
    for (auto* counter :
         {&c.RecordedFrames, &c.SentFrames, &c.RecordingDone, &c.RecordingFailed, &c.TotalFrames, &c.RateFrames})
        EXPECT_EQ(*counter, 0);
    EXPECT_EQ(c.RateTime, 0u);

    // f still refers to g_outputFrame, so these checks read the object after the reset.
    EXPECT_EQ(f.FrameBits, nullptr);
    EXPECT_EQ(f.FrameBytes, 0u);
    EXPECT_TRUE(f.SendCopy.empty());
    EXPECT_EQ(f.StopFlag, 0);
    EXPECT_EQ(f.PendingFrames, 0);
    EXPECT_EQ(f.SentFrames, 0);
    EXPECT_EQ(vx::g_outputPositionLocked, 0);
}

} // namespace
