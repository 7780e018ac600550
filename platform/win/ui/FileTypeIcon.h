// The small icon of a file's type for lists of files: the desktop icon theme's picture of the
// type when the theme has one, else our own picture of the type's kind. The type comes from the
// file name's extension only; the file is never opened.
#pragma once

#include <QIcon>
#include <QString>

namespace vx {

// The theme name of the kind of `path`'s type: "text-x-generic", "x-office-document",
// "x-office-spreadsheet", "image-x-generic", "video-x-generic", "audio-x-generic", or
// "application-x-generic" for anything else.
QString FileTypeIconName(const QString& path);

// The icon of `path`'s type: the theme's icon of the type itself, else of its kind, else our own
// picture of the kind. Never null.
QIcon FileTypeIcon(const QString& path);

} // namespace vx
