#include "platform/sys/FileTypes.h"

#include "platform/sys/DesktopEntry.h"
#include "platform/sys/FileUtil.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace {

QString Ext(const QString& extension)
{
    return extension.startsWith('.') ? extension.mid(1).toLower() : extension.toLower();
}

QString PackagePath(const QString& progId)
{
    return XdgDataHome() + "/mime/packages/" + DesktopId(progId) + ".xml";
}

QString DesktopFileName(const QString& progId) { return DesktopId(progId) + ".desktop"; }

QString DesktopPath(const QString& progId)
{
    return XdgDataHome() + "/applications/" + DesktopFileName(progId);
}

bool WriteMimePackage(const QString& progId, const QString& ext, const QString& description)
{
    QByteArray xml;
    QXmlStreamWriter w(&xml);
    w.setAutoFormatting(true);
    w.writeStartDocument();
    w.writeStartElement("mime-info");
    w.writeDefaultNamespace("http://www.freedesktop.org/standards/shared-mime-info");
    w.writeStartElement("mime-type");
    w.writeAttribute("type", FileTypeMimeType(progId));
    w.writeTextElement("comment", description);
    w.writeEmptyElement("glob");
    w.writeAttribute("pattern", "*." + ext);
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndDocument();
    return QDir().mkpath(QFileInfo(PackagePath(progId)).absolutePath()) &&
           WriteFileAtomic(PackagePath(progId), xml);
}

bool PackageHasGlob(const QString& progId, const QString& ext)
{
    QByteArray xml;
    if (!ReadWholeFile(PackagePath(progId), xml))
        return false;
    QXmlStreamReader r(xml);
    bool inOurType = false;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement() && r.name() == QLatin1String("mime-type"))
            inOurType = r.attributes().value("type") == FileTypeMimeType(progId);
        else if (r.isStartElement() && r.name() == QLatin1String("glob") && inOurType &&
                 r.attributes().value("pattern").compare(QString("*." + ext), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// Sets `type=<desktop file>` in [Default Applications] of the user's mimeapps.list, keeping
// every other line.
bool SetDefaultApplication(const QString& mimeType, const QString& desktopFile)
{
    const QString path = XdgConfigHome() + "/mimeapps.list";
    QByteArray raw;
    ReadWholeFile(path, raw);
    QStringList lines = QString::fromUtf8(raw).split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    const QString entry = mimeType + '=' + desktopFile + ';';
    qsizetype section = -1, insertAt = -1;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString t = lines[i].trimmed();
        if (t.startsWith('[')) {
            if (section >= 0)
                break;
            if (t == QLatin1String("[Default Applications]"))
                section = insertAt = i + 1;
            continue;
        }
        if (section < 0)
            continue;
        if (t.section('=', 0, 0).trimmed() == mimeType) {
            lines[i] = entry;
            insertAt = -2;
            break;
        }
        if (!t.isEmpty())
            insertAt = i + 1;
    }
    if (section < 0)
        lines << "[Default Applications]" << entry;
    else if (insertAt >= 0)
        lines.insert(insertAt, entry);
    return QDir().mkpath(XdgConfigHome()) && WriteFileAtomic(path, (lines.join('\n') + '\n').toUtf8());
}

} // namespace

QString FileTypeMimeType(const QString& progId) { return "application/x-" + DesktopId(progId); }

bool IsFileTypeRegistered(const QString& progId, const QString& extension)
{
    return PackageHasGlob(progId, Ext(extension)) && QFileInfo::exists(DesktopPath(progId));
}

bool RegisterFileType(const QString& programPath, const QString& iconPath, const QString& progId,
                      const QString& extension, const QString& description)
{
    const QString ext = Ext(extension);
    if (ext.isEmpty() || progId.isEmpty())
        return false;
    const QString desktop = "[Desktop Entry]\n"
                            "Type=Application\n"
                            "Name=" + EscapeDesktopValue(description) + "\n"
                            "Exec=" + QuoteExecArg(programPath) + " %f\n"
                            "Icon=" + EscapeDesktopValue(iconPath) + "\n"
                            "MimeType=" + FileTypeMimeType(progId) + ";\n"
                            "NoDisplay=true\n"
                            "Terminal=false\n";
    bool ok = WriteMimePackage(progId, ext, description);
    ok = QDir().mkpath(QFileInfo(DesktopPath(progId)).absolutePath()) &&
         WriteFileAtomic(DesktopPath(progId), desktop.toUtf8()) && ok;
    ok = SetDefaultApplication(FileTypeMimeType(progId), DesktopFileName(progId)) && ok;
    // Refresh the user's MIME cache when the tool is there (no shell: fixed program, one argument).
    const QString tool = QStandardPaths::findExecutable("update-mime-database");
    if (!tool.isEmpty()) {
        QProcess p;
        p.start(tool, {XdgDataHome() + "/mime"});
        p.waitForFinished(10000);
    }
    return ok;
}
