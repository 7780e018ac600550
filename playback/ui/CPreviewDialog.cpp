/*
 * Runs the output window, a frameless tool widget that paints g_outputFrame's memory surface and
 * takes its commands as window messages through a hidden message window. A mode message either
 * picks a frame callback (the selected area, the program background or the whole play list), which
 * the playback timer runs under g_frameMutex, or draws a still picture such as a pattern, notice
 * or test. Drawn frames are passed to QueueFrameForSend unless capture mode is on. Mouse input
 * either edits area handles or drags the window, and menu choices come back as WM_COMMAND.
 * CallbackIdle_ and m_deferredMode keep a mode change or destruction that arrives during a
 * callback from removing players still in use.
 */
#include "playback/ui/CPreviewDialog.h"

#include "hardware/HardwareGlobals.h"
#include "hardware/MainWindowMessages.h"
#include "hardware/OutputWindowMessages.h"
#include "platform/gdi/Draw.h"
#include "platform/ini/LangText.h"
#include "platform/win/MessageWait.h"
#include "platform/win/MessageWindow.h"
#include "playback/output/AreaEditing.h"
#include "playback/output/AreaFrames.h"
#include "playback/output/DesktopCapture.h"
#include "playback/output/OutputFrame.h"
#include "program/EditGlobals.h"
#include "program/PanelMessages.h"

#include <QBitmap>
#include <QCloseEvent>
#include <QCursor>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QRegion>

#include <algorithm>
#include <span>

namespace vx {

namespace {

constexpr char kDialogSection[] = "DIALOG_PREVIEW";
constexpr char kMenuSection[] = "IDR_MENU_PREVIEW";

// These three modes get their frames from the playback timer's callback, so the refresh timer does
// not present in them and OnOutputTimers stops the playback timer only for them.
bool PlayingMode(int mode)
{
    return mode == OUTPUT_PLAY_AREA || mode == OUTPUT_PROGRAM_BACKGROUND || mode == OUTPUT_PLAY_ALL;
}

// Rebuilds the MK_* key-state word so the mouse handlers can compare exact combinations; for
// example, left button with Control gives MK_LBUTTON | MK_CONTROL, which OnMouseMove treats as a
// window drag even over a handle.
int KeyFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers)
{
    int flags = 0;
    if (buttons & Qt::LeftButton)
        flags |= MK_LBUTTON;
    if (buttons & Qt::RightButton)
        flags |= MK_RBUTTON;
    if (buttons & Qt::MiddleButton)
        flags |= MK_MBUTTON;
    if (modifiers & Qt::ShiftModifier)
        flags |= MK_SHIFT;
    if (modifiers & Qt::ControlModifier)
        flags |= MK_CONTROL;
    return flags;
}

// Any id not listed, IDC_ARROW among them, gives the arrow.
Qt::CursorShape ShapeOf(int cursorId)
{
    switch (cursorId) {
    case IDC_SIZENWSE:
        return Qt::SizeFDiagCursor;
    case IDC_SIZENESW:
        return Qt::SizeBDiagCursor;
    case IDC_SIZEWE:
        return Qt::SizeHorCursor;
    case IDC_SIZENS:
        return Qt::SizeVerCursor;
    case IDC_SIZEALL:
        return Qt::SizeAllCursor;
    default:
        return Qt::ArrowCursor;
    }
}

// The items of the Position and Size sub-menus: command, text key and alignment code; a zero
// command is a separator.
struct AlignItem {
    UINT command;
    int key;
    int code;
};
// A {0, 0, 0} entry becomes a menu separator and is skipped by AlignCodeOf.
constexpr AlignItem kPositionItems[] = {
    {preview_cmd::kAlignTop, 1401, ALIGN_TOP},
    {preview_cmd::kAlignBottom, 1402, ALIGN_BOTTOM},
    {preview_cmd::kAlignLeft, 1403, ALIGN_LEFT},
    {preview_cmd::kAlignRight, 1404, ALIGN_RIGHT},
    {0, 0, 0},
    {preview_cmd::kAlignCentreH, 1405, ALIGN_CENTRE_H},
    {preview_cmd::kAlignCentreV, 1406, ALIGN_CENTRE_V},
    {preview_cmd::kAlignCentre, 1407, ALIGN_CENTRE},
};
constexpr AlignItem kSizeItems[] = {
    {preview_cmd::kFullWidth, 1501, ALIGN_FULL_WIDTH},         {preview_cmd::kHalfWidth, 1502, ALIGN_HALF_WIDTH},
    {preview_cmd::kQuarterWidth, 1503, ALIGN_QUARTER_WIDTH},   {0, 0, 0},
    {preview_cmd::kFullHeight, 1504, ALIGN_FULL_HEIGHT},       {preview_cmd::kHalfHeight, 1505, ALIGN_HALF_HEIGHT},
    {preview_cmd::kQuarterHeight, 1506, ALIGN_QUARTER_HEIGHT}, {0, 0, 0},
    {preview_cmd::kFullScreen, 1507, ALIGN_FULL_SCREEN},
};

// The alignment code of a menu command, or -1.
int AlignCodeOf(UINT command)
{
    // Both tables are searched in turn, and zero commands are skipped, so command 0 never matches
    // a separator and gives -1.
    for (const auto& items : {std::span<const AlignItem>(kPositionItems), std::span<const AlignItem>(kSizeItems)})
        for (const AlignItem& item : items)
            if (item.command && item.command == command)
                return item.code;
    return -1;
}

// Gives the area of the current tree node, or null when there is no node or it is not an area.
// Handlers use this to decide whether the area panel must be refreshed.
AreaRecord* SelectedTreeArea()
{
    return g_curNode && g_curNode->Kind() == NODE_AREA ? g_curNode->Area() : nullptr;
}

} // namespace

