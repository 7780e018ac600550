/*
 * Turns each control of the wizard's module page into bytes of the `ScreenParams` block. Every
 * setter clamps the typed value, stores it and returns what the control shows back. The chip
 * number decides which controls apply. `SetModuleWidth` and `SetExtraction` both rewrite the
 * module data width byte, so each takes the other's current value. `SetGroupHeight` depends on the
 * scan byte, which `SetScanChoice` stores first. `ApplyModuleToCards` rescales the card layout
 * from the untouched original, and `LoadModulePreset` copies the module bytes of a file.
 */
#include "hardware/ModulePage.h"

#include "hardware/ModuleInfoFile.h"
#include "hardware/SmartSetSteps.h"
#include "platform/sys/AppDir.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace vx {

ChipClass ClassOfChip(int chip)
{
    // Chip 10 is tested before the ranges. Any number outside the listed ranges, including
    // negative numbers or numbers above 25, is Ordinary. Example: 21 is Pwm and 12 is Ordinary.
    if (chip == kChipSm16188)
        return ChipClass::Sm16188;
    if ((chip >= 2 && chip <= 9) || (chip >= 20 && chip <= 23))
        return ChipClass::Pwm;
    if (chip == 24 || chip == 25)
        return ChipClass::Custom;
    return ChipClass::Ordinary;
}

bool PolarityListsEnabled(int chip)
{
    const ChipClass cls = ClassOfChip(chip);
    // Of the two custom chips only 25 keeps the OE and DA lists.
    return cls == ChipClass::Ordinary || (cls == ChipClass::Custom && chip == 25);
}

int ScanListLimit(int chip)
{
    // Chip 2 offers scans up to 1/8, chips 3, 6 and 8 up to 1/16, and every other chip up to 1/32.
    if (chip == 2)
        return 8;
    if (chip == 3 || chip == 6 || chip == 8)
        return 16;
    return 32;
}

int ClampGain(ScreenParams& params)
{
    const int gain = params.u16(sp::kBrightnessGain);
    if (gain >= kGainMin && gain <= kGainMax)
        return gain;
    // The value is written back so the block agrees with what the slider shows. Example: a stored
    // 100 becomes 1000.
    params.setU16(sp::kBrightnessGain, 1000);
    return 1000;
}

unsigned SetModuleWidth(ScreenParams& params, unsigned width, unsigned extraction)
{
    // The width byte keeps only the low 8 bits, so 256 is stored as 0. The data width byte is
    // computed from the full clamped width.
    width = std::clamp(width, 1u, 256u);
    params.setU8(sp::kModuleDataWidth, ModuleDataWidthByte(width, extraction));
    params.setU8(sp::kModuleWidth, static_cast<uint8_t>(width & 0xFF));
    return width;
}

unsigned SetGroupHeight(ScreenParams& params, unsigned height)
{
    height = std::clamp(height, 1u, 128u);
    // The group height depends on the scan byte already in the block, so the scan must be set
    // before this is called.
    params.setU8(sp::kGroupHeight,
                 static_cast<uint8_t>(GroupHeightFor(static_cast<int>(height), params.u8(sp::kScanLines))));
    params.setU8(sp::kModuleHeight, static_cast<uint8_t>(height));
    return height;
}

unsigned SetExtraction(ScreenParams& params, unsigned extraction, unsigned width)
{
    // The data width byte is recomputed with the `width` passed in, not the stored width byte.
    extraction = std::min(extraction, 128u);
    params.setU8(sp::kExtractionPoints, static_cast<uint8_t>(extraction));
    params.setU8(sp::kModuleDataWidth, ModuleDataWidthByte(width, extraction));
    return extraction;
}

bool SetPolarity(ScreenParams& params, std::size_t offset, int choice)
{
    // Unknown or any negative choice stores 1 and returns false. Choice 1 stores 0 and choice 2
    // stores 1.
    if (choice <= 0) {
        params.setU8(offset, 1);
        return false;
    }
    params.setU8(offset, static_cast<uint8_t>(choice - 1));
    return true;
}

unsigned SetHeightUnknown(ScreenParams& params)
{
    // The scan byte holds lines less one, so byte 15 gives a group and module height of 16.
    const uint8_t scan = static_cast<uint8_t>(params.u8(sp::kScanLines) + 1);
    params.setU8(sp::kGroupHeight, scan);
    params.setU8(sp::kModuleHeight, scan);
    return scan;
}

unsigned SetScanChoice(ScreenParams& params, int choice, bool heightUnknown, unsigned height, int controllerType)
{
    // Unknown defaults the scan byte to 15 on controller type 1 and 31 otherwise. The height is
    // set after the scan because it is derived from it.
    if (choice > 0)
        params.setU8(sp::kScanLines, static_cast<uint8_t>(choice - 1));
    else
        params.setU8(sp::kScanLines, controllerType == 1 ? 15 : 31);
    if (heightUnknown)
        return SetHeightUnknown(params);
    return SetGroupHeight(params, height);
}

