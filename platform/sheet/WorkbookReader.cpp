/*
 * Chooses the reader from the file's first bytes: the four-byte prefix .xlsx files start with, or
 * the eight-byte compound-file signature of .xls files; the file is closed first, since each
 * reader opens the path again.
 */
#include "platform/sheet/WorkbookReader.h"

#include "platform/sys/RegularFile.h"

#include <QFile>

namespace vx {

SheetReadResult ReadWorkbookFirstSheet(const QString& path, SheetData& out)
{
    QFile f;
    if (!OpenRegularFile(path, f))
        return SheetReadResult::CannotOpen;
    // A file shorter than the signature matches neither and is NotAWorkbook.
    const QByteArray magic = f.read(8);
    f.close();
    if (magic.startsWith("PK\x03\x04"))
        return ReadXlsxFile(path, out);
    if (magic == QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8))
        return ReadXlsFile(path, out);
    return SheetReadResult::NotAWorkbook;
}

} // namespace vx
