// The icons of file types in lists: the kind of each type, the desktop theme's picture when the
// theme has one, and our own pictures, one per kind, when it has none.
#include "platform/win/ui/FileTypeIcon.h"
#include "tests/support/QtApp.h"

#include <QApplication>
#include <QDir>
#include <QImage>

#include <gtest/gtest.h>

#include <map>

using namespace vx;

namespace {

// A picture of the kinds, by file name; the file need not exist and is never read.
const std::pair<const char*, const char*> kKinds[] = {
    {"UserData/0001.txt", "text-x-generic"},   {"UserData/0001.rtf", "x-office-document"},
    {"letter.DOC", "x-office-document"},       {"Data/temp.xls", "x-office-spreadsheet"},
    {"sheet.xlsx", "x-office-spreadsheet"},    {"/media/photo.jpg", "image-x-generic"},
    {"anim.gif", "image-x-generic"},           {"clip.mp4", "video-x-generic"},
    {"song.mp3", "audio-x-generic"},           {"UserData/0001.qng", "application-x-generic"},
    {"no-extension", "application-x-generic"},
};

} // namespace

TEST(FileTypeIcon, EachKindHasItsOwnPicture)
{
    vx::test::EnsureQtApp<QApplication>();
    const QString theme = QIcon::themeName();
    QIcon::setThemeName(QString()); // no desktop theme: our own pictures
    std::map<QString, QImage> pictures;
    for (const auto& [path, kind] : kKinds) {
        EXPECT_EQ(FileTypeIconName(QString::fromUtf8(path)), QString::fromLatin1(kind)) << path;
        const QIcon icon = FileTypeIcon(QString::fromUtf8(path));
        ASSERT_FALSE(icon.isNull()) << path;
        const QImage picture = icon.pixmap(16, 16).toImage();
        ASSERT_EQ(picture.size(), QSize(16, 16)) << path;
        const auto [at, added] = pictures.emplace(QString::fromLatin1(kind), picture);
        EXPECT_EQ(at->second, picture) << path << ": one picture per kind";
    }
    // Seven kinds, seven different pictures.
    ASSERT_EQ(pictures.size(), 7u);
    for (auto a = pictures.begin(); a != pictures.end(); ++a)
        for (auto b = std::next(a); b != pictures.end(); ++b)
            EXPECT_NE(a->second, b->second) << a->first.toStdString() << " " << b->first.toStdString();
    QIcon::setThemeName(theme);
}

TEST(FileTypeIcon, TakesTheDesktopThemesPicture)
{
    vx::test::EnsureQtApp<QApplication>();
    const QString themeFolder = QStringLiteral("/usr/share/icons/Adwaita");
    if (!QDir(themeFolder).exists())
        GTEST_SKIP() << "no icon theme installed here";
    // The offscreen platform looks for themes nowhere; a desktop looks in the shared folder.
    const QString theme = QIcon::themeName();
    const QStringList paths = QIcon::themeSearchPaths();
    QIcon::setThemeSearchPaths({QStringLiteral("/usr/share/icons")});
    QIcon::setThemeName(QStringLiteral("Adwaita"));
    // The theme has no icon of the spreadsheet type itself: that of its kind.
    EXPECT_EQ(FileTypeIcon(QStringLiteral("Data/temp.xls")).name(), QStringLiteral("x-office-spreadsheet"));
    EXPECT_EQ(FileTypeIcon(QStringLiteral("clip.mp4")).name(), QStringLiteral("video-x-generic"));
    QIcon::setThemeName(theme);
    QIcon::setThemeSearchPaths(paths);
}
