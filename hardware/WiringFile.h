// Wiring files (.zx): one module wiring with the four module figures it was made for,
// little-endian:
//
//   0   u32 signature 0xEAEBECED
//   4   u8 module width W (byte 238; 0 stands for 256), u8 height per group H (byte 239),
//       u8 column extraction points E (byte 242), u8 scan lines - 1 S (byte 9)
//   8   the wiring table, 8192 bytes (4096 in files shorter than 8192 bytes, the earlier layout)
//
// A file too short for the table its length announces is refused; bytes after the table are
// ignored.
#pragma once

#include "platform/wire/ScreenParams.h"

#include <QString>

#include <cstdint>
#include <vector>

namespace vx {

inline constexpr uint32_t kWiringFileSignature = 0xEAEBECED;
inline constexpr std::size_t kWiringFileHeader = 8;
inline constexpr std::size_t kWiringOldTableSize = 4096;
inline constexpr std::size_t kWiringFileSize = kWiringFileHeader + kWiringTableSize; // 8200
// Larger files are refused unread.
inline constexpr std::size_t kMaxWiringFileSize = 1u << 20;

struct WiringFileData {
    uint8_t width = 0;
    uint8_t height = 0;
    uint8_t extraction = 0;
    uint8_t scanLines = 0;
    // Always kWiringTableSize bytes; 0xFF where the file holds no table.
    std::vector<uint8_t> table;
    bool oldLayout = false;
};

enum class WiringFileStatus {
    Ok,
    CannotOpen,   // missing, unreadable, or too large
    BadSignature, // not a wiring file
    Corrupt,      // cut short
};

WiringFileStatus ParseWiringFile(const uint8_t* data, std::size_t size, WiringFileData& out);
WiringFileStatus ReadWiringFile(const QString& path, WiringFileData& out);

// Encodes the module figures of `params` (bytes 238, 239, 242, 9) and the first `tableSize`
// bytes of `table` (the rest of the 8192 bytes zero).
std::vector<uint8_t> SerializeWiringFile(const ScreenParams& params, const uint8_t* table, std::size_t tableSize);
// Writes the file, replacing any old one as a whole; false when it cannot be written.
bool WriteWiringFile(const QString& path, const ScreenParams& params, const uint8_t* table, std::size_t tableSize);

// Sets the module bytes of the block from a wiring's figures: 238 W, 239 H, 242 E, 9 S, 39 W + E
// (modulo 256), 40 H rounded up to a multiple of S + 1, and the tile size 240, 241 to W and H.
void TakeWiringIntoParams(const WiringFileData& wiring, ScreenParams& params);

} // namespace vx
