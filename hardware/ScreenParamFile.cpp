/*
 * Converts screen parameter files between bytes and ScreenParamFileData, and moves them to and
 * from the live globals. ParseScreenParamFile checks and decodes a buffer through a bounds-checked
 * Reader, and SerializeScreenParamFile writes the same layout. ReadScreenParamFile adds the file
 * read, LoadScreenParamFileStatus copies a decoded file into the globals, and LoadScreenParamFile
 * adds the notice. SaveScreenParamFile writes the given block and layout with the global wiring.
 */
#include "hardware/ScreenParamFile.h"

#include <QFile>

#include <cstring>
#include <system_error>

#include "devicelink/ParamDerivation.h"
#include "hardware/HardwareGlobals.h"
#include "platform/sys/FileUtil.h"
#include "platform/sys/RegularFile.h"

namespace {

constexpr std::size_t kSignatureSize = 2;
// Signature, parameter block and the two 32-bit counts: with the 260-byte block, 2 + 260 + 8 =
// 270, the offset of the first card cell.
constexpr std::size_t kHeaderSize = kSignatureSize + sizeof(ScreenParams) + 8; // up to the cells
constexpr std::size_t kTrailerSize = 8;
constexpr int kHighestKeptChip = 22;

ScreenParamFileNotice g_notice = nullptr;

// Sequential little-endian reader that refuses to read past the end.
struct Reader {
    const uint8_t* data;
    std::size_t size;
    std::size_t pos = 0;

    // Compares n with the bytes left, so no sum can overflow. take does no check of its own, so
    // every take must follow a has that covers it.
    bool has(std::size_t n) const { return n <= size - pos; }
    const uint8_t* take(std::size_t n)
    {
        const uint8_t* p = data + pos;
        pos += n;
        return p;
    }
    int32_t i32() { return int32_t(vx::LoadU32(take(4))); }
};

void PutI32(std::vector<uint8_t>& out, int32_t v)
{
    uint8_t b[4];
    vx::StoreU32(b, uint32_t(v));
    out.insert(out.end(), b, b + 4);
}

void ClearHighChipCode(ScreenParams& p)
{
    if (p.u8(vx::sp::kDriverChip) > kHighestKeptChip)
        p.setU8(vx::sp::kDriverChip, 0);
}

void Announce(ScreenParamFileStatus status)
{
    // Only the two refusals of content are announced. Missing, CannotOpen and Ok pass silently, as
    // does every status while no notice is set.
    if ((status == ScreenParamFileStatus::BadSignature || status == ScreenParamFileStatus::Corrupt) && g_notice)
        g_notice(kScreenParamFileErrorText);
}

} // namespace

ScreenParamFileStatus ParseScreenParamFile(const uint8_t* data, std::size_t size, ScreenParamFileData& out)
{
    if (size < kSignatureSize)
        return ScreenParamFileStatus::Corrupt;
    // The signature is checked before the size limit, so an oversized file that does not start
    // with "qn" reports BadSignature rather than Corrupt.
    if (data[0] != 'q' || data[1] != 'n')
        return ScreenParamFileStatus::BadSignature;
    if (size > kMaxScreenParamFileSize)
        return ScreenParamFileStatus::Corrupt;

    Reader r{data, size, kSignatureSize};
    if (!r.has(kHeaderSize - kSignatureSize))
        return ScreenParamFileStatus::Corrupt;
    ScreenParamFileData d;
    std::memcpy(d.params.bytes, r.take(sizeof d.params.bytes), sizeof d.params.bytes);
    d.rows = r.i32();
    d.columns = r.i32();
    // Both counts are bounded before they are multiplied: at most 255 x 255 = 65025 cells, or
    // 1300500 bytes of 20-byte cells, so the products cannot overflow.
    if (d.rows < 0 || d.columns < 0 || d.rows > kMaxLayoutRows || d.columns > kMaxLayoutColumns)
        return ScreenParamFileStatus::Corrupt;

    const std::size_t count = std::size_t(d.rows) * std::size_t(d.columns);
    if (!r.has(count * sizeof(CardCell)))
        return ScreenParamFileStatus::Corrupt;
    d.cells.resize(count);
    if (count)
        std::memcpy(d.cells.data(), r.take(count * sizeof(CardCell)), count * sizeof(CardCell));

    if (!r.has(4))
        return ScreenParamFileStatus::Corrupt;
    const int32_t tableLength = r.i32();
    if (tableLength < 0 || tableLength > int32_t(kWiringTableSize) || !r.has(std::size_t(tableLength)))
        return ScreenParamFileStatus::Corrupt;
    // Every entry starts at 0xFF and the stored L bytes overwrite the front; for example, L = 100
    // leaves entries 100 onward at 0xFF.
    d.wiringTable.assign(kWiringTableSize, 0xFF);
    if (tableLength == 0)
        SetIdentityWiringTable(d.wiringTable.data());
    else
        std::memcpy(d.wiringTable.data(), r.take(std::size_t(tableLength)), std::size_t(tableLength));

    // Only a minimum is checked: bytes between the name and the last eight are skipped, because
    // width and height are read from the buffer's end, not from the reader position.
    if (!r.has(kWiringNameSize + kTrailerSize))
        return ScreenParamFileStatus::Corrupt;
    const uint8_t* name = r.take(kWiringNameSize);
    d.wiringName.resize(kWiringNameSize / 2);
    for (std::size_t i = 0; i < kWiringNameSize / 2; ++i)
        d.wiringName[i] = char16_t(vx::LoadU16(name + 2 * i));

    d.width = int32_t(vx::LoadU32(data + size - 8));
    d.height = int32_t(vx::LoadU32(data + size - 4));
    // out is assigned only here, so every refusal leaves the caller's data as it was.
    out = std::move(d);
    return ScreenParamFileStatus::Ok;
}

