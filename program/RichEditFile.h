// RTF documents between files and the text documents that edit and lay them out.
#pragma once

#include <QString>

class QTextDocument;

namespace vx {

// Writes the document to `path` as RTF, replacing the file only once the whole document is
// written. 1 on success, 0 when the file cannot be written (the old file then stays).
int SaveRichEditToFile(const QTextDocument& doc, const QString& path);

// Replaces the document's content with the RTF file `path`. 0, with the document left as it
// was, when the file cannot be opened or is not RTF; 1 otherwise.
int LoadRichEditFromFile(QTextDocument& doc, const QString& path);

} // namespace vx
