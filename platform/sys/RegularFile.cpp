#include "platform/sys/RegularFile.h"

#include "platform/sys/AppDir.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <limits>

namespace vx {

namespace {

// What a QByteArray can hold, with room for the byte that shows a file grew past its limit.
constexpr qint64 kLargestRead = std::numeric_limits<qsizetype>::max() / 2;

// Steps by which the buffer grows when the file is longer than it was when the read began.
constexpr qint64 kGrowthStep = 1 << 20;

} // namespace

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

bool ReadRegularDescriptor(int fd, QByteArray& data, qint64 maxBytes)
{
    const qint64 limit = maxBytes >= 0 ? std::min(maxBytes, kLargestRead) : kLargestRead;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > limit)
        return false;
    // One byte more than the file holds, so that the first pass already sees its end.
    QByteArray buffer(qsizetype(st.st_size) + 1, Qt::Uninitialized);
    qint64 got = 0;
    for (;;) {
        if (got == buffer.size()) {
            if (got > limit)
                return false; // grew past the limit while it was read
            buffer.resize(qsizetype(std::min(got + std::max(got, kGrowthStep), limit + 1)));
        }
        const ssize_t n = ::pread(fd, buffer.data() + got, std::size_t(buffer.size() - got), off_t(got));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (n == 0)
            break;
        got += n;
    }
    if (got > limit)
        return false;
    buffer.truncate(qsizetype(got));
    data = std::move(buffer);
    return true;
}

bool ReadRegularFile(const QString& path, QByteArray& data, qint64 maxBytes)
{
    const int fd = OpenRegularFileDescriptor(path, maxBytes);
    if (fd < 0)
        return false;
    const bool ok = ReadRegularDescriptor(fd, data, maxBytes);
    ::close(fd);
    return ok;
}

} // namespace vx
