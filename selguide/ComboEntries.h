// The entries of the calculator's choice boxes, their start entries and the values the
// calculation takes from a selected entry.
#pragma once

#include <QStringList>

// Scan: "静态", "2扫" ... "32扫"; scan lines = index + 1.
QStringList ScanEntries();
// Frame rate: "1 帧/s" ... "10 帧/s", then "15 帧/s" ... "60 帧/s" in steps of 5.
QStringList FrameRateEntries();
// Shift clock: "6.6 MHz" ... "31.2 MHz".
QStringList ClockEntries();
// Grey levels: "2 级" ... "65536 级", 2^(k+1) for entry k.
QStringList GreyLevelEntries();
// Refresh multiple: "1 X", "2 X", "4 X", "8 X".
QStringList RefreshMultipleEntries();
// Grey mode: "刷新率优先", "灰度优先", "亮度优先".
QStringList GreyModeEntries();

// Start entries of the boxes, also taken by a box left without a selection.
inline constexpr int kModelStart = 0;      // Combo4
inline constexpr int kScanStart = 7;       // Combo2, "8扫"
inline constexpr int kFrameRateStart = 13; // Combo3, "30 帧/s"
inline constexpr int kGreyLevelStart = 11; // Combo5, "4096 级"
inline constexpr int kClockStart = 14;     // Combo6, "25.0 MHz"
inline constexpr int kMultipleStart = 0;   // Combo7, "1 X"
inline constexpr int kGreyModeStart = 1;   // Combo8, "灰度优先"

int ScanLines(int scanIndex);
int FramesPerSecond(int frameRateIndex);
// The clock in Hz of an entry text: its leading number in MHz, times 10^6, rounded.
double ClockHz(const QString& clockEntry);
int RefreshMultiple(int multipleIndex);
