// The program's output window as the main window's parts make it: the real output window,
// reading the main window's capture mode and software settings.
#include "MainWindowFixture.h"

#include "platform/gdi/Colorref.h"
#include "playback/output/OutputFrame.h"
#include "playback/output/OutputPatterns.h"
#include "playback/players/PlayContext.h"
#include "playback/send/SendController.h"
#include "playback/ui/CPreviewDialog.h"
#include "program/PanelServices.h"

#include <stdexcept>

TEST_F(MainWindowTest, DefaultPartsMakeTheOutputWindow)
{
    const MainWindowParts parts = DefaultMainWindowParts();
    ASSERT_TRUE(parts.createOutputWindow);
    std::unique_ptr<IOutputWindow> output = parts.createOutputWindow();
    ASSERT_TRUE(output);
    EXPECT_TRUE(IsWindow(output->Handle()));
    output->SetShown(true);
    EXPECT_TRUE(output->IsShown());
    Setting("LED", "Width", "96");
    Setting("LED", "Height", "48");
    SendMessage(output->Handle(), WM_OUTPUT_GEOMETRY, 0, 0);
    EXPECT_EQ(vx::g_outputFrame.FrameWidth, 96);
    EXPECT_EQ(vx::g_outputFrame.FrameHeight, 48);
    output->SetShown(false);
    EXPECT_FALSE(output->IsShown());

    const vx::OutputSettings settings = MainWindowOutputSettings();
    g_captureMode = 1;
    g_softwareSettings.IsShowMouse = 0;
    g_softwareSettings.SendProgramBackIndex = 2;
    EXPECT_TRUE(settings.captureMode());
    EXPECT_FALSE(settings.showMouse());
    EXPECT_EQ(settings.sendProgramBackIndex(), 2);
    g_captureMode = 0;
    EXPECT_FALSE(settings.captureMode());
    SendMessage(output->Handle(), WM_DESTROY, 0, 0);
}

TEST_F(MainWindowTest, EveryHookOfTheProgramIsBound)
{
    // The program's own parts: every part of the main window, the output window's settings,
    // the panels' services, and the output window built with its players (it refuses unbound
    // hooks).
    const MainWindowParts parts = DefaultMainWindowParts();
    EXPECT_EQ(UnboundParts(parts), std::vector<std::string>());
    EXPECT_EQ(vx::UnboundHooks(MainWindowOutputSettings()), std::vector<std::string>());
    EXPECT_EQ(vx::UnboundServices(ProgramPanelServices()), std::vector<std::string>());
    EXPECT_EQ(vx::UnboundHooks(vx::DefaultPlayContext(0, 25)), std::vector<std::string>());
    const vx::SendContent send = ProgramSendContent();
    EXPECT_TRUE(send.playTimeTenths && send.hasFlash && send.controllerMemory);
    std::unique_ptr<IOutputWindow> output;
    EXPECT_NO_THROW(output = parts.createOutputWindow());
    ASSERT_TRUE(output);
    SendMessage(output->Handle(), WM_DESTROY, 0, 0);
    output.reset();

    // Unbound hooks are named, and the windows refuse them.
    vx::OutputPlayers players;
    players.startSequencer = [](vx::Surface&) { return std::unique_ptr<vx::IOutputSequencer>(); };
    const std::vector<std::string> unbound = vx::UnboundHooks(players);
    EXPECT_EQ(unbound.size(), 7u);
    EXPECT_NE(std::find(unbound.begin(), unbound.end(), "renderFileAreaTextItems"), unbound.end());
    EXPECT_THROW(vx::RequireBound(players), std::invalid_argument);
    MainWindowParts partial = Parts();
    partial.endProcess = nullptr;
    EXPECT_EQ(UnboundParts(partial).front(), "endProcess");
    EXPECT_THROW(CVexaloDlg window(std::move(partial)), std::invalid_argument);

    // The window binds every hook of its play control and of its tree's commands itself.
    CVexaloDlg& w = Start();
    EXPECT_EQ(UnboundHooks(w.Playback().Hooks()), std::vector<std::string>());
    ASSERT_NE(w.TreeEditing(), nullptr);
    EXPECT_EQ(UnboundHooks(w.TreeEditing()->Hooks()), std::vector<std::string>());
}

// Stop asks the real output window for its idle picture. The output mode named "stop" would only
// halt the frame callback and leave the program's last frame standing on the screen.
TEST_F(MainWindowTest, StopShowsTheIdlePictureInsteadOfTheLastFrame)
{
    Setting("LED", "Width", "64");
    Setting("LED", "Height", "32");
    MainWindowParts parts = Parts();
    parts.createOutputWindow = DefaultMainWindowParts().createOutputWindow;
    CVexaloDlg& w = Start(std::move(parts));
    vx::CPreviewDialog* output = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* d = dynamic_cast<vx::CPreviewDialog*>(top); d && d->Handle() == w.OutputWindow()->Handle())
            output = d;
    ASSERT_NE(output, nullptr);
    vx::Surface& picture = vx::g_outputFrame.MemDC;
    ASSERT_EQ(picture.Width(), 64);

    // A program on a red ground with one small text area, played frame by frame.
    vx::TreeNode* program = w.Model().ProgramAt(0);
    program->Program()->BackColor = 0x0000FF;
    program->Program()->StopType = 1; // plays for PlayTime seconds
    program->Program()->PlayTime = 60;
    vx::AreaRecord& area = *w.Model().AddArea(program, 1)->Area();
    area.Left = area.Top = 0;
    area.Right = area.Bottom = 8;
    auto& items = *area.SingleLineItems();
    items[0].IsLeftMove = 0;
    items[0].PageCount = 1;
    ASSERT_EQ(Command(cmd::kPlay), 0);
    EXPECT_EQ(output->Mode(), vx::OUTPUT_PLAY_ALL);
    SendMessage(output->Handle(), WM_TIMER, vx::kTimerPlayback, 0);
    ASSERT_EQ(picture.GetPixel(40, 20), 0x0000FFu);

    Command(cmd::kStop);
    EXPECT_EQ(output->Mode(), vx::OUTPUT_IDLE);
    EXPECT_EQ(output->FrameCallback(), vx::CPreviewDialog::FrameCallbackKind::None);
    const QImage& tile = vx::IdlePatternTile();
    for (const QPoint p : {QPoint(0, 0), QPoint(40, 20), QPoint(63, 31)})
        EXPECT_EQ(picture.GetPixel(p.x(), p.y()),
                  vx::PixelToColorref(tile.pixel(p.x() % tile.width(), p.y() % tile.height())))
            << p.x() << "," << p.y();
    EXPECT_FALSE(w.m_playing);
}
