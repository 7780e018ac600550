// The kind of a media file, decided by the extension of its name.
#pragma once

#include <QString>

// Stored as an item's file type by the program model: keep the numbers.
enum MediaKind : int {
    MEDIA_UNKNOWN = -1,
    MEDIA_PAK = 0,     // page cache: pak
    MEDIA_VIDEO = 1,   // video or audio
    MEDIA_FLASH = 2,   // swf
    MEDIA_GIF = 3,     // animated GIF
    MEDIA_PICTURE = 4, // bmp jpg jpeg png tif tiff
    MEDIA_TEXT = 5,    // txt
    MEDIA_RTF = 6,     // rtf
    MEDIA_WORD = 7,    // doc docx
};

// The kind of `fileName` by the text after the last '.' of its last path component, ignoring
// case; a name without a '.' or with an unknown extension is MEDIA_UNKNOWN.
MediaKind GetMediaKind(const QString& fileName);
