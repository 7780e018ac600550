// Temp.pgm: the frames of one real-time recording back to back, no header and nothing between
// them. Each frame is one frame buffer (rows of RowWidth pixels, 3 bytes blue-green-red, bottom
// row first); frame n (from 1) starts at byte (n - 1) x frameBytes. The frame size is not
// stored: writer and reader use the output size of the recording.
#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>

namespace vx {

// The recording file in the program folder.
QString RecordFilePath();

// Byte offset of frame n (from 1).
constexpr std::uint64_t RecordFrameOffset(int n, std::size_t frameBytes)
{
    return std::uint64_t(n - 1) * frameBytes;
}

// Appends whole frames. Every write is checked: a short or failed write (a full disk) makes
// Append return false and the file unusable for further frames.
class RecordFileWriter {
public:
    RecordFileWriter() = default;
    ~RecordFileWriter() { Close(); }
    RecordFileWriter(const RecordFileWriter&) = delete;
    RecordFileWriter& operator=(const RecordFileWriter&) = delete;

    // Creates the file anew (an old one is truncated); false when it cannot be created.
    bool Create(const QString& path);
    // Writes one frame whole; false on any error.
    bool Append(const std::uint8_t* frame, std::size_t bytes);
    // Closes the file; false when the last data could not be written out.
    bool Close();
    bool IsOpen() const { return m_fd >= 0; }
    // errno text of the last failure.
    QString ErrorText() const { return m_error; }

private:
    int m_fd = -1;
    bool m_failed = false;
    QString m_error;
};

// Reads frames by number while the writer may still be appending.
class RecordFileReader {
public:
    RecordFileReader() = default;
    ~RecordFileReader() { Close(); }
    RecordFileReader(const RecordFileReader&) = delete;
    RecordFileReader& operator=(const RecordFileReader&) = delete;

    // False when the file does not exist (yet) or cannot be opened.
    bool Open(const QString& path);
    // Reads frame n (from 1) whole into `out`; false on an error or a short read.
    bool ReadFrame(int n, std::uint8_t* out, std::size_t frameBytes);
    void Close();
    bool IsOpen() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};

} // namespace vx
