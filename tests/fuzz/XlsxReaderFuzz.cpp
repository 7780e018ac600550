// The .xlsx reader on any bytes: zip containers, XML parts and cell references from outside.
#include "platform/sheet/XlsxReader.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    vx::SheetData sheet;
    vx::ReadXlsxBytes(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)), sheet);
    return 0;
}
