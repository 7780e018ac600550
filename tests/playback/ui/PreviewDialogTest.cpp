// The output window on the offscreen platform: geometry, the modes and their teardown, the
// pictures it draws itself, the timers' work, area editing by mouse, alignment, the context
// menu and painting.
#include "PreviewTestSupport.h"

#include "hardware/MainWindowMessages.h"
#include "platform/ini/LangText.h"
#include "playback/output/AreaEditing.h"
#include "playback/output/AreaFrames.h"
#include "program/PanelMessages.h"
#include "program/ProgramTree.h"

#include <QTemporaryDir>
#include <QMenu>

using namespace vx;

namespace {

// Widgets need a QApplication: made before any test of this program runs, so a test that only
// draws cannot make a plain QGuiApplication first.
struct WidgetAppEnvironment : ::testing::Environment {
    void SetUp() override { EnsureApp(); }
};
[[maybe_unused]] ::testing::Environment* const kWidgetApp =
    ::testing::AddGlobalTestEnvironment(new WidgetAppEnvironment);

} // namespace

TEST_F(PreviewTest, GeometryFromLedAndFromTheWizard)
{
    CPreviewDialog& w = Open(10, 20, 64, 32);
    EXPECT_EQ(w.geometry(), QRect(10, 20, 64, 32));
    EXPECT_EQ(g_outputFrame.FrameWidth, 64);
    EXPECT_EQ(g_outputFrame.FrameBytes, std::size_t(64) * 32 * 3);
    EXPECT_EQ(g_outputFrame.MemDC.Width(), 64);
    EXPECT_TRUE(w.LiveSenderRunning());
    // The wizard stores a size and asks for it: the corner stays.
    g_outputFrame.Width = 30;
    g_outputFrame.Height = 7;
    EXPECT_EQ(Send(WM_OUTPUT_GEOMETRY, 1, 0), 0);
    EXPECT_EQ(w.geometry(), QRect(10, 20, 30, 7));
    EXPECT_EQ(g_outputFrame.FrameBytes, std::size_t(32) * 7 * 3);
    // Other codes do nothing.
    Send(WM_OUTPUT_GEOMETRY, 2, 0);
    EXPECT_EQ(w.size(), QSize(30, 7));
    // Destroying stops the sender and releases the buffers; the window stays a window.
    Send(WM_DESTROY, 0, 0);
    EXPECT_FALSE(w.LiveSenderRunning());
    EXPECT_EQ(g_outputFrame.FrameBits, nullptr);
    EXPECT_EQ(g_outputFrame.StopFlag, 1);
}

TEST_F(PreviewTest, TestPicturesArePresentedAndQueued)
{
    Open(0, 0, 300, 32);
    LinkUp();
    int sent = 0;
    // Mode 5: the test colours.
    const struct {
        int channel;
        COLORREF colour;
    } colours[] = {{1, 0x000080}, {2, 0x008000}, {3, 0x800000}, {4, 0x808080}};
    for (const auto& c : colours) {
        ColourTestParams p{c.channel, 0x180};
        Send(WM_SET_OUTPUT_MODE, OUTPUT_TEST_COLOUR, reinterpret_cast<LPARAM>(&p));
        EXPECT_EQ(Pixel(5, 5), c.colour);
        EXPECT_EQ(Presented(299, 31), c.colour);
        ASSERT_TRUE(m_link.WaitFor(++sent));
    }
    // Mode 6: ramps by mask; level 0 again at x = 256.
    Send(WM_SET_OUTPUT_MODE, OUTPUT_GREY_RAMP, 7);
    EXPECT_EQ(Pixel(0, 0), 0u);
    EXPECT_EQ(Pixel(200, 31), 0xC8C8C8u);
    EXPECT_EQ(Pixel(256, 3), 0u);
    EXPECT_EQ(Pixel(299, 3), 0x2B2B2Bu);
    ASSERT_TRUE(m_link.WaitFor(++sent));
    Send(WM_SET_OUTPUT_MODE, OUTPUT_GREY_RAMP, 2);
    EXPECT_EQ(Pixel(200, 10), 0x00C800u);
    EXPECT_EQ(Presented(200, 10), 0x00C800u);
    ASSERT_TRUE(m_link.WaitFor(++sent));
    // The frame sent is the one presented.
    const SentFrame last = m_link.Frames().back();
    EXPECT_EQ(last.pixels[200 * 3 + 1], 0xC8);
    EXPECT_EQ(last.pixels[200 * 3 + 2], 0);
}

