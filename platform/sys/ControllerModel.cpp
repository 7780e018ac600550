/*
 * Maps a controller type code to its memory size and model name. Both read the low three bits of a
 * code in 0x10..0x17 or 0x20..0x27 as an index into one size table.
 */
#include "platform/sys/ControllerModel.h"

namespace {
constexpr int kSizes[8] = {0, 1, 2, 4, 8, 16, 32, 64};
}

int GetControllerMemoryGB(int code)
{
    if (code == 0 || code == 0xFF)
        return 1;
    // For example 0x13 & 7 is 3, and kSizes[3] gives 4 GB.
    if ((code >= 0x10 && code <= 0x17) || (code >= 0x20 && code <= 0x27))
        return kSizes[code & 7];
    return 0;
}

QString GetControllerModelName(int code)
{
    if (code >= 0x10 && code <= 0x17)
        return QStringLiteral("K2 Vara-%1GB").arg(kSizes[code & 7]);
    if (code >= 0x20 && code <= 0x27)
        return QStringLiteral("K2 Pro-%1GB").arg(kSizes[code & 7]);
    return {};
}
