// Text in legacy code pages: the files and RTF documents of the program come from systems whose
// text without a byte-order mark is in a multi-byte code page. One configured legacy encoding
// (Setting.cfg [CONFIG] TextCodePage, default GB18030) decodes such text everywhere, so the
// editors and the renderers read a file the same way.
#pragma once

#include <QByteArray>
#include <QString>

namespace vx {

inline constexpr char kDefaultLegacyEncoding[] = "GB18030";

// The legacy encoding's name: the one set by SetLegacyEncoding, else Setting.cfg
// [CONFIG] TextCodePage when it names an encoding this system knows, else GB18030.
QByteArray LegacyEncoding();
// Overrides the configured encoding for this process; an empty name returns to the setting.
void SetLegacyEncoding(const QByteArray& name);

// Decodes bytes in the legacy encoding.
QString DecodeLegacy(const QByteArray& bytes);

// The encoding of a Windows code page number (936, 950, 1252 ...); empty for one this system
// does not know. Code page 0 stands for the legacy encoding.
QByteArray CodePageEncoding(int codePage);
// The code page of an RTF/LOGFONT character set (134 GB2312, 136 Big5, 0 ANSI ...); 0 (the
// legacy encoding) for the default set 1 and for sets without a code page of their own.
int CharsetCodePage(int charset);
// Decodes bytes in a code page; unknown code pages decode in the legacy encoding.
QString DecodeCodePage(const QByteArray& bytes, int codePage);
// Encodes text in a code page; false when a character has no form there.
bool EncodeCodePage(const QString& text, int codePage, QByteArray& out);

// Text files by their byte-order mark: FF FE is UTF-16LE (an odd trailing byte is dropped);
// with `utf8Mark` EF BB BF is UTF-8; anything else is in the legacy encoding.
QString DecodeTextFile(const QByteArray& bytes, bool utf8Mark);

} // namespace vx
