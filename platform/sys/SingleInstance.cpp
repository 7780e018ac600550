#include "platform/sys/SingleInstance.h"

#include "platform/sys/DesktopEntry.h"
#include "platform/sys/RuntimeFolder.h"

#include <QLockFile>

SingleInstance::SingleInstance(const QString& name)
{
    const QString dir = UserRuntimeFolder(&m_error);
    if (dir.isEmpty())
        return;
    m_path = dir + '/' + DesktopId(name) + ".lock";
    m_lock = std::make_unique<QLockFile>(m_path);
    m_lock->setStaleLockTime(0); // only a dead holder makes the lock stale, never its age
    m_first = m_lock->tryLock(0);
}

SingleInstance::~SingleInstance() = default;
