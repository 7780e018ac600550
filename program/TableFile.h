// The table file of a grid item (UserData/<Guid>.qng): a little-endian header, the row
// heights, the column widths and one 1140-byte cell record per data cell, row by row.
#pragma once

#include "platform/gdi/LogFont.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vx {

inline constexpr uint32_t kTableFileMagic = 0xAC13F59D;
inline constexpr std::size_t kTableHeaderSize = 12;
inline constexpr std::size_t kLogFontSize = 92;
inline constexpr std::size_t kTableCellSize = 1140;
inline constexpr std::size_t kTableCellTextUnits = 512; // 511 characters and the terminator

// The font record of a cell, serialised field by field in the LOGFONTW layout (92 bytes).
void SerializeLogFont(const LogFont& font, uint8_t* out); // writes kLogFontSize bytes
LogFont DeserializeLogFont(const uint8_t* in);

// The font of the default GUI font with the height the table cells use.
LogFont DefaultTableFont();

struct TableFileCell {
    std::u16string Text; // at most 511 characters
    LogFont Font = DefaultTableFont();
    uint32_t Format = 5; // DT_CENTER | DT_VCENTER
    uint32_t TextColor = 0x8241E2;
    uint32_t BackColor = 0;
    int32_t RowSpan = 0;
    int32_t ColSpan = 0;
    uint32_t IsShown = 1;

    void Serialize(uint8_t* out) const; // writes kTableCellSize bytes
    static TableFileCell Deserialize(const uint8_t* in);
};

// `total` cut into `parts` whole numbers that sum to it: i * total / parts - (i - 1) * total / parts
// for i = 1..parts.
std::vector<int32_t> EvenShares(int total, int parts);

// The bytes of the empty 4 x 4 table whose rows share `height` and columns share `width`.
QByteArray DefaultTableFileBytes(int width, int height);

// Writes the default table to `path` (replacing the file as a whole); false when it cannot be
// written, and then nothing is left half-written.
bool WriteDefaultTableFile(const QString& path, int width, int height);

// A whole table file in memory.
struct TableFile {
    int32_t Rows = 0;
    int32_t Columns = 0;
    std::vector<int32_t> RowHeights;   // Rows entries
    std::vector<int32_t> ColumnWidths; // Columns entries
    std::vector<TableFileCell> Cells;  // Rows x Columns, row by row

    const TableFileCell& CellAt(int row, int col) const
    {
        return Cells[std::size_t(row) * std::size_t(Columns) + std::size_t(col)];
    }
};

enum class TableReadStatus {
    Ok,
    Missing,   // no file, or it cannot be opened
    Foreign,   // not a table file (wrong magic or shorter than the header)
    Malformed, // the header announces more than the file holds, or negative counts
};

// Largest table file we read (far beyond any table an area can show).
inline constexpr qint64 kMaxTableFileBytes = 256LL << 20;

// Parses and checks a table file: counts not negative and the file at least as long as its
// header announces (trailing bytes are ignored). Out is filled only for Ok.
TableReadStatus ParseTableFile(const QByteArray& bytes, TableFile& out);
TableReadStatus ReadTableFile(const QString& path, TableFile& out);
QByteArray TableFileBytes(const TableFile& table);

class GridModel;

// Writes the data rows and columns of the grid (row and column 0 are captions and are not
// stored), with the merged ranges as spans. 1 when written, 0 when the file cannot be written
// (an existing file then stays as it was).
int SaveTableFile(const GridModel& grid, const QString& path);

// Fills the grid from a table file. 1 after loading it, and after building the default 4 x 4
// table for a file that does not exist. 0 for a file that exists but is no table file (the grid
// then shows the default table) and for a damaged one (the grid is left unchanged): a caller
// must not save over such a file unless the user asks for it.
int LoadTableFile(GridModel& grid, const QString& path);

// The default 4 x 4 table with captions.
void BuildDefaultTableGrid(GridModel& grid);

} // namespace vx
