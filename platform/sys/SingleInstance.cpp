#include "platform/sys/SingleInstance.h"

#include "platform/sys/DesktopEntry.h"

#include <QDir>
#include <QLockFile>
#include <QStandardPaths>

SingleInstance::SingleInstance(const QString& name)
{
    QString dir = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (dir.isEmpty() || !QDir(dir).exists())
        dir = QDir::tempPath();
    path_ = dir + '/' + DesktopId(name) + ".lock";
    lock_ = std::make_unique<QLockFile>(path_);
    lock_->setStaleLockTime(0); // only a dead holder makes the lock stale, never its age
    first_ = lock_->tryLock(0);
}

SingleInstance::~SingleInstance() = default;
