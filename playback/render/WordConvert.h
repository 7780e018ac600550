// Word documents into RTF through the office suite's headless converter. The converter runs
// without a shell, on a copy of the document in a private folder, with a user profile of its
// own for every call (so a running office session or a broken profile cannot block it), and
// is killed when it runs past its time limit. The old RTF file is deleted first and the new one
// put in place only when the converter produced an RTF document.
#pragma once

#include <QString>
#include <QStringList>

namespace vx {

struct WordConverter {
    QString program = QStringLiteral("soffice");
    QStringList extraArguments; // before the conversion arguments (tests)
    int timeoutMs = 120000;
};

// The fixed text shown when no converter can be started.
inline constexpr char kNoWordMessage[] = "no msword\xEF\xBC\x81";

enum class WordConvertResult { Ok, NotStarted, TimedOut, Failed, BadOutput };

// Converts `documentPath` to the RTF file `rtfPath`. On any failure no RTF file is left.
WordConvertResult ConvertWordDocument(const QString& documentPath, const QString& rtfPath,
                                      const WordConverter& converter = WordConverter());

} // namespace vx
