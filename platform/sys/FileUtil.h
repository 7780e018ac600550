// File and path helpers shared by every subsystem.
//
// Paths may use '\' or '/' as separators (stored paths come with backslashes); results use '/'.
#pragma once

#include "platform/sys/RegularFile.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// True when the file system has an entry for `path`; a pattern with '*' or '?' in its last
// component counts when anything in its folder matches.
bool FileExists(const QString& path);

// Replaces the file at `path` with `data` as a whole: written to a temporary file in the same
// folder and renamed into place, so a crash never leaves half a file. False on any failure
// (the old file is then untouched); `error`, when given, then gets the file system's reason.
// Every save that replaces a whole file goes through here.
bool WriteFileAtomic(const QString& path, const QByteArray& data, QString* error = nullptr);

// Reads the whole of a regular file of at most maxBytes, through the regular-file reader; false
// when it cannot be opened or read, is no regular file (a device, a FIFO, a folder) or is larger.
bool ReadWholeFile(const QString& path, QByteArray& data, qint64 maxBytes = vx::kMaxWholeMediaFileBytes);

// Splits `text` at every occurrence of `delimiter` (non-empty). Without any delimiter a
// non-empty text is one piece and an empty text none; "a\b" gives a, b; "a\" gives a and an
// empty piece; "\" alone gives two empty pieces. `list` is cleared first.
void SplitString(const QString& text, const QString& delimiter, QStringList& list);

// Folder listings. Suffix matching ignores case; entries come in name order.
// The names (not paths) of the files directly in `folder` ending with `suffix`, suffix cut off.
void ListFilesBySuffix(const QString& folder, const QString& suffix, QStringList& list);
// The full paths of the files ending with `suffix` in `folder` and all its subfolders, depth
// first: a subfolder's files are appended where the subfolder is met.
void ListFilesBySuffixRecursive(const QString& folder, const QString& suffix, QStringList& list);
// The full paths of the subfolders directly in `folder` and of the files directly in it ending
// with `suffix`, in one list.
void ListFilesAndFolders(const QString& folder, const QString& suffix, QStringList& list);

// The last component of `path` (one trailing separator removed). `matched` tells whether the
// path ends with `suffix` (ignoring case); when it does, the extension is cut off.
QString GetPathTitle(const QString& path, const QString& suffix, bool& matched);

// Everything before the last separator of `path` (one trailing separator removed first);
// empty when there is none.
QString GetParentPath(const QString& path);
