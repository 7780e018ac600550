// The module page of the smart set-up wizard without its widgets: how each control of the page
// turns into bytes of the parameter block, and how leaving the page widens the receiving cards
// by the column extraction points.
#pragma once

#include "platform/wire/ScreenParams.h"

#include <QString>

namespace vx {

// How the driver chips set the page's controls.
enum class ChipClass {
    Ordinary, // chips 0, 1, 11-19: OE and DA lists, no gain
    Pwm,      // chips 2-9, 20-23: brightness gain, no polarity lists
    Sm16188,  // chip 10: a preset module, nearly every control disabled
    Custom,   // chips 24, 25: chip registers edited by hand
};
inline constexpr int kChipSm16188 = 10;
inline constexpr int kLastChip = 25;

ChipClass ClassOfChip(int chip);
// Whether the OE and DA lists are enabled for a chip.
bool PolarityListsEnabled(int chip);
// The highest scan 1/N the scan list offers for a chip.
int ScanListLimit(int chip);
// The number of items of the scan list: unknown, static, then 1/2 .. 1/N.
inline int ScanListCount(int chip)
{
    return ScanListLimit(chip) + 1;
}

// Brightness gain (0.1 % steps) range of the slider; a value outside it reads as 1000.
inline constexpr int kGainMin = 125;
inline constexpr int kGainMax = 2000;
// Puts a gain outside the slider range back to 1000 in the block; returns the gain.
int ClampGain(ScreenParams& params);

// Edits: each takes the typed value, stores it and returns the value the edit shows back.
unsigned SetModuleWidth(ScreenParams& params, unsigned width, unsigned extraction); // 1..256
unsigned SetGroupHeight(ScreenParams& params, unsigned height);                     // 1..128
unsigned SetExtraction(ScreenParams& params, unsigned extraction, unsigned width);  // 0..128

// A polarity list (byte 5 or 6): choice 1 low active (byte 0), 2 high active (byte 1). Unknown
// (0) stores 1 and returns false: nothing is pushed. The wizard's polarity answers go through here
// as well.
enum PolarityChoice : int { kPolarityUnknown = 0, kPolarityLowActive = 1, kPolarityHighActive = 2 };
bool SetPolarity(ScreenParams& params, std::size_t offset, int choice);

// The scan list: choice k > 0 gives byte 9 := k - 1; unknown gives 15 on controller type 1, else
// 31. With the height unknown the group height follows the scan; else it is the height rounded
// up to the scan. Returns the height per group the page shows.
unsigned SetScanChoice(ScreenParams& params, int choice, bool heightUnknown, unsigned height, int controllerType);
// The scan list index for byte 9 on a chip's list; a scan beyond the list is put back to the last
// item in the block as well.
int ScanChoiceFor(ScreenParams& params, int chip);
// The height-unknown box ticked: the group height becomes one scan. Returns the height shown.
unsigned SetHeightUnknown(ScreenParams& params);

// The cascade list: 0 right to left, 1 split (marked 'G' in byte 44).
void SetCascade(ScreenParams& params, int choice);

// Widens every card of `layout` by the extraction points, starting from the widths in `original`
// (the layout as the page found it), and chains the positions again. Also sets the card data
// width (byte 7) and the tile size (bytes 240, 241). The caller holds g_deviceMutex.
void ApplyModuleToCards(ScreenParams& params, CardLayout& layout, const CardLayout& original);

// The SM16188 preset: a module file (ModuleInfoFile.h).
enum class PresetLoad { Loaded, CannotOpen, NotValid };
// Where the program folder holds it.
QString Sm16188PresetPath();
// Takes the module part of the file's block into `params` (colour map, decoder, polarities, scan,
// sizes, cascade, extraction points, tile size) and its wiring into the 8192-byte `wiringTable`
// (0xFF where the file has none). On failure nothing is changed.
PresetLoad LoadModulePreset(const QString& path, ScreenParams& params, uint8_t* wiringTable);

} // namespace vx
