/*
 * Writes and reads the recording file through raw POSIX descriptors: the writer appends whole
 * frames and keeps its first failure, and the reader fetches any frame by number with positioned
 * reads, so it can follow a file that is still growing under the writer.
 */
#include "playback/send/RecordFile.h"

#include "platform/sys/AppDir.h"
#include "platform/sys/RegularFile.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace vx {

QString RecordFilePath()
{
    return ResolveProgramPath(QStringLiteral("Temp.pgm"));
}

bool RecordFileWriter::Create(const QString& path)
{
    Close();
    m_failed = false;
    m_error.clear();
    // O_TRUNC drops the frames of an earlier recording.
    m_fd = ::open(path.toLocal8Bit().constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (m_fd < 0) {
        m_error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    return true;
}

bool RecordFileWriter::Append(const std::uint8_t* frame, std::size_t bytes)
{
    if (m_fd < 0 || m_failed)
        return false;
    std::size_t done = 0;
    while (done < bytes) {
        const ssize_t n = ::write(m_fd, frame + done, bytes - done);
        // Interrupted writes are retried; a zero-byte write gets the full-disk text, and m_failed
        // makes every later Append fail until the next Create.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            m_error = QString::fromLocal8Bit(std::strerror(n < 0 ? errno : ENOSPC));
            m_failed = true;
            return false;
        }
        done += std::size_t(n);
    }
    return true;
}

bool RecordFileWriter::Close()
{
    if (m_fd < 0)
        return !m_failed;
    // A close that succeeds still returns false after a failed Append.
    const bool ok = ::close(m_fd) == 0 && !m_failed;
    m_fd = -1;
    return ok;
}

bool RecordFileReader::Open(const QString& path)
{
    Close();
    m_fd = OpenRegularFileDescriptor(path);
    return m_fd >= 0;
}

bool RecordFileReader::ReadFrame(int n, std::uint8_t* out, std::size_t frameBytes)
{
    if (m_fd < 0 || n < 1)
        return false;
    const off_t base = off_t(RecordFrameOffset(n, frameBytes));
    std::size_t done = 0;
    while (done < frameBytes) {
        // pread leaves the file position alone; reading past the current end returns 0, so a frame
        // that is not yet written fails the read.
        const ssize_t r = ::pread(m_fd, out + done, frameBytes - done, base + off_t(done));
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0)
            return false;
        done += std::size_t(r);
    }
    return true;
}

void RecordFileReader::Close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

} // namespace vx
