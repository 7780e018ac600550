/*
 * Path and listing helpers that normalise separators through ToSlashPath, so callers may pass
 * paths with '\'. Whole-file saves go through QSaveFile, and whole-file reads through
 * vx::ReadRegularFile. All listings share one QDir query that includes hidden entries, skips . and
 * .., and sorts by name.
 */
#include "platform/sys/FileUtil.h"

#include "platform/sys/AppDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

QString WithSlash(const QString& folder)
{
    QString f = ToSlashPath(folder);
    // Makes sure there is a trailing '/', so that folder + name concatenation gives a valid path.
    if (!f.endsWith('/'))
        f += '/';
    return f;
}

QString StripOneTrailingSeparator(const QString& path)
{
    QString p = ToSlashPath(path);
    // Only one separator is removed: "a/b//" gives "a/b/".
    if (p.endsWith('/'))
        p.chop(1);
    return p;
}

QFileInfoList Entries(const QString& folder, QDir::Filters filters)
{
    return QDir(folder).entryInfoList(filters | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

bool EndsWith(const QString& name, const QString& suffix)
{
    return name.endsWith(suffix, Qt::CaseInsensitive);
}

} // namespace

bool FileExists(const QString& path)
{
    const QString p = ToSlashPath(path);
    const int slash = p.lastIndexOf('/');
    const QString last = p.mid(slash + 1);
    if (last.contains('*') || last.contains('?')) {
        QDir dir(slash >= 0 ? p.left(slash + 1) : QStringLiteral("."));
        return !dir.entryList({last}, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot).isEmpty();
    }
    return !p.isEmpty() && QFileInfo(p).exists();
}

bool WriteFileAtomic(const QString& path, const QByteArray& data, QString* error)
{
    QSaveFile file(ToSlashPath(path));
    // Never fall back to writing the target in place: that is what atomic replacement avoids.
    file.setDirectWriteFallback(false);
    bool ok = file.open(QIODevice::WriteOnly);
    // After a short write ok is false, so commit is skipped and the temporary file is discarded
    // without touching the target.
    if (ok && file.write(data) != data.size()) {
        file.cancelWriting();
        ok = false;
    }
    ok = ok && file.commit();
    if (!ok && error)
        *error = file.errorString();
    return ok;
}

bool ReadWholeFile(const QString& path, QByteArray& data, qint64 maxBytes)
{
    return vx::ReadRegularFile(path, data, maxBytes);
}

void SplitString(const QString& text, const QString& delimiter, QStringList& list)
{
    list.clear();
    // An empty delimiter makes a non-empty text one piece.
    if (text.isEmpty() || delimiter.isEmpty()) {
        if (!text.isEmpty())
            list.append(text);
        return;
    }
    qsizetype pos = 0;
    bool found = false;
    // With delimiter "\", "a\b" finds the delimiter at 1, appends "a", sets pos to 2 and then
    // appends "b". For "a\" the last piece is mid(2), which is empty.
    for (qsizetype d; (d = text.indexOf(delimiter, pos)) >= 0; pos = d + delimiter.size()) {
        list.append(text.mid(pos, d - pos));
        found = true;
    }
    list.append(found ? text.mid(pos) : text);
}

void ListFilesBySuffix(const QString& folder, const QString& suffix, QStringList& list)
{
    list.clear();
    for (const QFileInfo& fi : Entries(WithSlash(folder), QDir::Files))
        if (EndsWith(fi.fileName(), suffix))
            list.append(fi.fileName().left(fi.fileName().size() - suffix.size()));
}

namespace {
void CollectRecursive(const QString& folder, const QString& suffix, QStringList& list)
{
    for (const QFileInfo& fi : Entries(folder, QDir::Files | QDir::Dirs)) {
        // Symbolic links to folders are not descended, which keeps a link loop from recursing
        // forever. Such a link is not listed at all.
        if (fi.isDir() && !fi.isSymLink())
            CollectRecursive(WithSlash(folder + fi.fileName()), suffix, list);
        else if (fi.isFile() && EndsWith(fi.fileName(), suffix))
            list.append(folder + fi.fileName());
    }
}
} // namespace

void ListFilesBySuffixRecursive(const QString& folder, const QString& suffix, QStringList& list)
{
    list.clear();
    CollectRecursive(WithSlash(folder), suffix, list);
}

void ListFilesAndFolders(const QString& folder, const QString& suffix, QStringList& list)
{
    list.clear();
    const QString f = WithSlash(folder);
    // Folders are listed whatever their name; files only when the suffix matches.
    for (const QFileInfo& fi : Entries(f, QDir::Files | QDir::Dirs))
        if (fi.isDir() || EndsWith(fi.fileName(), suffix))
            list.append(f + fi.fileName());
}

QString GetPathTitle(const QString& path, const QString& suffix, bool& matched)
{
    const QString p = StripOneTrailingSeparator(path);
    QString title = p.mid(p.lastIndexOf('/') + 1);
    // matched tests the whole path, but the title loses only the text from its last '.':
    // "a/b.tar.gz" with suffix ".gz" gives "b.tar".
    matched = EndsWith(p, suffix);
    if (matched) {
        const qsizetype dot = title.lastIndexOf('.');
        if (dot >= 0)
            title.truncate(dot);
    }
    return title;
}

QString GetParentPath(const QString& path)
{
    const QString p = StripOneTrailingSeparator(path);
    const qsizetype slash = p.lastIndexOf('/');
    // "a/b/" gives "a", and "file" gives empty. "/x" also gives empty, because its only separator
    // is at index 0.
    return slash < 0 ? QString() : p.left(slash);
}