TEST_F(PreviewTest, GridPattern)
{
    Open(0, 0, 64, 32);
    GridTestParams g{0xFFFFFF, 0x000010, 10, 0, 3};
    Send(WM_SET_OUTPUT_MODE, OUTPUT_TEST_GRID, reinterpret_cast<LPARAM>(&g));
    // Four horizontal lines (y = 0, 10, 20, 30) and seven vertical ones (x = 0 .. 60).
    int rows = 0, columns = 0;
    for (int y = 0; y < 32; ++y)
        rows += Pixel(5, y) == 0xFFFFFF;
    for (int x = 0; x < 64; ++x)
        columns += Pixel(x, 5) == 0xFFFFFF;
    EXPECT_EQ(rows, 4);
    EXPECT_EQ(columns, 7);
    EXPECT_EQ(Pixel(60, 31), 0xFFFFFFu);
    EXPECT_EQ(Pixel(61, 31), 0x000010u);
    // Diagonals: (-1, p) to (p, -1) passes (0, p - 1).
    g = {0xFFFFFF, 0, 10, 0, 4};
    Send(WM_SET_OUTPUT_MODE, OUTPUT_TEST_GRID, reinterpret_cast<LPARAM>(&g));
    EXPECT_EQ(Pixel(0, 9), 0xFFFFFFu);
    EXPECT_EQ(Pixel(9, 0), 0xFFFFFFu);
    EXPECT_EQ(Pixel(5, 5), 0u);
    // A spacing of 0 is taken as 1 rather than dividing by zero.
    g = {0xFFFFFF, 0, 0, 0, 1};
    Send(WM_SET_OUTPUT_MODE, OUTPUT_TEST_GRID, reinterpret_cast<LPARAM>(&g));
    EXPECT_EQ(Pixel(7, 7), 0xFFFFFFu);
}

TEST_F(PreviewTest, SetupPatterns)
{
    Open(0, 0, 64, 48);
    const auto pattern = [&](int code, LPARAM arg) { Send(WM_SHOW_SETUP_PATTERN, WPARAM(code), arg); };
    pattern(1, 0);
    EXPECT_EQ(Pixel(63, 47), 0xFFFFFFu);
    pattern(1, 1);
    EXPECT_EQ(Pixel(63, 47), 0u);
    pattern(2, 0);
    EXPECT_EQ(Pixel(0, 0), 0xFFFFFFu);
    const COLORREF colours[] = {0x0000FF, 0x00FF00, 0xFF0000, 0};
    for (int i = 0; i < 4; ++i) {
        pattern(3, i);
        EXPECT_EQ(Pixel(10, 10), colours[i]);
    }
    pattern(3, 7); // nothing drawn
    EXPECT_EQ(Pixel(10, 10), 0u);
    // Row pattern with an empty layout: black only.
    pattern(5, 15);
    EXPECT_EQ(Pixel(0, 0), 0u);
    // With a layout: rows 0 .. 15 white; card edges.
    CardsAcross(2, 1, 32, 48);
    pattern(5, 15);
    EXPECT_EQ(Pixel(63, 15), 0xFFFFFFu);
    EXPECT_EQ(Pixel(63, 16), 0u);
    pattern(4, 0);
    EXPECT_EQ(Pixel(31, 0), 0xFFFFFFu);
    EXPECT_EQ(Pixel(31, 31), 0xFFFFFFu);
    EXPECT_EQ(Pixel(31, 32), 0u);
    EXPECT_EQ(Pixel(63, 10), 0xFFFFFFu);
    EXPECT_EQ(Pixel(30, 10), 0u);
    // The idle pattern is tiled from the corner.
    pattern(0, 0);
    const QImage& tile = IdlePatternTile();
    EXPECT_EQ(Pixel(3, 5), PixelToColorref(tile.pixel(3, 5)));
    EXPECT_EQ(Pixel(63, 47), PixelToColorref(tile.pixel(63 % tile.width(), 47 % tile.height())));
    // Unknown codes only present the picture as it is.
    Send(WM_SET_OUTPUT_MODE, OUTPUT_STOP, 0);
    pattern(42, 0);
    EXPECT_EQ(Presented(3, 5), Pixel(3, 5));
}

