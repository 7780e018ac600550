/*
 * Puts the output window into one mode at a time. Still modes (idle pattern, test pictures, send
 * background, notices) are drawn into the frame's MemDC once under g_frameMutex and then
 * presented. Playing modes choose a frame callback that each playback tick runs: it plays the
 * selected area, shows the program background, or runs the program sequencer with optional
 * recording. m_callbackIdle is false while a callback draws; a SetOutputMode arriving then is
 * stored, and PlaybackTick applies it after queuing the frame. OutputPlayers hooks returned by
 * StartMode run only after the frame mutex is released.
 */
#include "playback/output/OutputModeController.h"

#include "hardware/FrameGlobals.h"
#include "hardware/OutputWindowMessages.h"
#include "platform/ini/LangText.h"
#include "playback/output/AreaFrames.h"
#include "playback/output/OutputFrame.h"
#include "playback/output/OutputPatterns.h"
#include "program/EditGlobals.h"

#include <mutex>

namespace vx {

namespace {

constexpr char kDialogSection[] = "DIALOG_PREVIEW";

AreaRecord* SelectedTreeArea()
{
    // Null when the tree has no current node or the node is not an area.
    return g_curNode && g_curNode->Kind() == NODE_AREA ? g_curNode->Area() : nullptr;
}

} // namespace

bool PlayingMode(int mode)
{
    // The three modes driven by the playback timer and a frame callback.
    return mode == OUTPUT_PLAY_AREA || mode == OUTPUT_PROGRAM_BACKGROUND || mode == OUTPUT_PLAY_ALL;
}

OutputModeController::OutputModeController(IOutputModeWindow& window, const OutputSettings& settings,
                                           const OutputPlayers& players, OutputFrame& frame)
    : m_window(window), m_settings(settings), m_players(players), m_frame(frame)
{}

OutputModeController::~OutputModeController() = default;

// ---------------------------------------------------------------------------------------------
// Presenting

bool OutputModeController::CaptureMode() const
{
    // An empty hook counts as capture mode being off.
    return m_settings.captureMode && m_settings.captureMode();
}

bool OutputModeController::RecordingFrames() const
{
    return m_mode == OUTPUT_PLAY_ALL && m_recording;
}

void OutputModeController::QueueUnlessCapturing()
{
    // In capture mode the frame buffer belongs to the desktop capture, so nothing is queued.
    if (!CaptureMode())
        m_window.QueueFrame();
}

void OutputModeController::Present(bool queue)
{
    m_window.PresentPicture();
    if (queue)
        QueueUnlessCapturing();
}

QString OutputModeController::NoticeText(int key) const
{
    return LoadLangText(g_langText, kDialogSection, key);
}

TransportChoices OutputModeController::Transport() const
{
    TransportChoices c;
    // While busy, only play is turned off. In play-all, play is offered only while paused and
    // pause only while playing, with stop always offered.
    if (m_busy) {
        c.play = false;
    } else if (m_mode == OUTPUT_PLAY_ALL) {
        c.play = m_paused;
        c.pause = !m_paused;
        c.stop = true;
    }
    return c;
}

// ---------------------------------------------------------------------------------------------
// Modes

void OutputModeController::EndRecording()
{
    // The end hook runs only for a recording that was opened; the flag is cleared either way, so a
    // second call does nothing.
    if (m_recordingOpen && m_players.endRecording)
        m_players.endRecording();
    m_recordingOpen = false;
}

void OutputModeController::TearDownPlayers()
{
    m_areaPlayer.reset();
    m_sequencer.reset();
    EndRecording();
}

void OutputModeController::SetOutputMode(int code, LPARAM arg)
{
    // Stopped first so no tick runs during the switch; StartMode turns it on again for a playing
    // mode.
    m_window.SetPlaybackTimer(false);
    if (!m_callbackIdle) {
        // A frame callback dispatched messages and this arrived meanwhile: the players stay
        // until it returns, then the mode is applied.
        m_deferredMode = {code, arg};
        return;
    }
    // Sends still owed for the old mode's picture are dropped.
    m_frame.PendingFrames = 0;
    // The old mode's players go even when the same mode comes again, so it restarts.
    TearDownPlayers();
    m_mode = code;
    // Hooks that may wait for other threads run after the frame mutex is released.
    std::function<void()> after;
    {
        std::lock_guard lock(g_frameMutex);
        // StartMode draws under the lock; a hook it returns, such as the end of a recorded-file
        // send or the start of record-and-send, runs after the block.
        after = StartMode(code, arg);
    }
    if (after)
        after();
}

std::function<void()> OutputModeController::StartMode(int code, LPARAM arg)
{
    Surface& dc = m_frame.MemDC;
    // Stop and the still pictures end the frame callback; the start of a send and codes of no
    // mode leave it as it is (timer 3 is stopped anyway).
    if (code >= OUTPUT_STOP && code <= OUTPUT_NOTICE && !PlayingMode(code))
        m_frameCallback = FrameCallbackKind::None;
    switch (code) {
    case OUTPUT_PLAY_AREA:
        // The first tick loads the background again for the new area.
        m_reloadBackground = true;
        m_areaArg = int(arg);
        m_frameCallback = FrameCallbackKind::PlaySelected;
        m_window.SetPlaybackTimer(true);
        break;
    case OUTPUT_PROGRAM_BACKGROUND:
        m_reloadBackground = true;
        m_frameCallback = FrameCallbackKind::ShowProgramBackground;
        m_window.SetPlaybackTimer(true);
        break;
    case OUTPUT_PLAY_ALL:
        // A nonzero arg asks for the played frames to be recorded.
        m_recording = arg != 0;
        m_frameCallback = FrameCallbackKind::PlayPrograms;
        m_window.SetPlaybackTimer(true);
        break;
    case OUTPUT_IDLE:
        FillWithPattern(dc, IdlePatternTile());
        if (CaptureMode())
            DrawNotice(dc, NoticeText(1004), OutputFont());
        // Presented but not queued here; RefreshTick queues still pictures.
        Present(false);
        return m_players.endRecordedFileSend;
    case OUTPUT_TEST_COLOUR:
        // arg carries a pointer to the parameters. A null one leaves the surface as it was, yet
        // the surface is still presented.
        if (const auto* p = reinterpret_cast<const ColourTestParams*>(arg))
            dc.Fill(TestColour(*p));
        Present(true);
        break;
    case OUTPUT_GREY_RAMP:
        DrawGreyRamp(dc, int(arg));
        Present(true);
        break;
    case OUTPUT_TEST_GRID:
        if (const auto* p = reinterpret_cast<const GridTestParams*>(arg))
            DrawTestGrid(dc, *p);
        Present(true);
        break;
    case OUTPUT_SEND_BACKGROUND:
        // Index 0 gives black, 1 the idle pattern, and 2 the chosen picture scaled over black. Any
        // other index keeps the old surface, and the notice is drawn over it in every case.
        switch (m_settings.sendProgramBackIndex ? m_settings.sendProgramBackIndex() : 0) {
        case 0:
            dc.Fill(0);
            break;
        case 1:
            FillWithPattern(dc, IdlePatternTile());
            break;
        case 2: {
            const QImage picture =
                LoadPictureScaled(m_settings.sendProgramBackPicture ? m_settings.sendProgramBackPicture() : QString(),
                                  dc.Width(), dc.Height());
            dc.Fill(0);
            DrawPicture(dc, picture);
            break;
        }
        default:
            break;
        }
        DrawNotice(dc, NoticeText(1001), OutputFont());
        Present(true);
        break;
    case OUTPUT_NOTICE:
        dc.Fill(0);
        // arg 0 picks text 1002; any other value picks 1003.
        DrawNotice(dc, NoticeText(arg == 0 ? 1002 : 1003), OutputFont());
        Present(true);
        break;
    case OUTPUT_RECORD_AND_SEND:
        return m_players.startRecordAndSend;
    default: // stop, and codes of no mode: nothing drawn
        break;
    }
    return {};
}

void OutputModeController::PausePlayback(bool pause)
{
    if (m_sequencer) {
        // The timer stops before the sequencer pauses and restarts only after it resumes, so no
        // tick draws a sequence that is half paused.
        if (pause) {
            m_window.SetPlaybackTimer(false);
            m_sequencer->Pause();
        } else {
            m_sequencer->Resume();
            m_window.SetPlaybackTimer(true);
        }
    }
    // Kept even without a sequencer, so OutputTimers does not restart the timer of a paused
    // program.
    m_paused = pause;
}

void OutputModeController::OutputTimers(WPARAM code)
{
    const bool playing = PlayingMode(m_mode);
    if (code == OUTPUT_TIMERS_ALL) {
        // A paused program stays paused: only WM_PAUSE_PLAYBACK 0 resumes it.
        if (playing) {
            if (!m_paused)
                m_window.SetPlaybackTimer(true);
        } else {
            // Any still mode is replaced by the idle picture here, not redrawn as it was.
            SetOutputMode(OUTPUT_IDLE, 0);
        }
        m_window.SetRefreshTimer(true);
        return;
    }
    if (playing) {
        m_window.SetPlaybackTimer(false);
        m_window.DispatchFor(30);
    }
    // The refresh timer stays on only for OUTPUT_TIMERS_REFRESH_ONLY; any other code stops it.
    m_window.SetRefreshTimer(code == OUTPUT_TIMERS_REFRESH_ONLY);
}

void OutputModeController::EnableRefresh(bool on)
{
    m_window.SetRefreshTimer(on);
    m_frame.PendingFrames = 0;
}

void OutputModeController::SetCapture(bool on)
{
    m_capturing = on;
    m_window.SetCaptureTimer(on);
    // Leaving capture while idle redraws idle without the capture notice. It is then queued here,
    // since SetOutputMode presents idle without queuing.
    if (!on && m_mode == OUTPUT_IDLE) {
        SetOutputMode(OUTPUT_IDLE, 0);
        QueueUnlessCapturing();
    }
}

// ---------------------------------------------------------------------------------------------
// Timers and frame callbacks

void OutputModeController::RefreshTick()
{
    // Still pictures are presented and queued on each refresh; playing modes present from their
    // callbacks.
    if (!PlayingMode(m_mode))
        Present(true);
}

bool OutputModeController::PlaybackTick(int selectedArea)
{
    if (m_frameCallback == FrameCallbackKind::None)
        return false;
    RunFrameCallback(selectedArea);
    // ShutDown was called while the callback ran. The players go, and true tells the caller.
    if (m_shutDown) {
        TearDownPlayers();
        return true;
    }
    QueueUnlessCapturing();
    // A mode deferred during the callback is applied only after this frame is queued.
    if (m_deferredMode) {
        const auto [code, arg] = *m_deferredMode;
        m_deferredMode.reset();
        SetOutputMode(code, arg);
    }
    return false;
}

void OutputModeController::ShutDown()
{
    m_shutDown = true;
    m_frameCallback = FrameCallbackKind::None;
}

void OutputModeController::RunFrameCallback(int selectedArea)
{
    // The whole tick, including the drawing and the Present inside it, runs under g_frameMutex,
    // which is recursive.
    std::lock_guard lock(g_frameMutex);
    switch (m_frameCallback) {
    case FrameCallbackKind::PlaySelected:
        PlaySelectedTick(selectedArea);
        break;
    case FrameCallbackKind::ShowProgramBackground:
        ShowProgramBackgroundTick(selectedArea);
        break;
    case FrameCallbackKind::PlayPrograms:
        PlayProgramsTick();
        break;
    case FrameCallbackKind::None:
        break;
    }
}

void OutputModeController::DrawProgramBackground(const ProgramRecord* program)
{
    // Area mode and program mode keep separate cached backgrounds and brushes.
    const bool areaMode = m_frameCallback == FrameCallbackKind::PlaySelected;
    QImage& picture = areaMode ? m_areaModeBackPicture : m_programModeBackPicture;
    std::optional<COLORREF>& brush = areaMode ? m_areaModeBackBrush : m_programModeBackBrush;
    Surface& dc = m_frame.MemDC;
    // Loads once per mode start: the program's back picture scaled to the surface, otherwise its
    // back colour, or black when there is no program. A set brush then wins over the picture.
    if (m_reloadBackground) {
        picture = QImage();
        brush.reset();
        if (program && !program->BackPicture.empty())
            picture = LoadPictureScaled(program->BackPicture.q(), dc.Width(), dc.Height());
        else
            brush = program ? program->BackColor : 0;
        m_reloadBackground = false;
    }
    if (brush)
        dc.Fill(*brush);
    else
        DrawPicture(dc, picture);
}

void OutputModeController::PlaySelectedTick(int selectedArea)
{
    // Cleared while drawing so that a SetOutputMode arriving meanwhile is deferred;
    // FinishEditingTick sets it again.
    m_callbackIdle = false;
    AreaRecord* area = SelectedTreeArea();
    if (!m_areaPlayer && area && m_players.makeAreaPlayer)
        m_areaPlayer = m_players.makeAreaPlayer(*area, m_areaArg, m_frame.MemDC);
    DrawProgramBackground(area ? area->Program : nullptr);
    // Draw returning 0 ends the area, and the next tick makes a fresh player, so the area plays
    // again from the start.
    if (m_areaPlayer && m_areaPlayer->Draw() == 0) {
        // The next tick starts the area again from its first item.
        m_areaPlayer->SetAlive(false);
        m_areaPlayer.reset();
    }
    FinishEditingTick(selectedArea, false);
}

void OutputModeController::FinishEditingTick(int selectedArea, bool names)
{
    // Area frames are drawn over the picture; names are drawn only in background mode.
    if (m_settings.showAreaChangeBorder && m_settings.showAreaChangeBorder())
        DrawAreaFrames(m_frame.MemDC, g_currentAreas, selectedArea, names, OutputFont(), 0xFFFFFF);
    // Not queued here; PlaybackTick queues the frame after the callback returns.
    Present(false);
    m_callbackIdle = true;
}

void OutputModeController::ShowProgramBackgroundTick(int selectedArea)
{
    m_callbackIdle = false;
    const ProgramRecord* program = nullptr;
    // A selected program wins and a selected area gives its own program; otherwise the background
    // is black.
    if (g_curNode && g_curNode->Kind() == NODE_PROGRAM)
        program = g_curNode->Program();
    else if (AreaRecord* area = SelectedTreeArea())
        program = area->Program;
    DrawProgramBackground(program);
    FinishEditingTick(selectedArea, true);
}

void OutputModeController::PlayProgramsTick()
{
    m_callbackIdle = false;
    // The sequencer starts on the first tick. A recording is opened only when a sequencer was made
    // and recording was asked for.
    if (!m_sequencer && m_players.startSequencer) {
        m_sequencer = m_players.startSequencer(m_frame.MemDC);
        if (m_sequencer && m_recording && m_players.startRecording) {
            m_players.startRecording();
            m_recordingOpen = true;
        }
    }
    // NextFrame returning 0 ends the sequence. Without recording, the next tick starts a new
    // sequencer.
    if (m_sequencer && m_sequencer->NextFrame() == 0) {
        m_sequencer.reset();
        if (m_players.renderFileAreaTextItems)
            m_players.renderFileAreaTextItems();
        // With recording on, play stops after one pass: the recording is closed, the timer stops,
        // and this last tick presents nothing.
        if (m_recording) {
            EndRecording();
            m_recording = false;
            m_window.SetPlaybackTimer(false);
            m_callbackIdle = true;
            return;
        }
    }
    Present(false);
    // Each presented frame is appended while a recording is open.
    if (m_recordingOpen && m_players.appendRecordedFrame)
        m_players.appendRecordedFrame();
    m_callbackIdle = true;
}

} // namespace vx
