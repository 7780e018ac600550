// An output window on a fresh program folder, with recording stand-ins for its players (in
// OutputFakes.h), the device library's bitmap exports and the windows it sends messages to.
#pragma once

#include "hardware/DeviceGlobals.h"
#include "hardware/HardwareGlobals.h"
#include "hardware/OutputWindowMessages.h"
#include "platform/ini/ConfigFile.h"
#include "platform/ini/IniFile.h"
#include "platform/ini/LangText.h"
#include "platform/win/MessageWait.h"
#include "platform/win/MessageWindow.h"
#include "playback/output/OutputFrame.h"
#include "playback/ui/CPreviewDialog.h"
#include "program/EditGlobals.h"

#include "tests/support/QtApp.h"

#include "../FrameLinkFake.h"
#include "../OutputFakes.h"
#include "tests/support/state/ProcessState.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

// Creates the QApplication once per process through the shared helper, so every fixture and test
// can call this without checking whether one exists.
inline void EnsureApp()
{
    vx::test::EnsureQtApp<QApplication>();
}

// A card layout of `count` cards side by side, numbered from `first`, each width x height.
inline void CardsAcross(int count, int first, int width, int height)
{
    // Starts from default cells, so every field other than number, x, width, height and column
    // keeps its default value.
    std::vector<CardCell> cells(std::size_t(count), CardCell{});
    for (int i = 0; i < count; ++i) {
        CardCell& c = cells[std::size_t(i)];
        // Numbers are narrowed to uint8_t, so a number past 255 wraps around.
        c.setNumber(uint8_t(first + i));
        // Cards sit edge to edge: with width 100, card 2 starts at x = 200.
        c.setX(uint16_t(width * i));
        c.setWidth(uint16_t(width));
        c.setHeight(uint16_t(height));
        c.setColumn(i);
    }
    // The card layout is shared through g_deviceMutex, so it is replaced only while holding that
    // lock.
    std::lock_guard lock(g_deviceMutex);
    AssignCardLayout(g_cardLayout, 1, count, cells.data());
}

// Each test runs against its own temporary program folder, with process-wide globals reset before
// and after, so no state carries from one test to the next.
class PreviewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureApp();
        ASSERT_TRUE(m_home.isValid());
        // Globals are reset before the environment and files are set, so settings left by an
        // earlier test are not read.
        ResetProcessState();
        // The final argument 1 overwrites any VEXALO_HOME already set.
        setenv("VEXALO_HOME", QFile::encodeName(m_home.path()).constData(), 1);
        // The language file is copied in so text lookups in the fresh folder find the shipped
        // English strings.
        QDir().mkpath(m_home.path() + "/Language");
        QFile::copy(QStringLiteral(VEXALO_SOURCE_DIR "/resources/Language/english.ini"),
                    m_home.path() + "/Language/english.ini");
        g_langText.SetLanguage(2);
        g_screenParams.setU8(vx::sp::kFps, 30);
        // Messages the window sends to these global handles go to the recording windows instead.
        g_mainWnd = m_main.hwnd;
        g_areaSetWnd = m_areaPanel.hwnd;
        g_fileAreaWnd = m_fileArea.hwnd;
    }
    void TearDown() override
    {
        // The window is destroyed before the globals it uses are reset.
        m_window.reset();
        ResetProcessState();
        unsetenv("VEXALO_HOME");
    }
    // The window at [LED] (left, top, width, height).
    vx::CPreviewDialog& Open(int left, int top, int width, int height)
    {
        // The [LED] geometry goes into the settings file before the window is built, and
        // WM_OUTPUT_GEOMETRY below makes the window apply it.
        WriteIniInt(SettingKey::kLed, SettingKey::kLeft, left, kSettingFile);
        WriteIniInt(SettingKey::kLed, SettingKey::kTop, top, kSettingFile);
        WriteIniInt(SettingKey::kLed, SettingKey::kWidth, width, kSettingFile);
        WriteIniInt(SettingKey::kLed, SettingKey::kHeight, height, kSettingFile);
        // A second Open destroys the earlier window when the unique_ptr is replaced.
        m_window = std::make_unique<vx::CPreviewDialog>(m_settings.Bind(), FakePlayers(m_log), m_link);
        m_window->show();
        Send(WM_OUTPUT_GEOMETRY, 0, 0);
        return *m_window;
    }
    // Needs a window from Open first; SendMessage runs the handler before it returns.
    LRESULT Send(UINT m, WPARAM w, LPARAM l) { return SendMessage(m_window->Handle(), m, w, l); }
    // Delivers WM_TIMER for the given timer id at once, without waiting for a real timer.
    void Tick(UINT_PTR timer) { Send(WM_TIMER, timer, 0); }
    vx::COLORREF Pixel(int x, int y) const { return vx::g_outputFrame.MemDC.GetPixel(x, y); }
    // The presented frame buffer's pixel (x, y from the top) as a colour reference.
    vx::COLORREF Presented(int x, int y) const
    {
        const vx::OutputFrame& f = vx::g_outputFrame;
        // Rows are stored bottom-up at 3 bytes a pixel, so with FrameHeight 32, y = 0 reads stored
        // row 31, at offset 31 * RowWidth(width) * 3 + x * 3.
        const std::uint8_t* p =
            f.FrameBits + std::size_t(f.FrameHeight - 1 - y) * std::size_t(vx::RowWidth(f.FrameWidth)) * 3 + x * 3;
        // The bytes are stored blue, green, red, so they are passed to MakeColorref in reverse
        // order.
        return vx::MakeColorref(p[2], p[1], p[0]);
    }
    void LinkUp(int type = 1)
    {
        // Address 0x1000 is no CWinpcap object, so this suits only code that tests whether the
        // handle is set, not code that uses it.
        g_deviceHandle = reinterpret_cast<CWinpcap*>(std::uintptr_t(0x1000));
        g_controllerType = type;
    }

    QTemporaryDir m_home;
    TestSettings m_settings;
    PlayerLog m_log;
    FakeFrameLink m_link;
    RecordingWindow m_main, m_areaPanel, m_fileArea;
    std::unique_ptr<vx::CPreviewDialog> m_window;
};
