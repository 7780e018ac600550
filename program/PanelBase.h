// What every editor panel's logic shares: the record of g_curNode it edits, the output window
// of its screen, and a handler the view is told through after every change it must show.
#pragma once

#include "hardware/OutputWindowMessages.h"
#include "platform/win/WinTypes.h"
#include "program/PanelServices.h"
#include "program/Records.h"

#include <functional>

namespace vx {

class PanelBase {
public:
    explicit PanelBase(PanelServices& services) : m_services(services) {}
    virtual ~PanelBase() = default;

    void SetWindow(HWND self) { m_self = self; }
    HWND Window() const { return m_self; }
    void SetChangedHandler(std::function<void()> changed) { m_changed = std::move(changed); }

protected:
    // The area of g_curNode, or null when the selection is no area.
    static AreaRecord* CurrentArea();
    // The program of g_curNode, or null.
    static ProgramRecord* CurrentProgram();
    // The output window of the screen of `screen`.
    static HWND OutputOf(const ScreenRecord* screen);
    // WM_SET_OUTPUT_MODE to the output window of the current area's screen.
    static void SendOutput(OutputMode mode, LPARAM item);
    static void Modified();
    void Changed()
    {
        if (m_changed)
            m_changed();
    }

    PanelServices& m_services;
    HWND m_self = nullptr;
    std::function<void()> m_changed;
};

} // namespace vx
