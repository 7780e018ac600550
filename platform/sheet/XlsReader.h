// Reads the first worksheet of a binary workbook (.xls: BIFF8 records in a compound file).
#pragma once

#include "platform/sheet/XlsxReader.h"

namespace vx {

// Largest .xls file whose records we scan ourselves.
inline constexpr qint64 kMaxXlsFileBytes = 256LL << 20;

SheetReadResult ReadXlsFile(const QString& path, SheetData& out);

} // namespace vx
