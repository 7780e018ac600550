// How the screen-parameter dialog, its pages and its file panel reach the device library, the
// other windows and the user. The program binds them to the main window, the output window,
// g_screenParaWnd, message boxes and the message-dispatching waits; tests record them.
#pragma once

#include "hardware/DeviceApi.h"
#include "platform/win/WinTypes.h"

#include <QString>

#include <functional>

struct ScreenParaLinks {
    using Send = std::function<LRESULT(UINT message, WPARAM wParam, LPARAM lParam)>;

    DeviceApi* api = nullptr;
    Send toMain;       // the main window (WM_DEVICE_COMMAND, WM_SCREEN_SIZE)
    Send toOutput;     // the output window (WM_OUTPUT_TIMERS, WM_OUTPUT_GEOMETRY)
    Send toScreenPara; // g_screenParaWnd (WM_DEVICE_RESULT, WM_RELOAD_PAGES)
    // A message box; returns the answer (IDOK ...).
    std::function<int(const QString& text, const QString& caption, int flags)> message;
    // Waits `ms` while the thread's window messages are dispatched (WaitWithMessages).
    std::function<void(unsigned ms)> waitWithMessages;
    // Sleeps `ms` without dispatching anything.
    std::function<void(unsigned ms)> sleep;

    LRESULT Main(UINT m, WPARAM w, LPARAM l) const { return toMain ? toMain(m, w, l) : 0; }
    LRESULT Output(UINT m, WPARAM w, LPARAM l) const { return toOutput ? toOutput(m, w, l) : 0; }
    LRESULT ScreenPara(UINT m, WPARAM w, LPARAM l) const { return toScreenPara ? toScreenPara(m, w, l) : 0; }
    int Message(const QString& text, const QString& caption, int flags) const
    {
        return message ? message(text, caption, flags) : IDOK;
    }
    void Wait(unsigned ms) const
    {
        if (waitWithMessages)
            waitWithMessages(ms);
    }
    void Sleep(unsigned ms) const
    {
        if (sleep)
            sleep(ms);
    }
};

// The two captions of the set-up's error boxes (the search's open failure uses the second).
inline constexpr char kLedVexaloCaption[] = "LED Vexalo";
inline constexpr char kLedVexaloSearchCaption[] = "Led Vexalo";
