/*
 * Picks the runtime folder: $XDG_RUNTIME_DIR when it passes the privacy check, else a per-user
 * folder under the temporary folder, created when missing and then checked the same way. The check
 * uses lstat, so a symbolic link is judged as the link itself, never as its target.
 */
#include "platform/sys/RuntimeFolder.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>
#include <unistd.h>

bool IsPrivateFolder(const QString& path, QString* why)
{
    struct stat st {};
    QString problem;
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        problem = QStringLiteral("it does not exist");
    else if (!S_ISDIR(st.st_mode))
        problem = QStringLiteral("it is not a folder");
    else if (st.st_uid != ::getuid())
        problem = QStringLiteral("it belongs to another user");
    else if ((st.st_mode & 077) != 0)
        problem = QStringLiteral("other users have access to it");
    if (why)
        *why = problem;
    return problem.isEmpty();
}

QString UserRuntimeFolder(QString* error)
{
    const QString xdg = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!xdg.isEmpty() && IsPrivateFolder(xdg))
        return xdg;
    const QString dir = QDir::tempPath() + QStringLiteral("/vexalo-") + QString::number(::getuid());
    // Made private from the start; an existing one is used only when it is the user's and private.
    ::mkdir(QFile::encodeName(dir).constData(), 0700);
    QString why;
    if (IsPrivateFolder(dir, &why))
        return dir;
    if (error)
        *error = QStringLiteral("The folder %1 cannot be used: %2.").arg(QDir::toNativeSeparators(dir), why);
    return {};
}