TEST_F(PreviewTest, PointTestAnimatesOnTimerOne)
{
    Open(0, 0, 64, 32);
    CardsAcross(1, 1, 64, 32);
    g_screenParams.setU8(sp::kScanLines, 1); // two scan bands
    Send(WM_SHOW_SETUP_PATTERN, SETUP_IDLE_PATTERN, 0);
    const COLORREF before = Pixel(60, 0);
    PointTestParams p{16, 8, 0, 3};
    Send(WM_SHOW_SETUP_PATTERN, SETUP_POINT_TEST, reinterpret_cast<LPARAM>(&p));
    // Nothing new until the first tick.
    EXPECT_EQ(Pixel(60, 0), before);
    Tick(kTimerPointTest); // lit: points 0..3
    const COLORREF dark = MakeColorref(30, 0, 0);
    EXPECT_EQ(Pixel(48, 0), 0xFFFFFFu);
    EXPECT_EQ(Pixel(51, 0), 0xFFFFFFu);
    EXPECT_EQ(Pixel(51, 4), 0xFFFFFFu); // the second scan band, 8 / 2 rows below
    EXPECT_EQ(Pixel(52, 0), dark);
    EXPECT_EQ(Pixel(47, 0), 0u);
    Tick(kTimerPointTest); // dark phase: the current point is off
    EXPECT_EQ(Pixel(51, 0), dark);
    EXPECT_EQ(Pixel(50, 0), 0xFFFFFFu);
    // Column tracing lights whole rows.
    p = {16, 8, 1, 2};
    Tick(kTimerPointTest); // lit
    EXPECT_EQ(Pixel(63, 2), 0xFFFFFFu);
    EXPECT_EQ(Pixel(63, 3), dark);
    // Another pattern stops the animation.
    Send(WM_SHOW_SETUP_PATTERN, SETUP_WHITE, 0);
    Tick(kTimerPointTest);
    EXPECT_EQ(Pixel(63, 3), 0xFFFFFFu);
}

TEST_F(PreviewTest, CardLayoutPicture)
{
    Open(0, 0, 128, 64);
    CardsAcross(2, 3, 64, 64);
    Send(WM_SHOW_CARD_LAYOUT, 0, 0);
    EXPECT_EQ(Pixel(0, 0), 0xFFFFFFu);
    EXPECT_EQ(Pixel(63, 30), 0xFFFFFFu);
    EXPECT_EQ(Pixel(64, 30), 0xFFFFFFu);
    EXPECT_EQ(Pixel(5, 5), 0u);
    // Text in the middle of each card, none near the outline.
    int text = 0;
    for (int y = 10; y < 54; ++y)
        for (int x = 10; x < 54; ++x)
            text += Pixel(x, y) == 0xFFFFFF;
    EXPECT_GT(text, 20);
    EXPECT_EQ(Presented(0, 0), 0xFFFFFFu);
}

TEST_F(PreviewTest, NoticesAndIdleWithCapture)
{
    Open(0, 0, 200, 40);
    LinkUp();
    Send(WM_SET_OUTPUT_MODE, OUTPUT_NOTICE, 0);
    int white = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 200; ++x)
            white += Pixel(x, y) == 0xFFFFFF;
    EXPECT_GT(white, 20); // the English text of key 1002
    EXPECT_EQ(Pixel(0, 0), 0u);
    ASSERT_TRUE(m_link.WaitFor(1));
    // Idle is not queued; WM_SET_CAPTURE 0 in mode 3 redraws it and queues one frame.
    Send(WM_SET_OUTPUT_MODE, OUTPUT_IDLE, 0);
    EXPECT_EQ(Presented(3, 3), Pixel(3, 3));
    Send(WM_SET_CAPTURE, 0, 0);
    ASSERT_TRUE(m_link.WaitFor(2));
    // In capture mode frames are not queued by the output window, and the frame buffer is the
    // capture's.
    m_settings.capture = true;
    Send(WM_SET_OUTPUT_MODE, OUTPUT_NOTICE, 1);
    Send(WM_SET_CAPTURE, 0, 0);
    WaitWithMessages(20);
    EXPECT_EQ(m_link.Frames().size(), 2u);
    EXPECT_NE(Presented(0, 0), Pixel(0, 0));
}

TEST_F(PreviewTest, SendBackgroundByIndex)
{
    Open(0, 0, 64, 32);
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(QColor(0, 0, 255));
    const QString path = m_home.path() + "/back.png";
    ASSERT_TRUE(picture.save(path));
    struct Case {
        int index;
        QString picture;
        COLORREF corner;
    } cases[] = {{0, {}, 0}, {2, path, 0xFF0000}, {2, m_home.path() + "/missing.png", 0}};
    for (const Case& c : cases) {
        m_settings.backIndex = c.index;
        m_settings.backPicture = c.picture;
        Send(WM_SET_OUTPUT_MODE, OUTPUT_SEND_BACKGROUND, 0);
        EXPECT_EQ(Pixel(0, 0), c.corner) << c.index;
    }
}

