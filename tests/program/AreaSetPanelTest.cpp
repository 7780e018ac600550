/*
 * Tests of the area settings panel, driven through its text, style and mode setters against an
 * area the fixture selects. Each case first calls OnRefreshPanel(true) so the controls mirror the
 * record. It then checks the area's edges, the render and output requests logged, the
 * saved-project flag, and which controls are shown or enabled.
 */
#include "PanelTestSupport.h"

#include "program/AreaSetPanel.h"

using namespace vx;

namespace {

class AreaSetPanelTest : public vx::test::PanelFixture {
protected:
    AreaSetPanel panel{services};
};

} // namespace

TEST_F(AreaSetPanelTest, PositionAndSizeStayOnTheScreen)
{
    AreaRecord& a = SelectNewArea(AREA_SINGLE_LINE_TEXT, 100, 32); // screen 256 x 128
    // The 2-pixel water border sets the limits for the x cases below: x runs from 2 up to 256 - 2
    // - 100 = 154 for this 100-wide area.
    a.WaterBorderWidth = 2;
    a.Left = 10;
    a.Right = 110;
    panel.OnRefreshPanel(true);
    struct Case {
        const char* x;
        int left;
        const char* shown;
    } moves[] = {{"200", 154, "154"}, {"1", 2, "2"}, {"", 2, "2"}, {"50", 50, "50"}};
    // Each x text moves the whole area and keeps its 100-pixel width. 200 is pulled back to 154
    // and 1 is raised to 2. An empty text also ends at 2, and 50 is kept as given.
    for (const Case& c : moves) {
        panel.SetXText(QString::fromLatin1(c.x));
        EXPECT_EQ(a.Left, c.left) << c.x;
        EXPECT_EQ(a.Right, c.left + 100) << c.x;
        EXPECT_EQ(panel.Controls().x, c.shown) << c.x;
    }
    panel.SetWidthText("500");
    // The width is capped so the right edge stays inside the border: at x 50 the widest area is
    // 256 - 50 - 2 = 204.
    EXPECT_EQ(a.Right - a.Left, 256 - 50 - 2);
    // The oversize width also leaves an edit control selected, checked here by its control id.
    EXPECT_EQ(panel.Controls().selectedEdit, 1007);
    panel.SetWidthText("0");
    // A zero width is raised to a width of one pixel.
    EXPECT_EQ(a.Right - a.Left, 1);
}

TEST_F(AreaSetPanelTest, ABorderStylePushesTheAreaInsideItsThickness)
{
    AreaRecord& a = SelectNewArea(AREA_SINGLE_LINE_TEXT, 256, 128);
    a.BorderWidth = 0;
    a.WaterBorderWidth = 0;
    panel.OnRefreshPanel(true);
    renderLog.clear();
    // Style 6 gives a 4-pixel border. With no border before, each edge moves in by 4: the right
    // edge goes to 256 - 4 = 252 and the bottom to 128 - 4 = 124.
    panel.SetBorderStyle(6);
    EXPECT_EQ(a.WaterBorderWidth, 4);
    EXPECT_EQ(a.Left, 4);
    EXPECT_EQ(a.Top, 4);
    EXPECT_EQ(a.Right, 252);
    EXPECT_EQ(a.Bottom, 124);
    EXPECT_EQ(renderLog, QStringList{"19 0"}); // WM_RENDER_ITEM
    EXPECT_EQ(panel.Controls().x, "4");

    renderLog.clear();
    g_projectSaved = 1;
    // Choosing the style already set does nothing: no render is requested and the saved flag stays
    // set.
    panel.SetBorderStyle(6);
    EXPECT_TRUE(renderLog.isEmpty());
    EXPECT_EQ(g_projectSaved, 1);
}

