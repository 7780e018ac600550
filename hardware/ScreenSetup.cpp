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

ScreenParams& g_screenParams = theScreenSetup.m_screenParams;
CardLayout& g_cardLayout = theScreenSetup.m_cardLayout;
uint8_t* const g_wiringTable = theScreenSetup.m_wiringTable.data();
char16_t (&g_wiringName)[kWiringNameSize / 2] = theScreenSetup.m_wiringName;
std::recursive_mutex& g_frameMutex = theScreenSetup.m_frameMutex;
std::atomic<int>& g_outputFrameWidth = theScreenSetup.m_outputFrameWidth;
std::atomic<int>& g_outputFrameHeight = theScreenSetup.m_outputFrameHeight;
std::vector<BrightnessScheduleEntry>& g_brightnessSchedule = theScreenSetup.m_brightnessSchedule;
int& g_defaultBrightness = theScreenSetup.m_defaultBrightness;
int& g_scheduleEnabled = theScreenSetup.m_scheduleEnabled;
int& g_scheduleActiveIndex = theScreenSetup.m_scheduleActiveIndex;
uint32_t& g_brightnessMoveTick = theScreenSetup.m_brightnessMoveTick;
int& g_factoryFlag = theScreenSetup.m_factoryFlag;
int& g_autoColourIndex = theScreenSetup.m_autoColourIndex;
int& g_frameRate = theScreenSetup.m_frameRate;
int& g_sendLive = theScreenSetup.m_sendLive;

ScreenSetup& ScreenSetup::Instance()
{
    return theScreenSetup;
}

void ScreenSetup::Reset()
{
    m_screenParams = ScreenParams{};
    FreeCardLayout(m_cardLayout);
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