TEST_F(PreviewTest, PlayAllRestartsAndTearsDown)
{
    CPreviewDialog& w = Open(0, 0, 32, 16);
    LinkUp();
    Send(WM_SET_OUTPUT_MODE, OUTPUT_PLAY_ALL, 0);
    EXPECT_EQ(w.FrameCallback(), CPreviewDialog::FrameCallbackKind::PlayPrograms);
    EXPECT_FALSE(w.HasSequencer()); // started by the first tick
    Tick(kTimerPlayback);
    Tick(kTimerPlayback);
    EXPECT_EQ(m_log.sequencersStarted, 1);
    EXPECT_EQ(m_log.nextFrames, 2);
    EXPECT_EQ(Presented(0, 0), MakeColorref(0, 0, 20));
    ASSERT_TRUE(m_link.WaitFor(2)); // each tick's frame is queued
    // The same mode again restarts from the first program.
    Send(WM_SET_OUTPUT_MODE, OUTPUT_PLAY_ALL, 0);
    EXPECT_EQ(m_log.sequencersFreed, 1);
    Tick(kTimerPlayback);
    EXPECT_EQ(m_log.sequencersStarted, 2);
    EXPECT_EQ(Presented(0, 0), MakeColorref(0, 0, 10));
    // Pause and resume reach the sequencer; timers while paused do not resume it.
    Send(WM_PAUSE_PLAYBACK, 1, 0);
    EXPECT_TRUE(w.Paused());
    EXPECT_EQ(m_log.pauses, 1);
    const int frames = m_log.nextFrames;
    Send(WM_OUTPUT_TIMERS, 1, 0);
    WaitWithMessages(150);
    EXPECT_EQ(m_log.nextFrames, frames);
    EXPECT_EQ(m_log.resumes, 0);
    Send(WM_PAUSE_PLAYBACK, 0, 0);
    EXPECT_EQ(m_log.resumes, 1);
    // The end of the list (live): the text items are rendered again and the list starts over.
    m_log.endAfter = 1;
    Send(WM_SET_OUTPUT_MODE, OUTPUT_PLAY_ALL, 0);
    Tick(kTimerPlayback);
    EXPECT_FALSE(w.HasSequencer());
    EXPECT_EQ(m_log.textRenders, 1);
    m_log.endAfter = -1;
    Tick(kTimerPlayback);
    EXPECT_TRUE(w.HasSequencer());
    // Stop frees the sequencer.
    Send(WM_SET_OUTPUT_MODE, OUTPUT_STOP, 0);
    EXPECT_FALSE(w.HasSequencer());
    EXPECT_EQ(m_log.sequencersFreed, m_log.sequencersStarted);
    EXPECT_EQ(w.FrameCallback(), CPreviewDialog::FrameCallbackKind::None);
}

TEST_F(PreviewTest, RecordingEndsWithTheList)
{
    Open(0, 0, 32, 16);
    m_log.endAfter = 3;
    Send(WM_SET_OUTPUT_MODE, OUTPUT_PLAY_ALL, 1);
    for (int i = 0; i < 4; ++i)
        Tick(kTimerPlayback);
    EXPECT_EQ(m_log.recordingsStarted, 1);
    EXPECT_EQ(m_log.recordedFrames, 2);
    EXPECT_EQ(m_log.recordingsEnded, 1);
    // A mode change during a recording ends it too.
    Send(WM_SET_OUTPUT_MODE, OUTPUT_PLAY_ALL, 1);
    Tick(kTimerPlayback);
    Send(WM_SET_OUTPUT_MODE, OUTPUT_IDLE, 0);
    EXPECT_EQ(m_log.recordingsEnded, 2);
    Send(WM_SET_OUTPUT_MODE, OUTPUT_RECORD_AND_SEND, 0);
    EXPECT_EQ(m_log.recordAndSendStarts, 1);
}

namespace {

// A program with two areas, the second selected in the tree.
struct EditScene {
    EditScene() : tree(ProgramFolder(folder.path() + "/")) {}
    void Build(int type = AREA_FILE)
    {
        TreeNode* program = tree.AddProgram();
        program->Program()->BackColor = 0x123456;
        first = tree.AddArea(program, AREA_FILE);
        second = tree.AddArea(program, type);
        Place(*first->Area(), 0, 0, 20, 20);
        Place(*second->Area(), 40, 10, 100, 50);
        second->Area()->Screen->Width = 128;
        second->Area()->Screen->Height = 64;
    }
    static void Place(AreaRecord& a, int l, int t, int r, int b)
    {
        a.Left = l;
        a.Top = t;
        a.Right = r;
        a.Bottom = b;
    }
    QTemporaryDir folder; // the tree's program folder
    ProgramTree tree;
    TreeNode* first = nullptr;
    TreeNode* second = nullptr;
};

} // namespace

