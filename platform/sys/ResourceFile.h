// Files the program writes from data it carries.
#pragma once

#include <QString>

// Writes the template of a new multi-line text to `path` (created or replaced): a rich-text
// document with one empty paragraph whose default font is 宋体 (GB2312 character set), 12 pt,
// red. False when the file cannot be written.
bool ExtractResourceFile(const QString& path);
