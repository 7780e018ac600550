#include "hardware/ModuleLibrary.h"

#include "hardware/CardLayoutModel.h"
#include "hardware/DeviceGlobals.h"
#include "hardware/HardwareGlobals.h"
#include "hardware/LibraryFiles.h"
#include "platform/ini/ConfigFile.h"
#include "platform/ini/IniFile.h"
#include "platform/sys/AppDir.h"
#include "platform/sys/FileUtil.h"

#include <QFile>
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

ModuleLibrary::ModuleLibrary(QString root, std::function<QString(const QString&)> displayName, QString upText)
    : root_(ToSlashPath(std::move(root))), displayName_(std::move(displayName)), upText_(std::move(upText))
{
    while (root_.endsWith(QLatin1Char('/')) && root_.size() > 1)
        root_.chop(1);
    current_ = root_;
}

QString ModuleLibrary::Relative(const QString& folder) const
{
    const QString f = ToSlashPath(folder);
    return f.startsWith(root_) ? f.mid(root_.size()) : f;
}

QString ModuleLibrary::LabelOf(const QString& folder) const
{
    QString label = QStringLiteral("..");
    const QString rest = Relative(folder);
    if (rest.isEmpty())
        return label;
    QStringList pieces;
    SplitString(rest, QStringLiteral("/"), pieces);
    for (const QString& piece : pieces)
        label += piece.isEmpty() ? QStringLiteral("\\") : displayName_(piece) + QLatin1Char('\\');
    return label;
}

int ModuleLibrary::DepthOf(const QString& folder) const
{
    QString rest = Relative(folder);
    if (rest.startsWith(QLatin1Char('/')))
        rest.remove(0, 1);
    QStringList pieces;
    SplitString(rest, QStringLiteral("/"), pieces);
    return int(pieces.size());
}

void ModuleLibrary::ShowTopLevel()
{
    depth_ = 0;
    current_ = root_;
    Fill(true);
    label_ = QStringLiteral("..");
}

void ModuleLibrary::OpenFolder(const QString& folder)
{
    current_ = ToSlashPath(folder);
    depth_ = DepthOf(current_);
    Fill(false);
    label_ = LabelOf(current_);
}

void ModuleLibrary::GoUp()
{
    depth_ = std::max(0, depth_ - 1);
    current_ = GetParentPath(current_);
    if (depth_ == 0 || !current_.startsWith(root_)) {
        ShowTopLevel();
        return;
    }
    Fill(true);
    label_ = LabelOf(current_);
}

void ModuleLibrary::Activate(int index)
{
    if (index < 0 || index >= int(entries_.size()))
        return;
    const ModuleEntry entry = entries_[std::size_t(index)];
    if (entry.IsUp()) {
        GoUp();
    } else if (!entry.IsModule()) {
        current_ = entry.path;
        ++depth_;
        Fill(false);
        label_ = LabelOf(current_);
    }
}

void ModuleLibrary::Fill(bool goingUp)
{
    entries_.clear();
    if (depth_ > 0)
        entries_.push_back({upText_, QStringLiteral("1"), kIconUp});
    const std::size_t firstFolder = entries_.size();
    QStringList found;
    ListFilesAndFolders(current_, QString::fromLatin1(kModuleSuffix), found);
    std::vector<ModuleEntry> files;
    for (const QString& path : found) {
        const QString name = NameOf(path);
        if (!IsFolder(path)) {
            files.push_back({displayName_(name), path, kIconModule});
        } else if (goingUp && name == QLatin1String(kMainModuleFolder)) {
            entries_.insert(entries_.begin(), {displayName_(name), path, kIconMainFolder});
        } else if (goingUp) {
            entries_.push_back({displayName_(name), path, kIconFolder});
        } else {
            // Entering a folder lists its folders newest first, right after the up entry.
            entries_.insert(entries_.begin() + std::ptrdiff_t(firstFolder), {displayName_(name), path, kIconFolder});
        }
    }
    entries_.insert(entries_.end(), files.begin(), files.end());
}