TEST_F(PreviewTest, PlaySelectedAreaDrawsBackgroundPlayerAndFrames)
{
    CPreviewDialog& w = Open(0, 0, 128, 64);
    EditScene scene;
    scene.Build();
    g_curNode = scene.second;
    g_currentAreas = {scene.second->Area()};
    m_log.areaCycle = 2;
    Send(WM_SET_OUTPUT_MODE, OUTPUT_PLAY_AREA, -2);
    EXPECT_EQ(w.AreaArg(), -2);
    Tick(kTimerPlayback);
    EXPECT_EQ(m_log.areaPlayersMade, 1);
    EXPECT_EQ(m_log.lastItemSelector, -2);
    EXPECT_EQ(Pixel(2, 60), 0x123456u);         // the program's background
    EXPECT_EQ(Pixel(60, 30), 0x00FFFFu);        // the player's drawing
    EXPECT_EQ(Pixel(50, 10), kAreaFrameColour); // the frame (not selected)
    EXPECT_EQ(Pixel(40, 10), 0xFFFFFFu);        // a handle
    Tick(kTimerPlayback);                       // the cycle ends: the player goes
    EXPECT_FALSE(w.HasAreaPlayer());
    Tick(kTimerPlayback); // and starts again
    EXPECT_EQ(m_log.areaPlayersMade, 2);
    // Without the setting no frames are drawn.
    m_settings.showFrames = false;
    Tick(kTimerPlayback);
    EXPECT_EQ(Pixel(50, 10), 0x00FFFFu);
    // A mode change frees the player.
    Send(WM_SET_OUTPUT_MODE, OUTPUT_PROGRAM_BACKGROUND, 0);
    EXPECT_FALSE(w.HasAreaPlayer());
    EXPECT_EQ(m_log.areaPlayersFreed, m_log.areaPlayersMade);
}

TEST_F(PreviewTest, ProgramBackgroundShowsNamedFramesAndPaints)
{
    CPreviewDialog& w = Open(0, 0, 128, 64);
    EditScene scene;
    scene.Build();
    g_curNode = scene.second->Parent();
    g_currentAreas = {scene.first->Area(), scene.second->Area()};
    Send(WM_SET_OUTPUT_MODE, OUTPUT_PROGRAM_BACKGROUND, 0);
    Tick(kTimerPlayback);
    EXPECT_EQ(Pixel(100, 60), 0x123456u);
    EXPECT_EQ(Pixel(50, 10), kAreaFrameColour);
    int text = 0;
    for (int y = 15; y < 45; ++y)
        for (int x = 45; x < 95; ++x)
            text += Pixel(x, y) == 0xFFFFFF;
    EXPECT_GT(text, 5); // the area's name
    // Painting shows MemDC pixel for pixel.
    const QImage shown = w.grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(shown.size(), QSize(128, 64));
    for (int y = 0; y < 64; y += 3)
        for (int x = 0; x < 128; x += 3)
            ASSERT_EQ(PixelToColorref(shown.pixel(x, y)), Pixel(x, y)) << x << "," << y;
}

TEST_F(PreviewTest, DraggingAHandleResizesAndRendersTheArea)
{
    CPreviewDialog& w = Open(0, 0, 128, 64);
    w.isActive = [] { return true; };
    EditScene scene;
    scene.Build();
    g_curNode = scene.second;
    g_currentAreas = {scene.second->Area()};
    g_projectSaved = 1;
    AreaRecord& a = *scene.second->Area();
    // Right-middle handle of (40, 10, 100, 50): x 96..103, y 26..33.
    w.OnMouseMove(0, 99, 30);
    EXPECT_EQ(w.HitKind(), HIT_RIGHT);
    EXPECT_EQ(w.cursor().shape(), Qt::SizeHorCursor);
    w.OnLButtonDown(MK_LBUTTON, 99, 30);
    w.OnMouseMove(MK_LBUTTON, 109, 30);
    EXPECT_EQ(a.Right, 110);
    EXPECT_EQ(g_projectSaved, 0);
    EXPECT_EQ(m_areaPanel.Count(WM_REFRESH_PANEL), 1);
    w.OnLButtonUp(0, 109, 30);
    EXPECT_EQ(m_fileArea.Count(WM_RENDER_ITEM), 1);
    // A move renders nothing.
    w.OnLButtonDown(MK_LBUTTON, 60, 40);
    EXPECT_EQ(w.HitKind(), HIT_INSIDE);
    w.OnMouseMove(MK_LBUTTON, 50, 41);
    w.OnLButtonUp(0, 50, 41);
    EXPECT_EQ(a.Left, 30);
    EXPECT_EQ(a.Top, 11);
    EXPECT_EQ(a.Right - a.Left, 70);
    EXPECT_EQ(m_fileArea.Count(WM_RENDER_ITEM), 1);
    // Moves while another window is active change nothing.
    w.isActive = [] { return false; };
    w.OnLButtonDown(MK_LBUTTON, 60, 40);
    w.OnMouseMove(MK_LBUTTON, 10, 10);
    EXPECT_EQ(a.Left, 30);
}

TEST_F(PreviewTest, CtrlDragMovesTheWindowNotTheArea)
{
    CPreviewDialog& w = Open(100, 100, 128, 64);
    w.isActive = [] { return true; };
    EditScene scene;
    scene.Build();
    g_curNode = scene.second;
    g_currentAreas = {scene.second->Area()};
    QCursor::setPos(150, 130);
    w.OnLButtonDown(MK_LBUTTON | MK_CONTROL, 50, 30);
    QCursor::setPos(170, 135);
    w.OnMouseMove(MK_LBUTTON | MK_CONTROL, 70, 35);
    EXPECT_EQ(w.pos(), QPoint(120, 105));
    EXPECT_EQ(scene.second->Area()->Left, 40);
    // Locked: the window stays.
    g_outputPositionLocked = 1;
    QCursor::setPos(200, 200);
    w.OnMouseMove(MK_LBUTTON | MK_CONTROL, 70, 35);
    EXPECT_EQ(w.pos(), QPoint(120, 105));
}

