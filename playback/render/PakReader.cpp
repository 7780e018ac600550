#include "playback/render/PakReader.h"

#include "playback/render/ScrollShift.h"
#include "platform/gdi/Blit.h"

#include <QBuffer>
#include <QFile>

namespace vx {

CPakReader::CPakReader() = default;
CPakReader::~CPakReader() = default;

bool CPakReader::Open(const QString& path)
{
    auto f = std::make_unique<QFile>(path);
    // Pages are read whole into the page buffer; a read buffer in between would only copy them
    // once more (and is allocated again after each seek).
    if (!f->open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return false;
    dev_ = std::move(f);
    return true;
}

bool CPakReader::OpenData(const QByteArray& bytes)
{
    auto b = std::make_unique<QBuffer>();
    b->setData(bytes);
    if (!b->open(QIODevice::ReadOnly))
        return false;
    dev_ = std::move(b);
    return true;
}

bool CPakReader::ReadHeader(int minPages)
{
    if (!dev_ || !dev_->seek(0))
        return false;
    std::uint8_t raw[kPakHeaderSize];
    if (dev_->read(reinterpret_cast<char*>(raw), kPakHeaderSize) != kPakHeaderSize)
        return false;
    header_ = DecodePakHeader(raw);
    return IsValidPakHeader(header_, minPages);
}

bool CPakReader::ReadPage(int w, int h)
{
    const qint64 n = PakPageBytes(w, h);
    return dev_->read(reinterpret_cast<char*>(page_.data()), n) == n;
}

bool CPakReader::OpenPages(int stayTenths, int frameRate, int offline)
{
    if (!ReadHeader(1) || header_.key2 != 0 || PakPagesFileLength(header_) != dev_->size())
        return false;
    page_.assign(size_t(PakPageBytes(header_.width, header_.height)), 0);
    if (!scratch_.Create(header_.width, header_.height))
        return false;
    PagesRead = 0;
    StayMs = stayTenths * 100;
    StayFrames = stayTenths * frameRate / 10;
    Offline = offline;
    return true;
}

int CPakReader::DrawNextPage(Surface& dc, int width, int height)
{
    if (!dev_ || page_.empty() || PagesRead >= header_.pageCount)
        return 0;
    ++PagesRead;
    if (!ReadPage(header_.width, header_.height))
        return 0;
    if (width == header_.width && height == header_.height) {
        PakPageToSurface(page_.data(), header_.width, header_.height, dc, 0, 0);
    } else {
        PakPageToSurface(page_.data(), header_.width, header_.height, scratch_, 0, 0);
        StretchBlt(dc, 0, 0, width, height, scratch_, 0, 0, header_.width, header_.height);
    }
    return 1;
}

bool CPakReader::OpenStrip(int isContinue, int direction)
{
    if (!ReadHeader(1) || header_.key2 == 0)
        return false;
    std::uint8_t raw[4];
    if (dev_->read(reinterpret_cast<char*>(raw), 4) != 4)
        return false;
    const int last = int(std::uint32_t(raw[0]) | (std::uint32_t(raw[1]) << 8) | (std::uint32_t(raw[2]) << 16) |
                         (std::uint32_t(raw[3]) << 24));
    const qint64 size = dev_->size();
    const qint64 plain = PakStripFileLength(header_, last, direction, false);
    const qint64 withCont = PakStripFileLength(header_, last, direction, true);
    if (plain < 0 || (size != plain && size != withCont))
        return false;
    hasContinuation_ = size == withCont;
    LastPageLength = last;
    ScrollDirection = direction;
    TailDone = isContinue ? 1 : 0;
    PagesRead = 0;
    // The full page is the largest a strip holds; the last page reuses its buffer.
    page_.assign(size_t(PakPageBytes(header_.width, header_.height)), 0);
    return true;
}

int CPakReader::NextStripPage(Surface& dc, int* pageWidth, int* pageHeight)
{
    if (!dev_ || page_.empty())
        return 0;
    if (PagesRead >= header_.pageCount) {
        if (TailDone)
            return 0;
        dc.FillRect({0, 0, header_.width, header_.height}, COLORREF(header_.key1));
        TailDone = 1;
        if (pageWidth)
            *pageWidth = header_.width;
        if (pageHeight)
            *pageHeight = header_.height;
        return 1;
    }
    ++PagesRead;
    PakSize size{header_.width, header_.height};
    if (PagesRead == header_.pageCount)
        size = PakLastPageSize(header_, LastPageLength, ScrollDirection);
    if (!ReadPage(size.width, size.height))
        return 0;
    PakPageToSurface(page_.data(), size.width, size.height, dc, 0, 0);
    if (pageWidth)
        *pageWidth = size.width;
    if (pageHeight)
        *pageHeight = size.height;
    return 1;
}

int CPakReader::DrawContinuationPage(Surface& dc, int offset)
{
    if (!dev_ || page_.empty() || !hasContinuation_)
        return 0;
    const int w = header_.width, h = header_.height;
    const PakSize last = PakLastPageSize(header_, LastPageLength, ScrollDirection);
    const qint64 full = PakPageBytes(w, h);
    const qint64 at =
        kPakHeaderSize + 4 + full * (qint64(header_.pageCount) - 1) + PakPageBytes(last.width, last.height);
    const qint64 back = dev_->pos();
    Surface page;
    const bool ok = dev_->seek(at) && ReadPage(w, h) && page.Create(w, h);
    dev_->seek(back);
    if (!ok)
        return 0;
    PakPageToSurface(page_.data(), w, h, page, 0, 0);
    BlitScrolledBy(dc, w, h, page, ScrollDirection, offset);
    return 1;
}

bool CPakReader::IsStripDone() const
{
    return PagesRead == header_.pageCount && TailDone == 1;
}

} // namespace vx
