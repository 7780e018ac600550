/*
 * Lists, locates, loads, imports and exports wiring files in four folders: the presets, the user
 * library and the mono and colour series. Preset categories are recognised by the two-digit prefix
 * their file names begin with, while the other categories list their files by name. WiringPathFor
 * builds a path from a list entry, and LoadWiringIntoLive reads that file into the live parameter
 * block, screen size and wiring table under g_deviceMutex. The import, export and save functions
 * return a WiringCopy status, and the user-library paths they build use only names that
 * IsSingleFileName accepts.
 */
#include "hardware/WiringLibrary.h"

#include "hardware/CardLayoutModel.h"
#include "hardware/DeviceGlobals.h"
#include "hardware/HardwareGlobals.h"
#include "hardware/LibraryFiles.h"
#include "platform/sys/AppDir.h"
#include "platform/sys/FileUtil.h"

#include <cstring>
#include <mutex>

namespace vx {

namespace {

constexpr char kWiringSuffix[] = ".zx";

QString FolderOf(int category)
{
    // Every category other than user, mono series and colour series, the presets included,
    // resolves to the preset folder.
    switch (category) {
    case kWiringUser:
        return UserWiringFolder();
    case kWiringMonoSeries:
        return MonoSeriesWiringFolder();
    case kWiringColourSeries:
        return ColourSeriesWiringFolder();
    default:
        return WiringPresetFolder();
    }
}

QString UserWiringPath(const QString& name)
{
    return UserWiringFolder() + QLatin1Char('/') + name + QLatin1String(kWiringSuffix);
}

} // namespace

QString WiringPresetPrefix(int category)
{
    // An empty prefix marks a category that is not a preset scan class; WiringEntries and
    // WiringPathFor use it to tell the two kinds apart.
    switch (category) {
    case kWiringStatic:
        return QStringLiteral("10");
    case kWiringScan2:
        return QStringLiteral("11");
    case kWiringScan4:
        return QStringLiteral("12");
    case kWiringScan8:
        return QStringLiteral("13");
    case kWiringScan16:
        return QStringLiteral("14");
    case kWiringScan32:
        return QStringLiteral("17");
    default:
        return {};
    }
}

WiringLists ReadWiringLists()
{
    WiringLists lists;
    const QString suffix = QString::fromLatin1(kWiringSuffix);
    ListFilesBySuffix(WiringPresetFolder(), suffix, lists.presets);
    ListFilesBySuffix(UserWiringFolder(), suffix, lists.user);
    ListFilesBySuffix(MonoSeriesWiringFolder(), suffix, lists.monoSeries);
    ListFilesBySuffix(ColourSeriesWiringFolder(), suffix, lists.colourSeries);
    return lists;
}

std::vector<WiringListEntry> WiringEntries(const WiringLists& lists, int category,
                                           const std::function<QString(const QString&)>& presetName)
{
    std::vector<WiringListEntry> entries;
    const QString prefix = WiringPresetPrefix(category);
    if (!prefix.isEmpty()) {
        for (const QString& name : lists.presets) {
            bool number = false;
            const int value = name.toInt(&number);
            // A preset name qualifies only when it starts with the prefix and parses whole as a
            // non-negative integer; e.g. with prefix "12", "1208" gives number 1208 and "12ab" is
            // skipped.
            if (name.left(2) == prefix && number && value >= 0)
                entries.push_back({presetName(name), value});
        }
        return entries;
    }
    // Non-preset entries carry number -1 and their file name as text; an unknown category yields
    // no entries.
    const QStringList* names = category == kWiringUser ? &lists.user
        : category == kWiringMonoSeries                ? &lists.monoSeries
        : category == kWiringColourSeries              ? &lists.colourSeries
                                                       : nullptr;
    if (names)
        for (const QString& name : *names)
            entries.push_back({name, -1});
    return entries;
}

QString WiringPathFor(int category, const WiringListEntry& entry)
{
    // Presets are found by number, e.g. 1208 gives 1208.zx in the preset folder; other categories
    // by the entry's text. A name that IsSingleFileName refuses gives an empty path.
    const QString name = WiringPresetPrefix(category).isEmpty() ? entry.text : QString::number(entry.number);
    if (!IsSingleFileName(name))
        return {};
    return FolderOf(category) + QLatin1Char('/') + name + QLatin1String(kWiringSuffix);
}

WiringFileStatus LoadWiringIntoLive(const QString& path, const QString& name)
{
    WiringFileData wiring;
    // The file is read in full before the lock is taken, so a failed read leaves the live state
    // unchanged.
    const WiringFileStatus status = ReadWiringFile(path, wiring);
    if (status != WiringFileStatus::Ok)
        return status;
    {
        // The live sender reads the tile size (bytes 240, 241) for every frame.
        const std::lock_guard lock(g_deviceMutex);
        TakeWiringIntoParams(wiring, g_screenParams);
        // The screen size is derived again from the card layout after the module bytes change,
        // inside the same lock.
        ScreenSizeFromLayout(g_screenParams, g_cardLayout);
        std::memcpy(g_wiringTable, wiring.table.data(), kWiringTableSize);
    }
    // The name is cut to kWiringNameSize / 2 - 1 UTF-16 units and the buffer is zeroed before the
    // copy, so the bytes after the text are zero; this runs outside the lock.
    const std::u16string text = name.left(int(kWiringNameSize / 2) - 1).toStdU16String();
    std::memset(g_wiringName, 0, sizeof g_wiringName);
    std::memcpy(g_wiringName, text.data(), text.size() * sizeof(char16_t));
    return WiringFileStatus::Ok;
}

WiringCopy ImportUserWiring(const QString& chosen, QString& name)
{
    QByteArray data;
    switch (ReadChosenLibraryFile(chosen, kWiringFileSignature, qint64(kMaxWiringFileSize), data)) {
    case ChosenLibraryFile::Unreadable:
        return WiringCopy::Unreadable;
    case ChosenLibraryFile::WrongSignature:
        return WiringCopy::NotWiring;
    case ChosenLibraryFile::Read:
        break;
    }
    // name is set before the check, so the caller sees the title even when BadName is returned.
    name = FileTitle(chosen);
    if (!IsSingleFileName(name))
        return WiringCopy::BadName;
    // The user folder is created if needed before the file is placed in it; either step failing
    // gives CopyFailed.
    if (!EnsureFolder(UserWiringFolder()) || !PutFileReplacing(chosen, UserWiringPath(name), data))
        return WiringCopy::CopyFailed;
    return WiringCopy::Copied;
}

WiringCopy ExportUserWiring(const QString& name, const QString& folder)
{
    if (!IsSingleFileName(name))
        return WiringCopy::BadName;
    // The folder is put in slash form with one trailing slash, so the target is folder/name.zx.
    QString target = ToSlashPath(folder);
    if (!target.endsWith(QLatin1Char('/')))
        target += QLatin1Char('/');
    return CopyFileReplacing(UserWiringPath(name), target + name + QLatin1String(kWiringSuffix))
        ? WiringCopy::Copied
        : WiringCopy::CopyFailed;
}

WiringCopy SaveUserWiring(const QString& name)
{
    if (!IsSingleFileName(name))
        return WiringCopy::BadName;
    // Writes the live block and the first g_wiringTableSize bytes of the live table under the
    // given name.
    if (!EnsureFolder(UserWiringFolder()) ||
        !WriteWiringFile(UserWiringPath(name), g_screenParams, g_wiringTable, std::size_t(g_wiringTableSize)))
        return WiringCopy::CopyFailed;
    return WiringCopy::Copied;
}

WiringCopy ExportLiveWiring(const QString& path, QString* written)
{
    // Only a path already ending in zx is kept as it is; e.g. "a/b" becomes "a/b.zx". written is
    // set before writing, so it holds the target even on failure.
    const QString target = path.endsWith(QLatin1String("zx")) ? path : path + QLatin1String(kWiringSuffix);
    if (written)
        *written = target;
    if (!WriteWiringFile(target, g_screenParams, g_wiringTable, std::size_t(g_wiringTableSize)))
        return WiringCopy::CopyFailed;
    // The exported file is then copied into the user library under its title; a failed name check
    // here comes after the export has been written.
    const QString name = FileTitle(target);
    if (!IsSingleFileName(name))
        return WiringCopy::BadName;
    if (!EnsureFolder(UserWiringFolder()) || !CopyFileReplacing(target, UserWiringPath(name)))
        return WiringCopy::CopyFailed;
    return WiringCopy::Copied;
}

} // namespace vx
