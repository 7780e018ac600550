#include "platform/sheet/XlsReader.h"

#include "platform/sheet/CompoundFile.h"
#include "platform/sys/RegularFile.h"

#include <unistd.h>

#include <freexl.h>

#include <algorithm>

namespace vx {

SheetReadResult ReadXlsFile(const QString& path, SheetData& out)
{
    // Only a regular file is handed to the reader, and only the one checked here.
    const int fd = OpenRegularFileDescriptor(path);
    if (fd < 0)
        return SheetReadResult::CannotOpen;
    const SheetReadResult result = ReadXlsDescriptor(fd, out);
    ::close(fd);
    return result;
}

SheetReadResult ReadXlsDescriptor(int fd, SheetData& out)
{
    // The library opens files by name only: it is given the descriptor's own entry, which
    // opens the very file behind the descriptor whatever its name now leads to.
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd);
    const void* handle = nullptr;
    const int opened = freexl_open(self.constData(), &handle);
    if (opened != FREEXL_OK) {
        if (handle)
            freexl_close(handle);
        return opened == FREEXL_FILE_NOT_FOUND ? SheetReadResult::CannotOpen : SheetReadResult::NotAWorkbook;
    }
    struct Closer {
        const void* h;
        ~Closer() { freexl_close(h); }
    } closer{handle};

    unsigned int sheets = 0;
    if (freexl_get_info(handle, FREEXL_BIFF_SHEET_COUNT, &sheets) != FREEXL_OK || sheets == 0)
        return SheetReadResult::NotAWorkbook;
    unsigned int rows = 0;
    unsigned short cols = 0;
    if (freexl_select_active_worksheet(handle, 0) != FREEXL_OK ||
        freexl_worksheet_dimensions(handle, &rows, &cols) != FREEXL_OK)
        return SheetReadResult::Damaged;
    SheetData data;
    // The dimensions name the row and column after the last used one.
    const int lastRow = int(std::min<unsigned>(rows, unsigned(kMaxSheetRows)));
    const int lastCol = std::min<int>(cols, kMaxSheetColumns);
    if (lastRow > 0 && lastCol > 0)
        data.Touch(lastRow, lastCol);
    data.CapUsedRange();
    for (int r = 0; r < data.LastRow(); ++r)
        for (int c = 0; c < data.LastColumn(); ++c) {
            FreeXL_CellValue v;
            if (freexl_get_cell_value(handle, unsigned(r), (unsigned short)c, &v) != FREEXL_OK)
                continue;
            SheetValue value;
            switch (v.type) {
            case FREEXL_CELL_INT:
                value = SheetValue::Int(v.value.int_value);
                break;
            case FREEXL_CELL_DOUBLE:
                value = SheetValue::Num(v.value.double_value);
                break;
            case FREEXL_CELL_TEXT:
            case FREEXL_CELL_SST_TEXT:
                value = SheetValue::Str(QString::fromUtf8(v.value.text_value));
                break;
            case FREEXL_CELL_DATE:
            case FREEXL_CELL_DATETIME:
            case FREEXL_CELL_TIME:
                value = SheetValue::Of(SheetValueKind::Date);
                break;
            default:
                break;
            }
            data.Set(r + 1, c + 1, std::move(value));
        }
    // Booleans and errors come from the library as integers; the BIFF records tell them apart.
    QByteArray bytes, stream;
    if (ReadRegularDescriptor(fd, bytes, kMaxXlsFileBytes)) {
        if (ReadCompoundStream(bytes, QStringLiteral("Workbook"), stream))
            for (const auto& [row, col] : FindBiffBoolErrCells(stream))
                if (row < data.LastRow() && col < data.LastColumn())
                    data.Set(row + 1, col + 1, SheetValue::Of(SheetValueKind::Boolean));
    }
    out = std::move(data);
    return SheetReadResult::Ok;
}

} // namespace vx
