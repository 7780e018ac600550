// Module information files (.mzxx): everything known of one type of LED module, little-endian:
//
//   0      u32 signature 0xEA123456
//   4      ScreenParams, 260 bytes
//   264    the wiring table, 8192 bytes (4096 in files of the earlier layout)
//   8456   u32 L, the byte length of the description (4360 in the earlier layout)
//   8460   the description, L bytes of UTF-16LE, no terminator (4364 in the earlier layout)
//
// Nothing but the length marks the layout: a file is taken in the layout whose length it has
// exactly (8460 + L or 4364 + L, L even); any other file is refused.
#pragma once

#include "platform/wire/ScreenParams.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <string>
#include <vector>

namespace vx {

inline constexpr uint32_t kModuleFileSignature = 0xEA123456;
inline constexpr std::size_t kModuleOldTableSize = 4096;
// Where the description of each layout starts.
inline constexpr std::size_t kModuleDescriptionAt = 4 + sizeof(ScreenParams) + kWiringTableSize + 4;       // 8460
inline constexpr std::size_t kModuleOldDescriptionAt = 4 + sizeof(ScreenParams) + kModuleOldTableSize + 4; // 4364
static_assert(kModuleDescriptionAt == 8460 && kModuleOldDescriptionAt == 4364);
// Larger files are refused unread.
inline constexpr std::size_t kMaxModuleFileSize = 1u << 20;

struct ModuleInfoFileData {
    ScreenParams params{};
    // Always kWiringTableSize bytes; 0xFF where the file holds no table.
    std::vector<uint8_t> table;
    std::u16string description;
    bool oldLayout = false;
};

enum class ModuleFileStatus {
    Ok,
    CannotOpen,   // missing, unreadable, or too large
    BadSignature, // not a module file
    Corrupt,      // a length that fits neither layout
};

ModuleFileStatus ParseModuleInfoFile(const uint8_t* data, std::size_t size, ModuleInfoFileData& out);
ModuleFileStatus ReadModuleInfoFile(const QString& path, ModuleInfoFileData& out);

// Encodes a file of the current layout: `tableSize` bytes of `table` (the rest of the 8192 bytes
// zero), then the description.
std::vector<uint8_t> SerializeModuleInfoFile(const ScreenParams& params, const uint8_t* table, std::size_t tableSize,
                                             const std::u16string& description);
// Writes the file, replacing any old one as a whole; false when it cannot be written.
bool WriteModuleInfoFile(const QString& path, const ScreenParams& params, const uint8_t* table, std::size_t tableSize,
                         const QString& description);

// Takes the module part of a file's block into the live block: the colour map, decoder,
// polarities, scan, driver chip (a code outside the chip list becomes 0), module data width and
// group height (also as tile size), the cascade split and its mark (a mark of 0 clears the split
// counts), the module size and the extraction points. The regular-wiring flag and the reserved
// bytes 194-233 are cleared. Every other byte keeps its value.
void TakeModuleIntoParams(const ScreenParams& file, ScreenParams& live);

// The description: six fields joined with '^' (module type, model, size, HUB interface, wiring type,
// remarks). Splitting keeps empty fields.
inline constexpr int kModuleDescriptionFields = 6;
QStringList SplitModuleDescription(const QString& description);
QString JoinModuleDescription(const QStringList& fields);

} // namespace vx
