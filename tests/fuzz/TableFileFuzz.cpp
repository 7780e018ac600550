// The table file reader: any bytes are parsed, and a parsed table is loaded into a grid.
#include "platform/grid/GridModel.h"
#include "program/TableFile.h"

#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    vx::TableFile table;
    if (vx::ParseTableFile(bytes, table) != vx::TableReadStatus::Ok)
        return 0;
    // Round trip through the grid: the file is written back and loaded again.
    static QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/t.qng");
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        return 0;
    f.close();
    vx::GridModel grid;
    if (vx::LoadTableFile(grid, path) == 1 && grid.GetRowCount() > 0)
        vx::SaveTableFile(grid, path);
    return 0;
}
