/*
 * Reads, checks and writes module information files, and copies a file's module settings into the
 * live parameter block. Parsing picks the layout by length alone: FitsLayout checks that the
 * length word before each candidate description offset equals the number of bytes that follow, and
 * the current layout is tried first. Writing always produces the current layout, and descriptions
 * are split and joined on '^'.
 */
#include "hardware/ModuleInfoFile.h"

#include "hardware/ModulePage.h"
#include "platform/sys/AppDir.h"
#include "platform/sys/FileUtil.h"
#include "platform/sys/RegularFile.h"

#include <algorithm>
#include <cstring>

namespace vx {

namespace {

constexpr std::size_t kBlockAt = 4;
// The wiring table follows the signature and the parameter block: 4 + 260 = 264.
constexpr std::size_t kTableAt = kBlockAt + sizeof(ScreenParams);

// The description length a layout would have when the file has exactly that layout's length.
bool FitsLayout(const uint8_t* data, std::size_t size, std::size_t descriptionAt, uint32_t& length)
{
    if (size < descriptionAt)
        return false;
    // The length word sits just before the description. Example: an 8500-byte file holding 40 at
    // 8456 fits the current layout, since 8500 - 8460 = 40.
    length = LoadU32(data + descriptionAt - 4);
    return length % 2 == 0 && std::size_t(length) == size - descriptionAt;
}

} // namespace

ModuleFileStatus ParseModuleInfoFile(const uint8_t* data, std::size_t size, ModuleInfoFileData& out)
{
    if (size < 4 || LoadU32(data) != kModuleFileSignature)
        return ModuleFileStatus::BadSignature;
    uint32_t length = 0;
    std::size_t descriptionAt = 0;
    // When both length words happen to fit, the current layout wins.
    if (FitsLayout(data, size, kModuleDescriptionAt, length))
        descriptionAt = kModuleDescriptionAt;
    else if (FitsLayout(data, size, kModuleOldDescriptionAt, length))
        descriptionAt = kModuleOldDescriptionAt;
    else
        return ModuleFileStatus::Corrupt;

    out.oldLayout = descriptionAt == kModuleOldDescriptionAt;
    std::memcpy(out.params.bytes, data + kBlockAt, sizeof out.params.bytes);
    // Filled with 0xFF first, so the 4096 bytes an old file lacks read as 0xFF.
    out.table.assign(kWiringTableSize, 0xFF);
    // FitsLayout has already shown that the file reaches past the table, so this copy stays inside
    // the data.
    std::memcpy(out.table.data(), data + kTableAt, out.oldLayout ? kModuleOldTableSize : kWiringTableSize);
    out.description.resize(length / 2);
    for (std::size_t i = 0; i < out.description.size(); ++i)
        out.description[i] = char16_t(LoadU16(data + descriptionAt + 2 * i));
    return ModuleFileStatus::Ok;
}

ModuleFileStatus ReadModuleInfoFile(const QString& path, ModuleInfoFileData& out)
{
    QByteArray data;
    if (!ReadRegularFile(path, data, qint64(kMaxModuleFileSize)))
        return ModuleFileStatus::CannotOpen;
    return ParseModuleInfoFile(reinterpret_cast<const uint8_t*>(data.constData()), std::size_t(data.size()), out);
}

std::vector<uint8_t> SerializeModuleInfoFile(const ScreenParams& params, const uint8_t* table, std::size_t tableSize,
                                             const std::u16string& description)
{
    // Zeroed, so table bytes beyond tableSize, or the whole table when it is null, are written as
    // 0.
    std::vector<uint8_t> out(kModuleDescriptionAt + 2 * description.size(), 0);
    StoreU32(out.data(), kModuleFileSignature);
    std::memcpy(out.data() + kBlockAt, params.bytes, sizeof params.bytes);
    // At most 8192 bytes are copied; a longer tableSize is cut.
    if (table)
        std::memcpy(out.data() + kTableAt, table, std::min(tableSize, kWiringTableSize));
    StoreU32(out.data() + kModuleDescriptionAt - 4, uint32_t(2 * description.size()));
    for (std::size_t i = 0; i < description.size(); ++i)
        StoreU16(out.data() + kModuleDescriptionAt + 2 * i, uint16_t(description[i]));
    return out;
}

bool WriteModuleInfoFile(const QString& path, const ScreenParams& params, const uint8_t* table, std::size_t tableSize,
                         const QString& description)
{
    const std::vector<uint8_t> bytes = SerializeModuleInfoFile(params, table, tableSize, description.toStdU16String());
    return WriteFileAtomic(path, QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size())));
}

void TakeModuleIntoParams(const ScreenParams& file, ScreenParams& live)
{
    // Offsets 0 to 3 and the listed module fields are copied byte for byte.
    for (std::size_t off :
         {std::size_t(0), std::size_t(1), std::size_t(2), std::size_t(3), sp::kDecoderType, sp::kOePolarity,
          sp::kDataPolarity, sp::kScanLines, sp::kCascadeSplit, sp::kModuleWidth, sp::kModuleHeight,
          sp::kExtractionPoints, sp::kModuleDataWidth, sp::kGroupHeight, sp::kSplitMark})
        live.setU8(off, file.u8(off));
    // The chip list ends at kLastChip: no code past it reaches the pages' chip tables.
    const uint8_t chip = file.u8(sp::kDriverChip);
    live.setU8(sp::kDriverChip, chip > kLastChip ? 0 : chip);
    // The tile size mirrors the file's data width and group height.
    live.setU8(sp::kTileWidth, file.u8(sp::kModuleDataWidth));
    live.setU8(sp::kTileHeight, file.u8(sp::kGroupHeight));
    // With no split mark the split counts are cleared; otherwise the live counts keep their
    // values.
    if (file.u8(sp::kSplitMark) == 0) {
        live.setU8(sp::kSplitColumns, 0);
        live.setU8(sp::kSplitRows, 0);
    }
    live.setU8(sp::kRegularWiring, 0);
    std::memset(live.bytes + sp::kModuleReserved, 0, 40);
}

QStringList SplitModuleDescription(const QString& description)
{
    QStringList fields;
    // Empty fields are kept, so "a^^b" gives three fields.
    SplitString(description, QStringLiteral("^"), fields);
    return fields;
}

QString JoinModuleDescription(const QStringList& fields)
{
    // Fields are joined without escaping, so a field containing '^' splits into more fields when
    // read back.
    return fields.join(QLatin1Char('^'));
}

} // namespace vx
