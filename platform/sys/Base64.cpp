/*
 * Converts between bytes and standard Base64 text in UTF-16 with '=' padding, and between files
 * and that text. Both converters work in two calls: a null output returns the size needed, and a
 * second call fills the buffer. Decoding returns -2 for malformed text and -1 when the output room
 * runs out.
 */
#include "platform/sys/Base64.h"

#include "platform/sys/FileUtil.h"

#include <QByteArray>

#include <limits>
#include <vector>

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int DecodeChar(char16_t c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}

bool IsBlank(char16_t c)
{
    return c == ' ' || c == '\t';
}

} // namespace

int Base64Encode(char16_t* out, const uint8_t* bytes, int length)
{
    // The limit keeps (length + 2) / 3 * 4 within int; for example, 5 bytes give 8 characters.
    if (!bytes || length < 0 || length > std::numeric_limits<int>::max() / 4 * 3 - 2)
        return -1;
    const int count = (length + 2) / 3 * 4;
    if (!out)
        return count;
    int o = 0;
    for (int i = 0; i < length; i += 3) {
        // The last group may hold one or two bytes, and each sextet it lacks becomes '='.
        const int n = length - i < 3 ? length - i : 3;
        uint32_t v = uint32_t(bytes[i]) << 16;
        if (n > 1)
            v |= uint32_t(bytes[i + 1]) << 8;
        if (n > 2)
            v |= bytes[i + 2];
        out[o++] = kAlphabet[(v >> 18) & 63];
        out[o++] = kAlphabet[(v >> 12) & 63];
        out[o++] = n > 1 ? kAlphabet[(v >> 6) & 63] : '=';
        out[o++] = n > 2 ? kAlphabet[v & 63] : '=';
    }
    // The terminator goes past count, so out needs count + 1 places.
    out[o] = 0;
    return count;
}

int Base64Decode(uint8_t* out, int count, const char16_t* text)
{
    if (!text || count < 0)
        return -1;
    while (IsBlank(*text))
        ++text;
    size_t len = 0;
    while (text[len])
        ++len;
    if (len > size_t(std::numeric_limits<int>::max()))
        return -2;
    // Trailing blanks, line ends and '-' are trimmed, but never below four characters; a non-ASCII
    // last character is refused.
    while (len >= 4) {
        const char16_t c = text[len - 1];
        if (c > 127)
            return -2;
        if (!(IsBlank(c) || c == '\r' || c == '\n' || c == '-'))
            break;
        --len;
    }
    if (len % 4 != 0)
        return -2;
    // The size asked for ignores padding, so it can be one or two bytes more than decoding writes.
    if (!out)
        return int(len / 4 * 3);

    int written = 0;
    auto put = [&](uint8_t b) {
        if (written >= count)
            return false;
        out[written++] = b;
        return true;
    };
    for (size_t g = 0; g < len; g += 4) {
        int v[4];
        for (int k = 0; k < 4; ++k) {
            const char16_t c = text[g + k];
            if (c == '=') {
                // Padding: only in the last two places, "xx==" or "xxx=". It ends the decoding.
                if (k < 2 || (k == 2 && text[g + 3] != '='))
                    return -2;
                // Padding in place 2 leaves one byte built from v[0] and v[1]; padding in place 3
                // adds a second byte that uses v[2].
                if (!put(uint8_t(v[0] << 2 | v[1] >> 4)))
                    return -1;
                if (k == 3 && !put(uint8_t((v[1] & 15) << 4 | v[2] >> 2)))
                    return -1;
                return written;
            }
            v[k] = DecodeChar(c);
            if (v[k] < 0)
                return -2;
        }
        if (!put(uint8_t(v[0] << 2 | v[1] >> 4)) || !put(uint8_t((v[1] & 15) << 4 | v[2] >> 2)) ||
            !put(uint8_t((v[2] & 3) << 6 | v[3])))
            return -1;
    }
    return written;
}

bool FileToBase64(const QString& path, QString& text)
{
    QByteArray data;
    if (!ReadWholeFile(path, data))
        return false;
    const int n = Base64Encode(nullptr, reinterpret_cast<const uint8_t*>(data.constData()),
                               int(qMin<qsizetype>(data.size(), std::numeric_limits<int>::max())));
    // Files past the int limit fail here, because the encoded length must cover every byte that
    // was read.
    if (n < 0 || qsizetype(n) / 4 * 3 < data.size())
        return false;
    std::vector<char16_t> buf(size_t(n) + 1);
    Base64Encode(buf.data(), reinterpret_cast<const uint8_t*>(data.constData()), int(data.size()));
    text = QString::fromUtf16(buf.data(), n);
    return true;
}

bool Base64ToFile(const QString& text, const QString& path)
{
    const std::u16string src(reinterpret_cast<const char16_t*>(text.utf16()), size_t(text.size()));
    // Three bytes for every four characters covers the decoded size, since trimming only makes the
    // text shorter.
    std::vector<uint8_t> buf(size_t(text.size()) / 4 * 3 + 1);
    const int n = Base64Decode(buf.data(), int(buf.size()), src.c_str());
    if (n < 0)
        return false;
    // The file is written only after the whole text has decoded.
    return WriteFileAtomic(path, QByteArray(reinterpret_cast<const char*>(buf.data()), n));
}
