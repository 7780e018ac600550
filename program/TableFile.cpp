#include "program/TableFile.h"

#include "platform/wire/ByteOrder.h"
#include "platform/sys/FileUtil.h"

#include <algorithm>
#include <cstring>

namespace vx {

namespace {

void StoreUtf16Field(uint8_t* out, std::size_t units, const std::u16string& text)
{
    std::memset(out, 0, units * 2);
    const std::size_t n = std::min(text.size(), units - 1);
    for (std::size_t i = 0; i < n; ++i)
        StoreU16(out + 2 * i, uint16_t(text[i]));
}

std::u16string LoadUtf16Field(const uint8_t* in, std::size_t units)
{
    std::u16string text;
    for (std::size_t i = 0; i < units; ++i) {
        const char16_t c = char16_t(LoadU16(in + 2 * i));
        if (c == 0)
            break;
        text.push_back(c);
    }
    return text;
}

} // namespace

void LogFontW::Serialize(uint8_t* out) const
{
    StoreU32(out + 0, uint32_t(lfHeight));
    StoreU32(out + 4, uint32_t(lfWidth));
    StoreU32(out + 8, uint32_t(lfEscapement));
    StoreU32(out + 12, uint32_t(lfOrientation));
    StoreU32(out + 16, uint32_t(lfWeight));
    out[20] = lfItalic;
    out[21] = lfUnderline;
    out[22] = lfStrikeOut;
    out[23] = lfCharSet;
    out[24] = lfOutPrecision;
    out[25] = lfClipPrecision;
    out[26] = lfQuality;
    out[27] = lfPitchAndFamily;
    StoreUtf16Field(out + 28, 32, lfFaceName);
}

LogFontW LogFontW::Deserialize(const uint8_t* in)
{
    LogFontW f;
    f.lfHeight = int32_t(LoadU32(in + 0));
    f.lfWidth = int32_t(LoadU32(in + 4));
    f.lfEscapement = int32_t(LoadU32(in + 8));
    f.lfOrientation = int32_t(LoadU32(in + 12));
    f.lfWeight = int32_t(LoadU32(in + 16));
    f.lfItalic = in[20];
    f.lfUnderline = in[21];
    f.lfStrikeOut = in[22];
    f.lfCharSet = in[23];
    f.lfOutPrecision = in[24];
    f.lfClipPrecision = in[25];
    f.lfQuality = in[26];
    f.lfPitchAndFamily = in[27];
    f.lfFaceName = LoadUtf16Field(in + 28, 32);
    return f;
}

LogFontW DefaultTableFont()
{
    LogFontW f;
    f.lfHeight = -12;
    f.lfWeight = 400;
    f.lfCharSet = 1;
    f.lfFaceName = u"MS Shell Dlg";
    return f;
}

void TableFileCell::Serialize(uint8_t* out) const
{
    StoreUtf16Field(out, kTableCellTextUnits, Text);
    Font.Serialize(out + 1024);
    StoreU32(out + 1116, Format);
    StoreU32(out + 1120, TextColor);
    StoreU32(out + 1124, BackColor);
    StoreU32(out + 1128, uint32_t(RowSpan));
    StoreU32(out + 1132, uint32_t(ColSpan));
    StoreU32(out + 1136, IsShown);
}

TableFileCell TableFileCell::Deserialize(const uint8_t* in)
{
    TableFileCell c;
    c.Text = LoadUtf16Field(in, kTableCellTextUnits);
    c.Font = LogFontW::Deserialize(in + 1024);
    c.Format = LoadU32(in + 1116);
    c.TextColor = LoadU32(in + 1120);
    c.BackColor = LoadU32(in + 1124);
    c.RowSpan = int32_t(LoadU32(in + 1128));
    c.ColSpan = int32_t(LoadU32(in + 1132));
    c.IsShown = LoadU32(in + 1136);
    return c;
}

static_assert(kTableHeaderSize + 4 * 4 + 4 * 4 + 16 * kTableCellSize == 18284);

QByteArray DefaultTableFileBytes(int width, int height)
{
    const int n = 4;
    QByteArray bytes(qsizetype(kTableHeaderSize + 4 * n + 4 * n + n * n * kTableCellSize), '\0');
    auto* p = reinterpret_cast<uint8_t*>(bytes.data());
    StoreU32(p, kTableFileMagic);
    StoreU32(p + 4, uint32_t(n));
    StoreU32(p + 8, uint32_t(n));
    p += kTableHeaderSize;
    // Shares that sum to the whole: h/4, 2h/4 - h/4, 3h/4 - 2h/4, h - 3h/4.
    auto shares = [&](int total) {
        for (int i = 0; i < n; ++i) {
            const int64_t share = int64_t(total) * (i + 1) / n - int64_t(total) * i / n;
            StoreU32(p, uint32_t(int32_t(share)));
            p += 4;
        }
    };
    shares(height);
    shares(width);
    const TableFileCell cell;
    for (int i = 0; i < n * n; ++i, p += kTableCellSize)
        cell.Serialize(p);
    return bytes;
}

bool WriteDefaultTableFile(const QString& path, int width, int height)
{
    return WriteFileAtomic(path, DefaultTableFileBytes(width, height));
}

} // namespace vx
