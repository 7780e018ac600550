/*
 * Implements the panels' shared helpers over the editor globals: the record of g_curNode chosen by
 * node kind, messages to the output window of the current area's screen, and a cleared
 * g_projectSaved after each edit.
 */
#include "program/PanelBase.h"

#include "platform/win/MessageWindow.h"
#include "program/EditGlobals.h"

namespace vx {

AreaRecord* PanelBase::CurrentArea()
{
    return g_curNode && g_curNode->Kind() == NODE_AREA ? g_curNode->Area() : nullptr;
}

ProgramRecord* PanelBase::CurrentProgram()
{
    return g_curNode && g_curNode->Kind() == NODE_PROGRAM ? g_curNode->Program() : nullptr;
}

HWND PanelBase::OutputOf(const ScreenRecord* screen)
{
    return screen ? reinterpret_cast<HWND>(screen->OutputWnd) : nullptr;
}

void PanelBase::SendOutput(OutputMode mode, LPARAM item)
{
    const AreaRecord* a = CurrentArea();
    // Nothing is sent when no area is selected, when it has no screen, or when the screen has no
    // output window.
    if (HWND out = OutputOf(a ? a->Screen : nullptr))
        SendMessage(out, WM_SET_OUTPUT_MODE, mode, item);
}

void PanelBase::Modified()
{
    g_projectSaved = 0;
}

} // namespace vx
