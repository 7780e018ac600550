// The program folder and the program's own files inside it.
#pragma once

#include <QString>

// The program folder with a trailing '/': the environment variable VEXALO_HOME when set,
// otherwise the folder of the running executable (found once and kept).
QString GetAppDir();

// The running executable's full path.
QString CurrentExecutablePath();

// Paths stored in files and settings may use backslashes; this turns them into '/'.
QString ToSlashPath(const QString& path);

// Turns a path given by a caller (backslashes allowed, relative to the program folder when
// not absolute) into the full path on disk. Inside the program folder every component is
// matched without regard to case, so "Setting.cfg" and "setting.cfg" name one file; a component
// that does not exist yet keeps the caller's spelling. Paths outside the program folder are
// returned as given (with '/' separators).
QString ResolveProgramPath(const QString& path);
