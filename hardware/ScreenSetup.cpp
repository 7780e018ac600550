/*
 * Holds the one ScreenSetup object of the process and binds every g_* name to one of its members,
 * so the globals and ScreenSetup::Instance() reach the same storage; Reset puts the values back to
 * their start.
 */
#include "hardware/ScreenSetup.h"

#include "hardware/AccessCodes.h"
#include "hardware/BrightnessAdjust.h"
#include "hardware/FrameGlobals.h"
#include "hardware/HardwareGlobals.h"
#include "hardware/ScreenParamDialogState.h"
#include "hardware/TestPatternControls.h"

#include <algorithm>

namespace {

// Constant-initialised, so every value (the identity wiring included) is in place before any
// code runs; the references below are bound as early.
constinit ScreenSetup theScreenSetup;

} // namespace

// Each binding refers to a member of the static object, which never moves, so the references and
// the table pointer stay valid for the whole run.
constinit ScreenParams& g_screenParams = theScreenSetup.m_screenParams;
constinit CardLayout& g_cardLayout = theScreenSetup.m_cardLayout;
// A const pointer to the array's first byte: the table's contents may change through it, including
// by the whole-array assignment in Reset, but its place does not.
constinit uint8_t* const g_wiringTable = theScreenSetup.m_wiringTable.data();
constinit char16_t (&g_wiringName)[kWiringNameSize / 2] = theScreenSetup.m_wiringName;
constinit std::recursive_mutex& g_frameMutex = theScreenSetup.m_frameMutex;
constinit std::atomic<int>& g_outputFrameWidth = theScreenSetup.m_outputFrameWidth;
constinit std::atomic<int>& g_outputFrameHeight = theScreenSetup.m_outputFrameHeight;
constinit std::vector<BrightnessScheduleEntry>& g_brightnessSchedule = theScreenSetup.m_brightnessSchedule;
constinit int& g_defaultBrightness = theScreenSetup.m_defaultBrightness;
constinit int& g_scheduleEnabled = theScreenSetup.m_scheduleEnabled;
constinit int& g_scheduleActiveIndex = theScreenSetup.m_scheduleActiveIndex;
constinit uint32_t& g_brightnessMoveTick = theScreenSetup.m_brightnessMoveTick;
constinit int& g_factoryFlag = theScreenSetup.m_factoryFlag;
constinit int& g_autoColourIndex = theScreenSetup.m_autoColourIndex;
constinit int& g_frameRate = theScreenSetup.m_frameRate;
constinit int& g_sendLive = theScreenSetup.m_sendLive;

ScreenSetup& ScreenSetup::Instance()
{
    return theScreenSetup;
}

void ScreenSetup::Reset()
{
    m_screenParams = ScreenParams{};
    FreeCardLayout(m_cardLayout);
    // Replaces the table by value, so g_wiringTable keeps pointing at the same storage.
    m_wiringTable = IdentityWiringTable();
    std::fill(std::begin(m_wiringName), std::end(m_wiringName), u'\0');
    m_outputFrameWidth = 256;
    m_outputFrameHeight = 256;
    m_brightnessSchedule.clear();
    m_defaultBrightness = 0;
    m_scheduleEnabled = 0;
    m_scheduleActiveIndex = -1;
    m_brightnessMoveTick = 0;
    m_factoryFlag = 0;
    m_autoColourIndex = 0;
    m_frameRate = 30;
    m_sendLive = 0;
}
