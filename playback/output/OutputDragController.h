// OutputDragController: the mouse on the output window, without the window. A press over an
// area's handle or inside it starts an edit of the area's rectangle; elsewhere (or with Ctrl) it
// starts a drag of the window itself, which the position lock stops and which in capture mode
// switches the output off, shows the window's coordinates over a colour-keyed picture and
// restores the mode at the release. It also aligns the area under edit. The window feeds it key
// flags and client positions and gives it what it acts on through IOutputDragWindow.
#pragma once

#include "platform/win/WinTypes.h"
#include "playback/output/AreaEditing.h"
#include "playback/output/OutputWindowState.h"

#include <QPoint>
#include <QRect>

namespace vx {

class OutputModeController;

// Key flags of the mouse messages.
inline constexpr int MK_LBUTTON = 0x1;
inline constexpr int MK_RBUTTON = 0x2;
inline constexpr int MK_SHIFT = 0x4;
inline constexpr int MK_CONTROL = 0x8;
inline constexpr int MK_MBUTTON = 0x10;

// What the drag controller acts on in the output window.
class IOutputDragWindow {
public:
    virtual ~IOutputDragWindow() = default;
    // Brings the window to the top.
    virtual void Raise() = 0;
    // Whether the window takes mouse drags as the active window.
    virtual bool IsActive() = 0;
    // The cursor and the window (its client area) on the desktop.
    virtual QPoint CursorPos() = 0;
    virtual QRect WindowRect() = 0;
    virtual void MoveWindow(QPoint topLeft) = 0;
    // Shows the system cursor `cursorId` (an IDC_* value) over the window.
    virtual void ShowCursor(int cursorId) = 0;
    // Repaints the capture frame drawn into the output picture; `keyed`: only what is not black
    // shows. Called with g_frameMutex held.
    virtual void ShowCaptureFrame(bool keyed) = 0;
    // The colour-keyed look of a capture drag ends.
    virtual void EndKeyedDrag() = 0;
    // Sends the window WM_SET_OUTPUT_MODE.
    virtual void SendOutputMode(int code, LPARAM arg) = 0;
};

class OutputDragController {
public:
    // `modes` gives the mode, pause and capture state the drags restore.
    OutputDragController(IOutputDragWindow& window, const OutputModeController& modes);

    // The mouse messages: the key flags (MK_*) and client coordinates.
    void OnLButtonDown(int flags, int x, int y);
    void OnMouseMove(int flags, int x, int y);
    void OnLButtonUp(int flags, int x, int y);
    // Sets HitKind, CursorId and SelectedArea from what lies at (x, y) and shows the cursor.
    void HitTestAreaHandles(int x, int y);
    // The context menu was opened: nothing is under the mouse any more.
    void ForgetHit();
    // WM_ALIGN_AREA on an output of clientWidth x clientHeight (used when the area has no
    // screen).
    void OnAlignArea(int code, int clientWidth, int clientHeight);
    // Asks for the content of the tree's selected area to be rebuilt for its new size.
    static void RequestAreaRender();
    static void TogglePositionLock();

    int HitKind() const { return m_hit.hitKind; }
    int CursorId() const { return m_hit.cursorId; }
    int SelectedArea() const { return m_hit.selectedArea; }
    int SavedMode() const { return m_savedMode; }
    bool KeyedDrag() const { return m_keyedDrag; }

private:
    AreaRecord* AreaUnderEdit() const;
    void ShowCursor();
    void DragWindow();

    IOutputDragWindow& m_window;
    const OutputModeController& m_modes;
    AreaHit m_hit;
    int m_lastMouseX = 0;
    int m_lastMouseY = 0;
    int m_savedMode = 0;
    // The window's picture is cut to what is not black while it is dragged in capture mode.
    bool m_keyedDrag = false;
};

} // namespace vx
