// Registration of the program's file types for the current user: an XDG shared-MIME-info
// package that maps "*.<ext>" to a MIME type of our own, a .desktop file that opens such files
// with the program, and the user's default-application choice for that type.
#pragma once

#include <QString>

// The MIME type we use for a ProgID ("Vexalo.mzxx" gives "application/x-vexalo.mzxx").
QString FileTypeMimeType(const QString& progId);

// True when `extension` (".mzxx" or "mzxx") is registered for `progId` by RegisterFileType.
bool IsFileTypeRegistered(const QString& progId, const QString& extension);

// Registers `extension` as `progId` with `description`, opened by `programPath` (quoted in the
// open command, so paths with blanks work) and shown with `iconPath`. Returns false when a file
// could not be written; the MIME database is refreshed when update-mime-database is installed.
bool RegisterFileType(const QString& programPath, const QString& iconPath, const QString& progId,
                      const QString& extension, const QString& description);
