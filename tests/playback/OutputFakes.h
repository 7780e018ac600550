// Recording stand-ins for what the output window is given: its players (a sequencer and an
// area player that count what is asked of them and draw into their target), its recording and
// sending hooks, settings a test changes at will, the window's side of the mode controller, and
// windows that record the messages they get. No widgets: the output-mode tests use them
// headless, the output window's tests with the real window.
#pragma once

#include "platform/win/MessageWindow.h"
#include "playback/output/OutputModeController.h"
#include "playback/output/OutputWindowParts.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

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

// The window's side of the output-mode controller: its timers and what it presented, queued
// and waited for.
struct RecordingModeWindow : vx::IOutputModeWindow {
    void SetPlaybackTimer(bool on) override { playbackTimer = on; }
    void SetRefreshTimer(bool on) override { refreshTimer = on; }
    void SetCaptureTimer(bool on) override { captureTimer = on; }
    void PresentPicture() override { ++presents; }
    void QueueFrame() override { ++queues; }
    void DispatchFor(unsigned ms) override { waitedMs += int(ms); }
    bool playbackTimer = false;
    bool refreshTimer = false;
    bool captureTimer = false;
    int presents = 0;
    int queues = 0;
    int waitedMs = 0;
};
