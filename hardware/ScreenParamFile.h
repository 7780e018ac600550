// Screen parameter files (.pm): the parameter block, the card layout, the wiring table, the
// wiring name and the output-window size of one screen, little-endian, no padding:
//
//   0                "qn"
//   2                ScreenParams, 260 bytes
//   262, 266         rows R, columns C (signed 32-bit)
//   270              R x C CardCells of 20 bytes, row by row
//   270 + 20RC       table length L (signed 32-bit), then L table bytes
//   274 + 20RC + L   wiring name, 520 bytes of UTF-16LE
//   end - 8, end - 4 output-window width and height (signed 32-bit; 0 = not recorded)
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/wire/ScreenParams.h"

// Row and column counts a file may carry: the cascade page's own limits.
constexpr int kMaxLayoutRows = 255;
constexpr int kMaxLayoutColumns = 255;
// Larger files are refused unread (the largest file with 255 x 255 cards is about 1.3 MB).
constexpr std::size_t kMaxScreenParamFileSize = 4u << 20;

// The cards keep a parameter file of at most this many bytes (a 16 KB store with a 4-byte length).
constexpr std::size_t kCardStoredFileCapacity = 16380;

// The decoded contents of a parameter file.
struct ScreenParamFileData {
    ScreenParams params{};
    int rows = 0;
    int columns = 0;
    std::vector<CardCell> cells;      // rows x columns, row by row
    std::vector<uint8_t> wiringTable; // always kWiringTableSize bytes
    std::u16string wiringName;        // 260 code units as stored
    int width = 0;
    int height = 0;
};

enum class ScreenParamFileStatus {
    Ok,
    Missing,      // no such file: defaults were loaded
    CannotOpen,   // the file exists but cannot be read
    BadSignature, // the first two bytes are not "qn"
    Corrupt,      // cut short, or counts or lengths out of range
};

// Decodes a whole file. A table length of 0 (or none held) gives the identity table; a
// shorter table fills the rest with 0xFF. Returns Ok, BadSignature or Corrupt.
ScreenParamFileStatus ParseScreenParamFile(const uint8_t* data, std::size_t size, ScreenParamFileData& out);

// Encodes a file; the table is written with its length (0 when table is null or tableSize 0).
std::vector<uint8_t> SerializeScreenParamFile(const ScreenParams& params, const CardLayout& layout,
                                              const uint8_t* table, int tableSize, const char16_t* wiringName,
                                              int width, int height);

// The text shown for a file that is not a parameter file.
inline constexpr char16_t kScreenParamFileErrorText[] = u"error file\uFF01";

// Receives the notice for a refused file (wrong signature or corrupt); the user interface
// shows it in a message box. No notice is given when none is set.
using ScreenParamFileNotice = void (*)(const char16_t* text);
void SetScreenParamFileNotice(ScreenParamFileNotice notice);

// Reads and decodes a whole file without touching the live set-up: Ok, Missing, CannotOpen,
// BadSignature or Corrupt. No notice is given.
ScreenParamFileStatus ReadScreenParamFile(const std::filesystem::path& path, ScreenParamFileData& out);

// Loads a file into g_screenParams, g_cardLayout, g_wiringTable and g_wiringName. The file is
// decoded completely before any global changes, so a refused file leaves them as they were.
// A missing file loads the defaults (driver chip 0, identity table, empty layout and name).
// outWidth and outHeight are filled only when both are given. Driver-chip codes above 22 come
// back as 0. The caller holds g_deviceMutex (the layout cells are replaced).
ScreenParamFileStatus LoadScreenParamFileStatus(const std::filesystem::path& path, int* outWidth, int* outHeight);

// As above: 1 on success (also for a missing file), 0 otherwise; a refused file is announced
// through the notice with "error file!".
int LoadScreenParamFile(const std::filesystem::path& path, int* outWidth, int* outHeight);

// Writes params, layout, g_wiringTable and g_wiringName with the given window size. The file is
// replaced atomically. 1 when written, 0 when it cannot be created.
int SaveScreenParamFile(const std::filesystem::path& path, const ScreenParams* params, const CardLayout* layout,
                        int width, int height);
