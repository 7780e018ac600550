// CPreviewDialog: the output window. A borderless top-level window whose client area is the LED
// screen pixel for pixel, and the only producer of frames for it. Other windows ask it for a
// picture with window messages (modes, set-up patterns, the card layout, geometry, refresh,
// capture, pause, busy and timer requests, alignment); it draws each picture into MemDC of
// g_outputFrame, presents it into the frame buffer, shows it and queues it for the live sender.
// The mouse edits the area rectangles shown in modes 1 and 2 and drags the window itself.
#pragma once

#include "platform/win/WinTypes.h"
#include "playback/output/LiveSender.h"
#include "playback/output/OutputPatterns.h"
#include "playback/output/OutputWindowParts.h"
#include "playback/output/OutputWindowState.h"

#include <QImage>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QMenu;

namespace vx {

// Commands of the output window's context menus.
namespace preview_cmd {
inline constexpr UINT kAlignTop = 32901;
inline constexpr UINT kAlignBottom = 32902;
inline constexpr UINT kAlignLeft = 32903;
inline constexpr UINT kAlignRight = 32904;
inline constexpr UINT kAlignCentre = 32905;
inline constexpr UINT kAlignCentreH = 32906;
inline constexpr UINT kAlignCentreV = 32907;
inline constexpr UINT kFullWidth = 32908;
inline constexpr UINT kHalfWidth = 32909;
inline constexpr UINT kQuarterWidth = 32910;
inline constexpr UINT kFullHeight = 32911;
inline constexpr UINT kHalfHeight = 32912;
inline constexpr UINT kQuarterHeight = 32913;
inline constexpr UINT kFullScreen = 32914;
inline constexpr UINT kHide = 32922;
inline constexpr UINT kPlay = 32960;
inline constexpr UINT kPause = 32961;
inline constexpr UINT kStop = 32962;
inline constexpr UINT kLockPosition = 32971;
} // namespace preview_cmd

// Key flags of the mouse messages.
inline constexpr int MK_LBUTTON = 0x1;
inline constexpr int MK_RBUTTON = 0x2;
inline constexpr int MK_SHIFT = 0x4;
inline constexpr int MK_CONTROL = 0x8;
inline constexpr int MK_MBUTTON = 0x10;

// Timers of the output window.
inline constexpr UINT_PTR kTimerPointTest = 1; // 300 ms, the point-test animation
inline constexpr UINT_PTR kTimerRefresh = 2;   // 33 ms, presents and queues the current picture
inline constexpr UINT_PTR kTimerPlayback = 3;  // 1000 / fps - 3 ms, the frame callback
inline constexpr UINT_PTR kTimerCapture = 4;   // 1000 / fps ms, the desktop capture

// Frames per second from ScreenParams byte 67, kept to 1..250.
int OutputFps();
// Timer 3's period: 1000 / fps - 3, at least 1 ms.
int PlaybackPeriodMs();

class CPreviewDialog : public QWidget {
public:
    // Frame callbacks run by timer 3.
    enum class FrameCallbackKind { None, PlaySelected, ShowProgramBackground, PlayPrograms };

    // Every hook of settings and players must be bound (std::invalid_argument otherwise).
    CPreviewDialog(OutputSettings settings, OutputPlayers players, IFrameLink& link = QuendoFrameLink(),
                   QWidget* parent = nullptr);
    ~CPreviewDialog() override;

    HWND Handle() const { return m_hwnd; }

    // The window procedure (messages also arrive here through Handle()).
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);

    // Mouse handling with the key flags of the mouse messages and client coordinates.
    void OnLButtonDown(int flags, int x, int y);
    void OnMouseMove(int flags, int x, int y);
    void OnLButtonUp(int flags, int x, int y);
    // The context menu for the current state (the caller owns it).
    QMenu* BuildContextMenu();

