// A private program folder per test, so tests run in parallel without sharing files.
#pragma once

#include "program/PageRendererInterface.h"
#include "program/ProgramTree.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <string>

// Readable failures for texts.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace vx::test {

// Creates a uniquely named folder under the system temp path when constructed and deletes it with
// everything inside when destroyed. The stored root always ends in a slash, so Path just appends a
// file name to it.
class TempProgramFolder {
public:
    TempProgramFolder()
    {
        std::string pattern = (QDir::tempPath() + QStringLiteral("/vx-program-XXXXXX")).toStdString();
        // mkdtemp overwrites the trailing six X characters in place, so it needs a writable buffer
        // (hence the std::string and data()), and it returns null when no folder could be made.
        const char* made = mkdtemp(pattern.data());
        // A failure is only recorded as a non-fatal expectation, so the constructor still
        // finishes.
        EXPECT_NE(made, nullptr);
        m_root = QString::fromLocal8Bit(made) + u'/';
    }
    ~TempProgramFolder() { QDir(m_root).removeRecursively(); }

    const QString& Root() const { return m_root; }
    QString Path(const QString& name) const { return m_root + name; }

    // Gives a ProgramFolder rooted at the temp folder whose rich-text template is the one in the
    // source tree, with its subfolders already created; the result of EnsureFolders is not checked
    // here.
    ProgramFolder Folder() const
    {
        ProgramFolder folder(m_root);
        folder.SetRichTextTemplatePath(QStringLiteral(VEXALO_SOURCE_DIR "/resources/data/template/RichText.rtf"));
        folder.EnsureFolders();
        return folder;
    }

private:
    QString m_root;
};

// An unopenable or missing file gives an empty array, the same as an empty file.
inline QByteArray ReadBytes(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

inline bool WriteBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    // True only if the file opened and every byte was written; Truncate drops any longer old
    // content first.
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// Records every call; caches named in `fresh` are current, all others stale.
class RecordingRenderer : public IPageRenderer {
public:
    // One line is appended per call, in call order, so tests can compare the whole sequence the
    // code under test produced.
    QStringList calls;
    // Guids listed here make IsPakStale return false; every other guid is reported stale.
    QStringList fresh;
    // Page count returned by every render method, 4 unless a test changes it.
    int pages = 4;

    bool IsPakStale(const QString& guid, int w, int h, uint32_t key1, int32_t key2) override
    {
        // key1 is printed in hexadecimal and key2 in decimal, so expected strings must match those
        // formats.
        calls << QStringLiteral("stale %1 %2x%3 %4 %5").arg(guid).arg(w).arg(h).arg(key1, 0, 16).arg(key2);
        return !fresh.contains(guid);
    }
    int RenderTextLineToPak(int h, const TextLineStyle& s, const QString& guid, int w, int left, int cont,
                            int rot) override
    {
        calls << QStringLiteral("line %1 %2x%3 key %4 font %5 %6 %7 %8")
                     .arg(guid)
                     .arg(w)
                     .arg(h)
                     .arg(s.BackColor, 0, 16)
                     .arg(s.FontName)
                     .arg(left)
                     .arg(cont)
                     .arg(rot);
        return pages;
    }
    int RenderTextFileToPak(const QString& guid, const FileItem&, int w, int h, const TextFileStyle& s) override
    {
        calls << QStringLiteral("textfile %1 %2x%3 key %4 align %5")
                     .arg(guid)
                     .arg(w)
                     .arg(h)
                     .arg(s.BackColor, 0, 16)
                     .arg(s.AlignStyle);
        return pages;
    }
    bool ConvertWordToRtf(const QString& doc, const QString& rtf) override
    {
        // Only the last two path segments of the RTF path are recorded, keeping the per-test temp
        // root out of the expected text; the conversion always reports failure.
        calls << QStringLiteral("word %1 -> %2").arg(doc, rtf.section(u'/', -2));
        return false;
    }
    int RenderRtfToPages(const QString& rtf, const QString& pak, int w, int h, int, Colour bg, int, Colour, int,
                         int rot) override
    {
        // Both paths are cut to their last two segments, for the same reason as in
        // ConvertWordToRtf.
        calls << QStringLiteral("rtf %1 %2 %3x%4 bg %5 rot %6")
                     .arg(rtf.section(u'/', -2), pak.section(u'/', -2))
                     .arg(w)
                     .arg(h)
                     .arg(bg, 0, 16)
                     .arg(rot);
        return pages;
    }
    int RenderTableToPages(const GridItem& item, int w, int h) override
    {
        calls << QStringLiteral("table %1 %2x%3").arg(item.Guid.q()).arg(w).arg(h);
        return pages;
    }
};

} // namespace vx::test
