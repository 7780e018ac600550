/*
 * Moves RTF between files and a QTextDocument through an intermediate RtfDocument model, turning
 * each outcome into 1 or 0.
 */
#include "program/RichEditFile.h"

#include "platform/rtf/RtfReader.h"
#include "platform/rtf/RtfTextDocument.h"
#include "platform/rtf/RtfWriter.h"
#include "platform/sys/FileUtil.h"
#include "platform/sys/RegularFile.h"

#include <QFile>
#include <QTextDocument>

namespace vx {

int SaveRichEditToFile(const QTextDocument& doc, const QString& path)
{
    return WriteFileAtomic(path, WriteRtf(ModelFromTextDocument(doc))) ? 1 : 0;
}

int LoadRichEditFromFile(QTextDocument& doc, const QString& path)
{
    QByteArray bytes;
    // A file that cannot be read within kMaxWholeMediaFileBytes returns 0 before the document is
    // touched.
    if (!ReadRegularFile(path, bytes, kMaxWholeMediaFileBytes))
        return 0;
    RtfDocument model;
    if (!ReadRtf(bytes, model))
        return 0;
    BuildTextDocument(model, doc);
    return 1;
}

} // namespace vx
