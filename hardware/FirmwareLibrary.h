// The firmware library: the firmware files of a folder (data/bin under the program folder),
// named by model, version and variant and sorted into three groups: 0 the K2 files and those of
// an unnamed variant, 1 the variants 'A', 'C', 'D' and 'E', 2 the variant 'B'.
#pragma once

#include <QString>

#include <array>
#include <vector>

namespace vx {

struct FirmwareFileEntry {
    QString name;
    QString path;
};

using FirmwareGroups = std::array<std::vector<FirmwareFileEntry>, 3>;

// True when `text` is not exactly one folder separator.
bool IsNotBackslash(const QString& text);

// Appends the firmware files found directly in `folder` whose names end with `suffix` (any
// case) to the groups, then sorts each group by name (case-sensitive, stable). Files that are
// unreadable, 14 bytes or shorter, or carry no known signature are left out.
void ListFirmwareFiles(const QString& folder, const QString& suffix, FirmwareGroups& groups);

} // namespace vx
