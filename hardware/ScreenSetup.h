// The screen set-up of the process in one object: the parameter block, the card layout, the
// wiring, the output frame's size and mutex, the timed-brightness schedule and the small values
// the set-up dialogs keep from one opening to the next. The g_* names of HardwareGlobals.h,
// FrameGlobals.h, BrightnessSchedule.h, BrightnessAdjust.h, AccessCodes.h, TestPatternControls.h
// and ScreenParamDialogState.h are references to its members (bound before any code runs), so
// each value is documented and used where it was.
#pragma once

#include "hardware/BrightnessSchedule.h"
#include "hardware/HardwareGlobals.h"
#include "platform/wire/ScreenParams.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

class ScreenSetup {
public:
    // The one screen set-up of the process.
    static ScreenSetup& Instance();

    // Puts every value back to its start: a zero parameter block, no card layout (its cells
    // freed), the identity wiring without a name, a 256 x 256 output frame, an empty schedule
    // that is off with nothing applied, a frame rate of 30 and every other value 0. The mutex
    // stays as it is. Only while no other thread uses the set-up.
    void Reset();

    ScreenParams m_screenParams{};
    CardLayout m_cardLayout{};
    std::array<uint8_t, kWiringTableSize> m_wiringTable = IdentityWiringTable();
    char16_t m_wiringName[kWiringNameSize / 2]{};

    std::recursive_mutex m_frameMutex;
    std::atomic<int> m_outputFrameWidth{256};
    std::atomic<int> m_outputFrameHeight{256};

    std::vector<BrightnessScheduleEntry> m_brightnessSchedule;
    int m_defaultBrightness = 0;
    int m_scheduleEnabled = 0;
    int m_scheduleActiveIndex = -1;
    uint32_t m_brightnessMoveTick = 0;

    int m_factoryFlag = 0;
    int m_autoColourIndex = 0;
    int m_frameRate = 30;
    int m_sendLive = 0;
};