TEST_F(PreviewTest, AlignAreaAndRerender)
{
    Open(0, 0, 128, 64);
    EditScene scene;
    scene.Build(AREA_CLOCK);
    scene.tree.Screen().OutputWnd = reinterpret_cast<void*>(m_main.hwnd); // records the re-render
    g_curNode = scene.second;
    g_currentAreas = {scene.second->Area()};
    scene.second->Area()->WaterBorderWidth = 4;
    Send(WM_ALIGN_AREA, ALIGN_FULL_SCREEN, 0);
    const AreaRecord& a = *scene.second->Area();
    EXPECT_EQ(a.Left, 4);
    EXPECT_EQ(a.Top, 4);
    EXPECT_EQ(a.Right, 124);
    EXPECT_EQ(a.Bottom, 60);
    EXPECT_EQ(m_areaPanel.Count(WM_REFRESH_PANEL), 1);
    ASSERT_EQ(m_main.Count(WM_SET_OUTPUT_MODE), 1); // a clock is shown again
    EXPECT_EQ(m_main.messages.back().lParam, -2);
    Send(WM_ALIGN_AREA, ALIGN_LEFT, 0); // a move: no re-render
    EXPECT_EQ(m_main.Count(WM_SET_OUTPUT_MODE), 1);
    EXPECT_EQ(m_areaPanel.Count(WM_REFRESH_PANEL), 2);
    // The context menu's commands align too: half width of the 128-pixel screen. Like every
    // edit of an area, it leaves the project unsaved.
    g_projectSaved = 1;
    Send(WM_COMMAND, preview_cmd::kHalfWidth, 0);
    EXPECT_EQ(a.Right - a.Left, 64);
    EXPECT_EQ(g_projectSaved, 0);
    Send(WM_COMMAND, preview_cmd::kAlignRight, 0);
    EXPECT_EQ(a.Right, 124);
    // No areas: nothing happens.
    g_currentAreas.clear();
    g_projectSaved = 1;
    EXPECT_EQ(Send(WM_ALIGN_AREA, ALIGN_CENTRE, 0), 0);
    EXPECT_EQ(g_projectSaved, 1);
}

TEST_F(PreviewTest, ContextMenuByPlaceAndState)
{
    CPreviewDialog& w = Open(0, 0, 128, 64);
    EditScene scene;
    scene.Build();
    g_currentAreas = {scene.second->Area()};
    const auto enabled = [](QMenu* m, UINT id) {
        for (QAction* a : m->actions())
            if (a->data().toUInt() == id)
                return a->isEnabled();
        ADD_FAILURE() << id;
        return false;
    };
    // Over an area: Position and Size with all their items.
    w.OnMouseMove(0, 60, 30);
    std::unique_ptr<QMenu> menu(w.BuildContextMenu());
    auto* position = menu->findChild<QMenu*>("Position");
    auto* size = menu->findChild<QMenu*>("Size");
    ASSERT_TRUE(position && size);
    EXPECT_EQ(position->actions().size(), 8);
    EXPECT_EQ(size->actions().size(), 9);
    EXPECT_EQ(w.HitKind(), HIT_NONE); // the menu resets it
    // Elsewhere: the five commands only.
    w.OnMouseMove(0, 2, 60);
    menu.reset(w.BuildContextMenu());
    EXPECT_EQ(menu->findChild<QMenu*>("Position"), nullptr);
    int commands = 0;
    for (QAction* a : menu->actions())
        commands += !a->isSeparator();
    EXPECT_EQ(commands, 5);
    EXPECT_TRUE(enabled(menu.get(), preview_cmd::kPlay));
    EXPECT_FALSE(enabled(menu.get(), preview_cmd::kPause));
    Send(WM_SET_OUTPUT_MODE, OUTPUT_PLAY_ALL, 0);
    menu.reset(w.BuildContextMenu());
    EXPECT_FALSE(enabled(menu.get(), preview_cmd::kPlay));
    EXPECT_TRUE(enabled(menu.get(), preview_cmd::kPause));
    EXPECT_TRUE(enabled(menu.get(), preview_cmd::kStop));
    Send(WM_OUTPUT_BUSY, 1, 0);
    menu.reset(w.BuildContextMenu());
    for (UINT id : {preview_cmd::kPlay, preview_cmd::kPause, preview_cmd::kStop})
        EXPECT_FALSE(enabled(menu.get(), id));
    // Commands reach the main window: Play posted, the others sent.
    Send(WM_COMMAND, preview_cmd::kStop, 0);
    Send(WM_COMMAND, preview_cmd::kPlay, 0);
    EXPECT_EQ(m_main.messages.size(), 1u);
    WaitWithMessages(10);
    ASSERT_EQ(m_main.messages.size(), 2u);
    EXPECT_EQ(m_main.messages[0].wParam, cmd::kStop);
    EXPECT_EQ(m_main.messages[1].wParam, cmd::kPlay);
    Send(WM_COMMAND, preview_cmd::kLockPosition, 0);
    EXPECT_EQ(g_outputPositionLocked, 1);
}