int ScanChoiceFor(ScreenParams& params, int chip)
{
    const int last = ScanListCount(chip) - 1;
    int choice = params.u8(sp::kScanLines) + 1;
    // Example: chip 2 has 9 items, so the last index is 8. A scan byte of 31 gives choice 32,
    // which is cut to 8, and the byte is stored as 7.
    if (choice > last) {
        choice = last;
        params.setU8(sp::kScanLines, static_cast<uint8_t>(last - 1));
    }
    return choice;
}

void SetCascade(ScreenParams& params, int choice)
{
    params.setU8(sp::kCascadeSplit, static_cast<uint8_t>(choice));
    // Split keeps any split columns and rows already stored. Every other choice clears the mark
    // and both split sizes.
    if (choice == 1) {
        params.setU8(sp::kSplitMark, 'G');
    } else {
        params.setU8(sp::kSplitMark, 0);
        params.setU8(sp::kSplitColumns, 0);
        params.setU8(sp::kSplitRows, 0);
    }
}

namespace {

// Sets the widths of the cells to those of `original` scaled by num / den and chains the
// positions again: a cell's x follows its left neighbour, its y the cell above; column 1 keeps
// its x and row 1 its y.
void ScaleCardWidths(CardLayout& layout, const CardLayout& original, int num, int den)
{
    // Nothing changes without cells or with an empty grid.
    if (!layout.cells || layout.rows <= 0 || layout.columns <= 0)
        return;
    const int count = layout.rows * layout.columns;
    // Only cells the original also has get a new width. Extra cells keep theirs.
    const int known = original.cells ? std::max(0, original.rows * original.columns) : 0;
    for (int i = 0; i < count && i < known; ++i)
        layout.cells[i].setWidth(static_cast<uint16_t>(original.cells[i].width() * num / den));
    // Cells are visited in row-major order, so the left and upper neighbours are already updated
    // when a cell is chained to them.
    for (int r = 0; r < layout.rows; ++r) {
        for (int c = 0; c < layout.columns; ++c) {
            CardCell& cell = layout.cells[r * layout.columns + c];
            if (c > 0) {
                const CardCell& left = layout.cells[r * layout.columns + c - 1];
                cell.setX(static_cast<uint16_t>(left.x() + left.width()));
            }
            if (r > 0) {
                const CardCell& above = layout.cells[(r - 1) * layout.columns + c];
                cell.setY(static_cast<uint16_t>(above.y() + above.height()));
            }
        }
    }
}

} // namespace

void ApplyModuleToCards(ScreenParams& params, CardLayout& layout, const CardLayout& original)
{
    const int dataWidth = ModuleDataWidthOf(params);
    const int moduleWidth = ModuleWidthOf(params);
    // The widest card's data width is scaled by the same ratio as the cells.
    params.setU16(sp::kCardDataWidth, static_cast<uint16_t>(params.u16(sp::kWidestCard) * dataWidth / moduleWidth));
    ScaleCardWidths(layout, original, dataWidth, moduleWidth);
    // The tile size is taken from the data width and group height bytes.
    params.setU8(sp::kTileWidth, params.u8(sp::kModuleDataWidth));
    params.setU8(sp::kTileHeight, params.u8(sp::kGroupHeight));
}

QString Sm16188PresetPath()
{
    // The relative path is resolved against the program folder.
    return ResolveProgramPath(QStringLiteral("module\\100000\\1032\\SM16188.mzxx"));
}

PresetLoad LoadModulePreset(const QString& path, ScreenParams& params, uint8_t* wiringTable)
{
    ModuleInfoFileData file;
    // Only an open failure is reported apart from the rest. Every other status is `NotValid`, and
    // both return before anything changes.
    switch (ReadModuleInfoFile(path, file)) {
    case ModuleFileStatus::Ok:
        break;
    case ModuleFileStatus::CannotOpen:
        return PresetLoad::CannotOpen;
    default:
        return PresetLoad::NotValid;
    }
    const ScreenParams& block = file.params;
    for (std::size_t off : {std::size_t(0), std::size_t(1), std::size_t(2), std::size_t(3), sp::kDecoderType,
                            sp::kOePolarity, sp::kDataPolarity, sp::kScanLines, sp::kModuleDataWidth, sp::kGroupHeight,
                            sp::kCascadeSplit, sp::kModuleWidth, sp::kModuleHeight, sp::kExtractionPoints})
        params.setU8(off, block.u8(off));
    params.setU8(sp::kTileWidth, block.u8(sp::kModuleDataWidth));
    params.setU8(sp::kTileHeight, block.u8(sp::kGroupHeight));
    // The split mark is always copied. Split columns and rows are cleared only when the file has
    // no mark, otherwise the caller's values stay.
    params.setU8(sp::kSplitMark, block.u8(sp::kSplitMark));
    if (block.u8(sp::kSplitMark) == 0) {
        params.setU8(sp::kSplitColumns, 0);
        params.setU8(sp::kSplitRows, 0);
    }
    // The caller's buffer must hold `kWiringTableSize` bytes.
    std::memcpy(wiringTable, file.table.data(), kWiringTableSize);
    return PresetLoad::Loaded;
}

} // namespace vx
