/*
 * Lists the firmware files of one folder for the library. Each file whose name ends with the
 * suffix and passes CheckFirmwareFile gets a display name built from its header. It goes into a
 * group chosen by its family and variant letter. Each group is then sorted by name.
 */
#include "hardware/FirmwareLibrary.h"

#include "hardware/FirmwareImage.h"
#include "platform/ini/LangText.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace vx {

// Both separators count, because the path is turned into forward slashes only after this check.
bool IsNotBackslash(const QString& text)
{
    return text != QStringLiteral("\\") && text != QStringLiteral("/");
}

namespace {

// The name suffix and group of a K2 Vara or K2 Pro file by its variant letter.
void VariantSuffix(uint8_t variant, QString& name, int& group)
{
    auto common = [](int key) { return LoadLangText(g_langText, QStringLiteral("PUBLIC"), key); };
    // Variants 'A' and 'B' take a language text from the PUBLIC section, and 'C', 'D' and 'E' a
    // fixed chip name; any other letter leaves the name unchanged and puts the file in group 0.
    switch (variant) {
    case 'A':
        name += QStringLiteral(" (") + common(1019) + QStringLiteral(")");
        group = 1;
        break;
    case 'B':
        name += QStringLiteral(" (") + common(1020) + QStringLiteral(")");
        group = 2;
        break;
    case 'C':
        name += QStringLiteral(" (SM16188)");
        group = 1;
        break;
    case 'D':
        name += QStringLiteral(" (SM16237DS)");
        group = 1;
        break;
    case 'E':
        name += QStringLiteral(" (SUM2017TD)");
        group = 1;
        break;
    default:
        group = 0;
        break;
    }
}

} // namespace

void ListFirmwareFiles(const QString& folder, const QString& suffix, FirmwareGroups& groups)
{
    QString dirPath = folder;
    if (!dirPath.isEmpty() && IsNotBackslash(dirPath.right(1)))
        dirPath += QLatin1Char('/');
    dirPath.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QDir dir(dirPath);
    // Hidden files are included and the order is left unsorted, because sorting happens per group
    // at the end.
    const QFileInfoList entries = dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Unsorted);
    for (const QFileInfo& info : entries) {
        if (!info.fileName().endsWith(suffix, Qt::CaseInsensitive))
            continue;
        FirmwareHeader h;
        if (CheckFirmwareFile(info.filePath(), &h) != FirmwareCheck::Ok)
            continue;
        QString name;
        int group = 0;
        // Family 1 files always go to group 0, labelled with the same language text as variant
        // 'A'.
        if (h.family == 1) {
            name = QStringLiteral("K2-%1.%2 (%3)")
                       .arg(h.major)
                       .arg(h.minor)
                       .arg(LoadLangText(g_langText, QStringLiteral("PUBLIC"), 1019));
        } else {
            name = FirmwareVersionText(h);
            VariantSuffix(h.variant, name, group);
        }
        groups[std::size_t(group)].push_back({name, info.filePath()});
    }
    // Sorting follows the appending, so entries already in the groups are sorted together with the
    // new ones.
    for (auto& list : groups)
        std::stable_sort(list.begin(), list.end(), [](const FirmwareFileEntry& a, const FirmwareFileEntry& b) {
            return QString::compare(a.name, b.name, Qt::CaseSensitive) < 0;
        });
}

} // namespace vx