int OutputFps()
{
    // The clamp keeps the divisions by fps below from dividing by zero; a stored 0 counts as 1
    // fps.
    return std::clamp(int(g_screenParams.u8(sp::kFps)), 1, 250);
}

int PlaybackPeriodMs()
{
    // The frame period less 3 ms, at least 1: 25 fps gives 1000 / 25 - 3 = 37 ms, and 250 fps
    // gives 4 - 3 = 1 ms.
    return std::max(1, 1000 / OutputFps() - 3);
}

CPreviewDialog::CPreviewDialog(OutputSettings settings, OutputPlayers players, IFrameLink& link, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint),
      m_settings(RequireBound(std::move(settings))),
      m_players(RequireBound(std::move(players))),
      CursorId_(IDC_ARROW),
      LiveThread_(g_outputFrame, link)
{
    setObjectName(QStringLiteral("CPreviewDialog"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setMouseTracking(true);
    isActive = [this] { return isActiveWindow(); };
    // Messages and timers both go to this hidden window, so WM_TIMER also reaches WindowProc.
    m_hwnd = CreateMessageWindow([this](HWND, UINT m, WPARAM w, LPARAM l) { return WindowProc(m, w, l); }, this);
    OnInitDialog();
}

CPreviewDialog::~CPreviewDialog()
{
    // OnDestroy is guarded by m_destroyed, so after an earlier WM_DESTROY this call does nothing
    // more.
    OnDestroy();
    DestroyMessageWindow(m_hwnd);
}

void CPreviewDialog::OnInitDialog()
{
    // The buffers exist only after the first WM_OUTPUT_GEOMETRY.
    ReleaseFrameBuffers(g_outputFrame);
    // Both are cleared before the thread starts, so it begins with no queued frames and no stop
    // request.
    g_outputFrame.PendingFrames = 0;
    g_outputFrame.StopFlag = 0;
    LiveThread_.Start();
}

void CPreviewDialog::OnDestroy()
{
    // The teardown runs once, whether it is reached through WM_DESTROY or the destructor.
    if (m_destroyed)
        return;
    m_destroyed = true;
    // No tick arrives after teardown; WindowProc would drop it anyway.
    for (UINT_PTR id : {kTimerPointTest, kTimerRefresh, kTimerPlayback, kTimerCapture})
        KillTimer(m_hwnd, id);
    FrameCallback_ = FrameCallbackKind::None;
    // The sender leaves its loop at the flag; a device call in progress ends first.
    LiveThread_.Stop();
    // A frame callback that dispatched this keeps its players and picture until it returns.
    if (CallbackIdle_)
        FreeOutput();
}

void CPreviewDialog::FreeOutput()
{
    TearDownPlayers();
    ReleaseFrameBuffers(g_outputFrame);
}

LRESULT CPreviewDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // After WM_DESTROY the window stays, but without buffers or sender it draws nothing more.
    if (m_destroyed)
        return 0;
    // Every message returns 0; unhandled ones are dropped rather than passed to a default
    // procedure.
    switch (message) {
    case WM_SET_OUTPUT_MODE:
        return OnSetOutputMode(int(wParam), lParam);
    case WM_SHOW_SETUP_PATTERN:
        return OnShowSetupPattern(int(wParam), lParam);
    case WM_SHOW_CARD_LAYOUT:
        return OnShowCardLayout();
    case WM_OUTPUT_GEOMETRY:
        return OnOutputGeometry(wParam);
    case WM_ENABLE_REFRESH:
        return OnEnableRefresh(wParam);
    case WM_SET_CAPTURE:
        return OnSetCapture(wParam);
    case WM_PAUSE_PLAYBACK:
        return OnPausePlayback(wParam);
    case WM_OUTPUT_BUSY:
        Busy_ = wParam != 0;
        return 0;
    case WM_OUTPUT_TIMERS:
        return OnOutputTimers(wParam);
    case WM_ALIGN_AREA:
        return OnAlignArea(int(wParam));
    case WM_TIMER:
        OnTimer(wParam);
        return 0;
    case WM_COMMAND:
        // Only the low word of wParam carries the command id.
        OnCommand(UINT(wParam & 0xFFFF));
        return 0;
    case WM_DESTROY:
        OnDestroy();
        return 0;
    default:
        return 0; // WM_CLOSE among them: the output cannot be closed by the user
    }
}

// ---------------------------------------------------------------------------------------------
// Geometry, refresh, capture, pause, busy and timers

void CPreviewDialog::LoadOutputGeometry()
{
    // The stored rectangle sets the window, the frame size and the buffers alike; the mask is
    // recomputed because it depends on rect().
    const QRect r = ReadOutputGeometry();
    setGeometry(r);
    g_outputFrame.Width = r.width();
    g_outputFrame.Height = r.height();
    RebuildFrameBuffers(g_outputFrame);
    ApplyCaptureMask();
    repaint();
}

LRESULT CPreviewDialog::OnOutputGeometry(WPARAM code)
{
    if (code == GEOMETRY_FROM_SETTINGS) {
        LoadOutputGeometry();
    } else if (code == GEOMETRY_FROM_FRAME) {
        // The size already in g_outputFrame is clamped and written back, so the window, the frame
        // and its buffers agree.
        const int w = ClampOutputSide(g_outputFrame.Width), h = ClampOutputSide(g_outputFrame.Height);
        resize(w, h);
        g_outputFrame.Width = w;
        g_outputFrame.Height = h;
        RebuildFrameBuffers(g_outputFrame);
        ApplyCaptureMask();
        repaint();
    }
    return 0;
}

LRESULT CPreviewDialog::OnEnableRefresh(WPARAM on)
{
    // Only 1 starts the refresh timer; any other value stops it. The 33 ms period gives about 30
    // refreshes a second.
    if (on == 1)
        SetTimer(m_hwnd, kTimerRefresh, 33);
    else
        KillTimer(m_hwnd, kTimerRefresh);
    g_outputFrame.PendingFrames = 0;
    return 0;
}

void CPreviewDialog::ApplyCaptureMask()
{
    // The desktop is read as the X server shows it, this window included: while capturing, only
    // the window's outline stays, so the region under it is what the capture reads.
    if (m_captureTimer) {
        // A 100x50 window keeps only its 1-pixel ring: the full rectangle minus the inner 98x48
        // starting at (1,1).
        const QRect all = rect();
        setMask(QRegion(all).subtracted(QRegion(all.adjusted(1, 1, -1, -1))));
    } else {
        clearMask();
    }
}

LRESULT CPreviewDialog::OnSetCapture(WPARAM on)
{
    // The flag is set first because ApplyCaptureMask reads it.
    m_captureTimer = on == 1;
    ApplyCaptureMask();
    if (on == 1) {
        // Capture uses the whole frame period, 40 ms at 25 fps, without the 3 ms the playback
        // timer leaves.
        SetTimer(m_hwnd, kTimerCapture, UINT(1000 / OutputFps()));
        return 0;
    }
    KillTimer(m_hwnd, kTimerCapture);
    // Leaving capture while idle redraws the idle picture and queues it unless capture mode is
    // still set.
    if (Mode_ == OUTPUT_IDLE) {
        SendMessage(m_hwnd, WM_SET_OUTPUT_MODE, OUTPUT_IDLE, 0);
        QueueUnlessCapturing();
    }
    return 0;
}

LRESULT CPreviewDialog::OnPausePlayback(WPARAM pause)
{
    if (pause) {
        if (Sequencer_) {
            // The timer stops before the sequencer pauses, so no tick runs while it is paused.
            StopPlaybackTimer();
            Sequencer_->Pause();
        }
        // Paused_ is set even without a sequencer, so OUTPUT_TIMERS_ALL will not restart playback.
        Paused_ = 1;
    } else {
        if (Sequencer_) {
            Sequencer_->Resume();
            StartPlaybackTimer();
        }
        Paused_ = 0;
    }
    return 0;
}

LRESULT CPreviewDialog::OnOutputTimers(WPARAM code)
{
    const bool playing = PlayingMode(Mode_);
    if (code == OUTPUT_TIMERS_ALL) {
        // A paused program stays paused: only WM_PAUSE_PLAYBACK 0 resumes it.
        if (playing) {
            if (!Paused_)
                StartPlaybackTimer();
        } else {
            // Outside the playing modes this resets the output to the idle picture.
            SendMessage(m_hwnd, WM_SET_OUTPUT_MODE, OUTPUT_IDLE, 0);
        }
        SetTimer(m_hwnd, kTimerRefresh, 33);
        return 0;
    }
    // For any code other than ALL, a playing mode's timer stops and WaitWithMessages(30) runs. The
    // refresh timer is then kept only for OUTPUT_TIMERS_REFRESH_ONLY.
    if (playing) {
        StopPlaybackTimer();
        WaitWithMessages(30);
    }
    if (code == OUTPUT_TIMERS_REFRESH_ONLY)
        SetTimer(m_hwnd, kTimerRefresh, 33);
    else
        KillTimer(m_hwnd, kTimerRefresh);
    return 0;
}

void CPreviewDialog::StartPlaybackTimer()
{
    SetTimer(m_hwnd, kTimerPlayback, UINT(PlaybackPeriodMs()));
}
void CPreviewDialog::StopPlaybackTimer()
{
    KillTimer(m_hwnd, kTimerPlayback);
}

bool CPreviewDialog::CaptureMode() const
{
    // An unbound setting counts as off; showMouse below works the same way.
    return m_settings.captureMode && m_settings.captureMode();
}

void CPreviewDialog::QueueUnlessCapturing()
{
    if (!CaptureMode())
        QueueFrameForSend(g_outputFrame);
}

void CPreviewDialog::Present(bool queue)
{
    PresentOptions o;
    o.captureMode = CaptureMode();
    // Frames are marked as recording only in play-all mode with Recording_ set.
    o.recording = Mode_ == OUTPUT_PLAY_ALL && Recording_ != 0;
    o.showMouse = m_settings.showMouse && m_settings.showMouse();
    o.windowRect = geometry();
    o.cursorPos = QCursor::pos();
    PresentFrame(g_outputFrame, o);
    repaint();
    if (queue)
        QueueUnlessCapturing();
}

void CPreviewDialog::OnTimer(UINT_PTR id)
{
    switch (id) {
    case kTimerPointTest:
        PointTestTick();
        break;
    case kTimerRefresh:
        // In the playing modes the playback tick presents the frame instead.
        if (!PlayingMode(Mode_))
            Present(true);
        break;
    case kTimerPlayback:
        // Without a callback the tick does nothing, not even queueing.
        if (FrameCallback_ == FrameCallbackKind::None)
            break;
        RunFrameCallback();
        // A WM_DESTROY handled during the callback found CallbackIdle_ at 0 and left the freeing
        // for here.
        if (m_destroyed) {
            FreeOutput();
            break;
        }
        QueueUnlessCapturing();
        // A mode that arrived during the callback is applied only now, once its players are no
        // longer in use.
        if (m_deferredMode) {
            const auto [code, arg] = *m_deferredMode;
            m_deferredMode.reset();
            OnSetOutputMode(code, arg);
        }
        break;
    case kTimerCapture:
        CaptureDesktopFrame(g_outputFrame, geometry(), QCursor::pos());
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------------------------------------
// Output modes

QString CPreviewDialog::NoticeText(int key) const
{
    return LoadLangText(g_langText, kDialogSection, key);
}

void CPreviewDialog::EndRecording()
{
    // Only a recording this window opened is ended, and repeated calls end it at most once.
    if (m_recordingOpen && m_players.endRecording)
        m_players.endRecording();
    m_recordingOpen = false;
}

void CPreviewDialog::TearDownPlayers()
{
    AreaPlayer_.reset();
    Sequencer_.reset();
    EndRecording();
}

LRESULT CPreviewDialog::OnSetOutputMode(int code, LPARAM arg)
{
    // The playback timer stops even when the mode is deferred, so no tick runs with the old
    // callback.
    StopPlaybackTimer();
    if (!CallbackIdle_) {
        // A frame callback dispatched messages and this arrived meanwhile: the players stay
        // until it returns, then the mode is applied.
        m_deferredMode = {code, arg};
        return 0;
    }
    g_outputFrame.PendingFrames = 0;
    // The old mode's players go even when the same mode comes again, so it restarts.
    TearDownPlayers();
    Mode_ = code;
    // Hooks that may wait for other threads run after the frame mutex is released.
    std::function<void()> after;
    std::unique_lock lock(g_frameMutex);
    Surface& dc = g_outputFrame.MemDC;
    switch (code) {
    case OUTPUT_STOP:
        FrameCallback_ = FrameCallbackKind::None;
        break;
    case OUTPUT_PLAY_AREA:
        ReloadBackground_ = 1;
        AreaArg_ = int(arg);
        FrameCallback_ = FrameCallbackKind::PlaySelected;
        StartPlaybackTimer();
        break;
    case OUTPUT_PROGRAM_BACKGROUND:
        ReloadBackground_ = 1;
        FrameCallback_ = FrameCallbackKind::ShowProgramBackground;
        StartPlaybackTimer();
        break;
    case OUTPUT_IDLE:
        FrameCallback_ = FrameCallbackKind::None;
        FillWithPattern(dc, IdlePatternTile());
        if (CaptureMode())
            DrawNotice(dc, NoticeText(1004), OutputFont());
        Present(false);
        after = m_players.endRecordedFileSend;
        break;
    case OUTPUT_PLAY_ALL:
        // A nonzero arg asks for a recording, which PlayProgramsTick opens once it creates the
        // sequencer.
        Recording_ = int(arg != 0);
        FrameCallback_ = FrameCallbackKind::PlayPrograms;
        StartPlaybackTimer();
        break;
    case OUTPUT_TEST_COLOUR:
        FrameCallback_ = FrameCallbackKind::None;
        // The arg carries a pointer; when it is null the surface is left unchanged but is still
        // presented.
        if (const auto* p = reinterpret_cast<const ColourTestParams*>(arg))
            dc.Fill(TestColour(*p));
        Present(true);
        break;
    case OUTPUT_GREY_RAMP:
        FrameCallback_ = FrameCallbackKind::None;
        DrawGreyRamp(dc, int(arg));
        Present(true);
        break;
    case OUTPUT_TEST_GRID:
        FrameCallback_ = FrameCallbackKind::None;
        if (const auto* p = reinterpret_cast<const GridTestParams*>(arg))
            DrawTestGrid(dc, *p);
        Present(true);
        break;
    case OUTPUT_SEND_BACKGROUND: {
        FrameCallback_ = FrameCallbackKind::None;
        // An unbound setting gives index 0, a black fill; an unknown index keeps the old picture
        // under the notice.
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
    }
    case OUTPUT_NOTICE:
        FrameCallback_ = FrameCallbackKind::None;
        dc.Fill(0);
        // An arg of 0 shows text 1002, and any other value shows 1003.
        DrawNotice(dc, NoticeText(arg == 0 ? 1002 : 1003), OutputFont());
        Present(true);
        break;
    case OUTPUT_RECORD_AND_SEND:
        // Only the hook runs: FrameCallback_ keeps its old value, but the playback timer was
        // stopped above.
        after = m_players.startRecordAndSend;
        break;
    default:
        break;
    }
    lock.unlock();
    if (after)
        after();
    return 0;
}

void CPreviewDialog::RunFrameCallback()
{
    // The mutex is held for the whole tick, so painting and set-up drawing, which take it too,
    // wait for the frame.
    std::lock_guard lock(g_frameMutex);
    switch (FrameCallback_) {
    case FrameCallbackKind::PlaySelected:
        PlaySelectedTick();
        break;
    case FrameCallbackKind::ShowProgramBackground:
        ShowProgramBackgroundTick();
        break;
    case FrameCallbackKind::PlayPrograms:
        PlayProgramsTick();
        break;
    case FrameCallbackKind::None:
        break;
    }
}

void CPreviewDialog::DrawProgramBackground(const ProgramRecord* program)
{
    // Area mode and program mode cache separate backgrounds, and each reloads only when a mode
    // change set ReloadBackground_.
    const bool areaMode = FrameCallback_ == FrameCallbackKind::PlaySelected;
    QImage& picture = areaMode ? m_areaModeBackPicture : m_programModeBackPicture;
    std::optional<COLORREF>& brush = areaMode ? m_areaModeBackBrush : m_programModeBackBrush;
    Surface& dc = g_outputFrame.MemDC;
    if (ReloadBackground_) {
        picture = QImage();
        brush.reset();
        // A program's picture wins over its colour, and with no program the fill is black (0).
        // When a brush is set, drawing uses it instead of the picture.
        if (program && !program->BackPicture.empty())
            picture = LoadPictureScaled(program->BackPicture.q(), dc.Width(), dc.Height());
        else
            brush = program ? program->BackColor : 0;
        ReloadBackground_ = 0;
    }
    if (brush)
        dc.Fill(*brush);
    else
        DrawPicture(dc, picture);
}

void CPreviewDialog::PlaySelectedTick()
{
    // CallbackIdle_ stays 0 until FinishEditingTick, so a mode change or destroy in between is
    // deferred.
    CallbackIdle_ = 0;
    AreaRecord* area = SelectedTreeArea();
    // The player is created on the first tick that has a selected area, and again after one
    // finishes.
    if (!AreaPlayer_ && area && m_players.makeAreaPlayer)
        AreaPlayer_ = m_players.makeAreaPlayer(*area, AreaArg_, g_outputFrame.MemDC);
    DrawProgramBackground(area ? area->Program : nullptr);
    if (AreaPlayer_ && AreaPlayer_->Draw() == 0) {
        // The next tick starts the area again from its first item.
        AreaPlayer_->SetAlive(false);
        AreaPlayer_.reset();
    }
    FinishEditingTick(false);
}

void CPreviewDialog::FinishEditingTick(bool names)
{
    // Area outlines are drawn only while the setting is bound and on; names appear only in
    // program-background mode.
    if (m_settings.showAreaChangeBorder && m_settings.showAreaChangeBorder())
        DrawAreaFrames(g_outputFrame.MemDC, g_currentAreas, SelectedArea_, names, OutputFont(), 0xFFFFFF);
    Present(false);
    CallbackIdle_ = 1;
}

void CPreviewDialog::ShowProgramBackgroundTick()
{
    CallbackIdle_ = 0;
    const ProgramRecord* program = nullptr;
    // A program node gives its own program, a selected area gives its program, and anything else
    // gives null, which is drawn black.
    if (g_curNode && g_curNode->Kind() == NODE_PROGRAM)
        program = g_curNode->Program();
    else if (AreaRecord* area = SelectedTreeArea())
        program = area->Program;
    DrawProgramBackground(program);
    FinishEditingTick(true);
}

void CPreviewDialog::PlayProgramsTick()
{
    CallbackIdle_ = 0;
    // The sequencer is created on the first tick; a recording is opened only when one was actually
    // made.
    if (!Sequencer_ && m_players.startSequencer) {
        Sequencer_ = m_players.startSequencer(g_outputFrame.MemDC);
        if (Sequencer_ && Recording_ && m_players.startRecording) {
            m_players.startRecording();
            m_recordingOpen = true;
        }
    }
    // When the list ends with recording on, the recording closes, playback stops and the last
    // frame is not presented; CallbackIdle_ is restored before the early return. Without
    // recording, the next tick makes a new sequencer and the list plays again.
    if (Sequencer_ && Sequencer_->NextFrame() == 0) {
        Sequencer_.reset();
        if (m_players.renderFileAreaTextItems)
            m_players.renderFileAreaTextItems();
        if (Recording_) {
            EndRecording();
            Recording_ = 0;
            StopPlaybackTimer();
            CallbackIdle_ = 1;
            return;
        }
    }
    Present(false);
    // Each presented frame is appended while the recording is open.
    if (m_recordingOpen && m_players.appendRecordedFrame)
        m_players.appendRecordedFrame();
    CallbackIdle_ = 1;
}

// ---------------------------------------------------------------------------------------------
// Set-up patterns and the card layout

LRESULT CPreviewDialog::OnShowSetupPattern(int code, LPARAM arg)
{
    {
        std::lock_guard lock(g_frameMutex);
        // A set-up pattern in this range ends any point test. SETUP_POINT_TEST keeps the pointer
        // from lParam, which PointTestTick reads every 300 ms, so it must stay valid while that
        // timer runs.
        if (code >= SETUP_IDLE_PATTERN && code <= SETUP_ROWS) {
            KillTimer(m_hwnd, kTimerPointTest);
            PointTest_ = nullptr;
            DrawSetupPattern(g_outputFrame.MemDC, code, arg, g_cardLayout);
        } else if (code == SETUP_POINT_TEST) {
            PointTest_ = reinterpret_cast<PointTestParams*>(arg);
            m_pointTestLit = true;
            SetTimer(m_hwnd, kTimerPointTest, 300);
        }
    }
    Present(true);
    return 0;
}

void CPreviewDialog::PointTestTick()
{
    if (!PointTest_)
        return;
    {
        std::lock_guard lock(g_frameMutex);
        DrawPointTest(g_outputFrame.MemDC, *PointTest_, g_cardLayout, g_screenParams.u8(sp::kScanLines),
                      m_pointTestLit);
    }
    Present(true);
    // The flag alternates, so the tested points are drawn lit on one tick and unlit on the next.
    m_pointTestLit = !m_pointTestLit;
}

LRESULT CPreviewDialog::OnShowCardLayout()
{
    {
        std::lock_guard lock(g_frameMutex);
        DrawCardLayout(g_outputFrame.MemDC, g_cardLayout);
    }
    Present(true);
    return 0;
}

// ---------------------------------------------------------------------------------------------
// Painting, keys and closing

void CPreviewDialog::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    std::lock_guard lock(g_frameMutex);
    // Before the first WM_OUTPUT_GEOMETRY the surface is null and the window shows black.
    if (g_outputFrame.MemDC.IsNull())
        painter.fillRect(rect(), Qt::black);
    else
        painter.drawImage(0, 0, g_outputFrame.MemDC.Image());
}

void CPreviewDialog::keyPressEvent(QKeyEvent* event)
{
    // Enter and Escape never end the window.
    event->accept();
}

void CPreviewDialog::closeEvent(QCloseEvent* event)
{
    // A close request is ignored, just as WM_CLOSE is dropped in WindowProc.
    event->ignore();
}

// ---------------------------------------------------------------------------------------------
// Mouse: area editing and dragging the window

void CPreviewDialog::mousePressEvent(QMouseEvent* event)
{
    // Only the left button acts on press; the right button acts on release.
    if (event->button() == Qt::LeftButton)
        OnLButtonDown(KeyFlags(event->buttons(), event->modifiers()), event->position().toPoint().x(),
                      event->position().toPoint().y());
}

void CPreviewDialog::mouseMoveEvent(QMouseEvent* event)
{
    OnMouseMove(KeyFlags(event->buttons(), event->modifiers()), event->position().toPoint().x(),
                event->position().toPoint().y());
}

void CPreviewDialog::mouseReleaseEvent(QMouseEvent* event)
{
    const int flags = KeyFlags(event->buttons(), event->modifiers());
    const QPoint p = event->position().toPoint();
    if (event->button() == Qt::LeftButton)
        OnLButtonUp(flags, p.x(), p.y());
    else if (event->button() == Qt::RightButton)
        OnRButtonUp();
}

void CPreviewDialog::ApplyCursor()
{
    // The arrow is shown whenever no handle is under the pointer.
    setCursor(ShapeOf(HitKind_ == HIT_NONE ? IDC_ARROW : CursorId_));
}

void CPreviewDialog::HitTestAreaHandles(int x, int y)
{
    const AreaHit hit = HitTestAreas(g_currentAreas, x, y);
    HitKind_ = hit.hitKind;
    CursorId_ = hit.cursorId;
    SelectedArea_ = hit.selectedArea;
    ApplyCursor();
}

AreaRecord* CPreviewDialog::AreaUnderEdit()
{
    if (g_currentAreas.empty())
        return nullptr;
    // SelectedArea_ counts from 1: with 5 areas a value of 3 gives index 2, while 1, 0 or 9 fall
    // back to the first area.
    const std::size_t index =
        SelectedArea_ > 1 && std::size_t(SelectedArea_) <= g_currentAreas.size() ? std::size_t(SelectedArea_ - 1) : 0;
    return g_currentAreas[index];
}

void CPreviewDialog::OnLButtonDown(int flags, int x, int y)
{
    raise();
    HitTestAreaHandles(x, y);
    // On a handle without Control, the client point is kept for an area drag. Otherwise the screen
    // cursor is kept for a window drag, and in capture mode the output stops and the old mode is
    // saved for the release.
    if (HitKind_ != HIT_NONE && flags != (MK_LBUTTON | MK_CONTROL)) {
        LastMouseX_ = x;
        LastMouseY_ = y;
        return;
    }
    const QPoint cursor = QCursor::pos();
    LastMouseX_ = cursor.x();
    LastMouseY_ = cursor.y();
    if (CaptureMode()) {
        SavedMode_ = Mode_;
        SendMessage(m_hwnd, WM_SET_OUTPUT_MODE, OUTPUT_STOP, 0);
        m_keyedDrag = true;
    }
}

void CPreviewDialog::OnMouseMove(int flags, int x, int y)
{
    // With no button or only the right one, a move just updates the hit handle and the cursor.
    if (flags == 0 || flags == MK_RBUTTON) {
        HitTestAreaHandles(x, y);
        return;
    }
    // Control with left drags the window even over a handle; any other combination is ignored.
    if (flags == (MK_LBUTTON | MK_CONTROL))
        HitKind_ = HIT_NONE;
    else if (flags != MK_LBUTTON)
        return;
    if (!isActive())
        return;
    if (HitKind_ == HIT_NONE) {
        if (g_outputPositionLocked)
            return;
        const QPoint cursor = QCursor::pos();
        const QRect r = geometry();
        // In capture mode the surface shows a green outline and the window's position and size,
        // with the text drawn twice one pixel apart as a shadow.
        if (CaptureMode()) {
            std::lock_guard lock(g_frameMutex);
            Surface& dc = g_outputFrame.MemDC;
            dc.Fill(0);
            DrawRectangle(dc, Rect{0, 0, dc.Width(), dc.Height()}, Pen{PenStyle::Solid, 1, 0x00FF00}, Brush::Hollow());
            const QString text = QStringLiteral("Left=%1\nTop=%2\nWidth=%3\nHeight=%4")
                                     .arg(r.left())
                                     .arg(r.top())
                                     .arg(r.width())
                                     .arg(r.height());
            DrawTextInRect(dc, Rect{2, 2, 129, 129}, text, OutputFont(), 0xFFFFFF, DT_WORDBREAK);
            DrawTextInRect(dc, Rect{1, 1, 128, 128}, text, OutputFont(), 0x8241E2, DT_WORDBREAK);
            // Only what is not black shows while the window is dragged.
            if (m_keyedDrag)
                setMask(QBitmap::fromImage(dc.Image().createMaskFromColor(0xFF000000u, Qt::MaskOutColor)));
            repaint();
        }
        // The window moves by the cursor's change since the last event: at (100,100), with the
        // last cursor at (500,300) and the current one at (510,295), it goes to (110,95).
        move(r.topLeft() + cursor - QPoint(LastMouseX_, LastMouseY_));
        LastMouseX_ = cursor.x();
        LastMouseY_ = cursor.y();
        return;
    }
    AreaRecord* area = AreaUnderEdit();
    if (!area)
        return;
    DragPoint last{LastMouseX_, LastMouseY_};
    // DragArea updates the last point itself; copying it back lets the next move continue from
    // there.
    DragArea(*area, HitKind_, x, y, last, width(), height());
    LastMouseX_ = last.x;
    LastMouseY_ = last.y;
    if (SelectedTreeArea())
        SendMessage(g_areaSetWnd, WM_REFRESH_PANEL, 0, 0);
    // Any area edit marks the project as unsaved.
    g_projectSaved = 0;
}

void CPreviewDialog::OnLButtonUp(int flags, int x, int y)
{
    if (HitKind_ == HIT_NONE && m_keyedDrag) {
        m_keyedDrag = false;
        ApplyCaptureMask();
        // The mode saved at press is restored: any mode other than play-all is set again with
        // AreaArg_. A paused play-all restarts through Stop then Play on the main window, and a
        // running one is simply set again.
        if (SavedMode_ != OUTPUT_PLAY_ALL) {
            SendMessage(m_hwnd, WM_SET_OUTPUT_MODE, WPARAM(SavedMode_), AreaArg_);
        } else if (Paused_) {
            SendMessage(g_mainWnd, WM_COMMAND, cmd::kStop, 0);
            SendMessage(g_mainWnd, WM_COMMAND, cmd::kPlay, 0);
        } else {
            SendMessage(m_hwnd, WM_SET_OUTPUT_MODE, OUTPUT_PLAY_ALL, 0);
        }
    }
    // After a corner or side drag (HIT_TOP_LEFT through HIT_LEFT), the selected area is drawn
    // again.
    if (HitKind_ >= HIT_TOP_LEFT && HitKind_ <= HIT_LEFT && SelectedTreeArea())
        RequestAreaRender();
    HitTestAreaHandles(x, y);
}

void CPreviewDialog::RequestAreaRender()
{
    AreaRecord* area = SelectedTreeArea();
    if (!area)
        return;
    // Text, file and grid areas are drawn by the file area window. Clock, mirror and time areas
    // are restarted in their own screen's output window with no item chosen.
    switch (area->Type) {
    case AREA_SINGLE_LINE_TEXT:
    case AREA_MULTI_TEXT:
    case AREA_FILE:
    case AREA_GRID:
        SendMessage(g_fileAreaWnd, WM_RENDER_ITEM, 0, 0);
        break;
    case AREA_CLOCK:
    case AREA_MIRROR:
    case AREA_TIME:
        if (area->Screen)
            SendMessage(reinterpret_cast<HWND>(area->Screen->OutputWnd), WM_SET_OUTPUT_MODE, OUTPUT_PLAY_AREA,
                        kNoItemChosen);
        break;
    default:
        break;
    }
}

LRESULT CPreviewDialog::OnAlignArea(int code)
{
    // With a tree area selected, the first entry of g_currentAreas is aligned; otherwise the area
    // under edit is.
    AreaRecord* area =
        SelectedTreeArea() ? (g_currentAreas.empty() ? nullptr : g_currentAreas.front()) : AreaUnderEdit();
    if (!area)
        return 0;
    // Alignment uses the area's screen size, or this window's size when the area has no screen.
    const int sw = area->Screen ? area->Screen->Width : width();
    const int sh = area->Screen ? area->Screen->Height : height();
    AlignArea(*area, code, sw, sh);
    g_projectSaved = 0;
    if (SelectedTreeArea()) {
        // Only the size codes in this range need the area drawn again.
        if (code >= ALIGN_FULL_SCREEN && code <= ALIGN_QUARTER_HEIGHT)
            RequestAreaRender();
        SendMessage(g_areaSetWnd, WM_REFRESH_PANEL, 0, 0);
    }
    return 0;
}

// ---------------------------------------------------------------------------------------------
// Context menu and commands

QMenu* CPreviewDialog::BuildContextMenu()
{
    using namespace preview_cmd;
    auto* menu = new QMenu(this);
    const auto text = [](int key) { return LoadLangText(g_langText, kMenuSection, key); };
    const auto add = [&](QMenu* m, UINT command, int key) {
        QAction* a = m->addAction(text(key));
        a->setData(command);
        a->setObjectName(QString::number(command));
        return a;
    };
    QAction* play = add(menu, kPlay, 1001);
    QAction* pause = add(menu, kPause, 1002);
    QAction* stop = add(menu, kStop, 1003);
    menu->addSeparator();
    // The Position and Size sub-menus appear only when the last hover hit-test found a handle.
    if (HitKind_ > HIT_NONE) {
        const auto addSubMenu = [&](int key, const char* name, std::span<const AlignItem> items) {
            QMenu* sub = menu->addMenu(text(key));
            sub->setObjectName(QLatin1String(name));
            for (const AlignItem& item : items) {
                if (item.command)
                    add(sub, item.command, item.key);
                else
                    sub->addSeparator();
            }
        };
        addSubMenu(1004, "Position", kPositionItems);
        addSubMenu(1005, "Size", kSizeItems);
        menu->addSeparator();
    }
    add(menu, kHide, 1006);
    QAction* lock = add(menu, kLockPosition, 1007);
    lock->setCheckable(true);
    lock->setChecked(g_outputPositionLocked != 0);
    // Play, Pause and Stop by the state of the output.
    bool canPlay = true, canPause = false, canStop = false;
    // When busy, all three items are off. In play-all, Play is on only while paused, Pause only
    // while running, and Stop always. In other modes only Play is on.
    if (Busy_) {
        canPlay = false;
    } else if (Mode_ == OUTPUT_PLAY_ALL) {
        canPlay = Paused_ != 0;
        canPause = !Paused_;
        canStop = true;
    }
    play->setEnabled(canPlay);
    pause->setEnabled(canPause);
    stop->setEnabled(canStop);
    // The hit is cleared, so the next mouse move tests the handles afresh.
    HitKind_ = HIT_NONE;
    ApplyCursor();
    return menu;
}

void CPreviewDialog::OnRButtonUp()
{
    const QPoint at = QCursor::pos();
    // The menu is deleted after exec, and the chosen command goes through WM_COMMAND like any
    // other.
    std::unique_ptr<QMenu> menu(BuildContextMenu());
    if (QAction* chosen = menu->exec(at))
        SendMessage(m_hwnd, WM_COMMAND, chosen->data().toUInt(), 0);
}

void CPreviewDialog::OnCommand(UINT command)
{
    using namespace preview_cmd;
    // Alignment commands become WM_ALIGN_AREA; the others map to main-window commands.
    const int align = AlignCodeOf(command);
    if (align >= 0) {
        SendMessage(m_hwnd, WM_ALIGN_AREA, WPARAM(align), 0);
        return;
    }
    switch (command) {
    case kHide:
        SendMessage(g_mainWnd, WM_COMMAND, cmd::kOutputWindow, 0);
        break;
    case kPlay:
        // Play is posted, so it runs after this handler returns; the other commands are sent and
        // finish before SendMessage returns.
        PostMessage(g_mainWnd, WM_COMMAND, cmd::kPlay, 0);
        break;
    case kPause:
        SendMessage(g_mainWnd, WM_COMMAND, cmd::kPause, 0);
        break;
    case kStop:
        SendMessage(g_mainWnd, WM_COMMAND, cmd::kStop, 0);
        break;
    case kLockPosition:
        g_outputPositionLocked = !g_outputPositionLocked;
        break;
    default:
        break;
    }
}

} // namespace vx
