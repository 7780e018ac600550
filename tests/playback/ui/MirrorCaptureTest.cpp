// Mirrors of a window and of a desktop rectangle, on a real X server (see CMakeLists.txt):
// the window is found by its title, shown where it lies, looked for again once it has gone,
// and black while no window has that title.
#include "platform/win/ForeignWindows.h"
#include "playback/players/AreaPlayer.h"
#include "program/Records.h"
#include "tests/support/QtApp.h"

#include <QApplication>
#include <QCursor>
#include <QWidget>
#include <gtest/gtest.h>

using namespace vx;

namespace {

void Settle()
{
    for (int i = 0; i < 20; ++i) {
        QApplication::processEvents();
        QApplication::sync();
    }
}

std::unique_ptr<QWidget> Window(const QString& title, QColor colour, QRect at)
{
    auto w = std::make_unique<QWidget>();
    w->setWindowTitle(title);
    w->setAutoFillBackground(true);
    QPalette p = w->palette();
    p.setColor(QPalette::Window, colour);
    w->setPalette(p);
    w->setGeometry(at);
    w->show();
    Settle();
    return w;
}

} // namespace

TEST(MirrorCapture, WindowsByTitleAndRectangles)
{
    vx::test::EnsureQtApp<QApplication>();
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs an X server";
    auto source = Window("Mirror source 7", QColor(200, 40, 10), QRect(100, 100, 80, 60));
    const std::uint32_t id = FindDesktopWindow("Mirror source 7");
    ASSERT_NE(id, 0u);
    EXPECT_EQ(FindDesktopWindow("Mirror source"), 0u); // the whole title only
    QRect r;
    ASSERT_TRUE(DesktopWindowRect(id, &r));
    EXPECT_EQ(r.size(), QSize(80, 60));

    AreaRecord area;
    area.Type = AREA_MIRROR;
    area.Right = 40;
    area.Bottom = 30;
    MirrorRecord m;
    m.MirrorType = 1;
    m.WindowText = QString("Mirror source 7");
    area.Content = m;
    Surface target(64, 64);
    PlayContext context = DefaultPlayContext(0, 25);
    CAreaPlayer player(&area, -1, &target, context);
    ASSERT_EQ(player.Draw(), 1);
    EXPECT_EQ(std::uint32_t(area.Mirror()->hWnd), id);
    EXPECT_EQ(target.GetPixel(20, 15), MakeColorref(200, 40, 10));

    // Gone: black, and found again once a window with that title exists.
    source.reset();
    Settle();
    ASSERT_EQ(player.Draw(), 1);
    EXPECT_EQ(target.GetPixel(20, 15), 0u);
    auto again = Window("Mirror source 7", QColor(10, 40, 200), QRect(300, 200, 50, 50));
    ASSERT_EQ(player.Draw(), 1);
    EXPECT_NE(std::uint32_t(area.Mirror()->hWnd), id);
    EXPECT_EQ(target.GetPixel(20, 15), MakeColorref(10, 40, 200));

    // A rectangle of the desktop inside that window.
    MirrorRecord rect;
    rect.MirrorType = 2;
    QRect at;
    ASSERT_TRUE(DesktopWindowRect(FindDesktopWindow("Mirror source 7"), &at));
    rect.Left = at.left() + 5;
    rect.Top = at.top() + 5;
    rect.Right = at.left() + 25;
    rect.Bottom = at.top() + 25;
    area.Content = rect;
    QCursor::setPos(0, 0);
    Settle();
    CAreaPlayer rectangle(&area, -1, &target, context);
    target.Fill(0);
    ASSERT_EQ(rectangle.Draw(), 1);
    EXPECT_EQ(target.GetPixel(39, 29), MakeColorref(10, 40, 200));
    EXPECT_EQ(target.GetPixel(21, 17), MakeColorref(10, 40, 200));

    // The pointer over the rectangle is drawn where it lies in the picture: (10, 10) of the
    // 20 x 20 rectangle is (20, 15) of the 40 x 30 area; the arrow's tip is black, its inside white.
    QCursor::setPos(rect.Left + 10, rect.Top + 10);
    Settle();
    ASSERT_EQ(rectangle.Draw(), 1);
    EXPECT_EQ(target.GetPixel(20, 15), 0u);
    EXPECT_EQ(target.GetPixel(21, 17), 0xFFFFFFu);
}
