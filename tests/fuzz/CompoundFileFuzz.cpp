// The compound-file stream reader and the BIFF record scan of the .xls reader on any bytes.
#include "platform/sheet/CompoundFile.h"

#include <QString>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    QByteArray stream;
    if (vx::ReadCompoundStream(bytes, QStringLiteral("Workbook"), stream))
        vx::FindBiffBoolErrCells(stream);
    vx::FindBiffBoolErrCells(bytes);
    return 0;
}
