#include "platform/sys/RegularFile.h"

#include "platform/sys/AppDir.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vx {

int OpenRegularFileDescriptor(const QString& path, qint64 maxBytes)
{
    if (path.isEmpty())
        return -1;
    // Non-blocking, so that opening a FIFO or a device cannot wait; the type is checked on the
    // descriptor itself, so the file cannot be swapped between the check and the reads.
    const QByteArray name = QFile::encodeName(ToSlashPath(path));
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return -1;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || (maxBytes >= 0 && st.st_size > maxBytes)) {
        ::close(fd);
        return -1;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool OpenRegularFile(const QString& path, QFile& file, qint64 maxBytes)
{
    const int fd = OpenRegularFileDescriptor(path, maxBytes);
    if (fd < 0)
        return false;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    return true;
}

bool ReadRegularFile(const QString& path, QByteArray& data, qint64 maxBytes)
{
    QFile file;
    if (!OpenRegularFile(path, file, maxBytes))
        return false;
    // A file that grew since the check is still read no further than the limit.
    data = maxBytes >= 0 ? file.read(maxBytes + 1) : file.readAll();
    return file.error() == QFileDevice::NoError && (maxBytes < 0 || data.size() <= maxBytes);
}

} // namespace vx
