// An output window on a fresh program folder, with recording stand-ins for its players, the
// device library's bitmap exports and the windows it sends messages to.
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

inline void EnsureApp()
{
    vx::test::EnsureQtApp<QApplication>();
}

// What the stand-in players saw.
struct PlayerLog {
    int sequencersStarted = 0;
    int sequencersFreed = 0;
    int nextFrames = 0;
    int pauses = 0;
    int resumes = 0;
    int endAfter = -1; // NextFrame returns 0 at this call (counted per sequencer); -1 never
    int areaPlayersMade = 0;
    int areaPlayersFreed = 0;
    int areaDraws = 0;
    int areaCycle = 0; // Draw returns 0 every areaCycle-th call; 0 never
    int lastItemSelector = 0;
    int textRenders = 0;
    int recordedFrames = 0;
    int recordingsStarted = 0;
    int recordingsEnded = 0;
    int recordAndSendStarts = 0;
    int recordedFileSendEnds = 0;
    std::function<void()> onNextFrame; // runs inside NextFrame (a callback that dispatches messages)
    bool freedDuringNextFrame = false;
};

class FakeSequencer : public vx::IOutputSequencer {
public:
    FakeSequencer(PlayerLog& log, vx::Surface& target) : m_log(log), m_target(target) { ++m_log.sequencersStarted; }
    ~FakeSequencer() override
    {
        ++m_log.sequencersFreed;
        if (m_inNext)
            m_log.freedDuringNextFrame = true;
    }
    int NextFrame() override
    {
        ++m_log.nextFrames;
        ++m_calls;
        if (m_log.onNextFrame) {
            m_inNext = true;
            m_log.onNextFrame();
            m_inNext = false;
        }
        m_target.Fill(vx::MakeColorref(0, 0, 10 * m_calls));
        return m_log.endAfter > 0 && m_calls >= m_log.endAfter ? 0 : 1;
    }
    void Pause() override { ++m_log.pauses; }
    void Resume() override { ++m_log.resumes; }

private:
    PlayerLog& m_log;
    vx::Surface& m_target;
    int m_calls = 0;
    bool m_inNext = false;
};

class FakeAreaPlayer : public vx::IOutputAreaPlayer {
public:
    FakeAreaPlayer(PlayerLog& log, vx::AreaRecord& area, vx::Surface& target)
        : m_log(log), m_area(area), m_target(target)
    {
        ++m_log.areaPlayersMade;
    }
    ~FakeAreaPlayer() override { ++m_log.areaPlayersFreed; }
    int Draw() override
    {
        ++m_log.areaDraws;
        ++m_calls;
        m_target.FillRect(vx::Rect{m_area.Left, m_area.Top, m_area.Right, m_area.Bottom}, 0x00FFFF);
        return m_log.areaCycle > 0 && m_calls % m_log.areaCycle == 0 ? 0 : 1;
    }
    void SetAlive(bool) override {}

private:
    PlayerLog& m_log;
    vx::AreaRecord& m_area;
    vx::Surface& m_target;
    int m_calls = 0;
};

inline vx::OutputPlayers FakePlayers(PlayerLog& log)
{
    vx::OutputPlayers p;
    p.startSequencer = [&log](vx::Surface& t) { return std::make_unique<FakeSequencer>(log, t); };
    p.makeAreaPlayer = [&log](vx::AreaRecord& a, int selector, vx::Surface& t) {
        log.lastItemSelector = selector;
        return std::make_unique<FakeAreaPlayer>(log, a, t);
    };
    p.renderFileAreaTextItems = [&log] { ++log.textRenders; };
    p.startRecording = [&log] { ++log.recordingsStarted; };
    p.appendRecordedFrame = [&log] { ++log.recordedFrames; };
    p.endRecording = [&log] { ++log.recordingsEnded; };
    p.startRecordAndSend = [&log] { ++log.recordAndSendStarts; };
    p.endRecordedFileSend = [&log] { ++log.recordedFileSendEnds; };
    return p;
}

