// The table file of a grid item (UserData/<Guid>.qng): a little-endian header, the row
// heights, the column widths and one 1140-byte cell record per data cell, row by row.
#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <string>

namespace vx {

inline constexpr uint32_t kTableFileMagic = 0xAC13F59D;
inline constexpr std::size_t kTableHeaderSize = 12;
inline constexpr std::size_t kLogFontSize = 92;
inline constexpr std::size_t kTableCellSize = 1140;
inline constexpr std::size_t kTableCellTextUnits = 512;   // 511 characters and the terminator

// The Windows LOGFONTW layout, serialised field by field (92 bytes).
struct LogFontW {
    int32_t lfHeight = 0;
    int32_t lfWidth = 0;
    int32_t lfEscapement = 0;
    int32_t lfOrientation = 0;
    int32_t lfWeight = 400;
    uint8_t lfItalic = 0;
    uint8_t lfUnderline = 0;
    uint8_t lfStrikeOut = 0;
    uint8_t lfCharSet = 1;          // DEFAULT_CHARSET
    uint8_t lfOutPrecision = 0;
    uint8_t lfClipPrecision = 0;
    uint8_t lfQuality = 0;
    uint8_t lfPitchAndFamily = 0;
    std::u16string lfFaceName;      // at most 31 characters

    void Serialize(uint8_t* out) const;   // writes kLogFontSize bytes
    static LogFontW Deserialize(const uint8_t* in);
};

// The font of the default GUI font with the height the table cells use.
LogFontW DefaultTableFont();

struct TableFileCell {
    std::u16string Text;            // at most 511 characters
    LogFontW Font = DefaultTableFont();
    uint32_t Format = 5;            // DT_CENTER | DT_VCENTER
    uint32_t TextColor = 0x8241E2;
    uint32_t BackColor = 0;
    int32_t RowSpan = 0;
    int32_t ColSpan = 0;
    uint32_t IsShown = 1;

    void Serialize(uint8_t* out) const;   // writes kTableCellSize bytes
    static TableFileCell Deserialize(const uint8_t* in);
};

// The bytes of the empty 4 x 4 table whose rows share `height` and columns share `width`.
QByteArray DefaultTableFileBytes(int width, int height);

// Writes the default table to `path` (replacing the file as a whole); false when it cannot be
// written, and then nothing is left half-written.
bool WriteDefaultTableFile(const QString& path, int width, int height);

} // namespace vx
