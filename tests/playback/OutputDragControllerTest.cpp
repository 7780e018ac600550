// The mouse on the output window without the window: hovering shows the handle's cursor, a drag
// of each handle resizes (and of the inside moves) the area within the output less its border,
// a drag elsewhere or with Ctrl moves the window unless its position is locked, moves go only to
// the active window, and a window drag in capture mode switches the output off, shows its
// coordinates over a colour-keyed picture and restores the mode at the release.
#include "AreaBox.h"
#include "OutputFakes.h"

#include "hardware/MainWindowMessages.h"
#include "hardware/OutputWindowMessages.h"
#include "playback/output/OutputDragController.h"
#include "playback/output/OutputFrame.h"
#include "playback/output/OutputModeController.h"
#include "program/EditGlobals.h"
#include "program/PanelMessages.h"
#include "program/ProgramTree.h"

#include "tests/support/QtApp.h"
#include "tests/support/state/ProcessState.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using namespace vx;

namespace {

// The window's side of the drags: a 128 x 64 window at (100, 100), the cursor where the test
// puts it; its output-mode messages go to the mode controller as the real window's do.
struct RecordingDragWindow : IOutputDragWindow {
    explicit RecordingDragWindow(OutputModeController& m) : modes(m) {}
    void Raise() override { ++raises; }
    bool IsActive() override { return active; }
    QPoint CursorPos() override { return cursor; }
    QRect WindowRect() override { return rect; }
    void MoveWindow(QPoint topLeft) override { rect.moveTopLeft(topLeft); }
    void ShowCursor(int cursorId) override { shownCursor = cursorId; }
    void ShowCaptureFrame(bool keyed) override { framesShown.push_back(keyed); }
    void EndKeyedDrag() override { ++keyedDragsEnded; }
    void SendOutputMode(int code, LPARAM arg) override
    {
        modesSent.emplace_back(code, arg);
        modes.SetOutputMode(code, arg);
    }
    OutputModeController& modes;
    bool active = true;
    QPoint cursor{150, 130};
    QRect rect{100, 100, 128, 64};
    int raises = 0;
    int shownCursor = 0;
    std::vector<bool> framesShown;
    int keyedDragsEnded = 0;
    std::vector<std::pair<int, LPARAM>> modesSent;
};

// A file area at (40, 10, 100, 50) selected in the tree, on a 128 x 64 output.
class OutputDragTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::EnsureGuiApp();
        ResetProcessState();
        g_outputFrame.Width = 128;
        g_outputFrame.Height = 64;
        ASSERT_TRUE(RebuildFrameBuffers(g_outputFrame));
        TreeNode* program = m_tree.AddProgram();
        m_node = m_tree.AddArea(program, AREA_FILE);
        Place(40, 10, 100, 50);
        g_curNode = m_node;
        g_currentAreas = {m_node->Area()};
        g_areaSetWnd = m_areaPanel.hwnd;
        g_fileAreaWnd = m_fileArea.hwnd;
        g_mainWnd = m_main.hwnd;
        g_projectSaved = 1;
    }
    void TearDown() override { ResetProcessState(); }
    void Place(int l, int t, int r, int b)
    {
        AreaRecord& a = Area();
        a.Left = l;
        a.Top = t;
        a.Right = r;
        a.Bottom = b;
    }
    AreaRecord& Area() { return *m_node->Area(); }
    // One drag with the left button from (x, y) by (dx, dy).
    void Drag(int x, int y, int dx, int dy, int flags = MK_LBUTTON)
    {
        m_drag.OnLButtonDown(flags, x, y);
        m_drag.OnMouseMove(flags, x + dx, y + dy);
        m_drag.OnLButtonUp(0, x + dx, y + dy);
    }

    QTemporaryDir m_folder; // the tree's program folder
    ProgramTree m_tree{ProgramFolder(m_folder.path() + "/")};
    TreeNode* m_node = nullptr;
    RecordingWindow m_areaPanel, m_fileArea, m_main;
    PlayerLog m_log;
    TestSettings m_settingsSource;
    OutputSettings m_settings = m_settingsSource.Bind();
    OutputPlayers m_players = FakePlayers(m_log);
    RecordingModeWindow m_modeWindow;
    OutputModeController m_modes{m_modeWindow, m_settings, m_players, g_outputFrame};
    RecordingDragWindow m_window{m_modes};
    OutputDragController m_drag{m_window, m_modes};
};

} // namespace

