// The program's output window as the main window's parts make it: the real output window,
// reading the main window's capture mode and software settings.
#include "MainWindowFixture.h"

#include "playback/OutputFrame.h"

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