TEST_F(PreviewTest, TimersMessagesByMode)
{
    CPreviewDialog& w = Open(0, 0, 32, 16);
    // In a picture mode, timers 1 bring the idle picture back.
    ColourTestParams red{1, 255};
    Send(WM_SET_OUTPUT_MODE, OUTPUT_TEST_COLOUR, reinterpret_cast<LPARAM>(&red));
    Send(WM_OUTPUT_TIMERS, 1, 0);
    EXPECT_EQ(w.Mode(), OUTPUT_IDLE);
    // The window ignores close requests and keys.
    EXPECT_EQ(Send(WM_CLOSE, 0, 0), 0);
    w.close();
    EXPECT_TRUE(w.isVisible());
}

TEST(AreaFrames, SelectedGreenOthersPurpleEmptyNothing)
{
    EnsureApp();
    Surface s(64, 32);
    s.Fill(0x010203);
    DrawAreaFrames(s, {}, 1, true, OutputFont(), 0xFFFFFF);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 64; ++x)
            ASSERT_EQ(s.GetPixel(x, y), 0x010203u);
    AreaRecord a, b;
    a.Left = 10, a.Top = 5, a.Right = 30, a.Bottom = 25;
    b.Left = 40, b.Top = 5, b.Right = 60, b.Bottom = 25;
    DrawAreaFrames(s, {&a, &b}, 2, false, OutputFont(), 0xFFFFFF);
    EXPECT_EQ(s.GetPixel(15, 5), kAreaFrameColour);
    EXPECT_EQ(s.GetPixel(45, 24), kSelectedAreaFrameColour);
    // Handles: 7 x 7, white; top-left from (L - 3, T - 3) to (L + 3, T + 3).
    EXPECT_EQ(s.GetPixel(7, 2), 0xFFFFFFu);
    EXPECT_EQ(s.GetPixel(13, 8), 0xFFFFFFu);
    EXPECT_EQ(s.GetPixel(14, 8), 0x010203u);
    EXPECT_EQ(s.GetPixel(6, 2), 0x010203u);
    // Bottom-right from (R - 4, B - 4) to (R + 2, B + 2).
    EXPECT_EQ(s.GetPixel(56, 21), 0xFFFFFFu);
    EXPECT_EQ(s.GetPixel(62, 27), 0xFFFFFFu);
    EXPECT_EQ(s.GetPixel(63, 27), 0x010203u);
    // Nothing selected: no green anywhere.
    DrawAreaFrames(s, {&a, &b}, 0, false, OutputFont(), 0xFFFFFF);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 64; ++x)
            ASSERT_NE(s.GetPixel(x, y), kSelectedAreaFrameColour);
}

TEST(OutputTimers, PlaybackPeriodFromTheFrameRate)
{
    const struct {
        int fps, period;
    } cases[] = {{30, 30}, {60, 13}, {25, 37}, {1, 997}, {0, 997}, {250, 1}, {255, 1}};
    for (const auto& c : cases) {
        g_screenParams.setU8(sp::kFps, uint8_t(c.fps));
        EXPECT_EQ(PlaybackPeriodMs(), c.period) << c.fps;
    }
    g_screenParams.setU8(sp::kFps, 30);
}

TEST_F(PreviewTest, ModeAskedForDuringAFrameCallbackWaitsForIt)
{
    CPreviewDialog& w = Open(0, 0, 32, 16);
    m_log.onNextFrame = [&] {
        m_log.onNextFrame = nullptr;
        EXPECT_EQ(Send(WM_SET_OUTPUT_MODE, OUTPUT_IDLE, 0), 0); // returns at once
        EXPECT_TRUE(w.HasSequencer());
    };
    Send(WM_SET_OUTPUT_MODE, OUTPUT_PLAY_ALL, 0);
    Tick(kTimerPlayback);
    EXPECT_FALSE(m_log.freedDuringNextFrame);
    EXPECT_EQ(w.Mode(), OUTPUT_IDLE);
    EXPECT_FALSE(w.HasSequencer());
    EXPECT_EQ(m_log.sequencersFreed, 1);
    // Destroyed from inside a callback: the players and the picture go once it returns.
    m_log.onNextFrame = [&] {
        m_log.onNextFrame = nullptr;
        Send(WM_DESTROY, 0, 0);
        EXPECT_NE(g_outputFrame.FrameBits, nullptr);
    };
    Send(WM_SET_OUTPUT_MODE, OUTPUT_PLAY_ALL, 0);
    Tick(kTimerPlayback);
    EXPECT_FALSE(m_log.freedDuringNextFrame);
    EXPECT_FALSE(w.HasSequencer());
    EXPECT_EQ(g_outputFrame.FrameBits, nullptr);
    EXPECT_FALSE(w.LiveSenderRunning());
}