TEST_F(OutputDragTest, EachHandleResizesAndTheInsideMoves)
{
    // Pressed on the handle, dragged by (+3, +2); a resize has the area's content rendered
    // again at the release, a move does not.
    const struct {
        int x, y, hit, cursor;
        Box after;
    } cases[] = {
        {40, 10, HIT_TOP_LEFT, IDC_SIZENWSE, {43, 12, 100, 50}},
        {70, 10, HIT_TOP, IDC_SIZENS, {40, 12, 100, 50}},
        {100, 10, HIT_TOP_RIGHT, IDC_SIZENESW, {40, 12, 103, 50}},
        {100, 30, HIT_RIGHT, IDC_SIZEWE, {40, 10, 103, 50}},
        {100, 50, HIT_BOTTOM_RIGHT, IDC_SIZENWSE, {40, 10, 103, 52}},
        {70, 50, HIT_BOTTOM, IDC_SIZENS, {40, 10, 100, 52}},
        {40, 50, HIT_BOTTOM_LEFT, IDC_SIZENESW, {43, 10, 100, 52}},
        {40, 30, HIT_LEFT, IDC_SIZEWE, {43, 10, 100, 50}},
        {60, 30, HIT_INSIDE, IDC_SIZEALL, {43, 12, 103, 52}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hit);
        Place(40, 10, 100, 50);
        g_projectSaved = 1;
        const int panelRefreshes = m_areaPanel.Count(WM_REFRESH_PANEL);
        const int renders = m_fileArea.Count(WM_RENDER_ITEM);
        m_drag.OnMouseMove(0, c.x, c.y); // hovering
        EXPECT_EQ(m_drag.HitKind(), c.hit);
        EXPECT_EQ(m_window.shownCursor, c.cursor);
        m_drag.OnLButtonDown(MK_LBUTTON, c.x, c.y);
        m_drag.OnMouseMove(MK_LBUTTON, c.x + 3, c.y + 2);
        EXPECT_EQ(BoxOf(Area()), c.after);
        EXPECT_EQ(g_projectSaved, 0);
        EXPECT_EQ(m_areaPanel.Count(WM_REFRESH_PANEL), panelRefreshes + 1);
        m_drag.OnLButtonUp(0, c.x + 3, c.y + 2);
        EXPECT_EQ(m_fileArea.Count(WM_RENDER_ITEM), renders + (c.hit == HIT_INSIDE ? 0 : 1));
        EXPECT_EQ(m_window.rect.topLeft(), QPoint(100, 100)); // the window stays
    }
    // Nothing under the mouse: the arrow; the context menu forgets the hit too.
    m_drag.OnMouseMove(MK_RBUTTON, 2, 60);
    EXPECT_EQ(m_drag.HitKind(), HIT_NONE);
    EXPECT_EQ(m_window.shownCursor, IDC_ARROW);
    m_drag.OnMouseMove(0, 60, 30);
    m_drag.ForgetHit();
    EXPECT_EQ(m_drag.HitKind(), HIT_NONE);
    EXPECT_EQ(m_window.shownCursor, IDC_ARROW);
}

TEST_F(OutputDragTest, EdgesStopAtTheBorderOfTheWindowsClientArea)
{
    Area().WaterBorderWidth = 2;
    Drag(100, 30, 200, 0); // the right edge far right
    EXPECT_EQ(Area().Right, 126);
    Place(40, 10, 100, 50);
    Drag(60, 30, -100, 0); // the whole area far left: its width is kept
    EXPECT_EQ(BoxOf(Area()), (Box{2, 10, 62, 50}));
    Drag(2, 30, 100, 0); // the left edge past the right one: one pixel stays
    EXPECT_EQ(Area().Right - Area().Left, 1);
    // An area edit of a program's area (not the tree's selection) tells no panel.
    g_curNode = m_node->Parent();
    const int refreshes = m_areaPanel.Count(WM_REFRESH_PANEL);
    Place(40, 10, 100, 50);
    Drag(100, 30, -10, 0);
    EXPECT_EQ(Area().Right, 90);
    EXPECT_EQ(m_areaPanel.Count(WM_REFRESH_PANEL), refreshes);
    EXPECT_EQ(m_fileArea.Count(WM_RENDER_ITEM), 2);
}

