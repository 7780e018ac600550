/*
 * Starts a program from the program folder, after checking that its resolved path stays inside
 * that folder.
 */
#include "platform/sys/ProgramLauncher.h"

#include "platform/sys/AppDir.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

bool StartProgramFromAppDir(const QString& name, const QStringList& arguments)
{
    const QString appDir = QFileInfo(GetAppDir()).canonicalFilePath() + '/';
    const QFileInfo target(ResolveProgramPath(name));
    const QString canonical = target.canonicalFilePath();
    // Canonical paths resolve links and "..", so a link leading out of the folder fails the prefix
    // test. The appended '/' keeps a sibling folder sharing the name's start from matching.
    if (canonical.isEmpty() || !canonical.startsWith(appDir) || !target.isFile() || !target.isExecutable())
        return false;
    return QProcess::startDetached(canonical, arguments, QFileInfo(canonical).absolutePath());
}
