// Plain-text files of file areas into page caches: the text word-wrapped at the area's width,
// as many lines per page as fit the area's height.
#pragma once

#include "program/PageRendererInterface.h"
#include "program/ProgramFolder.h"
#include "program/Records.h"

#include <QFont>
#include <QStringList>

namespace vx {

// The lines of a text wrapped at `width` pixels (at word boundaries, anywhere inside a word
// longer than the width); every paragraph gives one line at least, an empty text one line.
QStringList WrapTextLines(const QString& text, const QFont& font, int width);

// Lines per page of a page height and a line height, at least 1 (also for a line height of 0).
int LinesPerPage(int pageHeight, int lineHeight);

// Renders the text file whose path is the item's FileName into Temp/<name>.pak of the folder.
// FF FE marks UTF-16LE, EF BB BF UTF-8, anything else is the legacy encoding. Returns the pages;
// 0 when the text file cannot be opened, the name is not an item identifier or the cache
// cannot be written.
int RenderTextFileToPak(const ProgramFolder& folder, const QString& name, const FileItem& item, int width, int height,
                        const TextFileStyle& style);

} // namespace vx
