// OutputModeController: what the output window does in each output mode, without the window.
// It keeps the mode and its players, decides which frame callback timer 3 runs and which of the
// window's timers go, draws the still pictures of the modes into the output picture, runs the
// three frame callbacks, and defers a mode asked for while a callback runs. The window gives it
// its timers, presenting and waiting through IOutputModeWindow and forwards its messages here.
#pragma once

#include "platform/win/WinTypes.h"
#include "playback/output/OutputWindowParts.h"

#include <QImage>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace vx {

struct OutputFrame;

// The frame callbacks timer 3 runs.
enum class FrameCallbackKind { None, PlaySelected, ShowProgramBackground, PlayPrograms };

// Modes 1, 2 and 4: the modes whose picture a frame callback draws.
bool PlayingMode(int mode);

// What the controller acts on in the window that shows the output.
class IOutputModeWindow {
public:
    virtual ~IOutputModeWindow() = default;
    // Timer 3 (the frame callback, 1000 / fps - 3 ms) and timer 2 (the refresh, 33 ms).
    virtual void SetPlaybackTimer(bool on) = 0;
    virtual void SetRefreshTimer(bool on) = 0;
    // Timer 4 (the desktop capture), with the window's look while capturing.
    virtual void SetCaptureTimer(bool on) = 0;
    // Presents the output picture into the frame buffer and repaints the window at once.
    virtual void PresentPicture() = 0;
    // Queues the presented frame for the live sender.
    virtual void QueueFrame() = 0;
    // Waits while dispatching messages.
    virtual void DispatchFor(unsigned ms) = 0;
};

// Which of Play, Pause and Stop the context menu offers.
struct TransportChoices {
    bool play = true;
    bool pause = false;
    bool stop = false;
};

class OutputModeController {
public:
    // `frame` is the output whose picture (MemDC) the modes draw; settings and players must
    // outlive the controller.
    OutputModeController(IOutputModeWindow& window, const OutputSettings& settings, const OutputPlayers& players,
                         OutputFrame& frame);
    ~OutputModeController();
    OutputModeController(const OutputModeController&) = delete;
    OutputModeController& operator=(const OutputModeController&) = delete;

    // WM_SET_OUTPUT_MODE: ends the old mode's players (also for the same mode again, which so
    // restarts) and starts `code` with its lParam `arg`. Deferred until the running frame
    // callback returns when one dispatched this message.
    void SetOutputMode(int code, LPARAM arg);
    // WM_PAUSE_PLAYBACK.
    void PausePlayback(bool pause);
    // WM_OUTPUT_TIMERS (an OutputTimers code).
    void OutputTimers(WPARAM code);
    // WM_ENABLE_REFRESH.
    void EnableRefresh(bool on);
    // WM_SET_CAPTURE: timer 4; when it ends in mode 3 the idle picture is drawn again without
    // the capture notice and queued.
    void SetCapture(bool on);
    // WM_OUTPUT_BUSY.
    void SetBusy(bool busy) { m_busy = busy; }

    // Timer 2: outside the playing modes the current picture is presented and queued.
    void RefreshTick();
    // Timer 3: runs the frame callback under g_frameMutex (with `selectedArea` the position of
    // the area under edit, drawn in green), queues the frame, then applies a mode asked for
    // meanwhile. True when the window was shut down during the callback: its players are then
    // gone and the frame's buffers may go.
    bool PlaybackTick(int selectedArea);

    // The window goes: no frame callback runs any more. The players stay while a callback runs
    // (it dispatched the message that ends the window); TearDownPlayers frees them.
    void ShutDown();
    void TearDownPlayers();

    // The picture presented (and with `queue` queued unless capture mode is on).
    void Present(bool queue);
    void QueueUnlessCapturing();
    bool CaptureMode() const;
    // Presented frames are recorded (mode 4 with recording).
    bool RecordingFrames() const;
    TransportChoices Transport() const;

    OutputFrame& Frame() const { return m_frame; }
    int Mode() const { return m_mode; }
    int AreaArg() const { return m_areaArg; }
    bool Paused() const { return m_paused; }
    bool Busy() const { return m_busy; }
    bool Capturing() const { return m_capturing; }
    bool CallbackIdle() const { return m_callbackIdle; }
    FrameCallbackKind FrameCallback() const { return m_frameCallback; }
    bool HasSequencer() const { return m_sequencer != nullptr; }
    bool HasAreaPlayer() const { return m_areaPlayer != nullptr; }

private:
    void RunFrameCallback(int selectedArea);
    void PlaySelectedTick(int selectedArea);
    void ShowProgramBackgroundTick(int selectedArea);
    void PlayProgramsTick();
    // The end of a tick of modes 1 and 2: the area frames (with or without names) when the
    // settings ask for them, then the picture is presented.
    void FinishEditingTick(int selectedArea, bool names);
    // Background of modes 1 and 2 for a program, reloaded once per mode change.
    void DrawProgramBackground(const ProgramRecord* program);
    // Draws the still picture of `code`; returns the hook to run once the frame is unlocked.
    std::function<void()> StartMode(int code, LPARAM arg);
    void EndRecording();
    QString NoticeText(int key) const;

    IOutputModeWindow& m_window;
    const OutputSettings& m_settings;
    const OutputPlayers& m_players;
    OutputFrame& m_frame;

    std::unique_ptr<IOutputSequencer> m_sequencer;
    std::unique_ptr<IOutputAreaPlayer> m_areaPlayer;
    int m_mode = 0;
    int m_areaArg = 0;
    bool m_recording = false;
    bool m_recordingOpen = false;
    bool m_callbackIdle = true;
    bool m_reloadBackground = false;
    bool m_paused = false;
    bool m_busy = false;
    bool m_capturing = false;
    bool m_shutDown = false;
    FrameCallbackKind m_frameCallback = FrameCallbackKind::None;
    // A mode asked for while a frame callback ran (it dispatched messages); applied when the
    // callback returns.
    std::optional<std::pair<int, LPARAM>> m_deferredMode;
    // The backgrounds of modes 1 and 2: a picture, or a colour when the program has none.
    QImage m_areaModeBackPicture, m_programModeBackPicture;
    std::optional<COLORREF> m_areaModeBackBrush, m_programModeBackBrush;
};

} // namespace vx
