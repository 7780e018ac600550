// The user's program options, kept in [SOFTWARESETTING] of Setting.cfg, and the screen-capture
// mode of [SOFTSET]; read by the main window, the editor panels and the output window.
#pragma once

#include <QString>

struct SoftwareSettings {
    int IsAutoRun = 0;              // 1 = started at login (see SetAutoRun)
    int IsShowMouse = 1;            // 1 = mouse pointer drawn into each output frame
    int IsShowMirrorAreaMouse = 1;  // 1 = mouse pointer drawn into mirror areas
    int IsShowAreaChangeBorder = 1; // 1 = area frames drawn while editing
    int VideoEffect = 1;            // video option of the settings dialog (a missing key reads 0)
    int StartPlay = 0;              // 1 = play all programs after start-up
    int StartMin = 0;               // 1 = minimise the main window after start-up
    int StartHidePreview = 0;       // 1 = hide the output window after the splash
    int IsPreviewWindowTop = 0;     // 1 = output window on top (written by the output window only)
    int SendProgramBackIndex = 0;   // while sending: 0 plain fill, 1 built-in pattern, 2 picture
    QString SendProgramBackPicture; // the picture for SendProgramBackIndex 2

    // The defaults above, then LoadSoftwareSettings.
    SoftwareSettings();

    // Reads the eleven keys; a missing key takes its own default (IsShowMouse,
    // IsShowMirrorAreaMouse and IsShowAreaChangeBorder 1, everything else 0 or empty).
    // Values are taken as they are.
    void LoadSoftwareSettings();

    // Writes ten keys: all but IsPreviewWindowTop, which belongs to the output window.
    void SaveSoftwareSettings() const;
};

// The process-wide settings, loaded before the first window exists. This and the capture mode
// are members of EditingState (program/EditingState.h).
extern SoftwareSettings& g_softwareSettings;

// 1 while the screen-capture mode is on ([SOFTSET] IsPrintSrceenMode at start); written on the
// user-interface thread only.
extern int& g_captureMode;

// The name of the per-user autostart entry of the program.
inline constexpr char kAutoRunName[] = "Led Vexalo";

// With `on`, creates or replaces the per-user autostart entry `valueName` that starts the
// running executable at login; without, removes it. True when the entry is as asked afterwards
// (removing a missing entry is success).
bool SetAutoRun(bool on, const QString& valueName);

// Applies the autostart choice and keeps it in `settings.IsAutoRun` only when it took effect,
// so the stored flag always tells the truth. Returns what SetAutoRun returned.
bool ApplyAutoRun(SoftwareSettings& settings, bool on);
