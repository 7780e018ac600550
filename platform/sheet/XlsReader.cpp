#include "platform/sheet/XlsReader.h"

#include "platform/sheet/BiffStream.h"
#include "platform/sheet/CompoundFile.h"
#include "platform/sys/RegularFile.h"

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <freexl.h>

#include <algorithm>

namespace vx {

namespace {

// A file in memory holding `bytes`, for a library that opens files by name only; -1 when it
// cannot be made. The caller closes it.
int MemoryFile(const QByteArray& bytes)
{
    const int fd = ::memfd_create("workbook", MFD_CLOEXEC);
    if (fd < 0)
        return -1;
    for (qsizetype done = 0; done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.constData() + done, std::size_t(bytes.size() - done));
        if (n <= 0) {
            ::close(fd);
            return -1;
        }
        done += n;
    }
    return fd;
}

} // namespace

SheetReadResult ReadXlsFile(const QString& path, SheetData& out)
{
    // Only a regular file is read, and only the one checked here.
    const int fd = OpenRegularFileDescriptor(path);
    if (fd < 0)
        return SheetReadResult::CannotOpen;
    const SheetReadResult result = ReadXlsDescriptor(fd, out);
    ::close(fd);
    return result;
}

SheetReadResult ReadXlsDescriptor(int fd, SheetData& out)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return SheetReadResult::CannotOpen;
    if (st.st_size > kMaxXlsFileBytes)
        return SheetReadResult::TooLarge;
    QByteArray stream;
    {
        QByteArray bytes;
        if (!ReadRegularDescriptor(fd, bytes, kMaxXlsFileBytes))
            return SheetReadResult::CannotOpen;
        if (!ReadCompoundStream(bytes, QStringLiteral("Workbook"), stream) &&
            !ReadCompoundStream(bytes, QStringLiteral("Book"), stream))
            return SheetReadResult::NotAWorkbook;
    }
    // The library is given the workbook stream we checked, with the first sheet's grid cut to
    // its cells and our limits, in a file of our own: it reads nothing we have not read.
    QByteArray workbook;
    switch (FitFirstSheet(stream, workbook)) {
    case BiffFit::Ok:
        break;
    case BiffFit::NotAWorkbook:
        return SheetReadResult::NotAWorkbook;
    case BiffFit::Damaged:
        return SheetReadResult::Damaged;
    }
    stream = QByteArray();
    const int file = MemoryFile(WriteCompoundFile(QStringLiteral("Workbook"), workbook));
    if (file < 0)
        return SheetReadResult::CannotOpen;
    struct FileCloser {
        int fd;
        ~FileCloser() { ::close(fd); }
    } fileCloser{file};

    const QByteArray self = "/proc/self/fd/" + QByteArray::number(file);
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
    for (const auto& [row, col] : FindBiffBoolErrCells(workbook))
        if (row < data.LastRow() && col < data.LastColumn())
            data.Set(row + 1, col + 1, SheetValue::Of(SheetValueKind::Boolean));
    out = std::move(data);
    return SheetReadResult::Ok;
}

} // namespace vx
