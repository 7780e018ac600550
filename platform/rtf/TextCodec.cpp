/*
 * Maps Windows code pages and RTF character sets to encoding names, and converts bytes and text
 * through Qt's string converters. Code page 0, and any code page without a name, uses the legacy
 * encoding. That encoding comes from the process-wide override when one is set, otherwise from the
 * settings file, which is re-read on every call. DecodeTextFile picks UTF-16LE or UTF-8 by
 * byte-order mark and sends everything else through the legacy decoder.
 */
#include "platform/rtf/TextCodec.h"

#include "platform/ini/ConfigFile.h"
#include "platform/ini/IniFile.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <mutex>

namespace vx {

namespace {

// Guards g_encodingOverride, which any thread may set or read.
std::mutex g_encodingMutex;
QByteArray g_encodingOverride;

bool IsKnownEncoding(const QByteArray& name)
{
    // An encoding counts as known when Qt can build a decoder for it. An empty name never counts.
    return !name.isEmpty() && QStringDecoder(name.constData()).isValid();
}

} // namespace

QByteArray LegacyEncoding()
{
    {
        // The lock covers only the override, so the settings file is read without holding it.
        std::lock_guard lock(g_encodingMutex);
        if (!g_encodingOverride.isEmpty())
            return g_encodingOverride;
    }
    const QByteArray configured = ReadIniString(QLatin1String(SettingKey::kConfig),
                                                QLatin1String(SettingKey::kTextCodePage), QLatin1String(kSettingFile))
                                      .trimmed()
                                      .toLatin1();
    if (IsKnownEncoding(configured))
        return configured;
    return QByteArray(kDefaultLegacyEncoding);
}

void SetLegacyEncoding(const QByteArray& name)
{
    std::lock_guard lock(g_encodingMutex);
    // An unknown name clears the override just as an empty one does, so later calls go back to the
    // setting.
    g_encodingOverride = IsKnownEncoding(name) ? name : QByteArray();
}

QString DecodeLegacy(const QByteArray& bytes)
{
    return DecodeCodePage(bytes, 0);
}

QByteArray CodePageEncoding(int codePage)
{
    switch (codePage) {
    // 0 is not a real code page here; it selects the legacy encoding.
    case 0:
        return LegacyEncoding();
    case 874:
        return "windows-874";
    case 932:
        return "Shift_JIS";
    case 936:
        return "GB18030";
    case 949:
        return "EUC-KR";
    case 950:
        return "Big5";
    case 1250:
    case 1251:
    case 1252:
    case 1253:
    case 1254:
    case 1255:
    case 1256:
    case 1257:
    case 1258:
        return "windows-" + QByteArray::number(codePage);
    case 437:
        return "IBM437";
    case 10000:
        return "macintosh";
    case 65001:
        return "UTF-8";
    default:
        return QByteArray();
    }
}

int CharsetCodePage(int charset)
{
    switch (charset) {
    case 0:
        return 1252;
    case 2:
        return 1252; // symbol fonts: bytes as they stand
    case 77:
        return 10000;
    case 128:
        return 932;
    case 129:
        return 949;
    case 134:
        return 936;
    case 136:
        return 950;
    case 161:
        return 1253;
    case 162:
        return 1254;
    case 163:
        return 1258;
    case 177:
        return 1255;
    case 178:
        return 1256;
    case 186:
        return 1257;
    case 204:
        return 1251;
    case 222:
        return 874;
    case 238:
        return 1250;
    case 255:
        return 437;
    // Charset 1 and any set not listed map to 0, the legacy encoding.
    default:
        return 0;
    }
}

QString DecodeCodePage(const QByteArray& bytes, int codePage)
{
    // Empty input returns before any encoding is resolved, so the settings file is not read.
    if (bytes.isEmpty())
        return QString();
    QByteArray name = CodePageEncoding(codePage);
    if (name.isEmpty())
        name = LegacyEncoding();
    QStringDecoder decoder(name.constData());
    // If even the resolved name has no decoder, the bytes are read as Latin-1, so decoding always
    // yields text.
    if (!decoder.isValid())
        return QString::fromLatin1(bytes);
    return decoder.decode(bytes);
}

bool EncodeCodePage(const QString& text, int codePage, QByteArray& out)
{
    QByteArray name = CodePageEncoding(codePage);
    if (name.isEmpty())
        name = LegacyEncoding();
    // Stateless means each call starts fresh, with nothing carried over from an earlier encode.
    QStringEncoder encoder(name.constData(), QStringConverter::Flag::Stateless);
    if (!encoder.isValid())
        return false;
    out = encoder.encode(text);
    // out is assigned even when this returns false.
    return !encoder.hasError();
}

QString DecodeTextFile(const QByteArray& bytes, bool utf8Mark)
{
    if (bytes.size() >= 2 && uchar(bytes[0]) == 0xFF && uchar(bytes[1]) == 0xFE) {
        // An odd trailing byte is dropped: 7 bytes give (7 - 2) / 2 = 2 characters.
        const qsizetype n = (bytes.size() - 2) / 2;
        QString s(n, Qt::Uninitialized);
        const auto* p = reinterpret_cast<const uchar*>(bytes.constData()) + 2;
        for (qsizetype i = 0; i < n; ++i)
            s[i] = QChar(char16_t(p[2 * i] | (p[2 * i + 1] << 8)));
        return s;
    }
    // Without utf8Mark, a UTF-8 mark is not recognised, and its three bytes are decoded with the
    // rest in the legacy encoding.
    if (utf8Mark && bytes.size() >= 3 && uchar(bytes[0]) == 0xEF && uchar(bytes[1]) == 0xBB && uchar(bytes[2]) == 0xBF)
        return QString::fromUtf8(bytes.constData() + 3, bytes.size() - 3);
    return DecodeLegacy(bytes);
}

} // namespace vx
