// Registration of the program's file types for the current user: an XDG shared-MIME-info
// package that maps "*.<ext>" to a MIME type of our own, the type's icon in the user's icon
// theme, a .desktop file that opens such files with the program, and the user's
// default-application choice for that type. Nothing outside the user's own folders is touched.
#pragma once

#include <QString>

// The MIME type we use for a ProgID ("Vexalo.mzxx" gives "application/x-vexalo.mzxx").
QString FileTypeMimeType(const QString& progId);
// The name of the type's icon in the icon theme ("application-x-mzxxfile").
QString FileTypeIconName(const QString& progId);

// True when `extension` (".mzxx" or "mzxx") is registered for `progId` by RegisterFileType.
bool IsFileTypeRegistered(const QString& progId, const QString& extension);

// Registers `extension` as `progId` with `description`, opened by `programPath` (quoted in the
// open command, so paths with blanks work) and shown with `iconPath`. Returns false when a file
// could not be written; the MIME database is refreshed when update-mime-database is installed.
bool RegisterFileType(const QString& programPath, const QString& iconPath, const QString& progId,
                      const QString& extension, const QString& description);

// The program's own file types: module information files and program files, with the icons
// the program folder holds for them.
struct ProgramFileType {
    const char* progId;
    const char* extension;
    const char* icon; // relative to the program folder
    const char* description;
};
inline constexpr ProgramFileType kProgramFileTypes[] = {
    {"mzxxfile", ".mzxx", "data/mzxx.ico", "LED Vexalo Module Information File"},
    {"lpgmfile", ".lpgm", "data/lpgm.ico", "LED Vexalo Program File"},
};

// Registers kProgramFileTypes (with `onlyMissing`, those not registered yet), opened by
// `programPath`, with their icons from `appDir` (the program folder, ending in '/'). False when
// one could not be.
bool RegisterProgramFileTypes(const QString& programPath, const QString& appDir, bool onlyMissing);
