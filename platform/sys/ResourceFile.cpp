#include "platform/sys/ResourceFile.h"

#include "platform/sys/FileUtil.h"

bool ExtractResourceFile(const QString& path)
{
    // The face name is in the document's code page 936: 宋体 = CB CE CC E5.
    static const char kNewRichText[] =
        "{\\rtf1\\ansi\\ansicpg936\\deff0\\deflang1033\\deflangfe2052"
        "{\\fonttbl{\\f0\\fnil\\fcharset134 \\'cb\\'ce\\'cc\\'e5;}}\r\n"
        "{\\colortbl ;\\red255\\green0\\blue0;}\r\n"
        "\\viewkind4\\uc1\\pard\\cf1\\lang2052\\f0\\fs24\\par\r\n"
        "}\r\n";
    return WriteFileAtomic(path, QByteArray(kNewRichText));
}
