/*
 * Builds the file paths the program model uses from one root folder, and makes the bytes of new
 * content files. A ProgramFolder normalises its root once. Each path it returns is then that root
 * joined with "UserData/" or "Temp/" and a GUID text. IsGuidText is the check callers make before
 * a GUID read from a file becomes part of such a path. The byte builders write a UTF-16 text file,
 * fill a rich-text template through RtfEscape, or write a rich-text document without a template.
 */
#include "program/ProgramFolder.h"

#include "platform/sys/AppDir.h"
#include "platform/sys/FileUtil.h"
#include "platform/rtf/RtfWriter.h"

#include <QDir>

namespace vx {

namespace {
// RichTextFileBytes replaces only the first occurrence of this text, and its length is taken
// without the terminating null.
const char kTemplatePlaceholder[] = "$TEXT$";
}

ProgramFolder::ProgramFolder(QString root) : m_root(std::move(root))
{
    // The root is turned to forward slashes and given a trailing slash, so the folder names below
    // can be appended directly.
    if (m_root.isEmpty())
        m_root = GetAppDir();
    m_root = ToSlashPath(m_root);
    if (!m_root.endsWith(u'/'))
        m_root += u'/';
}

QString ProgramFolder::ContentPath(const QString& guid, const char* ext) const
{
    return UserDataDir() + guid + u'.' + QLatin1String(ext);
}

QString ProgramFolder::PakPath(const QString& guid) const
{
    return TempDir() + guid + QStringLiteral(".pak");
}

QString ProgramFolder::RichTextTemplatePath() const
{
    if (!m_templatePath.isEmpty())
        return m_templatePath;
    return m_root + QStringLiteral("data/template/RichText.rtf");
}

bool ProgramFolder::EnsureFolders() const
{
    QDir dir;
    // mkpath also succeeds for folders that already exist; Temp is not tried when UserData fails.
    return dir.mkpath(UserDataDir()) && dir.mkpath(TempDir());
}

const char* ContentExtension(int areaType)
{
    switch (areaType) {
    case 1:
        return "txt";
    case 2:
        return "rtf";
    case 6:
        return "qng";
    default:
        return nullptr;
    }
}

bool IsGuidText(std::u16string_view text)
{
    // Example: "0123abcd-0000-4FFF-8a9B-000000000000" passes, while the same text in braces fails
    // on its length.
    if (text.size() != 36)
        return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (c != u'-')
                return false;
        } else if (!((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f'))) {
            return false;
        }
    }
    return true;
}

QByteArray Utf16TextFileBytes(const QString& text)
{
    QByteArray bytes;
    bytes.reserve(2 + text.size() * 2);
    bytes.append(char(0xFF)).append(char(0xFE));
    for (QChar c : text) {
        const char16_t u = c.unicode();
        // Each unit is written low byte first, so "Hi" gives FF FE 48 00 69 00.
        bytes.append(char(u & 0xFF)).append(char(u >> 8));
    }
    return bytes;
}

QByteArray RtfEscape(const QString& text)
{
    QByteArray out;
    for (QChar qc : text) {
        const char16_t c = qc.unicode();
        if (c == u'\\' || c == u'{' || c == u'}') {
            out.append('\\').append(char(c));
        } else if (c == u'\n') {
            out.append("\\par ");
        } else if (c == u'\t') {
            out.append("\\tab ");
        } else if (c == u'\r') {
            // a line break is written once, at its line feed
        } else if (c >= 0x20 && c < 0x80) {
            // Printable ASCII is copied as it is; control characters other than line feed, tab and
            // carriage return are dropped.
            out.append(char(c));
        } else if (c >= 0x80) {
            out.append("\\u").append(QByteArray::number(int(int16_t(c)))).append('?');
        }
    }
    return out;
}

QByteArray RichTextFileBytes(const QString& templatePath, const QString& text)
{
    QByteArray doc;
    if (!ReadWholeFile(templatePath, doc))
        return {};
    const qsizetype at = doc.indexOf(kTemplatePlaceholder);
    if (at < 0)
        return {};
    doc.replace(at, qsizetype(sizeof(kTemplatePlaceholder) - 1), RtfEscape(text));
    return doc;
}

QByteArray DefaultRichTextBytes(const QString& text)
{
    constexpr int kChineseCharset = 134;
    RtfRun run;
    run.text = text;
    run.format.face = QStringLiteral("宋体");
    run.format.charset = kChineseCharset;
    // Sizes are in twips, twentieths of a point, so 240 is 12 points.
    run.format.sizeTwips = 240;
    run.format.autoColor = false;
    run.format.color = 0xFFFFFF;
    RtfParagraph paragraph;
    paragraph.markFormat = run.format;
    paragraph.runs.push_back(run);
    RtfDocument doc;
    doc.paragraphs.push_back(paragraph);
    return WriteRtf(doc);
}

} // namespace vx
