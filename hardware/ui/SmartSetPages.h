// The test pages the smart set-up wizard hosts after its module page: each is plugged in by
// giving the wizard a factory for it (the program does so in its main-window parts). A step
// without a factory is never offered: Next and Back pass over it as over a step the module page
// left out.
#pragma once

#include "platform/win/WinTypes.h"

#include <array>
#include <functional>
#include <memory>

class QWidget;

// How a wizard page reaches the other windows.
struct SmartSetPageLinks {
    using Send = std::function<LRESULT(UINT message, WPARAM wParam, LPARAM lParam)>;
    Send toMain;   // the main window (WM_DEVICE_COMMAND)
    Send toOutput; // the output window (test patterns)
    Send toWizard; // the wizard (WM_ENABLE_FINISH, WM_SHOW_NEXT)
    // The regular-wiring chooser of the module page: sets g_wiringName, the wiring table and the
    // module bytes of g_screenParams; false when cancelled. Unset: the choose button does nothing.
    std::function<bool()> chooseWiring;
};

// A hosted test page: a child widget of the wizard, shown while its step is current.
class ISmartSetPage {
public:
    virtual ~ISmartSetPage() = default;
    virtual QWidget* Widget() = 0;
    // The step has just been entered (forwards or backwards): put the test pattern up. The wiring
    // page reads the module from g_screenParams (bytes 239, 238, 242 and 9) here.
    virtual void StartTest() = 0;
    // The operator's answer, checked by the wizard when Next leaves the step: data polarity and
    // output-enable polarity (0 no change seen, 1 state 1 brighter, 2 state 1 darker), the number
    // of lit points (scan) or the height entered (height). 0 keeps the wizard on the step.
    virtual int Answer() const { return 1; }
    // The colour chosen (list index 0-3) for each of the four colour test steps.
    virtual std::array<int, 4> Colours() const { return {0, 1, 2, 3}; }
    // The step is left with Back (the wiring page narrows the cards again when its test widened
    // them).
    virtual void LeftBackward() {}
};

using SmartSetPageFactory = std::function<std::unique_ptr<ISmartSetPage>(QWidget* parent, SmartSetPageLinks links)>;

// Factories of wizard steps 2-7, by step (index 0 and 1 unused: the module page is the wizard's
// own).
struct SmartSetPages {
    std::array<SmartSetPageFactory, 8> steps;
};
