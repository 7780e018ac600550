/*
 * Browses the module folder tree one level at a time and handles module files. `ModuleLibrary`
 * keeps the current folder, its depth below the root, a label and the entry list. Each navigation
 * call resets these, rebuilds the list with `Fill` or the search, then sets the label. The free
 * functions do four jobs: turn a module file into description keys, load one into the live globals
 * under `g_deviceMutex` and record it in the settings, import a chosen file, and export the live
 * set-up into the import folder.
 */
#include "hardware/ModuleLibrary.h"

#include "hardware/CardLayoutModel.h"
#include "hardware/DeviceGlobals.h"
#include "hardware/HardwareGlobals.h"
#include "hardware/LibraryFiles.h"
#include "platform/ini/ConfigFile.h"
#include "platform/ini/IniFile.h"
#include "platform/sys/AppDir.h"
#include "platform/sys/FileUtil.h"

#include <QFileInfo>

#include <cstring>
#include <mutex>

namespace vx {

namespace {

constexpr char kModuleSuffix[] = ".mzxx";

bool IsFolder(const QString& path)
{
    return QFileInfo(path).isDir();
}

QString NameOf(const QString& path)
{
    bool matched = false;
    return GetPathTitle(path, QString::fromLatin1(kModuleSuffix), matched);
}

} // namespace

// Trailing slashes are trimmed so that the prefix test and `mid` in `Relative` line up with the
// root, for example "C:/x/module/" becomes "C:/x/module". The size test keeps a lone "/".
ModuleLibrary::ModuleLibrary(QString root, std::function<QString(const QString&)> displayName, QString upText)
    : m_root(ToSlashPath(std::move(root))), m_displayName(std::move(displayName)), m_upText(std::move(upText))
{
    while (m_root.endsWith(QLatin1Char('/')) && m_root.size() > 1)
        m_root.chop(1);
    m_current = m_root;
}

QString ModuleLibrary::Relative(const QString& folder) const
{
    // A folder that does not start with the root comes back whole. Example: with root "/a/module",
    // "/a/module/100000/1032" gives "/100000/1032".
    const QString f = ToSlashPath(folder);
    return f.startsWith(m_root) ? f.mid(m_root.size()) : f;
}

QString ModuleLibrary::LabelOf(const QString& folder) const
{
    // The root itself is labelled "..". Every other folder is ".." followed by each piece's
    // display name and a backslash. An empty piece adds only the backslash.
    QString label = QStringLiteral("..");
    const QString rest = Relative(folder);
    if (rest.isEmpty())
        return label;
    QStringList pieces;
    SplitString(rest, QStringLiteral("/"), pieces);
    for (const QString& piece : pieces)
        label += piece.isEmpty() ? QStringLiteral("\\") : m_displayName(piece) + QLatin1Char('\\');
    return label;
}

int ModuleLibrary::DepthOf(const QString& folder) const
{
    QString rest = Relative(folder);
    // The leading slash left by `Relative` is removed first so it is not counted as a piece.
    // Example: "/100000/1032" becomes "100000/1032", which is depth 2.
    if (rest.startsWith(QLatin1Char('/')))
        rest.remove(0, 1);
    QStringList pieces;
    SplitString(rest, QStringLiteral("/"), pieces);
    return int(pieces.size());
}

void ModuleLibrary::ShowTopLevel()
{
    m_depth = 0;
    m_current = m_root;
    // Depth 0 means `Fill` adds no up entry, and going-up order puts the main folder first.
    Fill(true);
    m_label = QStringLiteral("..");
}

void ModuleLibrary::OpenFolder(const QString& folder)
{
    m_current = ToSlashPath(folder);
    // The depth is recomputed from the path rather than stepped, so any folder below the root can
    // be opened directly.
    m_depth = DepthOf(m_current);
    Fill(false);
    m_label = LabelOf(m_current);
}

void ModuleLibrary::GoUp()
{
    // The depth never drops below 0.
    m_depth = std::max(0, m_depth - 1);
    m_current = GetParentPath(m_current);
    // Leaving the root, or reaching depth 0, falls back to the top level. Example: after a search
    // (depth 1, current root + "/temp") the parent is the root and the depth becomes 0, so the top
    // level is shown.
    if (m_depth == 0 || !m_current.startsWith(m_root)) {
        ShowTopLevel();
        return;
    }
    Fill(true);
    m_label = LabelOf(m_current);
}

void ModuleLibrary::Activate(int index)
{
    if (index < 0 || index >= int(m_entries.size()))
        return;
    // The entry is copied because `Fill` clears `m_entries`, and a reference into the vector would
    // dangle.
    const ModuleEntry entry = m_entries[std::size_t(index)];
    if (entry.IsUp()) {
        GoUp();
    } else if (!entry.IsModule()) {
        m_current = entry.path;
        // Entering a folder steps the depth by one. Activating a module entry changes nothing.
        ++m_depth;
        Fill(false);
        m_label = LabelOf(m_current);
    }
}

void ModuleLibrary::Fill(bool goingUp)
{
    m_entries.clear();
    // Only levels below the top get the up entry, whose path is "1". `firstFolder` is therefore 0
    // or 1.
    if (m_depth > 0)
        m_entries.push_back({m_upText, QStringLiteral("1"), kIconUp});
    const std::size_t firstFolder = m_entries.size();
    QStringList found;
    ListFilesAndFolders(m_current, QString::fromLatin1(kModuleSuffix), found);
    std::vector<ModuleEntry> files;
    for (const QString& path : found) {
        const QString name = NameOf(path);
        // Module files are collected apart and appended after every folder, keeping their listing
        // order.
        if (!IsFolder(path)) {
            files.push_back({m_displayName(name), path, kIconModule});
        } else if (goingUp && name == QLatin1String(kMainModuleFolder)) {
            // When going up, the main folder goes to index 0, ahead of even the up entry. Other
            // folders follow in listing order.
            m_entries.insert(m_entries.begin(), {m_displayName(name), path, kIconMainFolder});
        } else if (goingUp) {
            m_entries.push_back({m_displayName(name), path, kIconFolder});
        } else {
            // Entering a folder lists its folders newest first, right after the up entry.
            m_entries.insert(m_entries.begin() + std::ptrdiff_t(firstFolder), {m_displayName(name), path, kIconFolder});
        }
    }
    // The final order is up entry and folders as placed above, then all module files.
    m_entries.insert(m_entries.end(), files.begin(), files.end());
}

void ModuleLibrary::Search(const QString& text)
{
    if (text.isEmpty()) {
        ShowTopLevel();
        return;
    }
    m_entries.clear();
    // Depth 1 gives the results an up entry, and the made-up current folder under the root makes
    // `GoUp` return to the top level.
    m_depth = 1;
    m_current = m_root + QStringLiteral("/temp");
    m_entries.push_back({m_upText, QStringLiteral("1"), kIconUp});
    QStringList found;
    ListFilesBySuffixRecursive(m_root, QString::fromLatin1(kModuleSuffix), found);
    // Matching is done on lower-cased display names, not file names. Example: "ab" matches a
    // module shown as "LAB-1".
    const QString wanted = text.toLower();
    for (const QString& path : found) {
        const QString shown = m_displayName(NameOf(path));
        if (shown.toLower().contains(wanted))
            m_entries.push_back({shown, path, kIconModule});
    }
    m_label = QStringLiteral("..");
}

ModuleDescriptionView DescribeModule(const ModuleInfoFileData& file, int languageNumber)
{
    ModuleDescriptionView view;
    // An empty description leaves the view unreadable with all keys 0.
    if (file.description.empty())
        return view;
    const QStringList fields = SplitModuleDescription(QString::fromStdU16String(file.description));
    // Language 1 needs the full field count because it also reads the sixth field (index 5) as
    // remarks.
    if (fields.size() < 5 || (languageNumber == 1 && fields.size() < kModuleDescriptionFields))
        return view;
    view.readable = true;
    view.fields = fields.mid(0, 4);
    if (languageNumber == 1)
        view.remarks = fields[5];
    const ScreenParams& p = file.params;
    // Each parameter byte picks a language key. A non-zero decoder byte gives 1017, otherwise
    // 1016.
    view.decoderKey = p.u8(sp::kDecoderType) != 0 ? 1017 : 1016;
    for (int i = 0; i < 4; ++i) {
        view.colourValues[i] = p.u8(sp::kColourMap + std::size_t(i));
        // Colour bytes 0..3 map to keys 1018..1021, and anything higher gets key 0. Example: byte
        // 2 gives 1020.
        view.colourKeys[i] = view.colourValues[i] <= 3 ? 1018 + view.colourValues[i] : 0;
    }
    // A polarity byte of 1 gives key 1022. Any other value gives 1023.
    view.oeKey = p.u8(sp::kOePolarity) == 1 ? 1022 : 1023;
    view.daKey = p.u8(sp::kDataPolarity) == 1 ? 1022 : 1023;
    return view;
}

ModuleFileStatus LoadModuleIntoLive(const QString& path)
{
    ModuleInfoFileData file;
    const ModuleFileStatus status = ReadModuleInfoFile(path, file);
    // A failed read returns before any global is touched.
    if (status != ModuleFileStatus::Ok)
        return status;
    {
        // The live sender reads the tile size (bytes 240, 241) for every frame.
        const std::lock_guard lock(g_deviceMutex);
        // The block, the wiring table and the recomputed screen size change together under one
        // lock, so no frame sees a half-loaded module.
        TakeModuleIntoParams(file.params, g_screenParams);
        std::memcpy(g_wiringTable, file.table.data(), kWiringTableSize);
        ScreenSizeFromLayout(g_screenParams, g_cardLayout);
    }
    using namespace SettingKey;
    // The setting is written after the lock is released. It stores the form produced by
    // `ModuleSettingFromPath`, not the raw path.
    WriteIniString(QString::fromLatin1(kConfig), QString::fromLatin1(kCurrentModulePath), ModuleSettingFromPath(path),
                   QString::fromLatin1(kSettingFile));
    return ModuleFileStatus::Ok;
}

ModuleImport ImportModuleFile(const QString& chosen)
{
    QByteArray data;
    // The chosen file is read once, with its signature and maximum size checked, before anything
    // is written.
    switch (ReadChosenLibraryFile(chosen, kModuleFileSignature, qint64(kMaxModuleFileSize), data)) {
    case ChosenLibraryFile::Unreadable:
        return ModuleImport::Unreadable;
    case ChosenLibraryFile::WrongSignature:
        return ModuleImport::NotModule;
    case ChosenLibraryFile::Read:
        break;
    }
    const QString title = FileTitle(chosen);
    // A title that fails `IsSingleFileName` is refused. The destination is the import folder plus
    // title plus ".mzxx", and an existing file there is replaced.
    if (!IsSingleFileName(title) || !EnsureFolder(ModuleImportFolder()))
        return ModuleImport::CopyFailed;
    return PutFileReplacing(chosen, ModuleImportFolder() + QLatin1Char('/') + title + QLatin1String(kModuleSuffix),
                            data)
        ? ModuleImport::Copied
        : ModuleImport::CopyFailed;
}

QString ModuleExportPath(const QString& chosen)
{
    // The suffix test is case-sensitive. "a.MZXX" becomes "a.MZXX.mzxx".
    return chosen.endsWith(QLatin1String(kModuleSuffix)) ? chosen : chosen + QLatin1String(kModuleSuffix);
}

ModuleExport ExportLiveModule(const QString& path, const QString& description)
{
    // The file at `path` is written first. A later copy failure returns `CopyFailed` but leaves
    // that file in place.
    if (!WriteModuleInfoFile(path, g_screenParams, g_wiringTable, std::size_t(g_wiringTableSize), description))
        return ModuleExport::CannotWrite;
    const QString title = FileTitle(path);
    if (!IsSingleFileName(title) || !EnsureFolder(ModuleImportFolder()) ||
        !CopyFileReplacing(path, ModuleImportFolder() + QLatin1Char('/') + title + QLatin1String(kModuleSuffix)))
        return ModuleExport::CopyFailed;
    return ModuleExport::Written;
}

} // namespace vx
