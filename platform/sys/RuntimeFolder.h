// The user's private runtime folder, for the single-instance lock and the local endpoints:
// $XDG_RUNTIME_DIR when it is a folder of the user's that others cannot enter, else
// <temporary folder>/vexalo-<uid>, made with mode 0700 when missing. A folder found there that
// is not a real folder owned by the user and closed to group and others is refused: another
// user could otherwise hold the lock or the sockets in it.
#pragma once

#include <QString>

// The folder, or empty with `error` (when given) telling which folder was refused and why.
QString UserRuntimeFolder(QString* error = nullptr);

// Whether `path` is a folder (not a link) owned by the calling user with no access for group
// or others; `why` tells what is wrong otherwise.
bool IsPrivateFolder(const QString& path, QString* why = nullptr);
