// Numbers of the main window: its commands (menu, toolbars, pop-up menus), controls, timers,
// private messages and the message-box answers the commands look at.
#pragma once

#include "hardware/MainWindowMessages.h"
#include "platform/win/WinTypes.h"

namespace cmd {
// File menu
inline constexpr UINT kNew = 32786;
inline constexpr UINT kNewAlias = 32771;
inline constexpr UINT kOpen = 32788;
inline constexpr UINT kOpenAlias = 32772;
inline constexpr UINT kSave = 32790;
inline constexpr UINT kSaveAlias = 32773;
inline constexpr UINT kSaveAs = 32795;
inline constexpr UINT kExit = 32796;
// Settings menu
inline constexpr UINT kScreenParameters = 32797;
inline constexpr UINT kBrightness = 32974;
inline constexpr UINT kTimedBrightness = 32987;
inline constexpr UINT kCaptureMode = 32919;
inline constexpr UINT kSoftwareSettings = 32920;
// Control menu
inline constexpr UINT kMenuPlay = 32954;
inline constexpr UINT kMenuPause = 32955;
inline constexpr UINT kMenuStop = 32956;
// Upgrade and Test menus
inline constexpr UINT kFirmwareUpdate = 32837;
inline constexpr UINT kGrayTest = 32861;
inline constexpr UINT kGradientTest = 32864;
inline constexpr UINT kGridTest = 32866;
// Tools menu
inline constexpr UINT kToolHelper = 33022;
inline constexpr UINT kToolWord = 32874;
inline constexpr UINT kToolExcel = 32876;
inline constexpr UINT kToolPowerPoint = 32877;
inline constexpr UINT kToolPaint = 32878;
inline constexpr UINT kToolNotepad = 32880;
inline constexpr UINT kToolWordPad = 32881;
// Language menu
inline constexpr UINT kLangAuto = 32978;
inline constexpr UINT kLang1 = 32979;
inline constexpr UINT kLang2 = 32980;
inline constexpr UINT kLang3 = 32989;
inline constexpr UINT kLang4 = 32994;
inline constexpr UINT kLang5 = 33012;
inline constexpr UINT kLang6 = 33014;
inline constexpr UINT kLang7 = 33016;
inline constexpr UINT kLang8 = 33020;
inline constexpr UINT kLang9 = 33026;
// Help menu
inline constexpr UINT kHelpTopics = 32798;
inline constexpr UINT kCheckUpdates = 33010;
inline constexpr UINT kAbout = 32799;
// Main toolbar (with kOutputWindow, kPlay, kPause and kStop of hardware/MainWindowMessages.h)
inline constexpr UINT kHeightToggle = 32775;
inline constexpr UINT kSend = 32784;
inline constexpr UINT kDeviceLink = 32915;
// Edit toolbar and tree pop-ups
inline constexpr UINT kAddProgramButton = 32800;
inline constexpr UINT kAddAreaMenu = 32801;
inline constexpr UINT kCopy = 32802;
inline constexpr UINT kPaste = 32803;
inline constexpr UINT kDelete = 32804;
inline constexpr UINT kMoveUp = 32805;
inline constexpr UINT kMoveDown = 32806;
inline constexpr UINT kAddProgram = 32818;
// Add-area commands, area types 1..7
inline constexpr UINT kAddTextArea = 32812;
inline constexpr UINT kAddMultiTextArea = 32815;
inline constexpr UINT kAddFileArea = 32814;
inline constexpr UINT kAddClockArea = 32985;
inline constexpr UINT kAddMirrorArea = 32991;
inline constexpr UINT kAddTableArea = 33007;
inline constexpr UINT kAddTimerArea = 33018;
} // namespace cmd

// The area type an add-area command makes; 0 for any other command.
int AreaTypeOfCommand(UINT command);

// Controls of the main window.
namespace ctl {
inline constexpr int kTree = 1003;
inline constexpr int kAreaFrame = 1064;
inline constexpr int kWelcomePicture = 1065;
inline constexpr int kStatusBar = 99;
} // namespace ctl

// Timers of the main window.
inline constexpr UINT_PTR kTimerStatus = 1;     // 1000 ms: frame rate
inline constexpr UINT_PTR kTimerHeartbeat = 2;  // 100 ms: heartbeat request
inline constexpr UINT_PTR kTimerSchedule = 101; // 1500 ms: brightness schedule

// Private messages of the main window's own (the ones other windows send it are in
// hardware/MainWindowMessages.h).
inline constexpr UINT WM_TRAY_NOTIFY = WM_USER + 100;
inline constexpr UINT WM_EXIT_FOR_UPDATE = WM_USER + 101;
// Messages to the updater.
inline constexpr UINT WM_UPDATER_CHECK = WM_USER + 102;
inline constexpr UINT WM_UPDATER_APP_EXIT = WM_USER + 103;

// The window title, with its leading blank.
inline constexpr char kMainTitle[] = " LED Vexalo V3.0.3";
// Names of the local endpoints of the main window and of the updater.
inline constexpr char kMainEndpointName[] = "LED Vexalo";
inline constexpr char kUpdaterEndpointName[] = "Led Vexalo Update";
// The single-instance lock.
inline constexpr char kInstanceName[] = "Led Vexalo";

// Heights of the main window (outer frame, top to bottom).
inline constexpr int kFullHeight = 605;
inline constexpr int kCompactHeight = 142;
