// INI reading and single-key writing on arbitrary file contents: reads never crash, a written
// key reads back, and a deleted key reads as missing.
#include "platform/ini/IniFile.h"
#include "platform/ini/LangText.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // One temporary folder serves every input, and each run overwrites f.ini in it.
    static QTemporaryDir dir;
    const QString path = dir.path() + "/f.ini";
    {
        // The block closes the file before the reads below, so they see every written byte.
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly))
            return 0;
        f.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    // Section and key are the first 8 and the next 8 characters of the input, so the fuzzer
    // chooses both. Short input gives empty or partial names.
    const QString section = text.left(8), key = text.mid(8, 8);
    ReadIniString(section, key, path);
    ReadIniInt("CONFIG", "Language", path);
    FormatLangText(text, 12345);
    FormatLangText(text, {1, "two", 3, text});
    // Names the INI text cannot hold as written are left out of the round trip. These are blank
    // keys, keys holding '=' or a line break or starting with ';' or '[', and sections holding ']'
    // or a line break.
    if (key.trimmed().isEmpty() || key.contains('=') || key.contains('\n') || key.contains('\r') ||
        key.trimmed().startsWith(';') || key.trimmed().startsWith('[') || section.contains(']') ||
        section.contains('\n') || section.contains('\r'))
        return 0;
    // The value holds inner spaces, so a reader that splits at spaces fails the check.
    if (WriteIniString(section, key, "v a l", path) && ReadIniString(section, key, path) != "v a l")
        __builtin_trap();
    // Deletion is checked through a default: a key still present would return its value instead of
    // "missing".
    if (DeleteIniKey(section, key, path) && ReadIniValue(section, key, "missing", path) != "missing")
        __builtin_trap();
    return 0;
}
