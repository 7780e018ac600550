/*
 * Reads firmware files and their headers. Every byte is descrambled by XOR with one byte. The
 * first eleven descrambled bytes give the family, from the signature's position in kSignatures,
 * and the version bytes. CheckFirmwareFile and CheckFirmwareBytes look only at the head, while
 * ReadFirmwareImage loads and descrambles the whole file for sending. Version numbers and texts
 * are derived from a parsed header, and a card's family from its type byte.
 */
#include "hardware/FirmwareImage.h"

#include "devicelink/QuendoDll.h"
#include "platform/sys/RegularFile.h"

#include <QFile>

#include <algorithm>
#include <array>
#include <cstring>

namespace vx {

namespace {

// A signature's index plus one is its family number; the three signatures differ, so at most one
// matches.
constexpr std::array<const char*, 3> kSignatures = {"QUENDOK2", "QUENDOKP", "QUENDOKR"};
constexpr std::size_t kSignatureSize = 8;
// The largest image the cards take: the header and the most data an update sends.
constexpr qint64 kMaxFirmwareFileBytes = qint64(kFirmwareHeaderSize) + kQnMaxFirmwareData;

} // namespace

void DescrambleFirmware(uint8_t* bytes, std::size_t count)
{
    // XOR is its own inverse: running this twice on the same bytes restores them.
    for (std::size_t i = 0; i < count; ++i)
        bytes[i] ^= kFirmwareScramble;
}

FirmwareHeader ParseFirmwareHeader(const uint8_t* descrambled)
{
    FirmwareHeader h;
    for (std::size_t i = 0; i < kSignatures.size(); ++i)
        if (std::memcmp(descrambled, kSignatures[i], kSignatureSize) == 0)
            h.family = int(i) + 1;
    // Bytes 8, 9 and 10 are minor, major and variant; they are read even when no signature
    // matched.
    h.minor = descrambled[8];
    h.major = descrambled[9];
    h.variant = descrambled[10];
    return h;
}

uint32_t FirmwareVersionNumber(const FirmwareHeader& h)
{
    // Example: major 2, minor 5 gives 517; for family 2 or 3 with variant 'A' (65), 65 << 24 is
    // added on top.
    const uint32_t base = uint32_t(h.major) * 256u + h.minor;
    return h.family == 1 ? base : base + (uint32_t(h.variant) << 24);
}

QString FirmwareVersionText(const FirmwareHeader& h)
{
    switch (h.family) {
    case 1:
        return QStringLiteral("K2-%1.%2").arg(h.major).arg(h.minor);
    case 2:
        return QStringLiteral("K2 Vara-%1.%2-%3").arg(h.major).arg(h.minor).arg(QChar(char16_t(h.variant)));
    case 3:
        return QStringLiteral("K2 Pro-%1.%2-%3").arg(h.major).arg(h.minor).arg(QChar(char16_t(h.variant)));
    default:
        return {};
    }
}

int CardFamilyFromType(uint8_t type)
{
    // Example: types 0 and 255 give family 1, type 7 gives family 2, type 40 gives family 3.
    if (type == 0 || type == 255)
        return 1;
    return type < 32 ? 2 : 3;
}

FirmwareCheck CheckFirmwareFile(const QString& path, FirmwareHeader* header)
{
    QFile file;
    if (!OpenRegularFile(path, file))
        return FirmwareCheck::CannotOpen;
    std::array<uint8_t, kFirmwareCheckSize> head{};
    // A failed read counts as zero bytes, which CheckFirmwareBytes then reports as TooShort.
    const qint64 got = file.read(reinterpret_cast<char*>(head.data()), qint64(head.size()));
    return CheckFirmwareBytes(head.data(), got < 0 ? 0 : std::size_t(got), file.size(), header);
}

FirmwareCheck CheckFirmwareBytes(const uint8_t* bytes, std::size_t count, qint64 fileSize, FirmwareHeader* header)
{
    // The head must hold the eleven parsed bytes, and the file must be longer than the 14-byte
    // header, so it carries at least one data byte.
    if (fileSize <= qint64(kFirmwareHeaderSize) || count < kFirmwareCheckSize)
        return FirmwareCheck::TooShort;
    // Only a copy is descrambled, so the caller's bytes stay as given.
    std::array<uint8_t, kFirmwareCheckSize> head{};
    std::copy(bytes, bytes + head.size(), head.begin());
    DescrambleFirmware(head.data(), head.size());
    const FirmwareHeader h = ParseFirmwareHeader(head.data());
    if (h.family == 0)
        return FirmwareCheck::UnknownSignature;
    *header = h;
    return FirmwareCheck::Ok;
}

FirmwareCheck ReadFirmwareImage(const QString& path, std::vector<uint8_t>* image, FirmwareHeader* header)
{
    QByteArray bytes;
    // Any failure of the bounded read is reported as CannotOpen.
    if (!ReadRegularFile(path, bytes, kMaxFirmwareFileBytes))
        return FirmwareCheck::CannotOpen;
    std::vector<uint8_t> descrambled;
    if (!FirmwareImageFromBytes(reinterpret_cast<const uint8_t*>(bytes.constData()), std::size_t(bytes.size()),
                                &descrambled))
        return FirmwareCheck::TooShort;
    const FirmwareHeader h = ParseFirmwareHeader(descrambled.data());
    if (h.family == 0)
        return FirmwareCheck::UnknownSignature;
    *image = std::move(descrambled);
    *header = h;
    return FirmwareCheck::Ok;
}

bool FirmwareImageFromBytes(const uint8_t* bytes, std::size_t count, std::vector<uint8_t>* image)
{
    if (count <= kFirmwareHeaderSize)
        return false;
    image->assign(bytes, bytes + count);
    DescrambleFirmware(image->data(), image->size());
    return true;
}

} // namespace vx