TEST_F(OutputDragTest, WindowDragsFollowTheCursorUnlessLocked)
{
    // Outside every area the window moves by the cursor's way on the desktop.
    m_drag.OnLButtonDown(MK_LBUTTON, 2, 60);
    EXPECT_EQ(m_window.raises, 1);
    m_window.cursor = {170, 135};
    m_drag.OnMouseMove(MK_LBUTTON, 22, 65);
    EXPECT_EQ(m_window.rect.topLeft(), QPoint(120, 105));
    m_window.cursor = {171, 137};
    m_drag.OnMouseMove(MK_LBUTTON, 23, 67);
    EXPECT_EQ(m_window.rect.topLeft(), QPoint(121, 107));
    EXPECT_TRUE(m_window.framesShown.empty()); // no capture frame outside capture mode
    m_drag.OnLButtonUp(0, 23, 67);
    // Ctrl over an area moves the window, not the area.
    m_window.cursor = {150, 130};
    m_drag.OnLButtonDown(MK_LBUTTON | MK_CONTROL, 60, 30);
    m_window.cursor = {160, 130};
    m_drag.OnMouseMove(MK_LBUTTON | MK_CONTROL, 70, 30);
    EXPECT_EQ(m_window.rect.topLeft(), QPoint(131, 107));
    EXPECT_EQ(BoxOf(Area()), (Box{40, 10, 100, 50}));
    m_drag.OnLButtonUp(0, 70, 30);
    // Locked: the window stays, area edits still work.
    OutputDragController::TogglePositionLock();
    EXPECT_EQ(g_outputPositionLocked, 1);
    m_window.cursor = {150, 130};
    m_drag.OnLButtonDown(MK_LBUTTON, 2, 60);
    m_window.cursor = {180, 130};
    m_drag.OnMouseMove(MK_LBUTTON, 32, 60);
    m_drag.OnLButtonUp(0, 32, 60);
    EXPECT_EQ(m_window.rect.topLeft(), QPoint(131, 107));
    Drag(60, 30, 5, 0);
    EXPECT_EQ(Area().Left, 45);
    // Moves while another window is active change nothing; nor do other buttons.
    OutputDragController::TogglePositionLock();
    m_window.active = false;
    Drag(60, 30, 5, 0);
    Drag(2, 60, 5, 0);
    m_window.active = true;
    Drag(60, 30, 5, 0, MK_LBUTTON | MK_SHIFT);
    EXPECT_EQ(Area().Left, 45);
    EXPECT_EQ(m_window.rect.topLeft(), QPoint(131, 107));
}

TEST_F(OutputDragTest, CaptureDragShowsTheKeyedFrameAndRestoresTheMode)
{
    m_settingsSource.capture = true;
    m_modes.SetOutputMode(OUTPUT_PLAY_AREA, 5);
    m_drag.OnLButtonDown(MK_LBUTTON, 2, 60);
    EXPECT_EQ(m_drag.SavedMode(), OUTPUT_PLAY_AREA);
    EXPECT_TRUE(m_drag.KeyedDrag());
    EXPECT_EQ(m_modes.Mode(), OUTPUT_STOP);
    m_window.cursor = {160, 132};
    m_drag.OnMouseMove(MK_LBUTTON, 12, 62);
    ASSERT_EQ(m_window.framesShown, std::vector<bool>{true});
    // The capture frame: a green outline and the window's coordinates in white and purple.
    const Surface& dc = g_outputFrame.MemDC;
    EXPECT_EQ(dc.GetPixel(0, 0), 0x00FF00u);
    EXPECT_EQ(dc.GetPixel(127, 63), 0x00FF00u);
    int white = 0, purple = 0;
    for (int y = 1; y < 63; ++y)
        for (int x = 1; x < 127; ++x) {
            white += dc.GetPixel(x, y) == 0xFFFFFF;
            purple += dc.GetPixel(x, y) == 0x8241E2;
        }
    EXPECT_GT(white, 10);
    EXPECT_GT(purple, 10);
    EXPECT_EQ(m_window.rect.topLeft(), QPoint(110, 102));
    m_drag.OnLButtonUp(0, 12, 62);
    EXPECT_FALSE(m_drag.KeyedDrag());
    EXPECT_EQ(m_window.keyedDragsEnded, 1);
    EXPECT_EQ(m_modes.Mode(), OUTPUT_PLAY_AREA);
    EXPECT_EQ(m_modes.AreaArg(), 5);
    // A play of all programs starts again without recording; paused, through the main
    // window's Stop and Play.
    m_modes.SetOutputMode(OUTPUT_PLAY_ALL, 1);
    Drag(2, 60, 0, 0);
    EXPECT_EQ(m_window.modesSent.back(), std::make_pair(int(OUTPUT_PLAY_ALL), LPARAM(0)));
    m_modes.PlaybackTick(0);
    m_modes.PausePlayback(true);
    const std::size_t sent = m_window.modesSent.size();
    Drag(2, 60, 0, 0);
    EXPECT_EQ(m_window.modesSent.size(), sent + 1); // only the stop at the press
    ASSERT_EQ(m_main.messages.size(), 2u);
    EXPECT_EQ(m_main.messages[0].wParam, cmd::kStop);
    EXPECT_EQ(m_main.messages[1].wParam, cmd::kPlay);
    // A locked window shows no frame but the mode still comes back.
    g_outputPositionLocked = 1;
    m_modes.SetOutputMode(OUTPUT_IDLE, 0);
    const std::size_t shown = m_window.framesShown.size();
    Drag(2, 60, 10, 0);
    EXPECT_EQ(m_window.framesShown.size(), shown);
    EXPECT_EQ(m_modes.Mode(), OUTPUT_IDLE);
    // Area edits in capture mode leave the mode alone.
    Drag(60, 30, 1, 0);
    EXPECT_EQ(m_modes.Mode(), OUTPUT_IDLE);
    EXPECT_EQ(Area().Left, 41);
}
