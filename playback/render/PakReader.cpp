/*
 * Wraps one opened device, either a regular file or an in-memory copy, and reads a cache as
 * fixed-size pages or as a strip. OpenPages or OpenStrip must follow Open or OpenData. They read
 * the header from offset 0, check the exact length and size the page buffer. The draw calls then
 * read one page at a time from the current position. A strip ends with a blank page in the key
 * colour unless it scrolls continuously.
 */
#include "playback/render/PakReader.h"

#include "playback/render/ScrollShift.h"
#include "platform/gdi/Blit.h"
#include "platform/sys/RegularFile.h"

#include <QBuffer>
#include <QFile>

#include <unistd.h>

namespace vx {

CPakReader::CPakReader() = default;
CPakReader::~CPakReader() = default;

bool CPakReader::Open(const QString& path)
{
    // On failure, false is returned and any device opened before stays in place.
    const int fd = OpenRegularFileDescriptor(path);
    if (fd < 0)
        return false;
    auto f = std::make_unique<QFile>();
    // Pages are read whole into the page buffer; a read buffer in between would only copy them
    // once more (and is allocated again after each seek).
    if (!f->open(fd, QIODevice::ReadOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    m_dev = std::move(f);
    return true;
}

bool CPakReader::OpenData(const QByteArray& bytes)
{
    auto b = std::make_unique<QBuffer>();
    b->setData(bytes);
    if (!b->open(QIODevice::ReadOnly))
        return false;
    m_dev = std::move(b);
    return true;
}

bool CPakReader::ReadHeader(int minPages)
{
    if (!m_dev || !m_dev->seek(0))
        return false;
    std::uint8_t raw[kPakHeaderSize];
    if (m_dev->read(reinterpret_cast<char*>(raw), kPakHeaderSize) != kPakHeaderSize)
        return false;
    m_header = DecodePakHeader(raw);
    return IsValidPakHeader(m_header, minPages);
}

bool CPakReader::ReadPage(int w, int h)
{
    const qint64 n = PakPageBytes(w, h);
    return m_dev->read(reinterpret_cast<char*>(m_page.data()), n) == n;
}

bool CPakReader::OpenPages(int stayTenths, int frameRate, int offline)
{
    // At least one page is required, and any length but the exact one (truncated or padded) is
    // refused.
    if (!ReadHeader(1) || m_header.key2 != 0 || PakPagesFileLength(m_header) != m_dev->size())
        return false;
    m_page.assign(size_t(PakPageBytes(m_header.width, m_header.height)), 0);
    if (!m_scratch.Create(m_header.width, m_header.height))
        return false;
    PagesRead = 0;
    // For example, stayTenths 35 at 25 frames per second gives 3500 ms and 35*25/10 = 87 frames,
    // by integer division.
    StayMs = stayTenths * 100;
    StayFrames = stayTenths * frameRate / 10;
    Offline = offline;
    return true;
}

int CPakReader::DrawNextPage(Surface& dc, int width, int height)
{
    if (!m_dev || m_page.empty() || PagesRead >= m_header.pageCount)
        return 0;
    // The counter advances before the read, so a failed read still uses up that page.
    ++PagesRead;
    if (!ReadPage(m_header.width, m_header.height))
        return 0;
    // A page of the requested size is copied straight in. Any other size is decoded into the
    // scratch surface and stretched.
    if (width == m_header.width && height == m_header.height) {
        PakPageToSurface(m_page.data(), m_header.width, m_header.height, dc, 0, 0);
    } else {
        PakPageToSurface(m_page.data(), m_header.width, m_header.height, m_scratch, 0, 0);
        StretchBlt(dc, 0, 0, width, height, m_scratch, 0, 0, m_header.width, m_header.height);
    }
    return 1;
}

bool CPakReader::OpenStrip(int isContinue, int direction)
{
    if (!ReadHeader(1) || m_header.key2 == 0)
        return false;
    std::uint8_t raw[4];
    if (m_dev->read(reinterpret_cast<char*>(raw), 4) != 4)
        return false;
    const int last = int(std::uint32_t(raw[0]) | (std::uint32_t(raw[1]) << 8) | (std::uint32_t(raw[2]) << 16) |
                         (std::uint32_t(raw[3]) << 24));
    const qint64 size = m_dev->size();
    const qint64 plain = PakStripFileLength(m_header, last, direction, false);
    const qint64 withCont = PakStripFileLength(m_header, last, direction, true);
    if (plain < 0 || (size != plain && size != withCont))
        return false;
    // Which of the two allowed lengths the file has decides whether DrawContinuationPage can draw
    // anything.
    m_hasContinuation = size == withCont;
    LastPageLength = last;
    ScrollDirection = direction;
    // A continuous strip starts with its tail already done, so no blank page follows its last
    // page.
    TailDone = isContinue ? 1 : 0;
    PagesRead = 0;
    // The full page is the largest a strip holds; the last page reuses its buffer.
    m_page.assign(size_t(PakPageBytes(m_header.width, m_header.height)), 0);
    return true;
}

int CPakReader::NextStripPage(Surface& dc, int* pageWidth, int* pageHeight)
{
    if (!m_dev || m_page.empty())
        return 0;
    if (PagesRead >= m_header.pageCount) {
        // After the last stored page comes one blank page of full size in key1; the next call
        // returns 0.
        if (TailDone)
            return 0;
        dc.FillRect({0, 0, m_header.width, m_header.height}, COLORREF(m_header.key1));
        TailDone = 1;
        if (pageWidth)
            *pageWidth = m_header.width;
        if (pageHeight)
            *pageHeight = m_header.height;
        return 1;
    }
    ++PagesRead;
    PakSize size{m_header.width, m_header.height};
    // Only the last page is short, and the full-size buffer holds it.
    if (PagesRead == m_header.pageCount)
        size = PakLastPageSize(m_header, LastPageLength, ScrollDirection);
    if (!ReadPage(size.width, size.height))
        return 0;
    PakPageToSurface(m_page.data(), size.width, size.height, dc, 0, 0);
    if (pageWidth)
        *pageWidth = size.width;
    if (pageHeight)
        *pageHeight = size.height;
    return 1;
}

int CPakReader::DrawContinuationPage(Surface& dc, int offset)
{
    if (!m_dev || m_page.empty() || !m_hasContinuation)
        return 0;
    const int w = m_header.width, h = m_header.height;
    const PakSize last = PakLastPageSize(m_header, LastPageLength, ScrollDirection);
    const qint64 full = PakPageBytes(w, h);
    // The offset just past the last stored page, by the same sum as PakStripFileLength.
    const qint64 at =
        kPakHeaderSize + 4 + full * (qint64(m_header.pageCount) - 1) + PakPageBytes(last.width, last.height);
    const qint64 back = m_dev->pos();
    Surface page;
    const bool ok = m_dev->seek(at) && ReadPage(w, h) && page.Create(w, h);
    // The position is restored whether or not the read worked, so NextStripPage goes on where it
    // left off.
    m_dev->seek(back);
    if (!ok)
        return 0;
    PakPageToSurface(m_page.data(), w, h, page, 0, 0);
    BlitScrolledBy(dc, w, h, page, ScrollDirection, offset);
    return 1;
}

bool CPakReader::IsStripDone() const
{
    // True only once every page has been read and the tail is done, or was skipped for a
    // continuous strip.
    return PagesRead == m_header.pageCount && TailDone == 1;
}

} // namespace vx
