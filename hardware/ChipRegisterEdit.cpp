/*
 * Converts between the parameter block and the editor's text. ReadChipRegisters shows the timing
 * bytes and the scan cycle in decimal, and it shows each group's enable byte and three 16-bit
 * words as two-character hexadecimal bytes. StoreChipRegisters parses these back through
 * ParseDecimal and ParseHexByte. It writes each parsed field into the block, and a field that
 * fails to parse keeps its stored value.
 */
#include "hardware/ChipRegisterEdit.h"

#include "platform/wire/ScreenParams.h"

#include <optional>

namespace sp = vx::sp;

namespace {

// First word offset of each of the four groups; a group's three 16-bit words follow one another,
// so word c is at this offset + 2 * c.
constexpr std::size_t kGroupWords[4] = {sp::kRegGroup1, sp::kRegGroup2, sp::kRegGroup3, sp::kRegGroup4};
constexpr int kTimingCount = 4; // bytes 85..88; the fifth value is word 77

// Decimal digits only; nothing for empty or other text.
std::optional<unsigned long> ParseDecimal(const QString& text)
{
    if (text.isEmpty())
        return std::nullopt;
    unsigned long v = 0;
    for (QChar c : text) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        // Callers keep only the low 8 or 16 bits, so the timing text "300" is stored as 44.
        v = v * 10 + unsigned(c.unicode() - u'0');
    }
    return v;
}

// At most two hexadecimal digits after leading spaces; reading stops at the first other
// character. Nothing when no digit is found.
std::optional<unsigned> ParseHexByte(const QString& text)
{
    int i = 0;
    while (i < text.size() && text[i] == u' ')
        ++i;
    unsigned v = 0;
    int digits = 0;
    // At most two digits are read: "1f3" reads 0x1f and ignores the rest. The padded " a" that
    // RegisterByteText produces reads 0x0a, so the editor's own text reads back unchanged.
    for (; i < text.size() && digits < 2; ++i, ++digits) {
        const char16_t c = text[i].unicode();
        unsigned d;
        if (c >= u'0' && c <= u'9')
            d = unsigned(c - u'0');
        else if (c >= u'a' && c <= u'f')
            d = unsigned(c - u'a' + 10);
        else if (c >= u'A' && c <= u'F')
            d = unsigned(c - u'A' + 10);
        else
            break;
        v = v * 16 + d;
    }
    if (digits == 0)
        return std::nullopt;
    return v;
}

} // namespace

QString RegisterByteText(unsigned value)
{
    // The value is masked to one byte first; 10 shows as " a" and 255 shows as "ff".
    return QString::asprintf("%2x", value & 0xFF);
}

ChipRegisterValues ReadChipRegisters(const ScreenParams& p)
{
    ChipRegisterValues v;
    for (int i = 0; i < kTimingCount; ++i)
        v.timing[i] = QString::number(p.u8(sp::kChipTiming + i));
    v.timing[4] = QString::number(p.u16(sp::kChipRegisterWord));
    for (int g = 0; g < 4; ++g) {
        const uint8_t enable = p.u8(sp::kRegEnable + g);
        // An enable byte of 255 marks the group unused, which matches the "ff" that
        // UncheckRegisterGroup writes.
        v.groups[g].checked = enable != 255;
        v.groups[g].enable = RegisterByteText(enable);
        for (int c = 0; c < 3; ++c) {
            const uint16_t word = p.u16(kGroupWords[g] + 2 * c);
            // The high byte goes into the first text, then the low byte.
            v.groups[g].word[c][0] = RegisterByteText(word >> 8);
            v.groups[g].word[c][1] = RegisterByteText(word & 0xFF);
        }
    }
    return v;
}

void UncheckRegisterGroup(ChipRegisterValues& values, int group)
{
    values.groups[group].checked = false;
    values.groups[group].enable = QStringLiteral("ff");
}

void StoreChipRegisters(const ChipRegisterValues& v, ScreenParams* p)
{
    for (int i = 0; i < kTimingCount; ++i)
        if (const auto n = ParseDecimal(v.timing[i]))
            p->setU8(sp::kChipTiming + i, uint8_t(*n & 0xFF));
    if (const auto n = ParseDecimal(v.timing[4]))
        p->setU16(sp::kChipRegisterWord, uint16_t(*n & 0xFFFF));
    for (int g = 0; g < 4; ++g) {
        if (const auto e = ParseHexByte(v.groups[g].enable))
            p->setU8(sp::kRegEnable + g, uint8_t(*e));
        for (int c = 0; c < 3; ++c) {
            const std::size_t off = kGroupWords[g] + 2 * c;
            const uint16_t old = p->u16(off);
            // Each half falls back on its own stored half, so editing only one byte keeps the
            // other. For example, stored 0x12ab with an empty high text and a low text of "3c"
            // becomes 0x123c.
            const unsigned high = ParseHexByte(v.groups[g].word[c][0]).value_or(old >> 8);
            const unsigned low = ParseHexByte(v.groups[g].word[c][1]).value_or(old & 0xFF);
            p->setU16(off, uint16_t((high % 256) * 256 + low % 256));
        }
    }
}
