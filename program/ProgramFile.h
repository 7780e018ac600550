// The project file (.qnprj) and the exported program file (.lpgm): one XML vocabulary that
// stores the program tree, with the contents of text, rich-text and table items embedded in
// Base64 and the media files of file areas referred to by their paths.
#pragma once

#include "program/ProgramTree.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace vx {

enum class ProgramFileKind {
    Project,  // .qnprj and anything else: text contents come from UserData as they are
              // (one missing there is restored from the file)
    Exported, // .lpgm: every embedded content is unpacked into UserData
};

// Largest project or program file read: room for the largest table a table item holds, in
// Base64, beside the other contents.
inline constexpr qint64 kMaxProgramFileBytes = 512LL << 20;

// Largest tree a project or program file may make (counted before parsing, see
// platform/xml/BoundedXml.h). The contents are text and cost next to nothing there; the records
// do: an item's element with its text and up to 40 attributes takes 1.7 KB, so this holds about
// 150,000 items, over seven times a project of 20,000 items. A file that could make more, such
// as millions of empty elements, is refused before it is parsed.
inline constexpr qint64 kMaxProgramTreeBytes = 256LL << 20;

// The kind of file a path names, by its extension without regard to case.
ProgramFileKind ProgramFileKindOf(const QString& path);

// The document SaveProject writes: UTF-8 without a byte-order mark, CR LF line breaks.
QByteArray WriteProgramFile(const ProgramTree& tree);

// Writes the whole tree to `path`, replacing the file as a whole (a temporary file renamed
// into place). False, with the old file untouched, when it cannot be written. A file that a
// load of this tree refused is kept aside as "<path>.refused" before it is replaced; a file
// whose load could not put its contents into UserData is never written (false).
bool SaveProject(ProgramTree& tree, const QString& path);

// Reads the programs of the file and appends them to the tree. All or nothing: a file that
// cannot be read (no regular file, larger than kMaxProgramFileBytes), whose tree would be larger
// than kMaxProgramTreeBytes, is not UTF-8 XML, or lacks a required element leaves the tree and
// the content files as they were and returns false (with a reason in `error` when given). So
// does a file whose embedded contents cannot all be written into UserData.
bool LoadProject(ProgramTree& tree, const QString& path, QString* error = nullptr);

// The same from bytes already read. `fileTime` is the modification time of the file they
// came from: a table file in UserData newer than it is not replaced by a project load.
// `contentsPlaced` is set false when the file was read but its contents could not be written.
bool LoadProjectFromBytes(ProgramTree& tree, const QByteArray& bytes, ProgramFileKind kind,
                          const QDateTime& fileTime = QDateTime(), QString* error = nullptr,
                          bool* contentsPlaced = nullptr);

// A number as the reader takes it: the decimal integer at the start of the text after
// optional white space and sign; 0 when there is none; held to the 32-bit range.
int32_t ParseIntAttribute(const char* text);

} // namespace vx
