// The program's output window as the main window's parts make it: the real output window,
// reading the main window's capture mode and software settings.
#include "MainWindowFixture.h"

#include "playback/OutputFrame.h"
#include "playback/PlayContext.h"
#include "playback/SendController.h"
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
}
