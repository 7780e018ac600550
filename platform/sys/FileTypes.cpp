/*
 * Registers file types for the current user by writing three files under the XDG data and config
 * folders: a shared-MIME-info package that maps the glob to a private MIME type, a hidden .desktop
 * launcher, and a line in mimeapps.list. A themed icon is added when the picture loads. Every name
 * is derived from the ProgID through DesktopId, so the package, launcher, icon and MIME type of
 * one ProgID agree. IsFileTypeRegistered checks back only the package glob and whether the
 * launcher exists. RegisterProgramFileTypes runs RegisterFileType over the built-in table.
 */
#include "platform/sys/FileTypes.h"

#include "platform/sys/DesktopEntry.h"
#include "platform/sys/FileUtil.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>

namespace {

QString Ext(const QString& extension)
{
    // ".MZXX" and "mzxx" both give "mzxx".
    return extension.startsWith('.') ? extension.mid(1).toLower() : extension.toLower();
}

QString PackagePath(const QString& progId)
{
    return XdgDataHome() + "/mime/packages/" + DesktopId(progId) + ".xml";
}

QString DesktopFileName(const QString& progId)
{
    return DesktopId(progId) + ".desktop";
}

QString DesktopPath(const QString& progId)
{
    return XdgDataHome() + "/applications/" + DesktopFileName(progId);
}

QString IconPath(const QString& progId, int size)
{
    // The size folder uses the icon's larger side for both numbers, so a 48x32 picture goes into
    // "48x48".
    return XdgDataHome() + QStringLiteral("/icons/hicolor/%1x%1/mimetypes/").arg(size) + FileTypeIconName(progId) +
        ".png";
}

// The type's icon in the user's hicolor theme, converted from the program folder's icon file.
// False when the icon does not load or cannot be written.
bool InstallIcon(const QString& progId, const QString& iconPath)
{
    const QImage icon(iconPath);
    if (icon.isNull())
        return false;
    const QString path = IconPath(progId, std::max(icon.width(), icon.height()));
    // The folders are created first, and the picture is always saved as PNG whatever format it was
    // loaded from.
    return QDir().mkpath(QFileInfo(path).absolutePath()) && icon.save(path, "PNG");
}

// The package holds one mime-type element with a comment, one glob and, only when InstallIcon
// succeeded, an icon name. This way the type never names an icon that is missing from the theme.
bool WriteMimePackage(const QString& progId, const QString& ext, const QString& description, bool withIcon)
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
    if (withIcon) {
        w.writeEmptyElement("icon");
        w.writeAttribute("name", FileTypeIconName(progId));
    }
    w.writeEmptyElement("glob");
    w.writeAttribute("pattern", "*." + ext);
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndDocument();
    // mkpath runs first because WriteFileAtomic creates its temporary file in the target's own
    // folder.
    return QDir().mkpath(QFileInfo(PackagePath(progId)).absolutePath()) && WriteFileAtomic(PackagePath(progId), xml);
}

// Counts only a glob nested under the mime-type element for this ProgID's type. A missing or
// unreadable package gives false.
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
    // A list that is there but cannot be read (no regular file, too large) is never written over.
    if (!ReadWholeFile(path, raw) && QFileInfo::exists(path))
        return false;
    // An absent file reads as empty and splits into one empty line, which the next step drops. A
    // file ending in '\n' loses only its final empty piece.
    QStringList lines = QString::fromUtf8(raw).split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    const QString entry = mimeType + '=' + desktopFile + ';';
    // section is the index just after the [Default Applications] header. insertAt is where a new
    // entry goes: after the last non-blank line of the section, or -2 once an existing line was
    // replaced.
    qsizetype section = -1, insertAt = -1;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString t = lines[i].trimmed();
        if (t.startsWith('[')) {
            // The next header ends the section. With "[Default Applications]", "a=b;", "", "[Added
            // Associations]", insertAt ends at 2, so the entry lands after "a=b;" and before the
            // blank line.
            if (section >= 0)
                break;
            if (t == QLatin1String("[Default Applications]"))
                section = insertAt = i + 1;
            continue;
        }
        if (section < 0)
            continue;
        // The key is the text before the first '=', trimmed. A line "type = old.desktop;" matches
        // and is replaced as a whole.
        if (t.section('=', 0, 0).trimmed() == mimeType) {
            lines[i] = entry;
            insertAt = -2;
            break;
        }
        if (!t.isEmpty())
            insertAt = i + 1;
    }
    // Without the section, the header and the entry are appended at the end of the file.
    if (section < 0)
        lines << "[Default Applications]" << entry;
    else if (insertAt >= 0)
        lines.insert(insertAt, entry);
    // The lines are joined with '\n' and one final newline is restored.
    return QDir().mkpath(XdgConfigHome()) && WriteFileAtomic(path, (lines.join('\n') + '\n').toUtf8());
}

} // namespace

