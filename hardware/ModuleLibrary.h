// The module library without its widgets: the folder tree module/ listed level by level with
// an up entry, the search over every module file, the description of a module, loading a module
// into the live set-up, importing module files and exporting the live set-up as one.
#pragma once

#include "hardware/ModuleInfoFile.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace vx {

// The icons of the list, in the order of the image list.
enum ModuleIcon : int { kIconUp = 0, kIconFolder = 1, kIconModule = 2, kIconMainFolder = 3 };

struct ModuleEntry {
    QString text; // the display name
    QString path; // full path of the folder or module file; "1" for the up entry
    int icon = kIconFolder;
    bool IsUp() const { return icon == kIconUp; }
    bool IsModule() const { return icon == kIconModule; }
};

// The folder that heads every listing it appears in.
inline constexpr char kMainModuleFolder[] = "100000";

class ModuleLibrary {
public:
    // `displayName` turns a folder or module name into the text shown (the language text of that
    // name, or the name itself); `upText` is the up entry's text.
    ModuleLibrary(QString root, std::function<QString(const QString&)> displayName, QString upText);

    void ShowTopLevel();
    // Lists `folder` (below the root) as entered: the up entry, its folders, its modules.
    void OpenFolder(const QString& folder);
    // The up entry: the parent folder, listed as when going up.
    void GoUp();
    // Double-click on entry `index`: up, into a folder, or nothing on a module.
    void Activate(int index);
    // Every module below the root whose display name contains `text` (ignoring case); an empty
    // text shows the top level.
    void Search(const QString& text);

    const std::vector<ModuleEntry>& Entries() const { return m_entries; }
    int Depth() const { return m_depth; }
    QString Label() const { return m_label; }
    QString CurrentFolder() const { return m_current; }
    // The label and depth of a folder below the root.
    QString LabelOf(const QString& folder) const;
    int DepthOf(const QString& folder) const;

private:
    void Fill(bool goingUp);
    QString Relative(const QString& folder) const;

    QString m_root;
    std::function<QString(const QString&)> m_displayName;
    QString m_upText;
    QString m_current;
    int m_depth = 0;
    QString m_label;
    std::vector<ModuleEntry> m_entries;
};

// What the description area shows of a module file.
struct ModuleDescriptionView {
    bool readable = false; // fields and parameter lines filled
    QStringList fields;    // fields 1-4 as stored
    QString remarks;       // field 6, shown for language 1 only
    // Parameter lines: the decoder, colour order, OE and data polarity as language keys of
    // DIALOG_MODULESELECT (the colour order as four keys).
    int decoderKey = 0;
    int colourKeys[4] = {};
    int oeKey = 0;
    int daKey = 0;
    int colourValues[4] = {}; // the stored mapping bytes (a byte above 3 has no key: key 0)
};
// The description of a module file for a language number: fewer than five fields, or fewer than
// six with language 1, leave it unreadable.
ModuleDescriptionView DescribeModule(const ModuleInfoFileData& file, int languageNumber);

// Loads the module file at `path` into the live set-up (g_screenParams, g_wiringTable), recomputes
// the card data width and height from the card layout and remembers the module in
// [CONFIG] CurrentModulePath. On failure nothing changes.
ModuleFileStatus LoadModuleIntoLive(const QString& path);

enum class ModuleImport { Copied, Unreadable, NotModule, CopyFailed };
// Copies a module file into module/999000/ under its own name, replacing a file of that name.
ModuleImport ImportModuleFile(const QString& chosen);

enum class ModuleExport { Written, CannotWrite, CopyFailed };
// The path a module is exported to: ".mzxx" appended unless the path already ends so exactly.
QString ModuleExportPath(const QString& chosen);
// Writes the live set-up (block, wiring table) with `description` to `path`, then copies it
// into module/999000/.
ModuleExport ExportLiveModule(const QString& path, const QString& description);

} // namespace vx
