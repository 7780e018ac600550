// Reads the first worksheet of an Office Open XML workbook (.xlsx): a zip of XML parts. Cell
// types are kept: numbers, shared and inline strings, formula results, booleans, errors, and
// numbers shown as dates (by their number format). Every part is read with a size limit, so a
// small file that unpacks to gigabytes is refused, and parsed only when its tree stays within
// what a sheet we import can need, so a part of millions of empty elements is refused too.
#pragma once

#include "platform/sheet/SheetData.h"
#include "platform/xml/BoundedXml.h"

#include <QByteArray>
#include <QString>

namespace vx {

// Largest unpacked size of one part we read.
inline constexpr qint64 kMaxXlsxPartBytes = 64LL << 20;

// Largest tree one part may make (counted before parsing, see platform/xml/BoundedXml.h): what
// a sheet at the import limits needs, kMaxSheetCells cells written as <c r s t><v>1</v></c>
// (three nodes, three attributes) in kMaxSheetRows rows of four attributes each: 327 MB. Shared
// strings for as many cells (<si><t>a</t></si>) need less, and so do the workbook and its
// styles. A part that could make more, such as a sheet of far more cells than we import, is
// refused as too large.
inline constexpr qint64 kMaxXlsxTreeBytes =
    kMaxSheetCells * (3 * XmlTreeBound::kNodeBytes + 3 * XmlTreeBound::kAttributeBytes) +
    kMaxSheetRows * (XmlTreeBound::kNodeBytes + 4 * XmlTreeBound::kAttributeBytes);

enum class SheetReadResult { Ok, CannotOpen, NotAWorkbook, Damaged, TooLarge };

SheetReadResult ReadXlsxFile(const QString& path, SheetData& out);
SheetReadResult ReadXlsxBytes(const QByteArray& bytes, SheetData& out);

} // namespace vx