TEST_F(PreviewTest, EveryModeTearsDownAndTheWindowDestroysCleanly)
{
    CPreviewDialog& w = Open(0, 0, 32, 16);
    EditScene scene;
    scene.Build();
    g_curNode = scene.second;
    g_currentAreas = {scene.second->Area()};
    ColourTestParams colour{2, 99};
    GridTestParams grid{0xFFFFFF, 0, 4, 0, 15};
    const LPARAM args[11] = {0, -1, 0, 0, 1, reinterpret_cast<LPARAM>(&colour), 4, reinterpret_cast<LPARAM>(&grid),
                             0, 1,  0};
    for (int from = 0; from <= 10; ++from)
        for (int to : {0, 1, 4, 3, 12}) {
            Send(WM_SET_OUTPUT_MODE, WPARAM(from), args[from]);
            Tick(kTimerPlayback);
            Send(WM_SET_OUTPUT_MODE, WPARAM(to), to <= 10 ? args[to] : 0);
            EXPECT_EQ(w.Mode(), to);
            EXPECT_EQ(w.HasSequencer(), false) << from << "->" << to;
            EXPECT_EQ(w.HasAreaPlayer(), false) << from << "->" << to;
        }
    EXPECT_EQ(m_log.sequencersFreed, m_log.sequencersStarted);
    EXPECT_EQ(m_log.areaPlayersFreed, m_log.areaPlayersMade);
    EXPECT_EQ(m_log.recordingsEnded, m_log.recordingsStarted);
    // A playing mode at destruction: its players go with the window.
    Send(WM_SET_OUTPUT_MODE, OUTPUT_PLAY_ALL, 0);
    Tick(kTimerPlayback);
    Send(WM_DESTROY, 0, 0);
    EXPECT_EQ(m_log.sequencersFreed, m_log.sequencersStarted);
    EXPECT_FALSE(w.LiveSenderRunning());
}

TEST_F(PreviewTest, CaptureRegionDragShowsTheFrameAndRestoresTheMode)
{
    CPreviewDialog& w = Open(100, 100, 160, 140);
    w.isActive = [] { return true; };
    m_settings.capture = true;
    Send(WM_SET_OUTPUT_MODE, OUTPUT_PLAY_AREA, 5);
    QCursor::setPos(150, 150);
    w.OnLButtonDown(MK_LBUTTON, 50, 50); // no area here: a window drag
    EXPECT_EQ(w.Mode(), OUTPUT_STOP);
    QCursor::setPos(160, 152);
    w.OnMouseMove(MK_LBUTTON, 60, 52);
    EXPECT_EQ(w.pos(), QPoint(110, 102));
    // The capture frame: a green outline and the coordinates in white and purple.
    EXPECT_EQ(Pixel(0, 0), 0x00FF00u);
    EXPECT_EQ(Pixel(159, 139), 0x00FF00u);
    int white = 0, purple = 0;
    for (int y = 1; y < 129; ++y)
        for (int x = 1; x < 129; ++x) {
            white += Pixel(x, y) == 0xFFFFFF;
            purple += Pixel(x, y) == 0x8241E2;
        }
    EXPECT_GT(white, 10);
    EXPECT_GT(purple, 10);
    EXPECT_FALSE(w.mask().isEmpty()); // only what is not black shows
    w.OnLButtonUp(0, 60, 52);
    EXPECT_TRUE(w.mask().isEmpty());
    EXPECT_EQ(w.Mode(), OUTPUT_PLAY_AREA);
    EXPECT_EQ(w.AreaArg(), 5);
    // A paused play of all programs is restarted by the main window's Stop and Play.
    Send(WM_SET_OUTPUT_MODE, OUTPUT_PLAY_ALL, 0);
    Tick(kTimerPlayback);
    Send(WM_PAUSE_PLAYBACK, 1, 0);
    w.OnLButtonDown(MK_LBUTTON, 50, 50);
    w.OnLButtonUp(0, 50, 50);
    ASSERT_EQ(m_main.messages.size(), 2u);
    EXPECT_EQ(m_main.messages[0].wParam, cmd::kStop);
    EXPECT_EQ(m_main.messages[1].wParam, cmd::kPlay);
}
