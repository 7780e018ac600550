// Shared by the text rendering tests: a GUI application for fonts, a program folder in a
// temporary directory, and reading page caches back into surfaces.
#pragma once

#include "playback/render/PakFile.h"
#include "program/ProgramFolder.h"
#include "tests/support/QtApp.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace vx::test {

inline constexpr char kGuid[] = "0123ABCD-0123-4567-89AB-0123456789AB";

class TextRenderFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureGuiApp();
        ASSERT_TRUE(m_dir.isValid());
        m_folder = ProgramFolder(m_dir.path() + QLatin1Char('/'));
        ASSERT_TRUE(m_folder.EnsureFolders());
    }
    QString Path(const QString& name) const { return m_dir.filePath(name); }
    void Write(const QString& path, const QByteArray& bytes)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }

    QTemporaryDir m_dir;
    ProgramFolder m_folder;
};

// A page cache read back: the header, lastPageLength and every page (including a strip's
// continuation page) as surfaces of the sizes given.
struct PakContent {
    PakHeader header;
    int lastPageLength = 0;
    QByteArray bytes;
    std::vector<Surface> pages;
};

inline PakContent ReadPak(const QString& path)
{
    PakContent c;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return c;
    c.bytes = f.readAll();
    if (c.bytes.size() < kPakHeaderSize)
        return c;
    c.header = DecodePakHeader(reinterpret_cast<const std::uint8_t*>(c.bytes.constData()));
    if (c.header.key2 != 0 && c.bytes.size() >= 28)
        std::memcpy(&c.lastPageLength, c.bytes.constData() + 24, 4);
    return c;
}

// Cuts pages of w x h from the cache starting at byte `offset`.
inline Surface PageAt(const PakContent& c, qint64 offset, int w, int h)
{
    Surface s(w, h);
    if (offset + PakPageBytes(w, h) <= c.bytes.size())
        PakPageToSurface(reinterpret_cast<const std::uint8_t*>(c.bytes.constData()) + offset, w, h, s, 0, 0);
    return s;
}

inline std::set<COLORREF> Colours(const Surface& s)
{
    std::set<COLORREF> out;
    for (int y = 0; y < s.Height(); ++y)
        for (int x = 0; x < s.Width(); ++x)
            out.insert(s.GetPixel(x, y));
    return out;
}

inline int CountColour(const Surface& s, COLORREF c)
{
    int n = 0;
    for (int y = 0; y < s.Height(); ++y)
        for (int x = 0; x < s.Width(); ++x)
            n += s.GetPixel(x, y) == c;
    return n;
}

// Rows [first, last] that hold anything but the key; -1 when none do.
inline std::pair<int, int> InkRows(const Surface& s, COLORREF key)
{
    int first = -1, last = -1;
    for (int y = 0; y < s.Height(); ++y)
        for (int x = 0; x < s.Width(); ++x)
            if (s.GetPixel(x, y) != key) {
                if (first < 0)
                    first = y;
                last = y;
                break;
            }
    return {first, last};
}

} // namespace vx::test
