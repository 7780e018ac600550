/*
 * Drives the about dialog under a GUI application using the source language texts: its ripple
 * simulation over the about picture, the drop timer, drops made by mouse moves, and the OK button.
 * The ripple grid is read cell by cell through CurrentAt, and the drawn frame is compared with the
 * about picture converted to RGB888.
 */
#include "app/ui/Artwork.h"
#include "app/ui/CAboutDialog.h"
#include "platform/ini/LangText.h"
#include "platform/win/WinTypes.h"
#include "platform/win/ui/DlgItem.h"
#include "tests/support/AppBootstrap.h"
#include "tests/support/ui/GuiBootstrap.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

class AboutDialogTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { EnsureGuiApplication(); }
    void SetUp() override { UseSourceTexts(); }
    // The home variable is unset so the next test does not run against this one's home.
    void TearDown() override { unsetenv("VEXALO_HOME"); }

    // Sends a move with no buttons straight to the dialog, in dialog coordinates, so no real
    // pointer is needed.
    static void MoveMouse(CAboutDialog& d, QPoint at)
    {
        QMouseEvent move(QEvent::MouseMove, QPointF(at), d.mapToGlobal(QPointF(at)), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(&d, &move);
    }
    // A single drop makes 13 non-zero cells here, which lets the tests count drops.
    static int NonZeroCells(const CRipple& r)
    {
        int n = 0;
        for (int y = 0; y < r.Height(); ++y)
            for (int x = 0; x < r.Width(); ++x)
                n += r.CurrentAt(x, y) != 0;
        return n;
    }
};

TEST_F(AboutDialogTest, OpensWithARippleOverThePictureAndClosesWithOk)
{
    CAboutDialog d;
    d.show();
    EXPECT_EQ(d.windowTitle(), LoadLangText(g_langText, "DIALOG_ABOUT", 1001));
    EXPECT_FALSE(d.windowTitle().isEmpty());
    const CRipple& r = d.Ripple();
    ASSERT_TRUE(r.Started());
    EXPECT_EQ(r.Width(), 328);
    EXPECT_EQ(r.Height(), 200);
    EXPECT_EQ(r.CurrentAt(170, 90), 600); // the opening drop
    EXPECT_EQ(NonZeroCells(r), 13);

    const QImage picture = AboutPicture().convertToFormat(QImage::Format_RGB888);
    EXPECT_EQ(d.Frame(), picture);
    // Ten steps spread the waves so the frame differs from the picture, while its top and bottom
    // rows still match.
    for (int i = 0; i < 10; ++i)
        d.OnRippleStep();
    EXPECT_NE(d.Frame(), picture);
    EXPECT_EQ(d.Frame().copy(0, 0, 328, 1), picture.copy(0, 0, 328, 1));
    EXPECT_EQ(d.Frame().copy(0, 199, 328, 1), picture.copy(0, 199, 328, 1));

    GetDlgItem<QPushButton>(&d, IDOK)->click();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_FALSE(d.isVisible());
}

TEST_F(AboutDialogTest, TimerOneAndMouseMovesDropOnThePictureOnly)
{
    CAboutDialog d;
    d.show();
    // Timer 2 is not the drop timer, so nothing drops.
    d.OnTimer(2);
    EXPECT_EQ(d.Ripple().CurrentAt(164, 100), 0);
    d.OnTimer(CAboutDialog::kDropTimer);
    EXPECT_EQ(d.Ripple().CurrentAt(164, 100), 600);
    const int cells = NonZeroCells(d.Ripple());

    MoveMouse(d, QPoint(20, 30));
    EXPECT_EQ(d.Ripple().CurrentAt(20, 30), 256);
    EXPECT_EQ(d.Ripple().CurrentAt(22, 30), 256);
    EXPECT_EQ(NonZeroCells(d.Ripple()), cells + 13);

    // y 230 lies below the 200-row picture, so the cell count stays the same.
    MoveMouse(d, QPoint(20, 230)); // below the picture
    EXPECT_EQ(NonZeroCells(d.Ripple()), cells + 13);
}

} // namespace