std::vector<uint8_t> SerializeScreenParamFile(const ScreenParams& params, const CardLayout& layout,
                                              const uint8_t* table, int tableSize, const char16_t* wiringName,
                                              int width, int height)
{
    // Negative counts are written as 0, and counts without cells become a 0 x 0 layout, so the
    // counts always match the cells written.
    int rows = layout.rows > 0 ? layout.rows : 0;
    int columns = layout.columns > 0 ? layout.columns : 0;
    std::size_t count = std::size_t(rows) * std::size_t(columns);
    if (count && !layout.cells)
        rows = columns = 0, count = 0; // counts without cells: nothing to write
    const int length = table && tableSize > 0 ? tableSize : 0;

    std::vector<uint8_t> out;
    out.reserve(kHeaderSize + count * sizeof(CardCell) + 4 + std::size_t(length) + kWiringNameSize + kTrailerSize);
    out.push_back('q');
    out.push_back('n');
    out.insert(out.end(), params.bytes, params.bytes + sizeof params.bytes);
    PutI32(out, rows);
    PutI32(out, columns);
    for (std::size_t i = 0; i < count; ++i)
        out.insert(out.end(), layout.cells[i].bytes, layout.cells[i].bytes + sizeof(CardCell));
    PutI32(out, length);
    if (length)
        out.insert(out.end(), table, table + length);
    for (std::size_t i = 0; i < kWiringNameSize / 2; ++i) {
        // A null name writes 520 zero bytes; each code unit goes low byte first, whatever the host
        // order.
        const uint16_t unit = wiringName ? uint16_t(wiringName[i]) : 0;
        out.push_back(uint8_t(unit));
        out.push_back(uint8_t(unit >> 8));
    }
    PutI32(out, width);
    PutI32(out, height);
    return out;
}

void SetScreenParamFileNotice(ScreenParamFileNotice notice)
{
    g_notice = notice;
}

ScreenParamFileStatus ReadScreenParamFile(const std::filesystem::path& path, ScreenParamFileData& out)
{
    std::error_code ec;
    // Only a confirmed absence is Missing. When the existence check itself fails, the read is
    // still tried, and its failure gives CannotOpen.
    if (!std::filesystem::exists(path, ec) && !ec)
        return ScreenParamFileStatus::Missing;
    QByteArray bytes;
    if (!vx::ReadRegularFile(QFile::decodeName(path.c_str()), bytes, qint64(kMaxScreenParamFileSize)))
        return ScreenParamFileStatus::CannotOpen;
    return ParseScreenParamFile(reinterpret_cast<const uint8_t*>(bytes.constData()), std::size_t(bytes.size()), out);
}

ScreenParamFileStatus LoadScreenParamFileStatus(const std::filesystem::path& path, int* outWidth, int* outHeight)
{
    std::error_code ec;
    const bool exists = std::filesystem::exists(path, ec);
    // Defaults load only for a confirmed absence; the driver chip is set to 0 after
    // QN_InitScreenPara runs.
    if (!exists && !ec) {
        QN_InitScreenPara(&g_screenParams);
        g_screenParams.setU8(vx::sp::kDriverChip, 0);
        SetIdentityWiringTable(g_wiringTable);
        std::memset(g_wiringName, 0, sizeof g_wiringName);
        FreeCardLayout(g_cardLayout);
        return ScreenParamFileStatus::Missing;
    }

    // Decoded into a local first, so a refused or unreadable file returns before any global is
    // touched.
    ScreenParamFileData d;
    const ScreenParamFileStatus status = ReadScreenParamFile(path, d);
    if (status != ScreenParamFileStatus::Ok)
        return status;

    g_screenParams = d.params;
    ClearHighChipCode(g_screenParams);
    AssignCardLayout(g_cardLayout, d.rows, d.columns, d.cells.data());
    std::memcpy(g_wiringTable, d.wiringTable.data(), kWiringTableSize);
    std::memcpy(g_wiringName, d.wiringName.data(), kWiringNameSize);
    if (outWidth && outHeight) {
        *outWidth = d.width;
        *outHeight = d.height;
    }
    return ScreenParamFileStatus::Ok;
}

int LoadScreenParamFile(const std::filesystem::path& path, int* outWidth, int* outHeight)
{
    const ScreenParamFileStatus status = LoadScreenParamFileStatus(path, outWidth, outHeight);
    Announce(status);
    // A missing file counts as success, because the defaults were loaded.
    return status == ScreenParamFileStatus::Ok || status == ScreenParamFileStatus::Missing ? 1 : 0;
}

int SaveScreenParamFile(const std::filesystem::path& path, const ScreenParams* params, const CardLayout* layout,
                        int width, int height)
{
    // A null pointer returns 0 without touching the file.
    if (!params || !layout)
        return 0;
    const std::vector<uint8_t> bytes =
        SerializeScreenParamFile(*params, *layout, g_wiringTable, g_wiringTableSize, g_wiringName, width, height);
    return WriteFileAtomic(QFile::decodeName(path.c_str()),
                           QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size())))
        ? 1
        : 0;
}
