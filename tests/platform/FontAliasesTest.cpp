// The faces that projects and texts name resolve to installed fonts through the delivered alias
// file. Each test runs in a process of its own (the font database is read once per process), so
// the aliases are loaded before the first font is made.
#include "platform/gdi/Draw.h"
#include "platform/gdi/FontAliases.h"
#include "platform/gdi/LogFont.h"
#include "platform/gdi/Surface.h"
#include "tests/support/QtApp.h"

#include <gtest/gtest.h>

#include <QFontInfo>

using namespace vx;

namespace {

const QString kAliases = QStringLiteral(VEXALO_SOURCE_DIR "/resources/data/fonts/aliases.conf");

QString ResolvedFamily(const char* face)
{
    LogFont lf;
    lf.face = QString::fromUtf8(face);
    lf.height = -16;
    return QFontInfo(MakeFont(lf)).family();
}

TEST(FontAliasesTest, NamedFacesDrawWithTheirInstalledFonts)
{
    ASSERT_TRUE(LoadFontAliases(kAliases));
    test::EnsureGuiApp();
    struct Case {
        const char* face;
        const char* family;
    };
    const Case cases[] = {
        {"Arial", "Liberation Sans"},        {"Tahoma", "Liberation Sans"},
        {"MS Shell Dlg", "Liberation Sans"}, {"Times New Roman", "Liberation Serif"},
        {"Courier New", "Liberation Mono"},  {"宋体", "WenQuanYi Micro Hei"},
        {"黑体", "WenQuanYi Micro Hei"},     {"SimSun", "WenQuanYi Micro Hei"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ResolvedFamily(c.face), QString::fromLatin1(c.family)) << c.face;

    // Chinese text in 宋体 is drawn with glyphs, the same as in the font it stands for.
    const QString text = QString::fromUtf8("显示屏");
    auto draw = [&](const char* face) {
        LogFont lf;
        lf.face = QString::fromUtf8(face);
        lf.height = -16;
        Surface s(64, 20);
        DrawText(s, 0, 0, text, MakeFont(lf), 0xFFFFFF);
        return s.Image().copy();
    };
    EXPECT_EQ(draw("宋体"), draw("WenQuanYi Micro Hei"));
}

TEST(FontAliasesTest, TheFaceNamesOfTheAliasesAreListed)
{
    ASSERT_TRUE(LoadFontAliases(kAliases));
    const QStringList names = FontAliasFamilies();
    for (const char* face : {"Arial", "Tahoma", "MS Shell Dlg", "宋体", "Courier New"})
        EXPECT_TRUE(names.contains(QString::fromUtf8(face))) << face;
    // Only the faces the aliases stand for, not the fonts they map to.
    EXPECT_FALSE(names.contains("Liberation Sans"));
    EXPECT_FALSE(names.contains("WenQuanYi Micro Hei"));
    EXPECT_FALSE(LoadFontAliases(QStringLiteral("/nonexistent/aliases.conf")));
}

} // namespace
