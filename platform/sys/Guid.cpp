#include "platform/sys/Guid.h"

#include <QUuid>

QString NewGuidString()
{
    // QUuid draws on the kernel's random source (version 4 GUIDs).
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}