TEST_F(AreaSetPanelTest, ABorderNeverLeavesAnEmptyArea)
{
    AreaRecord& a = SelectNewArea(AREA_SINGLE_LINE_TEXT, 256, 128);
    a.Left = 254;
    a.Right = 256;
    panel.OnRefreshPanel(true);
    // The area starts 2 pixels wide at the right edge. After style 7 it must still be at least 1
    // pixel wide and lie inside a border of at least 4 on each side.
    panel.SetBorderStyle(7);
    EXPECT_GE(a.Right - a.Left, 1);
    EXPECT_GE(a.Left, 4);
    EXPECT_LE(a.Right, 252);
}

TEST_F(AreaSetPanelTest, UpdateRequestsByAreaType)
{
    struct Case {
        int type;
        bool render, output;
    } cases[] = {
        {AREA_FILE, true, false}, {AREA_CLOCK, false, true}, {AREA_MIRROR, false, true}, {AREA_TIME, false, false}};
    // After a resize, file areas ask for a render and clock and mirror areas log the output
    // request "1 -2". A countdown area does neither.
    for (const Case& c : cases) {
        SelectNewArea(c.type);
        panel.OnRefreshPanel(true);
        renderLog.clear();
        outputLog.clear();
        panel.SetHeightText("10");
        // The timer step is driven by hand here, and the logs are checked only after it.
        panel.OnResizeTimer();
        EXPECT_EQ(!renderLog.isEmpty(), c.render) << c.type;
        EXPECT_EQ(outputLog == QStringList{"1 -2"}, c.output) << c.type;
    }
}

TEST_F(AreaSetPanelTest, TransparencyIsClampedAndEveryEditMarksTheProject)
{
    AreaRecord& a = SelectNewArea(AREA_MULTI_TEXT);
    panel.OnRefreshPanel(true);
    // Alpha is capped at 100, and stepping past either end of 0..100 leaves it at that end.
    panel.SetAlphaText("250");
    EXPECT_EQ(a.AlphaValue, 100);
    panel.StepAlpha(-1);
    EXPECT_EQ(a.AlphaValue, 100);
    panel.SetAlphaText("0");
    panel.StepAlpha(1);
    EXPECT_EQ(a.AlphaValue, 0);

    g_projectSaved = 1;
    // Both the background mode and the particle value clear the saved flag when they change.
    panel.SetBackMode(8);
    EXPECT_EQ(g_projectSaved, 0);
    g_projectSaved = 1;
    panel.SetParticleValue(2);
    EXPECT_EQ(g_projectSaved, 0);
}

TEST_F(AreaSetPanelTest, BackgroundModeDecidesTheColourControls)
{
    SelectNewArea(AREA_SINGLE_LINE_TEXT);
    panel.OnRefreshPanel(true);
    struct Case {
        int mode;
        bool back, back2, transparent;
    } cases[] = {{0, true, false, true},
                 {3, true, true, false},
                 {6, true, true, false},
                 {7, false, false, false},
                 {80, false, false, false}};
    // Of the modes tried, 0, 3 and 6 show the first colour, only 3 and 6 add the second, and only
    // 0 offers transparency. Mode 7 and the out-of-range 80 hide all three.
    for (const Case& c : cases) {
        panel.SetBackMode(c.mode);
        EXPECT_EQ(panel.Controls().backColourShown, c.back) << c.mode;
        EXPECT_EQ(panel.Controls().backColour2Shown, c.back2) << c.mode;
        EXPECT_EQ(panel.Controls().transparentShown, c.transparent) << c.mode;
    }
}

TEST_F(AreaSetPanelTest, MirrorAndTableAreasDisableTheBackground)
{
    // A mirror area disables both the background mode and alpha. A table area keeps the mode
    // enabled but disables its colour.
    SelectNewArea(AREA_MIRROR);
    panel.OnRefreshPanel(true);
    EXPECT_FALSE(panel.Controls().backModeEnabled);
    EXPECT_FALSE(panel.Controls().alphaEnabled);
    SelectNewArea(AREA_GRID);
    panel.OnRefreshPanel(true);
    EXPECT_TRUE(panel.Controls().backModeEnabled);
    EXPECT_FALSE(panel.Controls().backColourEnabled);
}
