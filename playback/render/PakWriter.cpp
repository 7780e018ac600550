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
    const qint64 len = key2 != 0 ? kPakHeaderSize + 4 : kPakHeaderSize;
    raw[24] = std::uint8_t(lastPageLength);
    raw[25] = std::uint8_t(lastPageLength >> 8);
    raw[26] = std::uint8_t(lastPageLength >> 16);
    raw[27] = std::uint8_t(lastPageLength >> 24);
    if (file->write(reinterpret_cast<const char*>(raw), len) != len) {
        file->cancelWriting();
        return false;
    }
    file_ = std::move(file);
    header_ = h;
    lastPageLength_ = lastPageLength;
    return true;
}

bool CPakWriter::WritePage(const Surface& s, int x, int y, int w, int h)
{
    if (!file_ || w <= 0 || h <= 0 || w > kPakMaxSide || h > kPakMaxSide)
        return false;
    buffer_.resize(size_t(PakPageBytes(w, h)));
    SurfaceToPakPage(s, x, y, w, h, buffer_.data());
    const qint64 n = qint64(buffer_.size());
    if (file_->write(reinterpret_cast<const char*>(buffer_.data()), n) != n) {
        Cancel();
        return false;
    }
    return true;
}

bool CPakWriter::Commit(int pageCount)
{
    if (!file_ || pageCount < 0)
        return false;
    header_.pageCount = pageCount;
    std::uint8_t raw[kPakHeaderSize];
    EncodePakHeader(header_, raw);
    const bool ok = file_->seek(0) &&
        file_->write(reinterpret_cast<const char*>(raw), kPakHeaderSize) == kPakHeaderSize && file_->commit();
    if (!ok)
        file_->cancelWriting();
    file_.reset();
    return ok;
}

void CPakWriter::Cancel()
{
    if (file_) {
        file_->cancelWriting();
        file_.reset();
    }
}

} // namespace vx
