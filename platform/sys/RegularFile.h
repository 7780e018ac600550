// Files named by outside input (media, documents and tables of a project) are opened only when
// they are regular files on a local disk: a device (/dev/zero), a FIFO, a socket, a folder or a
// URL is refused at once, without blocking in the open, and so is a file larger than a limit
// given before a whole-file read. Every file the program reads goes through here.
#pragma once

#include <QByteArray>
#include <QString>

class QFile;

namespace vx {

// Largest media or document files read whole: pictures, GIFs, text and rich text; also the
// limit of a whole-file read that names none of its own.
inline constexpr qint64 kMaxWholeMediaFileBytes = 256LL << 20;

// A descriptor for reading `path` (close-on-exec, blocking reads) when it names a regular file
// of at most maxBytes (no limit when negative); -1 otherwise. The caller closes it.
int OpenRegularFileDescriptor(const QString& path, qint64 maxBytes = -1);

// The same, opened in `file` (which then owns the descriptor).
bool OpenRegularFile(const QString& path, QFile& file, qint64 maxBytes = -1);

// The whole of a regular file of at most maxBytes; false for anything else.
bool ReadRegularFile(const QString& path, QByteArray& data, qint64 maxBytes);

// The whole of the regular file open on `fd`, from its start whatever the descriptor's offset
// (which is left as it was). The buffer follows the file's size, never the limit; a file that
// holds more than maxBytes, even one that grows while it is read, gives false.
bool ReadRegularDescriptor(int fd, QByteArray& data, qint64 maxBytes);

} // namespace vx
