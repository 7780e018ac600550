// Where the program model keeps its files: the content files of items under UserData and
// their page caches under Temp, both inside the program folder.
#pragma once

#include <QByteArray>
#include <QString>

#include <string_view>

namespace vx {

class ProgramFolder {
public:
    // `root` is the program folder; empty means the running program's folder (GetAppDir).
    explicit ProgramFolder(QString root = QString());

    const QString& Root() const { return m_root; }
    QString UserDataDir() const { return m_root + QStringLiteral("UserData/"); }
    QString TempDir() const { return m_root + QStringLiteral("Temp/"); }

    // UserData/<guid>.<ext> and Temp/<guid>.pak.
    QString ContentPath(const QString& guid, const char* ext) const;
    QString PakPath(const QString& guid) const;

    // The rich-text template that new rich-text items start from.
    QString RichTextTemplatePath() const;
    void SetRichTextTemplatePath(const QString& path) { m_templatePath = path; }

    // Creates UserData and Temp when missing; false when one cannot be made.
    bool EnsureFolders() const;

private:
    QString m_root;
    QString m_templatePath;
};

// The extension of the content file of an item in an area of `areaType`: "txt" for
// single-line text, "rtf" for rich text, "qng" for tables; null for the other types.
const char* ContentExtension(int areaType);

// True for a GUID text "XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX" (hexadecimal digits of either
// case). Only such texts name files, so nothing outside UserData and Temp can be reached.
bool IsGuidText(std::u16string_view text);

// A content file of a single-line text item: FF FE followed by `text` in UTF-16LE.
QByteArray Utf16TextFileBytes(const QString& text);

// The RTF document of a new rich-text item: the template (our own document, white 12-point
// text in the Chinese default face) with its placeholder text replaced by `text`. Empty when
// the template cannot be read or holds no placeholder.
QByteArray RichTextFileBytes(const QString& templatePath, const QString& text);

// The same document written without the template: `text` in white 12-point 宋体, the face
// named with its Chinese character set so that any reader takes its name as written.
QByteArray DefaultRichTextBytes(const QString& text);

// Escapes `text` as the body text of an RTF document (\uN? for characters beyond ASCII).
QByteArray RtfEscape(const QString& text);

} // namespace vx
