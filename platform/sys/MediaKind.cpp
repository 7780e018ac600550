/*
 * Classifies a media file by the extension of its last path component, looking it up
 * case-insensitively in a fixed table of kinds.
 */
#include "platform/sys/MediaKind.h"

#include <QStringList>

MediaKind GetMediaKind(const QString& fileName)
{
    // Either separator counts. With neither present, sep is -1 and the whole name is used.
    const qsizetype sep = qMax(fileName.lastIndexOf('/'), fileName.lastIndexOf('\\'));
    const QString name = fileName.mid(sep + 1);
    const qsizetype dot = name.lastIndexOf('.');
    if (dot < 0)
        return MEDIA_UNKNOWN;
    const QString ext = name.mid(dot + 1).toLower();

    struct Entry {
        MediaKind kind;
        QStringList exts;
    };
    // The table is built once, on the first call. Kinds are tried in order and the first list
    // holding the extension wins, so "clip.MP3" gives MEDIA_VIDEO.
    static const Entry table[] = {
        {MEDIA_PAK, {"pak"}},
        {MEDIA_FLASH, {"swf"}},
        {MEDIA_GIF, {"gif"}},
        {MEDIA_PICTURE, {"bmp", "jpg", "jpeg", "png", "tif", "tiff"}},
        {MEDIA_VIDEO,
         {"avi", "wmv", "asf", "mpeg", "mp4", "3gp", "rmvb", "rm", "mov", "mkv", "flv", "mpg", "vob", "dat", "mp3",
          "wma"}},
        {MEDIA_TEXT, {"txt"}},
        {MEDIA_RTF, {"rtf"}},
        {MEDIA_WORD, {"doc", "docx"}},
    };
    for (const Entry& e : table)
        if (e.exts.contains(ext))
            return e.kind;
    return MEDIA_UNKNOWN;
}
