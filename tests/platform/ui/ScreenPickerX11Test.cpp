// The picker on a real X server (run under xvfb-run with the xcb platform): a window of our
// own is found under the pointer and its title returned; a dragged rectangle is returned.
#include "platform/win/ForeignWindows.h"
#include "platform/win/WinTypes.h"
#include "platform/win/ui/CPrintScreen.h"

#include "tests/support/QtApp.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QTest>
#include <QTimer>

namespace {} // namespace

TEST(ScreenPickerX11, PicksAWindowByPointingAndARectangleByDragging)
{
    vx::test::EnsureQtApp<QApplication>();
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs an X server";
    QWidget target;
    target.setWindowTitle(QStringLiteral("Pick target 42"));
    target.setGeometry(200, 150, 300, 200);
    target.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&target));
    // The X server lists the window only once it has taken its title and place: under load
    // that can come after the window is exposed.
    for (int i = 0; i < 250 && vx::FindDesktopWindow(QStringLiteral("Pick target 42")) != uint32_t(target.winId()); ++i)
        QTest::qWait(20);
    QTest::qWait(100);

    CPrintScreen windowPicker;
    windowPicker.m_mode = 0;
    // The user points only once the picker is on the screen (under load the first turn of its
    // loop can come before the X server has shown it, and a move then is lost).
    QTimer::singleShot(0, &windowPicker, [&] {
        if (!QTest::qWaitForWindowExposed(&windowPicker)) {
            ADD_FAILURE() << "the picker was never shown";
            windowPicker.reject();
            return;
        }
        // As a user does, the pointer moves over the target until the picker highlights it: under
        // load the picker's first moves can come before it knows its place on the screen.
        const uint32_t wanted = uint32_t(target.winId());
        QPoint at(300, 250);
        for (int i = 0; i < 250 && windowPicker.PickedWindow() != wanted; ++i) {
            at = QPoint(300 + i % 2, 250);
            QTest::mouseMove(&windowPicker, at);
            QTest::qWait(20);
        }
        QTest::mouseDClick(&windowPicker, Qt::LeftButton, {}, at);
    });
    EXPECT_EQ(windowPicker.DoModal(), IDOK);
    EXPECT_EQ(windowPicker.PickedTitle(), "Pick target 42");
    EXPECT_EQ(windowPicker.PickedWindow(), uint32_t(target.winId()));
    // Found again by its title alone, as a mirror does on the next run.
    EXPECT_EQ(vx::FindDesktopWindow(QStringLiteral("Pick target 42")), uint32_t(target.winId()));
    EXPECT_EQ(vx::FindDesktopWindow(QStringLiteral("No such window")), 0u);

    CPrintScreen rectPicker;
    rectPicker.m_mode = 1;
    QTimer::singleShot(0, &rectPicker, [&] {
        if (!QTest::qWaitForWindowExposed(&rectPicker)) {
            ADD_FAILURE() << "the picker was never shown";
            rectPicker.reject();
            return;
        }
        QTest::mousePress(&rectPicker, Qt::LeftButton, {}, QPoint(40, 50));
        QTest::mouseMove(&rectPicker, QPoint(140, 90));
        QMouseEvent move(QEvent::MouseMove, QPointF(140, 90), rectPicker.mapToGlobal(QPointF(140, 90)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&rectPicker, &move);
        QTest::mouseRelease(&rectPicker, Qt::LeftButton, {}, QPoint(140, 90));
        QTest::mouseDClick(&rectPicker, Qt::LeftButton, {}, QPoint(100, 70));
    });
    EXPECT_EQ(rectPicker.DoModal(), IDOK);
    EXPECT_EQ(rectPicker.Rect(), (vx::PickRect{40, 50, 140, 90}));

    CPrintScreen cancelled;
    cancelled.m_mode = 1;
    QTimer::singleShot(0, &cancelled, [&] { QTest::keyClick(&cancelled, Qt::Key_Escape); });
    EXPECT_EQ(cancelled.DoModal(), IDCANCEL);
    EXPECT_EQ(cancelled.Rect(), vx::kPickCancelled);
}
