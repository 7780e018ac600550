// The picker's frozen screenshot as the user sees it before pointing at anything: dimmed to 55 %
// of its brightness, the prompt bar at the top.
#include "platform/win/ui/CPrintScreen.h"

#include "tests/support/QtApp.h"

#include <QApplication>

#include <gtest/gtest.h>

TEST(PrintScreenDim, TheScreenshotKeeps55PercentOfItsBrightness)
{
    vx::test::EnsureQtApp<QApplication>();
    QImage shot(320, 200, QImage::Format_RGB32);
    struct Case {
        QRgb shown, seen;
    };
    const Case cases[] = {
        {qRgb(200, 200, 200), qRgb(109, 109, 109)},
        {qRgb(255, 0, 100), qRgb(140, 0, 54)},
        {qRgb(0, 0, 0), qRgb(0, 0, 0)},
    };
    for (const Case& c : cases) {
        shot.fill(c.shown);
        CPrintScreen::SetSources([shot] { return shot; }, [](QPoint, std::uint32_t) { return vx::DesktopWindow(); });
        CPrintScreen picker;
        picker.show();
        // Below the prompt bar.
        EXPECT_EQ(picker.Composed().pixel(160, 100), c.seen) << std::hex << c.shown;
        EXPECT_EQ(picker.Composed().pixel(5, 199), c.seen) << std::hex << c.shown;
    }
}
