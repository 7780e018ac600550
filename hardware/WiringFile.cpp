/*
 * Reads, validates, writes and applies wiring files. ParseWiringFile checks the signature and
 * length and fills WiringFileData, and ReadWiringFile feeds it a size-limited file read.
 * SerializeWiringFile and WriteWiringFile build and store the same layout from the parameter block
 * and a table. TakeWiringIntoParams copies a parsed wiring's figures into the block.
 */
#include "hardware/WiringFile.h"

#include "platform/sys/AppDir.h"
#include "platform/sys/FileUtil.h"
#include "platform/sys/RegularFile.h"

#include <algorithm>
#include <cstring>

namespace vx {

WiringFileStatus ParseWiringFile(const uint8_t* data, std::size_t size, WiringFileData& out)
{
    // On any refusal out is left untouched.
    if (size < 4 || LoadU32(data) != kWiringFileSignature)
        return WiringFileStatus::BadSignature;
    // The layout is picked from the total length: a 5000-byte file is old and needs at least 8 +
    // 4096 bytes, while an 8195-byte file is new, needs 8200 and is Corrupt.
    const bool old = size < kWiringTableSize;
    const std::size_t tableSize = old ? kWiringOldTableSize : kWiringTableSize;
    if (size < kWiringFileHeader + tableSize)
        return WiringFileStatus::Corrupt;
    out.width = data[4];
    out.height = data[5];
    out.extraction = data[6];
    out.scanLines = data[7];
    out.oldLayout = old;
    // The whole table is first filled with 0xFF, so an old file leaves bytes 4096..8191 at 0xFF.
    out.table.assign(kWiringTableSize, 0xFF);
    std::memcpy(out.table.data(), data + kWiringFileHeader, tableSize);
    return WiringFileStatus::Ok;
}

WiringFileStatus ReadWiringFile(const QString& path, WiringFileData& out)
{
    QByteArray data;
    if (!ReadRegularFile(path, data, qint64(kMaxWiringFileSize)))
        return WiringFileStatus::CannotOpen;
    return ParseWiringFile(reinterpret_cast<const uint8_t*>(data.constData()), std::size_t(data.size()), out);
}

std::vector<uint8_t> SerializeWiringFile(const ScreenParams& params, const uint8_t* table, std::size_t tableSize)
{
    std::vector<uint8_t> out(kWiringFileSize, 0);
    StoreU32(out.data(), kWiringFileSignature);
    out[4] = params.u8(sp::kModuleWidth);
    out[5] = params.u8(sp::kModuleHeight);
    out[6] = params.u8(sp::kExtractionPoints);
    out[7] = params.u8(sp::kScanLines);
    // A null table leaves the table all zero; a longer one is cut to 8192 bytes.
    if (table)
        std::memcpy(out.data() + kWiringFileHeader, table, std::min(tableSize, kWiringTableSize));
    return out;
}

bool WriteWiringFile(const QString& path, const ScreenParams& params, const uint8_t* table, std::size_t tableSize)
{
    const std::vector<uint8_t> bytes = SerializeWiringFile(params, table, tableSize);
    return WriteFileAtomic(path, QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size())));
}

void TakeWiringIntoParams(const WiringFileData& wiring, ScreenParams& params)
{
    params.setU8(sp::kExtractionPoints, wiring.extraction);
    // Example: W 250 and E 10 give 260, stored as 4.
    params.setU8(sp::kModuleDataWidth, uint8_t((wiring.width + wiring.extraction) & 0xFF));
    params.setU8(sp::kScanLines, wiring.scanLines);
    params.setU8(sp::kModuleWidth, wiring.width);
    params.setU8(sp::kModuleHeight, wiring.height);
    params.setU8(sp::kGroupHeight, uint8_t(GroupHeightFor(wiring.height, wiring.scanLines) & 0xFF));
    params.setU8(sp::kTileWidth, wiring.width);
    params.setU8(sp::kTileHeight, wiring.height);
}

} // namespace vx
