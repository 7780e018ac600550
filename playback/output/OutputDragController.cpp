/*
 * Turns mouse input on the output window into area edits or window drags. A press hit-tests the
 * areas: a hit starts an area edit through DragArea, and anything else, or a Ctrl press, starts a
 * window drag. In capture mode a window drag stops output and shows a frame with the window
 * rectangle; the release restores the mode saved at the press. m_hit and the last mouse point
 * carry state between calls, so a press must precede the moves it drives.
 */
#include "playback/output/OutputDragController.h"

#include "hardware/FrameGlobals.h"
#include "hardware/MainWindowMessages.h"
#include "hardware/OutputWindowMessages.h"
#include "platform/gdi/Draw.h"
#include "platform/win/MessageWindow.h"
#include "playback/output/OutputFrame.h"
#include "playback/output/OutputModeController.h"
#include "playback/output/OutputPatterns.h"
#include "program/EditGlobals.h"
#include "program/PanelMessages.h"

#include <mutex>

namespace vx {

namespace {

AreaRecord* SelectedTreeArea()
{
    return g_curNode && g_curNode->Kind() == NODE_AREA ? g_curNode->Area() : nullptr;
}

// The capture frame of a window drag: a green outline and the window's rectangle as text.
void DrawCaptureFrame(Surface& dc, const QRect& r)
{
    // Black fill and a green outline; the text is drawn twice, white one pixel down-right beneath
    // the coloured copy, as a shadow.
    dc.Fill(0);
    DrawRectangle(dc, Rect{0, 0, dc.Width(), dc.Height()}, Pen{PenStyle::Solid, 1, 0x00FF00}, Brush::Hollow());
    const QString text = QStringLiteral("Left=%1\nTop=%2\nWidth=%3\nHeight=%4")
                             .arg(r.left())
                             .arg(r.top())
                             .arg(r.width())
                             .arg(r.height());
    DrawTextInRect(dc, Rect{2, 2, 129, 129}, text, OutputFont(), 0xFFFFFF, DT_WORDBREAK);
    DrawTextInRect(dc, Rect{1, 1, 128, 128}, text, OutputFont(), 0x8241E2, DT_WORDBREAK);
}

} // namespace

OutputDragController::OutputDragController(IOutputDragWindow& window, const OutputModeController& modes)
    : m_window(window), m_modes(modes)
{}

void OutputDragController::ShowCursor()
{
    m_window.ShowCursor(m_hit.hitKind == HIT_NONE ? IDC_ARROW : m_hit.cursorId);
}

void OutputDragController::HitTestAreaHandles(int x, int y)
{
    m_hit = HitTestAreas(g_currentAreas, x, y);
    ShowCursor();
}

void OutputDragController::ForgetHit()
{
    m_hit.hitKind = HIT_NONE;
    ShowCursor();
}

AreaRecord* OutputDragController::AreaUnderEdit() const
{
    if (g_currentAreas.empty())
        return nullptr;
    const int selected = m_hit.selectedArea;
    // A selection of 0 (none) or 1 both give the first area; that entry may be null, which callers
    // check.
    const std::size_t index =
        selected > 1 && std::size_t(selected) <= g_currentAreas.size() ? std::size_t(selected - 1) : 0;
    return g_currentAreas[index];
}

void OutputDragController::OnLButtonDown(int flags, int x, int y)
{
    m_window.Raise();
    HitTestAreaHandles(x, y);
    // An area edit measures from the press point it was given; a window drag measures from the
    // cursor position, which DragWindow compares with later positions.
    if (m_hit.hitKind != HIT_NONE && flags != (MK_LBUTTON | MK_CONTROL)) {
        m_lastMouseX = x;
        m_lastMouseY = y;
        return;
    }
    const QPoint cursor = m_window.CursorPos();
    m_lastMouseX = cursor.x();
    m_lastMouseY = cursor.y();
    // The mode is saved before output stops so that OnLButtonUp can restore it.
    if (m_modes.CaptureMode()) {
        m_savedMode = m_modes.Mode();
        m_window.SendOutputMode(OUTPUT_STOP, 0);
        m_keyedDrag = true;
    }
}

void OutputDragController::DragWindow()
{
    if (g_outputPositionLocked)
        return;
    const QPoint cursor = m_window.CursorPos();
    const QRect r = m_window.WindowRect();
    if (m_modes.CaptureMode()) {
        std::lock_guard lock(g_frameMutex);
        DrawCaptureFrame(m_modes.Frame().MemDC, r);
        m_window.ShowCaptureFrame(m_keyedDrag);
    }
    // The window moves by the cursor's travel since the last step, and that position becomes the
    // new reference.
    m_window.MoveWindow(r.topLeft() + cursor - QPoint(m_lastMouseX, m_lastMouseY));
    m_lastMouseX = cursor.x();
    m_lastMouseY = cursor.y();
}

void OutputDragController::OnMouseMove(int flags, int x, int y)
{
    // While hovering, with no button or only the right one, only the hit and the cursor are
    // updated.
    if (flags == 0 || flags == MK_RBUTTON) {
        HitTestAreaHandles(x, y);
        return;
    }
    // Ctrl with the left button forces a window drag; any other combination except the left button
    // alone is ignored.
    if (flags == (MK_LBUTTON | MK_CONTROL))
        m_hit.hitKind = HIT_NONE;
    else if (flags != MK_LBUTTON)
        return;
    if (!m_window.IsActive())
        return;
    if (m_hit.hitKind == HIT_NONE) {
        DragWindow();
        return;
    }
    AreaRecord* area = AreaUnderEdit();
    if (!area)
        return;
    const QRect client = m_window.WindowRect();
    DragPoint last{m_lastMouseX, m_lastMouseY};
    DragArea(*area, m_hit.hitKind, x, y, last, client.width(), client.height());
    m_lastMouseX = last.x;
    m_lastMouseY = last.y;
    // The panel is refreshed only when the tree selection is an area; the project is marked
    // unsaved after every applied step.
    if (SelectedTreeArea())
        SendMessage(g_areaSetWnd, WM_REFRESH_PANEL, 0, 0);
    g_projectSaved = 0;
}

void OutputDragController::OnLButtonUp(int, int x, int y)
{
    if (m_hit.hitKind == HIT_NONE && m_keyedDrag) {
        m_keyedDrag = false;
        m_window.EndKeyedDrag();
        // Play-all while paused is restarted through the main window's stop and play commands;
        // another mode is resent with the current area argument.
        if (m_savedMode != OUTPUT_PLAY_ALL) {
            m_window.SendOutputMode(m_savedMode, m_modes.AreaArg());
        } else if (m_modes.Paused()) {
            SendMessage(g_mainWnd, WM_COMMAND, cmd::kStop, 0);
            SendMessage(g_mainWnd, WM_COMMAND, cmd::kPlay, 0);
        } else {
            m_window.SendOutputMode(OUTPUT_PLAY_ALL, 0);
        }
    }
    // Only a resize (handles 1..8), not a move (9), asks for a new render.
    if (m_hit.hitKind >= HIT_TOP_LEFT && m_hit.hitKind <= HIT_LEFT && SelectedTreeArea())
        RequestAreaRender();
    // Hit-testing again after the release refreshes the cursor and clears the hit if the mouse has
    // left the area.
    HitTestAreaHandles(x, y);
}

void OutputDragController::RequestAreaRender()
{
    AreaRecord* area = SelectedTreeArea();
    if (!area)
        return;
    // Text, file and grid areas are rendered by the file area window; clock, mirror and time areas
    // by playing the area again on their screen's output window.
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

void OutputDragController::OnAlignArea(int code, int clientWidth, int clientHeight)
{
    // With an area selected in the tree, the first listed area is aligned, not the one under the
    // mouse.
    AreaRecord* area =
        SelectedTreeArea() ? (g_currentAreas.empty() ? nullptr : g_currentAreas.front()) : AreaUnderEdit();
    if (!area)
        return;
    const int sw = area->Screen ? area->Screen->Width : clientWidth;
    const int sh = area->Screen ? area->Screen->Height : clientHeight;
    AlignArea(*area, code, sw, sh);
    g_projectSaved = 0;
    if (SelectedTreeArea()) {
        // Only the size codes request a render; every code refreshes the panel when a tree area is
        // selected.
        if (code >= ALIGN_FULL_SCREEN && code <= ALIGN_QUARTER_HEIGHT)
            RequestAreaRender();
        SendMessage(g_areaSetWnd, WM_REFRESH_PANEL, 0, 0);
    }
}

void OutputDragController::TogglePositionLock()
{
    g_outputPositionLocked = !g_outputPositionLocked;
}

} // namespace vx
