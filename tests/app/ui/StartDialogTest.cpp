/*
 * Tests for the splash dialog. A subclass records each alpha passed to `UpdateLayeredAlpha`. The
 * first test fires the fade timer's handler by hand inside `exec`'s modal loop and checks the
 * whole alpha sequence. The second test checks the window flags and the alpha of the drawn
 * surface.
 */
#include "app/ui/CStartDialog.h"
#include "tests/support/ui/GuiBootstrap.h"

#include <QTimer>

#include <gtest/gtest.h>

#include <vector>

namespace {

class RecordingSplash : public CStartDialog {
public:
    std::vector<int> alphas;

protected:
    void UpdateLayeredAlpha(int alpha) override
    {
        // Passes each value on to the base, so the dialog behaves as usual while the values are
        // recorded.
        alphas.push_back(alpha);
        CStartDialog::UpdateLayeredAlpha(alpha);
    }
};

class StartDialogTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { EnsureGuiApplication(); }
};

TEST_F(StartDialogTest, ShowsOpaqueThenFadesInSixtyThreeStepsAndCloses)
{
    RecordingSplash splash;
    int result = -1;
    // The fade timer's moment, reached at once: the dialog must end its own modal run.
    QTimer::singleShot(0, &splash, [&] {
        EXPECT_EQ(splash.alphas, std::vector<int>({255}));
        EXPECT_TRUE(splash.FadeTimer()->isActive());
        EXPECT_EQ(splash.FadeTimer()->interval(), CStartDialog::kShowTime);
        EXPECT_EQ(splash.Alpha(), 255);
        // After this single call the test expects `exec` to have returned with all 64 alphas
        // recorded.
        splash.OnTimer();
    });
    result = splash.exec();

    EXPECT_EQ(result, QDialog::Rejected);
    EXPECT_FALSE(splash.isVisible());
    EXPECT_FALSE(splash.FadeTimer()->isActive());
    std::vector<int> expected{255};
    // The expected sequence is 255, then 252, 248 and so on down to 4: 63 fade values plus the
    // first.
    for (int a = 252; a >= 4; a -= 4)
        expected.push_back(a);
    EXPECT_EQ(expected.size(), 64u);
    EXPECT_EQ(splash.alphas, expected);
}

TEST_F(StartDialogTest, StaysOnTopWithoutFrameAndKeepsThePicturesTransparentPixels)
{
    CStartDialog splash;
    const Qt::WindowFlags flags = splash.windowFlags();
    EXPECT_TRUE(flags & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(flags & Qt::FramelessWindowHint);
    EXPECT_TRUE(splash.testAttribute(Qt::WA_TranslucentBackground));
    const QImage& surface = splash.Surface();
    ASSERT_EQ(surface.size(), splash.size());
    EXPECT_EQ(qAlpha(surface.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(surface.pixel(surface.width() - 1, surface.height() - 1)), 0);
    EXPECT_EQ(qAlpha(surface.pixel(surface.width() / 2, surface.height() / 2)), 255);
    EXPECT_FALSE(splash.FadeTimer()->isActive()); // starts with the window
}

} // namespace
