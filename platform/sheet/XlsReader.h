// Reads the first worksheet of a binary workbook (.xls: BIFF8 records in a compound file).
#pragma once

#include "platform/sheet/XlsxReader.h"

namespace vx {

// Largest .xls file read: its records are checked before the BIFF library reads them.
inline constexpr qint64 kMaxXlsFileBytes = 256LL << 20;

// Opens `path` once, as a regular file, and reads it through that descriptor.
SheetReadResult ReadXlsFile(const QString& path, SheetData& out);

// Reads the workbook open on `fd` (a regular file; the caller keeps and closes it). Nothing is
// opened by the file's name, so a name changed since it was checked is never read.
SheetReadResult ReadXlsDescriptor(int fd, SheetData& out);

} // namespace vx
