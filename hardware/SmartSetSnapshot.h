// The screen set-up as the smart set-up wizard found it, and everything the wizard puts back from
// it: the parameter block, the card layout, the first 4096 bytes of the wiring table and the
// wiring name copied at opening, the brightness and the output frame size kept once the pages
// stand, and the group heights the scan step found. Cancel puts all of it back; Finish keeps the
// edits but the brightness and the card sizes; Back puts back what the step it leaves changed.
// Headless; the wizard window calls it and does the widget work.
#pragma once

#include "hardware/SmartSetSteps.h"
#include "platform/win/WinTypes.h"
#include "platform/wire/ScreenParams.h"

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

namespace vx {

// How the set-up reaches the cards and the output window.
struct SmartSetSnapshotLinks {
    // WM_DEVICE_COMMAND to the main window: 0 the parameter block, 1 gamma table lParam, 2 a
    // wiring table (lParam an 8192-byte table, or 0 for g_wiringTable).
    std::function<void(int code, LPARAM lParam)> deviceCommand;
    // WM_OUTPUT_GEOMETRY 1 to the output window: the output frame size was changed.
    std::function<void()> frameChanged;
};

class SmartSetSnapshot {
public:
    // The part of the wiring table the wizard keeps and puts back (entries 0..2047).
    static constexpr std::size_t kKeptWiringBytes = 4096;

    explicit SmartSetSnapshot(SmartSetSnapshotLinks links);

    // Opening, before any page writes to the set-up: copies g_screenParams, g_cardLayout, the
    // start of g_wiringTable and g_wiringName (under g_deviceMutex), and for now the brightness
    // and the output frame size.
    void Take();
    // Opening, once the pages stand: keeps the brightness (byte 72) and runs the screen at 255
    // (pushed), then keeps the output frame size.
    void RunAtFullBrightness();

    // Before a step's page starts (forwards or backwards): the scan step keeps the group heights
    // (bytes 40, 239, 241) its test is about to change.
    void EnterStep(int step);

    // Next leaving the module step: the cards widened by the extraction points from the copy
    // (ApplyModuleToCards), the output frame widened with them (frameChanged when its size now
    // differs from the kept one), and the wiring pushed: g_wiringTable for a regular wiring
    // (byte 192 = 1), else the identity.
    void LeaveModuleStep();
    // Next leaving the scan step: without the height step the group heights go back as the step
    // found them (RestoreGroupHeight); then byte 40 := byte 9 + 1.
    void LeaveScanStep(bool heightStepEnabled);
    // Widens every card of g_cardLayout by the extraction points, always from the widths copied
    // at opening (passes through the module step do not add up), under g_deviceMutex.
    void ApplyModuleToCards();

    // Back leaving `step` puts back what the step changed: the colour order step its colour map
    // (bytes 0-3 from the copy, byte 13 := 0); the scan step, when the height step is not
    // `enabled`, its group heights; the wiring step the identity wiring in the cards.
    void LeaveBackward(int step, const StepFlags& enabled);
    // Back entering the module step: the cards narrowed to the module's pixel width (bytes 240
    // and 241 with them), the kept output frame size (frameChanged when it differed), the block
    // pushed.
    void EnterModuleStepBackward();
    // The group heights the scan step found, pushed; nothing before the scan step was entered.
    void RestoreGroupHeight();
    // The kept output frame size, with frameChanged, when the frame differs from it.
    void RestoreOutputFrame();

    // Finish, before the wizard closes: the kept brightness back, the block and g_wiringTable
    // pushed. Every other edit is kept.
    void KeepEdits();
    // Finish, as the wizard closes: every numbered card gets its width and height of the copy
    // back (positions stay), under g_deviceMutex.
    void RestoreCardSizes();

    // Cancel: the block, the card layout (under g_deviceMutex), the wiring name, the brightness
    // and the start of the wiring table as they were at opening, each pushed (the gamma tables
    // too when the grey-scale bits had changed).
    void RestoreAll();

private:
    CardLayout CopiedLayout();
    void Push(int code, LPARAM lParam = 0) const;
    void PushIdentityWiring() const;

    SmartSetSnapshotLinks m_links;
    ScreenParams m_params;
    int m_rows = 0;
    int m_cols = 0;
    std::vector<CardCell> m_cells;
    std::vector<uint8_t> m_wiring;
    std::array<char16_t, kWiringNameSize / 2> m_wiringName{};
    uint8_t m_brightness = 0;
    int m_frameWidth = 0;
    int m_frameHeight = 0;
    // Bytes 40, 239, 241 as the scan step found them.
    bool m_heightsKept = false;
    uint8_t m_groupHeight = 0, m_moduleHeight = 0, m_tileHeight = 0;
};

} // namespace vx
