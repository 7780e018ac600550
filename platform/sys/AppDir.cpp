/*
 * Finds the program folder and maps caller paths onto the files inside it. The executable's folder
 * is read from /proc/self/exe once and kept, while the environment override is checked on every
 * call. A path inside the program folder is rebuilt one component at a time, and each component is
 * matched without regard to case against the folder built so far.
 */
#include "platform/sys/AppDir.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include <cstdlib>
#include <mutex>
#include <unistd.h>

namespace {

QString ExecutableDir()
{
    static std::once_flag once;
    static QString dir;
    // call_once lets one caller compute the folder while the others wait for it, so dir is written
    // only once.
    std::call_once(once, [] {
        const QString exe = CurrentExecutablePath();
        // With no readable executable path, the working directory at the first call is kept for
        // the rest of the run.
        dir = exe.isEmpty() ? QDir::currentPath() : QFileInfo(exe).absolutePath();
        if (!dir.endsWith('/'))
            dir += '/';
    });
    return dir;
}

// The entry of `folder` named `name` without regard to case: the exact name when it exists,
// otherwise the first matching entry in name order, otherwise `name` itself.
QString MatchEntry(const QString& folder, const QString& name)
{
    // An exact hit skips listing the folder; "." and ".." pass through unchanged.
    if (name == "." || name == ".." || QFileInfo::exists(folder + name))
        return name;
    const QStringList entries =
        QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& e : entries)
        if (e.compare(name, Qt::CaseInsensitive) == 0)
            return e;
    return name;
}

} // namespace

QString CurrentExecutablePath()
{
    char buf[4096];
    const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    return n > 0 ? QString::fromLocal8Bit(buf, int(n)) : QString();
}

QString GetAppDir()
{
    const char* home = std::getenv("VEXALO_HOME");
    if (home && *home) {
        QString dir = QDir(QString::fromLocal8Bit(home)).absolutePath();
        if (!dir.endsWith('/'))
            dir += '/';
        return dir;
    }
    return ExecutableDir();
}

QString ToSlashPath(const QString& path)
{
    QString p = path;
    p.replace('\\', '/');
    return p;
}

QString ResolveProgramPath(const QString& path)
{
    const QString appDir = GetAppDir();
    QString p = ToSlashPath(path);
    if (!QDir::isAbsolutePath(p))
        p = appDir + p;
    // The test is a plain prefix test, so a path outside the folder keeps its spelling apart from
    // its separators.
    if (!p.startsWith(appDir))
        return p;
    QString resolved = appDir;
    const QStringList parts = p.mid(appDir.size()).split('/');
    for (int i = 0; i < parts.size(); ++i) {
        const QString& part = parts[i];
        // Empty components from doubled slashes are dropped, but a trailing slash is kept:
        // "data//maps/" becomes appDir + "data/maps/".
        if (part.isEmpty()) {
            if (i == parts.size() - 1 && !resolved.endsWith('/'))
                resolved += '/';
            continue;
        }
        if (!resolved.endsWith('/'))
            resolved += '/';
        // Each lookup runs in the folder built so far, so a parent whose case was corrected lets
        // its children be found.
        resolved += MatchEntry(resolved, part);
    }
    return resolved;
}
