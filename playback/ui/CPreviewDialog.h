// CPreviewDialog: the output window. A borderless top-level window whose client area is the LED
// screen pixel for pixel, and the only producer of frames for it. Other windows ask it for a
// picture with window messages (modes, set-up patterns, the card layout, geometry, refresh,
// capture, pause, busy and timer requests, alignment); it draws each picture into MemDC of
// g_outputFrame, presents it into the frame buffer, shows it and queues it for the live sender.
// The mouse edits the area rectangles shown in modes 1 and 2 and drags the window itself.
#pragma once

#include "platform/win/WinTypes.h"
#include "playback/output/LiveSender.h"
#include "playback/output/OutputDragController.h"
#include "playback/output/OutputModeController.h"
#include "playback/output/OutputPatterns.h"
#include "playback/output/OutputWindowParts.h"
#include "playback/output/OutputWindowState.h"

#include <QImage>
#include <QWidget>

#include <functional>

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

// Timers of the output window.
inline constexpr UINT_PTR kTimerPointTest = 1; // 300 ms, the point-test animation
inline constexpr UINT_PTR kTimerRefresh = 2;   // 33 ms, presents and queues the current picture
inline constexpr UINT_PTR kTimerPlayback = 3;  // 1000 / fps - 3 ms, the frame callback
inline constexpr UINT_PTR kTimerCapture = 4;   // 1000 / fps ms, the desktop capture

// Frames per second from ScreenParams byte 67, kept to 1..250.
int OutputFps();
// Timer 3's period: 1000 / fps - 3, at least 1 ms.
int PlaybackPeriodMs();

// The window shows the output and turns Qt's events and the window messages into calls of its
// two controllers: OutputModeController (the modes, their players and frame callbacks) and
// OutputDragController (the mouse), acting on the window through the interfaces it implements.
class CPreviewDialog : public QWidget, private IOutputModeWindow, private IOutputDragWindow {
public:
    using FrameCallbackKind = vx::FrameCallbackKind;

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
    // What lies under the mouse at (x, y), shown by the cursor.
    void HitTestAreaHandles(int x, int y);
    // Asks for the content of the tree's selected area to be rebuilt for its new size.
    void RequestAreaRender();
    // The context menu for the current state (the caller owns it).
    QMenu* BuildContextMenu();

    // State, for the main window and for tests.
    int Mode() const { return m_modes.Mode(); }
    int AreaArg() const { return m_modes.AreaArg(); }
    int SelectedArea() const { return m_drag.SelectedArea(); }
    int HitKind() const { return m_drag.HitKind(); }
    int CursorId() const { return m_drag.CursorId(); }
    bool Paused() const { return m_modes.Paused(); }
    bool Busy() const { return m_modes.Busy(); }
    FrameCallbackKind FrameCallback() const { return m_modes.FrameCallback(); }
    bool HasSequencer() const { return m_modes.HasSequencer(); }
    bool HasAreaPlayer() const { return m_modes.HasAreaPlayer(); }
    bool LiveSenderRunning() const { return m_liveThread.Running(); }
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
    void PointTestTick();

    // IOutputModeWindow
    void SetPlaybackTimer(bool on) override;
    void SetRefreshTimer(bool on) override;
    void SetCaptureTimer(bool on) override;
    void PresentPicture() override;
    void QueueFrame() override;
    void DispatchFor(unsigned ms) override;
    // IOutputDragWindow
    void Raise() override;
    bool IsActive() override;
    QPoint CursorPos() override;
    QRect WindowRect() override;
    void MoveWindow(QPoint topLeft) override;
    void ShowCursor(int cursorId) override;
    void ShowCaptureFrame(bool keyed) override;
    void EndKeyedDrag() override;
    void SendOutputMode(int code, LPARAM arg) override;

    OutputSettings m_settings;
    OutputPlayers m_players;
    HWND m_hwnd = nullptr;
    bool m_destroyed = false;

    // Members of the output window.
    PointTestParams* m_pointTest = nullptr;
    LiveSenderThread m_liveThread;
    OutputModeController m_modes;
    OutputDragController m_drag;
    bool m_pointTestLit = true;
};

} // namespace vx