QString FileTypeMimeType(const QString& progId)
{
    return "application/x-" + DesktopId(progId);
}

QString FileTypeIconName(const QString& progId)
{
    return "application-x-" + DesktopId(progId);
}

bool IsFileTypeRegistered(const QString& progId, const QString& extension)
{
    // The icon and the mimeapps.list line are not checked.
    return PackageHasGlob(progId, Ext(extension)) && QFileInfo::exists(DesktopPath(progId));
}

bool RegisterFileType(const QString& programPath, const QString& iconPath, const QString& progId,
                      const QString& extension, const QString& description)
{
    const QString ext = Ext(extension);
    if (ext.isEmpty() || progId.isEmpty())
        return false;
    // The icon goes into the theme under the type's name; a file that is no picture stays named
    // by its path, as given.
    const bool themed = !iconPath.isEmpty() && InstallIcon(progId, iconPath);
    // Exec hands the opened file to the quoted program as %f. NoDisplay keeps this launcher out of
    // application menus.
    const QString desktop = "[Desktop Entry]\n"
                            "Type=Application\n"
                            "Name=" +
        EscapeDesktopValue(description) +
        "\n"
        "Exec=" +
        QuoteExecArg(programPath) +
        " %f\n"
        "Icon=" +
        EscapeDesktopValue(themed ? FileTypeIconName(progId) : iconPath) +
        "\n"
        "MimeType=" +
        FileTypeMimeType(progId) +
        ";\n"
        "NoDisplay=true\n"
        "Terminal=false\n";
    // Each write runs even after an earlier one failed, because ok stands last in each &&. The
    // result is false when any of them failed.
    bool ok = WriteMimePackage(progId, ext, description, themed);
    ok = QDir().mkpath(QFileInfo(DesktopPath(progId)).absolutePath()) &&
        WriteFileAtomic(DesktopPath(progId), desktop.toUtf8()) && ok;
    ok = SetDefaultApplication(FileTypeMimeType(progId), DesktopFileName(progId)) && ok;
    // Refresh the user's MIME cache when the tool is there (no shell: fixed program, one argument).
    const QString tool = QStandardPaths::findExecutable("update-mime-database");
    if (!tool.isEmpty()) {
        QProcess p;
        p.start(tool, {XdgDataHome() + "/mime"});
        // Waits at most ten seconds. The tool's outcome does not affect the returned value.
        p.waitForFinished(10000);
    }
    return ok;
}

bool RegisterProgramFileTypes(const QString& programPath, const QString& appDir, bool onlyMissing)
{
    bool ok = true;
    for (const ProgramFileType& t : kProgramFileTypes) {
        const QString progId = QString::fromLatin1(t.progId), ext = QString::fromLatin1(t.extension);
        // With onlyMissing, registered types are skipped and leave ok unchanged.
        if (!onlyMissing || !IsFileTypeRegistered(progId, ext))
            ok = RegisterFileType(programPath, appDir + QString::fromLatin1(t.icon), progId, ext,
                                  QString::fromLatin1(t.description)) &&
                ok;
    }
    return ok;
}
