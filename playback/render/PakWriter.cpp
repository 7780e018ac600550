/*
 * Writes a cache through QSaveFile. Open writes a header with a page count of 0, plus the
 * last-page length for strips. WritePage appends page images, and Commit seeks back to store the
 * real page count before committing. Any failure cancels the save, and the destructor cancels
 * whatever was not committed.
 */
#include "playback/render/PakWriter.h"

#include <QSaveFile>

namespace vx {

CPakWriter::CPakWriter() = default;
CPakWriter::~CPakWriter()
{
    Cancel();
}

bool CPakWriter::Open(const QString& path, int width, int height, COLORREF key1, int key2, int lastPageLength)
{
    // Reopening first drops any unfinished file.
    Cancel();
    PakHeader h;
    h.magic = kPakMagic;
    h.width = width;
    h.height = height;
    h.key1 = std::int32_t(key1);
    h.key2 = key2;
    if (path.isEmpty() || !IsValidPakHeader(h, 0))
        return false;
    auto file = std::make_unique<QSaveFile>(path);
    if (!file->open(QIODevice::WriteOnly))
        return false;
    std::uint8_t raw[kPakHeaderSize + 4];
    EncodePakHeader(h, raw);
    // Only strip caches carry the 4-byte lastPageLength; for key2 0, only the first 24 bytes are
    // written.
    const qint64 len = key2 != 0 ? kPakHeaderSize + 4 : kPakHeaderSize;
    raw[24] = std::uint8_t(lastPageLength);
    raw[25] = std::uint8_t(lastPageLength >> 8);
    raw[26] = std::uint8_t(lastPageLength >> 16);
    raw[27] = std::uint8_t(lastPageLength >> 24);
    if (file->write(reinterpret_cast<const char*>(raw), len) != len) {
        file->cancelWriting();
        return false;
    }
    m_file = std::move(file);
    m_header = h;
    m_lastPageLength = lastPageLength;
    return true;
}

bool CPakWriter::WritePage(const Surface& s, int x, int y, int w, int h)
{
    if (!m_file || w <= 0 || h <= 0 || w > kPakMaxSide || h > kPakMaxSide)
        return false;
    // The buffer is reused across pages and resized to each page's padded size.
    m_buffer.resize(size_t(PakPageBytes(w, h)));
    SurfaceToPakPage(s, x, y, w, h, m_buffer.data());
    const qint64 n = qint64(m_buffer.size());
    if (m_file->write(reinterpret_cast<const char*>(m_buffer.data()), n) != n) {
        Cancel();
        return false;
    }
    return true;
}

bool CPakWriter::Commit(int pageCount)
{
    if (!m_file || pageCount < 0)
        return false;
    m_header.pageCount = pageCount;
    std::uint8_t raw[kPakHeaderSize];
    EncodePakHeader(m_header, raw);
    const bool ok = m_file->seek(0) &&
        m_file->write(reinterpret_cast<const char*>(raw), kPakHeaderSize) == kPakHeaderSize && m_file->commit();
    if (!ok)
        m_file->cancelWriting();
    m_file.reset();
    return ok;
}

void CPakWriter::Cancel()
{
    if (m_file) {
        m_file->cancelWriting();
        m_file.reset();
    }
}

} // namespace vx
