// The wiring library without its widgets: the chooser's categories over the four wiring
// folders, the path of a chosen wiring, loading it into the live set-up, and importing and
// exporting user wirings.
#pragma once

#include "hardware/WiringFile.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace vx {

// The chooser's radio index.
enum WiringCategory : int {
    kWiringStatic = 0,
    kWiringScan2 = 1,
    kWiringScan4 = 2,
    kWiringScan8 = 3,
    kWiringScan16 = 4,
    kWiringUser = 5,
    kWiringMonoSeries = 6,
    kWiringColourSeries = 7,
    kWiringScan32 = 8,
};
inline constexpr int kWiringCategories = 9;

// The first two digits of the numbered presets of a category; empty for the folder categories.
QString WiringPresetPrefix(int category);

// The wiring names of the four folders (file names without ".zx"), read once.
struct WiringLists {
    QStringList presets, user, monoSeries, colourSeries;
};
WiringLists ReadWiringLists();

struct WiringListEntry {
    QString text;
    int number = -1; // the preset's number; -1 for the folder categories
};
// The entries of a category: the numbered presets with the prefix, shown by `presetName`, or all
// names of the category's folder.
std::vector<WiringListEntry> WiringEntries(const WiringLists& lists, int category,
                                           const std::function<QString(const QString&)>& presetName);

// The file of an entry; empty when the entry's text is no single file name.
QString WiringPathFor(int category, const WiringListEntry& entry);

// Loads the wiring file at `path` into the live set-up: the module bytes of g_screenParams, the
// card data width and height recomputed from the card layout, g_wiringTable, and `name` as
// g_wiringName. On failure nothing changes.
WiringFileStatus LoadWiringIntoLive(const QString& path, const QString& name);

enum class WiringCopy { Copied, Unreadable, NotWiring, BadName, CopyFailed };
// Copies a wiring file into RovErod/UserDefined/ under its own name (without extension, then
// ".zx"); `name` receives that name.
WiringCopy ImportUserWiring(const QString& chosen, QString& name);
// Copies the user wiring `name` into `folder`.
WiringCopy ExportUserWiring(const QString& name, const QString& folder);
// Writes the live module figures and wiring table as user wiring `name`.
WiringCopy SaveUserWiring(const QString& name);
// Writes the live wiring to `path` (".zx" appended unless it ends with "zx") and copies it into
// the user wirings; `written` receives the path written.
WiringCopy ExportLiveWiring(const QString& path, QString* written = nullptr);

} // namespace vx
