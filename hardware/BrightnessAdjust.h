// The brightness dialog's work without its widgets: the global brightness (byte 72 of
// g_screenParams) follows the slider, every accepted move pushes the parameter block to the
// cards, and the end of the dialog stores everything in the cards and saves the current
// parameter file, or puts the opening brightness back.
#pragma once

#include "platform/win/WinTypes.h"

#include <QString>

#include <cstdint>
#include <functional>

// Sends WM_DEVICE_COMMAND with `code` (lParam 0) to the main window and returns its result:
// non-zero when done.
using DeviceCommandSender = std::function<LRESULT(int code)>;

// The tick count (ms) of the last accepted slider notification of any brightness dialog;
// 0 at start. User-interface thread only.
extern uint32_t& g_brightnessMoveTick;

// Notifications closer than this to the last accepted one are dropped.
inline constexpr uint32_t kBrightnessMoveIntervalMs = 100;

class BrightnessAdjust {
public:
    enum class Move {
        Dropped,    // too soon after the last accepted notification
        Unchanged,  // accepted, already the brightness: nothing sent
        Pushed,     // brightness changed and pushed
        PushFailed, // brightness changed, the push failed or there is no device link
    };

    // Takes the opening brightness from g_screenParams and the current parameter file from
    // [CONFIG] CurrentConfigFile of Setting.cfg.
    explicit BrightnessAdjust(DeviceCommandSender send);

    uint8_t Opening() const { return m_opening; }
    const QString& ParamFile() const { return m_paramFile; }

    // A slider notification at `tick` with the slider at `position` (0-255).
    Move OnMove(int position, uint32_t tick);

    // Sets the brightness without a push (the store that follows sends the whole block).
    static void Set(int position);

    // OK: everything stored in the cards (device command 4), then the parameter file saved when
    // there is one, with the output-window size it already holds. False when the file could not
    // be saved.
    bool Store();

    // Cancel: when the brightness differs from the opening one, it is put back and stored as by
    // Store; nothing is sent otherwise. False when the file could not be saved.
    bool Restore();

private:
    DeviceCommandSender m_send;
    uint8_t m_opening;
    QString m_paramFile;
};