// Settings the test changes at will.
struct TestSettings {
    bool capture = false;
    bool showMouse = false;
    bool showFrames = true;
    int backIndex = 0;
    QString backPicture;
    vx::OutputSettings Bind()
    {
        vx::OutputSettings s;
        s.captureMode = [this] { return capture; };
        s.showMouse = [this] { return showMouse; };
        s.showAreaChangeBorder = [this] { return showFrames; };
        s.sendProgramBackIndex = [this] { return backIndex; };
        s.sendProgramBackPicture = [this] { return backPicture; };
        return s;
    }
};

// A window that records the messages it gets.
struct RecordingWindow {
    RecordingWindow()
    {
        hwnd = CreateMessageWindow([this](HWND, UINT m, WPARAM w, LPARAM l) -> LRESULT {
            messages.push_back(MSG{nullptr, m, w, l});
            return 0;
        });
    }
    ~RecordingWindow() { DestroyMessageWindow(hwnd); }
    int Count(UINT message) const
    {
        int n = 0;
        for (const MSG& m : messages)
            n += m.message == message;
        return n;
    }
    HWND hwnd;
    std::vector<MSG> messages;
};

// A card layout of `count` cards side by side, numbered from `first`, each width x height.
inline void CardsAcross(int count, int first, int width, int height)
{
    std::vector<CardCell> cells(std::size_t(count), CardCell{});
    for (int i = 0; i < count; ++i) {
        CardCell& c = cells[std::size_t(i)];
        c.setNumber(uint8_t(first + i));
        c.setX(uint16_t(width * i));
        c.setWidth(uint16_t(width));
        c.setHeight(uint16_t(height));
        c.setColumn(i);
    }
    std::lock_guard lock(g_deviceMutex);
    AssignCardLayout(g_cardLayout, 1, count, cells.data());
}

class PreviewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureApp();
        ASSERT_TRUE(m_home.isValid());
        ResetProcessState();
        setenv("VEXALO_HOME", QFile::encodeName(m_home.path()).constData(), 1);
        QDir().mkpath(m_home.path() + "/Language");
        QFile::copy(QStringLiteral(VEXALO_SOURCE_DIR "/resources/Language/english.ini"),
                    m_home.path() + "/Language/english.ini");
        g_langText.SetLanguage(2);
        g_screenParams.setU8(vx::sp::kFps, 30);
        g_mainWnd = m_main.hwnd;
        g_areaSetWnd = m_areaPanel.hwnd;
        g_fileAreaWnd = m_fileArea.hwnd;
    }
    void TearDown() override
    {
        m_window.reset();
        ResetProcessState();
        unsetenv("VEXALO_HOME");
    }
    // The window at [LED] (left, top, width, height).
    vx::CPreviewDialog& Open(int left, int top, int width, int height)
    {
        WriteIniInt(SettingKey::kLed, SettingKey::kLeft, left, kSettingFile);
        WriteIniInt(SettingKey::kLed, SettingKey::kTop, top, kSettingFile);
        WriteIniInt(SettingKey::kLed, SettingKey::kWidth, width, kSettingFile);
        WriteIniInt(SettingKey::kLed, SettingKey::kHeight, height, kSettingFile);
        m_window = std::make_unique<vx::CPreviewDialog>(m_settings.Bind(), FakePlayers(m_log), m_link);
        m_window->show();
        Send(WM_OUTPUT_GEOMETRY, 0, 0);
        return *m_window;
    }
    LRESULT Send(UINT m, WPARAM w, LPARAM l) { return SendMessage(m_window->Handle(), m, w, l); }
    void Tick(UINT_PTR timer) { Send(WM_TIMER, timer, 0); }
    vx::COLORREF Pixel(int x, int y) const { return vx::g_outputFrame.MemDC.GetPixel(x, y); }
    // The presented frame buffer's pixel (x, y from the top) as a colour reference.
    vx::COLORREF Presented(int x, int y) const
    {
        const vx::OutputFrame& f = vx::g_outputFrame;
        const std::uint8_t* p =
            f.FrameBits + std::size_t(f.FrameHeight - 1 - y) * std::size_t(vx::RowWidth(f.FrameWidth)) * 3 + x * 3;
        return vx::MakeColorref(p[2], p[1], p[0]);
    }
    void LinkUp(int type = 1)
    {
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
