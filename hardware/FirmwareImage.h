// Firmware files (.bin): every byte, header included, is stored XOR-ed with one scramble byte.
// Descrambled, the file is an 8-character model signature, the minor and major version, the
// variant letter, three more header bytes (sent to the card at the end of a transfer) and the
// firmware data from byte 14 on. A file is a firmware file when it is at least 15 bytes long and
// its signature is one of the three families'.
#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vx {

inline constexpr uint8_t kFirmwareScramble = 0x5A;
inline constexpr std::size_t kFirmwareHeaderSize = 14;
// Signature, minor, major and variant: what a check reads of a file.
inline constexpr std::size_t kFirmwareCheckSize = 11;

void DescrambleFirmware(uint8_t* bytes, std::size_t count);

// What the descrambled header says.
struct FirmwareHeader {
    int family = 0; // 0 no known signature, 1 K2, 2 K2 Vara, 3 K2 Pro
    uint8_t minor = 0;
    uint8_t major = 0;
    uint8_t variant = 0;
};

// From the first kFirmwareCheckSize descrambled bytes.
FirmwareHeader ParseFirmwareHeader(const uint8_t* descrambled);

// Version number as the cards report theirs: family 1 major * 256 + minor; families 2 and 3 the
// variant letter in bits 24..31 as well.
uint32_t FirmwareVersionNumber(const FirmwareHeader& h);
// "K2-2.5", "K2 Vara-2.5-A", "K2 Pro-2.5-B"; empty without a family.
QString FirmwareVersionText(const FirmwareHeader& h);

// Family of a card from the type byte its search answer carries.
int CardFamilyFromType(uint8_t type);

enum class FirmwareCheck { Ok, CannotOpen, TooShort, UnknownSignature };

// Reads and checks the header of a firmware file; `header` is filled when it is Ok.
FirmwareCheck CheckFirmwareFile(const QString& path, FirmwareHeader* header);
// The same check on the bytes of a whole file (or its first bytes and its size).
FirmwareCheck CheckFirmwareBytes(const uint8_t* bytes, std::size_t count, qint64 fileSize, FirmwareHeader* header);

// The whole file, descrambled, for sending, checked as a chosen file is: `image` and `header`
// are filled when it is Ok.
FirmwareCheck ReadFirmwareImage(const QString& path, std::vector<uint8_t>* image, FirmwareHeader* header);
// The bytes of a whole file descrambled into `image`; false when it is too short to be a firmware
// file.
bool FirmwareImageFromBytes(const uint8_t* bytes, std::size_t count, std::vector<uint8_t>* image);

} // namespace vx
