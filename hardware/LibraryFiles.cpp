/*
 * Resolves the library folders under the program folder, keeps stored and typed names inside them,
 * and copies files into them. ModulePathFromSetting and ModuleSettingFromPath convert between the
 * backslash form kept in the settings and full paths under module/, and the copy helpers read the
 * whole source before writing the target.
 */
#include "hardware/LibraryFiles.h"

#include "platform/sys/AppDir.h"
#include "platform/sys/FileUtil.h"
#include "platform/wire/ByteOrder.h"

#include <QDir>
#include <QFileInfo>

namespace vx {

namespace {

QString InProgramFolder(const QString& relative)
{
    QString path = ResolveProgramPath(relative);
    // Strips trailing slashes but keeps a lone "/" (size > 1), so each folder can be joined with
    // exactly one '/'.
    while (path.endsWith(QLatin1Char('/')) && path.size() > 1)
        path.chop(1);
    return path;
}

} // namespace

QString ModuleLibraryFolder()
{
    return InProgramFolder(QStringLiteral("module"));
}
QString ModuleImportFolder()
{
    return InProgramFolder(QStringLiteral("module/999000"));
}
QString WiringPresetFolder()
{
    return InProgramFolder(QStringLiteral("RovErod"));
}
QString UserWiringFolder()
{
    return InProgramFolder(QStringLiteral("RovErod/UserDefined"));
}
QString MonoSeriesWiringFolder()
{
    return InProgramFolder(QStringLiteral("RovErod/ZB单双色系列"));
}
QString ColourSeriesWiringFolder()
{
    return InProgramFolder(QStringLiteral("RovErod/ZB全彩系列"));
}

bool IsSingleFileName(const QString& name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    for (QChar c : name)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QChar(0))
            return false;
    return true;
}

QString ModulePathFromSetting(const QString& stored)
{
    const QString relative = ToSlashPath(stored);
    // A leading '/' would be absolute, and each part is then checked, so "a\..\..\x" fails on its
    // "..". Empty parts from doubled separators are skipped.
    if (relative.isEmpty() || relative.startsWith(QLatin1Char('/')))
        return {};
    for (const QString& part : relative.split(QLatin1Char('/'), Qt::SkipEmptyParts))
        if (!IsSingleFileName(part))
            return {};
    return ModuleLibraryFolder() + QLatin1Char('/') + relative;
}

QString ModuleSettingFromPath(const QString& path)
{
    const QString root = ModuleLibraryFolder() + QLatin1Char('/');
    const QString slashed = ToSlashPath(path);
    // The root is compared with its trailing '/', so a sibling folder whose name merely begins
    // with "module" is not taken as inside.
    if (!slashed.startsWith(root))
        return {};
    QString relative = slashed.mid(root.size());
    return relative.replace(QLatin1Char('/'), QLatin1Char('\\'));
}

bool CopyFileReplacing(const QString& from, const QString& to)
{
    QByteArray data;
    return ReadWholeFile(from, data) && PutFileReplacing(from, to, data);
}

bool PutFileReplacing(const QString& from, const QString& to, const QByteArray& data)
{
    const QFileInfo source(ToSlashPath(from));
    const QFileInfo target(ToSlashPath(to));
    // canonicalFilePath is empty for a missing file, so both files must exist before their
    // resolved paths are compared.
    if (target.exists() && source.exists() && source.canonicalFilePath() == target.canonicalFilePath())
        return true;
    return WriteFileAtomic(to, data);
}

ChosenLibraryFile ReadChosenLibraryFile(const QString& path, uint32_t signature, qint64 maxBytes, QByteArray& data)
{
    // Fewer than 4 bytes cannot hold the signature, so such a file counts as unreadable rather
    // than wrong.
    if (!ReadWholeFile(path, data, maxBytes) || data.size() < 4)
        return ChosenLibraryFile::Unreadable;
    return LoadU32(reinterpret_cast<const uint8_t*>(data.constData())) == signature ? ChosenLibraryFile::Read
                                                                                    : ChosenLibraryFile::WrongSignature;
}

bool EnsureFolder(const QString& folder)
{
    const QString path = ToSlashPath(folder);
    return QFileInfo(path).isDir() || QDir().mkpath(path);
}

QString FileTitle(const QString& path)
{
    // completeBaseName drops only the last extension: "a.b.mzxx" gives "a.b".
    return QFileInfo(ToSlashPath(path)).completeBaseName();
}

} // namespace vx