    // State, for the main window and for tests.
    int Mode() const { return Mode_; }
    int AreaArg() const { return AreaArg_; }
    int SelectedArea() const { return SelectedArea_; }
    int HitKind() const { return HitKind_; }
    int CursorId() const { return CursorId_; }
    bool Paused() const { return Paused_ != 0; }
    bool Busy() const { return Busy_ != 0; }
    FrameCallbackKind FrameCallback() const { return FrameCallback_; }
    bool HasSequencer() const { return Sequencer_ != nullptr; }
    bool HasAreaPlayer() const { return AreaPlayer_ != nullptr; }
    bool LiveSenderRunning() const { return LiveThread_.Running(); }
    // Whether the window takes mouse drags as the active window; tests may decide it.
    std::function<bool()> isActive;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void OnInitDialog();
    void OnDestroy();
    // Frees the players and the frame's buffers.
    void FreeOutput();
    LRESULT OnSetOutputMode(int code, LPARAM arg);
    LRESULT OnShowSetupPattern(int code, LPARAM arg);
    LRESULT OnShowCardLayout();
    LRESULT OnOutputGeometry(WPARAM code);
    LRESULT OnEnableRefresh(WPARAM on);
    LRESULT OnSetCapture(WPARAM on);
    LRESULT OnPausePlayback(WPARAM pause);
    LRESULT OnOutputTimers(WPARAM code);
    LRESULT OnAlignArea(int code);
    void OnTimer(UINT_PTR id);
    void OnCommand(UINT command);
    void OnRButtonUp();

    void LoadOutputGeometry();
    // While the desktop capture runs, the window shows only its outline.
    void ApplyCaptureMask();
    void TearDownPlayers();
    // Ends a recording that was started (its file is then closed).
    void EndRecording();
    void RunFrameCallback();
    void PlaySelectedTick();
    void ShowProgramBackgroundTick();
    void PlayProgramsTick();
    // The end of a tick of modes 1 and 2: the area frames (with or without names) when the
    // settings ask for them, then the picture is presented.
    void FinishEditingTick(bool names);
    void PointTestTick();
    // Background of modes 1 and 2 for a program, reloaded on ReloadBackground.
    void DrawProgramBackground(const ProgramRecord* program);

    // Presents MemDC, repaints at once, and with `queue` queues the frame unless capture mode
    // is on.
    void Present(bool queue);
    bool CaptureMode() const;
    void QueueUnlessCapturing();
    void StartPlaybackTimer();
    void StopPlaybackTimer();
    void HitTestAreaHandles(int x, int y);
    void ApplyCursor();
    void RequestAreaRender();
    AreaRecord* AreaUnderEdit();
    QString NoticeText(int key) const;

    OutputSettings m_settings;
    OutputPlayers m_players;
    HWND m_hwnd = nullptr;
    bool m_destroyed = false;

    // Members of the output window.
    PointTestParams* PointTest_ = nullptr;
    std::unique_ptr<IOutputSequencer> Sequencer_;
    std::unique_ptr<IOutputAreaPlayer> AreaPlayer_;
    int AreaArg_ = 0;
    int SavedMode_ = 0;
    int Mode_ = 0;
    int SelectedArea_ = 0;
    int Recording_ = 0;
    int CallbackIdle_ = 1;
    int ReloadBackground_ = 0;
    int Paused_ = 0;
    int Busy_ = 0;
    int LastMouseX_ = 0;
    int LastMouseY_ = 0;
    int CursorId_;
    int HitKind_ = 0;
    LiveSenderThread LiveThread_;
    FrameCallbackKind FrameCallback_ = FrameCallbackKind::None;
    bool m_pointTestLit = true;
    bool m_recordingOpen = false;
    // A mode asked for while a frame callback ran (it dispatched messages); applied when the
    // callback returns.
    std::optional<std::pair<int, LPARAM>> m_deferredMode;
    // The backgrounds of modes 1 and 2: a picture, or a colour when the program has none.
    QImage m_areaModeBackPicture, m_programModeBackPicture;
    std::optional<COLORREF> m_areaModeBackBrush, m_programModeBackBrush;
    // The window's picture is cut to what is not black while it is dragged in capture mode.
    bool m_keyedDrag = false;
    bool m_captureTimer = false;
};

} // namespace vx
