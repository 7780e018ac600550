// The screen-capture mode's frames under X11 (run under Xvfb by CTest): the desktop region at
// the output window's corner lands in the frame buffer, with the cursor when it is over the
// window, and the frame is queued.
#include "PreviewTestSupport.h"

#include "playback/output/DesktopCapture.h"
#include "tests/support/state/ProcessState.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>
#include <QCursor>
#include <QTemporaryDir>

using namespace vx;

TEST(DesktopCapture, RegionUnderTheWindowFillsTheFrame)
{
    EnsureApp();
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs an X server (CTest runs this under Xvfb)";
    // A red window where the capture looks, a green one beside it.
    QWidget red(nullptr, Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint);
    red.setStyleSheet("background: #ff0000");
    red.setGeometry(50, 60, 40, 30);
    red.show();
    QWidget green(nullptr, Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint);
    green.setStyleSheet("background: #00ff00");
    green.setGeometry(90, 60, 40, 30);
    green.show();
    for (int i = 0; i < 100 && !(red.windowHandle()->isExposed() && green.windowHandle()->isExposed()); ++i)
        WaitWithMessages(20);
    WaitWithMessages(100);

    OutputFrame frame;
    frame.Width = 60;
    frame.Height = 20;
    ASSERT_TRUE(RebuildFrameBuffers(frame));
    g_deviceHandle = reinterpret_cast<CWinpcap*>(std::uintptr_t(0x1000));
    g_controllerType = 1;
    ASSERT_TRUE(CaptureDesktopFrame(frame, QRect(70, 65, 60, 20), QPoint(1000, 1000)));
    EXPECT_EQ(frame.PendingFrames, 1);
    const auto at = [&](int x, int y) {
        const std::uint8_t* p = frame.FrameBits + std::size_t(19 - y) * std::size_t(RowWidth(60)) * 3 + x * 3;
        return MakeColorref(p[2], p[1], p[0]);
    };
    EXPECT_EQ(at(0, 0), 0x0000FFu); // desktop (70, 65): red
    EXPECT_EQ(at(19, 19), 0x0000FFu);
    EXPECT_EQ(at(20, 0), 0x00FF00u); // desktop (90, 65): green
    EXPECT_EQ(at(59, 19), 0x00FF00u);
    // The cursor over the window goes into the frame, whatever the settings say.
    ASSERT_TRUE(CaptureDesktopFrame(frame, QRect(70, 65, 60, 20), QPoint(75, 70)));
    EXPECT_EQ(at(5, 5), 0u); // the arrow's tip
    EXPECT_EQ(at(6, 7), 0xFFFFFFu);
    ResetProcessState();
}

TEST(DesktopCapture, OutputWindowCapturesTheDesktopUnderIt)
{
    EnsureApp();
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs an X server (CTest runs this under Xvfb)";
    QTemporaryDir home;
    setenv("VEXALO_HOME", QFile::encodeName(home.path()).constData(), 1);
    WriteIniInt(SettingKey::kLed, SettingKey::kLeft, 200, kSettingFile);
    WriteIniInt(SettingKey::kLed, SettingKey::kTop, 100, kSettingFile);
    WriteIniInt(SettingKey::kLed, SettingKey::kWidth, 64, kSettingFile);
    WriteIniInt(SettingKey::kLed, SettingKey::kHeight, 32, kSettingFile);
    QWidget blue(nullptr, Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint);
    blue.setStyleSheet("background: #0000ff");
    blue.setGeometry(180, 80, 120, 80);
    blue.show();
    TestSettings settings;
    PlayerLog players;
    settings.capture = true;
    FakeFrameLink link;
    CPreviewDialog output(settings.Bind(), FakePlayers(players), link);
    output.setWindowFlag(Qt::X11BypassWindowManagerHint);
    output.show();
    SendMessage(output.Handle(), WM_OUTPUT_GEOMETRY, 0, 0);
    SendMessage(output.Handle(), WM_SET_OUTPUT_MODE, OUTPUT_IDLE, 0); // the logo on the PC
    SendMessage(output.Handle(), WM_SET_CAPTURE, 1, 0);
    for (int i = 0; i < 100 && !(blue.windowHandle()->isExposed() && output.windowHandle()->isExposed()); ++i)
        WaitWithMessages(20);
    WaitWithMessages(150);
    QCursor::setPos(0, 0);
    SendMessage(output.Handle(), WM_TIMER, kTimerCapture, 0);
    // Inside the outline the capture reads the blue window under the output window.
    const OutputFrame& f = g_outputFrame;
    ASSERT_NE(f.FrameBits, nullptr);
    const std::uint8_t* p = f.FrameBits + std::size_t(f.FrameHeight - 1 - 16) * std::size_t(RowWidth(64)) * 3 + 32 * 3;
    EXPECT_EQ(p[0], 0xFF);
    EXPECT_EQ(p[1], 0);
    EXPECT_EQ(p[2], 0);
    SendMessage(output.Handle(), WM_SET_CAPTURE, 0, 0);
    EXPECT_TRUE(output.mask().isEmpty());
    unsetenv("VEXALO_HOME");
}
