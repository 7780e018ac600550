// A logical font: the fields of the platform's LOGFONTW record, which the table files store
// (92 bytes: five 32-bit words, eight bytes, a 32-unit face name) and every renderer builds its
// fonts from through MakeFont (Draw.h), the one place that turns the record into a QFont.
#pragma once

#include <QString>

#include <cstdint>

namespace vx {

struct LogFont {
    QString face;     // at most 31 characters are stored
    int height = -12; // < 0: character height in pixels; > 0: cell height
    int weight = 400; // 400 normal, 700 bold
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    int width = 0;
    int escapement = 0;
    int orientation = 0;
    std::uint8_t charSet = 1; // DEFAULT_CHARSET
    std::uint8_t outPrecision = 0;
    std::uint8_t clipPrecision = 0;
    std::uint8_t quality = 0;
    std::uint8_t pitchAndFamily = 0;

    bool operator==(const LogFont&) const = default;
};

// The stock default GUI font's record with the height given.
LogFont DefaultGuiLogFont(int height = -12);

} // namespace vx