void ModuleLibrary::Search(const QString& text)
{
    if (text.isEmpty()) {
        ShowTopLevel();
        return;
    }
    entries_.clear();
    depth_ = 1;
    current_ = root_ + QStringLiteral("/temp");
    entries_.push_back({upText_, QStringLiteral("1"), kIconUp});
    QStringList found;
    ListFilesBySuffixRecursive(root_, QString::fromLatin1(kModuleSuffix), found);
    const QString wanted = text.toLower();
    for (const QString& path : found) {
        const QString shown = displayName_(NameOf(path));
        if (shown.toLower().contains(wanted))
            entries_.push_back({shown, path, kIconModule});
    }
    label_ = QStringLiteral("..");
}

ModuleDescriptionView DescribeModule(const ModuleInfoFileData& file, int languageNumber)
{
    ModuleDescriptionView view;
    if (file.description.empty())
        return view;
    const QStringList fields = SplitModuleDescription(QString::fromStdU16String(file.description));
    if (fields.size() < 5 || (languageNumber == 1 && fields.size() < kModuleDescriptionFields))
        return view;
    view.readable = true;
    view.fields = fields.mid(0, 4);
    if (languageNumber == 1)
        view.remarks = fields[5];
    const ScreenParams& p = file.params;
    view.decoderKey = p.u8(sp::kDecoderType) != 0 ? 1017 : 1016;
    for (int i = 0; i < 4; ++i) {
        view.colourValues[i] = p.u8(sp::kColourMap + std::size_t(i));
        view.colourKeys[i] = view.colourValues[i] <= 3 ? 1018 + view.colourValues[i] : 0;
    }
    view.oeKey = p.u8(sp::kOePolarity) == 1 ? 1022 : 1023;
    view.daKey = p.u8(sp::kDataPolarity) == 1 ? 1022 : 1023;
    return view;
}

ModuleFileStatus LoadModuleIntoLive(const QString& path)
{
    ModuleInfoFileData file;
    const ModuleFileStatus status = ReadModuleInfoFile(path, file);
    if (status != ModuleFileStatus::Ok)
        return status;
    {
        // The live sender reads the tile size (bytes 240, 241) for every frame.
        const std::lock_guard lock(g_deviceMutex);
        TakeModuleIntoParams(file.params, g_screenParams);
        std::memcpy(g_wiringTable, file.table.data(), kWiringTableSize);
        ScreenSizeFromLayout(g_screenParams, g_cardLayout);
    }
    using namespace SettingKey;
    WriteIniString(QString::fromLatin1(kConfig), QString::fromLatin1(kCurrentModulePath), ModuleSettingFromPath(path),
                   QString::fromLatin1(kSettingFile));
    return ModuleFileStatus::Ok;
}

ModuleImport ImportModuleFile(const QString& chosen)
{
    QFile file(ToSlashPath(chosen));
    uint8_t signature[4] = {};
    if (!file.open(QIODevice::ReadOnly) || file.read(reinterpret_cast<char*>(signature), 4) != 4)
        return ModuleImport::Unreadable;
    file.close();
    if (LoadU32(signature) != kModuleFileSignature)
        return ModuleImport::NotModule;
    const QString title = FileTitle(chosen);
    if (!IsSingleFileName(title) || !EnsureFolder(ModuleImportFolder()))
        return ModuleImport::CopyFailed;
    return CopyFileReplacing(chosen, ModuleImportFolder() + QLatin1Char('/') + title + QLatin1String(kModuleSuffix))
        ? ModuleImport::Copied
        : ModuleImport::CopyFailed;
}

QString ModuleExportPath(const QString& chosen)
{
    return chosen.endsWith(QLatin1String(kModuleSuffix)) ? chosen : chosen + QLatin1String(kModuleSuffix);
}

ModuleExport ExportLiveModule(const QString& path, const QString& description)
{
    if (!WriteModuleInfoFile(path, g_screenParams, g_wiringTable, std::size_t(g_wiringTableSize), description))
        return ModuleExport::CannotWrite;
    const QString title = FileTitle(path);
    if (!IsSingleFileName(title) || !EnsureFolder(ModuleImportFolder()) ||
        !CopyFileReplacing(path, ModuleImportFolder() + QLatin1Char('/') + title + QLatin1String(kModuleSuffix)))
        return ModuleExport::CopyFailed;
    return ModuleExport::Written;
}

} // namespace vx
