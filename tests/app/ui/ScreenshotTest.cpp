// The main window on a real X server: it shows its menus, toolbars and tree, and its picture is
// saved as main-window.png in the test binary folder. Runs under xvfb-run (see CMakeLists.txt);
// elsewhere it is skipped.
#include "MainWindowFixture.h"

#include "platform/win/ui/CMyToolBar.h"
#include "hardware/DeviceGlobals.h"
#include "hardware/HardwareGlobals.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QLabel>
#include <QImage>
#include <QMenuBar>
#include <QPixmap>
#include <QScreen>
#include <QTreeWidget>

TEST_F(MainWindowTest, ScreenshotShowsMenusToolbarsAndTree)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs an X server";
    CVexaloDlg& w = Start();
    w.Tree()->setCurrentItem(w.Tree()->topLevelItem(0)->child(0));
    Command(cmd::kAddTextArea);
    Command(cmd::kAddClockArea);
    w.Tree()->setCurrentItem(w.Tree()->topLevelItem(0));
    w.show();
    w.raise();
    for (int i = 0; i < 30 && !w.isVisible(); ++i)
        WaitWithMessages(20);
    WaitWithMessages(300);

    const QPixmap shot = w.screen()->grabWindow(w.winId());
    ASSERT_FALSE(shot.isNull());
    const QImage image = shot.toImage();
    const QString out = QStringLiteral(VEXALO_TEST_BIN_DIR "/main-window.png");
    EXPECT_TRUE(image.save(out));

    // Not blank: many colours across the picture.
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 4)
        for (int x = 0; x < image.width(); x += 4)
            colours.insert(image.pixel(x, y));
    EXPECT_GT(colours.size(), 50);

    EXPECT_TRUE(w.menuBar()->isVisible());
    EXPECT_EQ(w.menuBar()->actions().size(), 8);
    EXPECT_TRUE(w.MainToolBar()->isVisible());
    EXPECT_TRUE(w.EditToolBar()->isVisible());
    EXPECT_TRUE(w.Tree()->isVisible());
    EXPECT_EQ(w.Tree()->topLevelItem(0)->child(0)->childCount(), 2);

    // The capture-mode and link texts fit their fields, in English and in Chinese (which needs
    // a font with its glyphs), and so do the two frame rates of the status timer: the parts
    // grow with their texts.
    EXPECT_FALSE(QFontDatabase::families(QFontDatabase::SimplifiedChinese).isEmpty());
    g_screenParams.setU8(vx::sp::kFps, 120);
    g_sentFrameCount = 120;
    for (UINT language : {cmd::kLang2, cmd::kLang1}) {
        if (language == cmd::kLang1)
            Command(language);
        SendMessage(w.Handle(), WM_TIMER, kTimerStatus, 0);
        WaitWithMessages(100);
        for (int part : {0, 1, 3}) {
            const QLabel* label = w.StatusPart(part);
            EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->contentsRect().width())
                << part << " " << label->text().toStdString();
        }
    }
}
