// Reads the first worksheet of an Office Open XML workbook (.xlsx): a zip of XML parts. Cell
// types are kept: numbers, shared and inline strings, formula results, booleans, errors, and
// numbers shown as dates (by their number format). Every part is read with a size limit, so a
// small file that unpacks to gigabytes is refused.
#pragma once

#include "platform/sheet/SheetData.h"

#include <QByteArray>
#include <QString>

namespace vx {

// Largest unpacked size of one part we read.
inline constexpr qint64 kMaxXlsxPartBytes = 64LL << 20;

enum class SheetReadResult { Ok, CannotOpen, NotAWorkbook, Damaged, TooLarge };

SheetReadResult ReadXlsxFile(const QString& path, SheetData& out);
SheetReadResult ReadXlsxBytes(const QByteArray& bytes, SheetData& out);

} // namespace vx
