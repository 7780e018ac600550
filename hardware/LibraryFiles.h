// The module and wiring libraries on disk: their folders beside the executable, the checks that
// keep a name typed by the user or a path read from Setting.cfg inside its folder, and copying
// files into and out of the libraries.
#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>

namespace vx {

// The library folders (full paths, no trailing '/').
QString ModuleLibraryFolder();      // module
QString ModuleImportFolder();       // module/999000: imported and exported modules
QString WiringPresetFolder();       // RovErod: the numbered presets
QString UserWiringFolder();         // RovErod/UserDefined
QString MonoSeriesWiringFolder();   // RovErod/ZB单双色系列
QString ColourSeriesWiringFolder(); // RovErod/ZB全彩系列

// True when `name` names one file directly inside a folder: not empty, not "." or "..", and
// without '/', '\' or NUL.
bool IsSingleFileName(const QString& name);

// The full path of a module remembered in [CONFIG] CurrentModulePath (relative to module/,
// backslashes allowed); empty when the value is empty or would lead outside module/.
QString ModulePathFromSetting(const QString& stored);
// What CurrentModulePath keeps for a module file below module/ (with '\' separators); empty for
// a file outside module/.
QString ModuleSettingFromPath(const QString& path);

// Copies `from` to `to`, replacing `to` as a whole; copying a file onto itself leaves it as it is.
// False when `from` cannot be read or `to` cannot be written.
bool CopyFileReplacing(const QString& from, const QString& to);

// A library file the user chose, read before it is copied into a library.
enum class ChosenLibraryFile {
    Read,
    Unreadable,    // no regular file, larger than the limit, or shorter than a signature
    WrongSignature // not a file of the library's kind
};
// Reads the whole of `path`, a regular file of at most maxBytes, and checks that it starts with
// the 4-byte little-endian `signature`.
ChosenLibraryFile ReadChosenLibraryFile(const QString& path, uint32_t signature, qint64 maxBytes, QByteArray& data);
// Writes `data`, read from `from`, to `to` as CopyFileReplacing does: a target that is `from`
// itself is left as it is.
bool PutFileReplacing(const QString& from, const QString& to, const QByteArray& data);

// Makes `folder` (and its parents) when it is not a folder yet; false when that fails.
bool EnsureFolder(const QString& folder);

// The file's name without folder and without its last extension.
QString FileTitle(const QString& path);

} // namespace vx
