// Reads the first worksheet of a workbook file, .xlsx or .xls, told apart by their contents.
#pragma once

#include "platform/sheet/XlsReader.h"

namespace vx {

SheetReadResult ReadWorkbookFirstSheet(const QString& path, SheetData& out);

} // namespace vx
