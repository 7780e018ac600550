// Text on surfaces: hard edges (no antialiasing), so text drawn on a key colour leaves every
// other pixel exactly the key.
#include "platform/gdi/Draw.h"

#include "tests/support/QtApp.h"

#include <gtest/gtest.h>

using namespace vx;

TEST(GdiText, KeyedTextHasHardEdges)
{
    vx::test::EnsureGuiApp();
    const QFont font = MakeFont(LogFont{QStringLiteral("DejaVu Sans"), -16, 700});
    const QSize ext = TextExtent(font, QStringLiteral("Wow 8"));
    ASSERT_GT(ext.width(), 10);
    ASSERT_GE(ext.height(), 16);
    Surface s(ext.width() + 4, ext.height() + 4);
    s.Fill(0x010101);
    DrawText(s, 2, 2, QStringLiteral("Wow 8"), font, 0x00FFFF);
    int text = 0;
    for (int y = 0; y < s.Height(); ++y)
        for (int x = 0; x < s.Width(); ++x) {
            const COLORREF c = s.GetPixel(x, y);
            ASSERT_TRUE(c == 0x010101 || c == 0x00FFFF) << std::hex << c;
            text += c == 0x00FFFF;
        }
    EXPECT_GT(text, 20);
    for (int x = 0; x < s.Width(); ++x) // nothing above the cell
        EXPECT_EQ(s.GetPixel(x, 0), 0x010101u);
}
