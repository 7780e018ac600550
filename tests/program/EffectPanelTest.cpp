/*
 * Tests of the effect panel, which edits the entry, exit, stay and scrolling settings of one item
 * in the selected area, picked by the index passed to OnRefreshPanel. A negative index hides the
 * panel. The free functions StepPixelOf and SpeedIndexOf map between a speed-list index and a
 * scrolling step in pixels. Each case checks the item fields written, the controls enabled or
 * shown, and the render requests and saved flag that follow an edit.
 */
#include "PanelTestSupport.h"

#include "program/EffectPanel.h"

using namespace vx;

namespace {

class EffectPanelTest : public vx::test::PanelFixture {
protected:
    EffectPanel panel{services};
};

} // namespace

TEST(EffectSpeed, TheSpeedRule)
{
    // Traced values: index 9 gives 0.5 pixels, 8 gives 1.0 and 0 gives 9.0. In reverse, 0.5, 1.0
    // and 9.0 map back to their indexes, and 3.5 maps to 5.
    EXPECT_EQ(StepPixelOf(9), 0.5f);
    EXPECT_EQ(StepPixelOf(0), 9.0f);
    EXPECT_EQ(StepPixelOf(8), 1.0f);
    EXPECT_EQ(SpeedIndexOf(0.5f), 9);
    EXPECT_EQ(SpeedIndexOf(1.0f), 8);
    EXPECT_EQ(SpeedIndexOf(3.5f), 5);
    EXPECT_EQ(SpeedIndexOf(9.0f), 0);
}

TEST_F(EffectPanelTest, NoEntryEffectMeansNoEntryTime)
{
    AreaRecord& a = SelectNewArea(AREA_MULTI_TEXT);
    a.MultiTextItems()->push_back(MultiTextItem{});
    panel.OnRefreshPanel(0);
    // Entry style 0 means no entry effect, so the entry time is set to 0 and its edit is disabled.
    // Choosing style 7 restores a time of 5, enables the edit and requests an item render.
    panel.SetInStyle(0);
    EXPECT_EQ(a.MultiTextItems()->front().InTime, 0);
    EXPECT_FALSE(panel.Controls().inTimeEnabled);
    panel.SetInStyle(7);
    EXPECT_EQ(a.MultiTextItems()->front().InTime, 5);
    EXPECT_EQ(a.MultiTextItems()->front().InStyle, 7);
    EXPECT_TRUE(panel.Controls().inTimeEnabled);
    EXPECT_FALSE(renderLog.filter("19 ").isEmpty());
}

TEST_F(EffectPanelTest, AnExitEffectChosenAfterNoneIsStored)
{
    // Text, rich-text and table items: the exit effect chosen when there was none is stored
    // with its default time, and the project is left unsaved.
    for (const int type : {AREA_SINGLE_LINE_TEXT, AREA_MULTI_TEXT, AREA_GRID}) {
        SCOPED_TRACE(type);
        AreaRecord& a = SelectNewArea(type);
        auto check = [&](auto* items, auto item) {
            // Only item types that have an IsLeftMove field get it cleared. The compile-time check
            // skips the assignment for rich-text and table items.
            if constexpr (requires { item.IsLeftMove; })
                item.IsLeftMove = 0; // pages: the effect rows are shown
            item.OutStyle = 0;
            item.OutTime = 0;
            items->push_back(item);
            panel.OnRefreshPanel(0);
            g_projectSaved = 1;
            // An exit style chosen after none stores the default exit time of 5 and clears the
            // saved flag. Going back to style 0 zeroes the time again.
            panel.SetOutStyle(4);
            EXPECT_EQ(items->front().OutStyle, 4);
            EXPECT_EQ(items->front().OutTime, 5);
            EXPECT_TRUE(panel.Controls().outTimeEnabled);
            EXPECT_EQ(g_projectSaved, 0);
            // And back to none: no exit time.
            panel.SetOutStyle(0);
            EXPECT_EQ(items->front().OutStyle, 0);
            EXPECT_EQ(items->front().OutTime, 0);
        };
        // Each area type hands its own item list and a fresh item of the matching type to the same
        // check.
        if (type == AREA_SINGLE_LINE_TEXT)
            check(a.SingleLineItems(), SingleLineTextItem{});
        else if (type == AREA_MULTI_TEXT)
            check(a.MultiTextItems(), MultiTextItem{});
        else
            check(a.GridItems(), GridItem{});
    }
}

