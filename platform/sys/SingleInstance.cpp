#include "platform/sys/SingleInstance.h"

#include "platform/sys/DesktopEntry.h"
#include "platform/sys/RuntimeFolder.h"

#include <QLockFile>

SingleInstance::SingleInstance(const QString& name)
{
    const QString dir = UserRuntimeFolder(&error_);
    if (dir.isEmpty())
        return;
    path_ = dir + '/' + DesktopId(name) + ".lock";
    lock_ = std::make_unique<QLockFile>(path_);
    lock_->setStaleLockTime(0); // only a dead holder makes the lock stale, never its age
    first_ = lock_->tryLock(0);
}

SingleInstance::~SingleInstance() = default;
