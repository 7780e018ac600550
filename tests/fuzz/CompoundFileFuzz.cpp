// The compound-file stream reader and the BIFF record work of the .xls reader on any bytes: the
// first sheet fitted for the BIFF library, written in a compound file of its own, reads back as
// it was written.
#include "platform/sheet/BiffStream.h"
#include "platform/sheet/CompoundFile.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void Fit(const QByteArray& stream)
{
    QByteArray fitted;
    if (vx::FitFirstSheet(stream, fitted) != vx::BiffFit::Ok)
        return;
    vx::FindBiffBoolErrCells(fitted);
    QByteArray back;
    if (!vx::ReadCompoundStream(vx::WriteCompoundFile(QStringLiteral("Workbook"), fitted), QStringLiteral("Workbook"),
                                back) ||
        back != fitted)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    QByteArray stream;
    if (vx::ReadCompoundStream(bytes, QStringLiteral("Workbook"), stream)) {
        vx::FindBiffBoolErrCells(stream);
        Fit(stream);
    }
    vx::FindBiffBoolErrCells(bytes);
    Fit(bytes);
    return 0;
}