TEST_F(EffectPanelTest, AVideosEntryAndStayKeepTheirSum)
{
    AreaRecord& a = SelectNewArea(AREA_FILE);
    a.FileItems()->push_back(MakeFileItem("/m/v.mp4", "00000001-0000-0000-0000-000000000000"));
    a.FileItems()->push_back(MakeFileItem("/m/p.png", "00000002-0000-0000-0000-000000000000"));
    FileItem& v = a.FileItems()->front();
    v.InTime = 5;
    v.DelayTime = 50;
    panel.OnRefreshPanel(0);
    // Item 0, the video, has its stay edit disabled because the stay follows from the entry time.
    // Item 1, the picture, gets it enabled.
    EXPECT_FALSE(panel.Controls().delayTimeEnabled);
    // The video's entry and stay times keep their sum of 5 + 50 = 55. Entry 15 leaves a stay of
    // 40, entry 99 is capped at 55 with a stay of 0, and a negative text is ignored.
    panel.SetInTimeText("15");
    EXPECT_EQ(v.InTime, 15);
    EXPECT_EQ(v.DelayTime, 40);
    panel.SetInTimeText("99");
    EXPECT_EQ(v.InTime, 55);
    EXPECT_EQ(v.DelayTime, 0);
    EXPECT_EQ(panel.Controls().inTime, "55");
    panel.SetInTimeText("-3");
    EXPECT_EQ(v.InTime, 55);

    panel.OnRefreshPanel(1);
    EXPECT_TRUE(panel.Controls().delayTimeEnabled);
}

TEST_F(EffectPanelTest, MoveBoxesExcludeEachOther)
{
    AreaRecord& a = SelectNewArea(AREA_SINGLE_LINE_TEXT);
    a.SingleLineItems()->push_back(SingleLineTextItem{});
    SingleLineTextItem& it = a.SingleLineItems()->front();
    it.IsLeftMove = 1;
    panel.OnRefreshPanel(0);
    EXPECT_TRUE(panel.Controls().moveLeft);
    EXPECT_TRUE(panel.Controls().scrollingShown);
    // The move boxes are exclusive: ticking move right turns IsLeftMove from 1 into 2 and clears
    // move left. Unticking leaves 0, which shows the effect rows, hides the scrolling controls and
    // requests a text-item render.
    panel.ClickMoveRight(true);
    EXPECT_EQ(it.IsLeftMove, 2);
    EXPECT_FALSE(panel.Controls().moveLeft);
    panel.ClickMoveRight(false);
    EXPECT_EQ(it.IsLeftMove, 0);
    EXPECT_TRUE(panel.Controls().effectRowsShown);
    EXPECT_FALSE(panel.Controls().scrollingShown);
    EXPECT_FALSE(renderLog.filter("18 ").isEmpty()); // WM_RENDER_TEXT_ITEM

    // Speed index 9 is stored as a step of 0.5 pixels. Choosing the stop type the item already has
    // requests no render.
    panel.SetSpeedIndex(9);
    EXPECT_EQ(it.StepPixel, 0.5f);
    renderLog.clear();
    panel.SetStopType(it.StopType);
    EXPECT_TRUE(renderLog.isEmpty());
}

TEST_F(EffectPanelTest, OtherItemsNeverShowTheMoveBoxes)
{
    // Rich-text, file and table items keep the panel visible but never show the move boxes or the
    // scrolling controls.
    for (int type : {AREA_MULTI_TEXT, AREA_FILE, AREA_GRID}) {
        AreaRecord& a = SelectNewArea(type);
        if (type == AREA_MULTI_TEXT)
            a.MultiTextItems()->push_back(MultiTextItem{});
        else if (type == AREA_FILE)
            a.FileItems()->push_back(MakeFileItem("/m/p.png", "00000001-0000-0000-0000-000000000000"));
        else
            a.GridItems()->push_back(GridItem{});
        panel.OnRefreshPanel(0);
        EXPECT_TRUE(panel.Controls().visible);
        EXPECT_FALSE(panel.Controls().moveBoxesShown) << type;
        EXPECT_FALSE(panel.Controls().scrollingShown) << type;
    }
    // A negative index hides the panel.
    panel.OnRefreshPanel(-1);
    EXPECT_FALSE(panel.Controls().visible);
}
