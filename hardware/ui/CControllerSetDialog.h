// The controller parameter page of the screen-parameter dialog: the module as the parameter
// block describes it, the driver timing, the brightness and the three gammas. Every edit is
// written at once into g_screenParams and, while the links say so, pushed to the cards through
// the main window. The logic is ControllerPage.
//
// A slider move dropped for coming within 100 ms of the last accepted one is applied when the
// 100 ms have passed, so that the block ends where the sliders stand.
#pragma once

#include "hardware/ControllerPage.h"
#include "hardware/ui/ScreenParamDialogPages.h"
#include "platform/win/WinTypes.h"

#include <QWidget>

#include <functional>

class QComboBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QSlider;
class QTimer;

// How the page reaches the other windows.
struct ControllerPageLinks {
    using Send = std::function<LRESULT(UINT message, WPARAM wParam, LPARAM lParam)>;

    Send toMain;       // the main window (WM_DEVICE_COMMAND)
    Send toOutput;     // the output window (WM_OUTPUT_TIMERS)
    Send toScreenPara; // the screen-parameter dialog (WM_RELOAD_PAGES)
    // Whether edits are pushed to the cards as they are made.
    std::function<bool()> sendLive;
    // The smart set-up: the guide returns -1 when cancelled, 0 for the wizard, 1 for the module
    // library; the module library returns false when cancelled. Unset runners do nothing.
    std::function<int()> chooseGuide;
    std::function<void()> runWizard;
    std::function<bool()> runModuleLibrary;
};

class CControllerSetDialog : public QWidget {
    Q_OBJECT
public:
    enum : int {
        IDD = 147,
        IDC_OE_POLARITY = 1009,
        IDC_MODULE_SIZE = 1006,
        IDC_SCAN = 1007,
        IDC_EXTRACTION = 1008,
        IDC_DA_POLARITY = 1010,
        IDC_REFRESH_RATE = 1011,
        IDC_EFFICIENCY = 1012,
        IDC_PRESET_32 = 1079,
        IDC_PRESET_28 = 1078,
        IDC_PRESET_25 = 1080,
        IDC_LINE_CHANGE = 1081,
        IDC_LINE_CHANGE_SPIN = 1082,
        IDC_BLANKING = 1083,
        IDC_BLANKING_SPIN = 1084,
        IDC_BRIGHTNESS = 1085,
        IDC_RED = 1086,
        IDC_BRIGHTNESS_SPIN = 1087,
        IDC_BRIGHTNESS_VALUE = 1088,
        IDC_RED_SPIN = 1089,
        IDC_RED_VALUE = 1090,
        IDC_GREEN = 1091,
        IDC_GREEN_SPIN = 1092,
        IDC_GREEN_VALUE = 1093,
        IDC_BLUE = 1094,
        IDC_BLUE_SPIN = 1095,
        IDC_BLUE_VALUE = 1096,
        IDC_SMART_SET = 1097,
        IDC_LINE_CHANGE_NS = 1135,
        IDC_BLANKING_NS = 1136,
        IDC_CLOCK = 1137,
        IDC_GREY = 1138,
        IDC_GREY_MODE = 1139,
        IDC_REFRESH_MULTIPLE = 1140,
        IDC_CHIP = 1141,
        IDC_DECODER = 1142,
        IDC_HZ = 1483,
        IDC_PERCENT = 1484,
    };

    explicit CControllerSetDialog(ControllerPageLinks links, QWidget* parent = nullptr);

    // Refills every control from g_screenParams and sets the enable states by driver chip (when
    // the page opens and whenever the screen-parameter dialog reloads its pages).
    void ShowChipName();
    // Recomputes the refresh-rate and efficiency displays.
    void UpdateRefreshRate();

    const ControllerPageValues& Values() const { return m_values; }

    // Handlers, also driven by the tests.
    void OnClockChange();
    void OnGreyChange();
    void OnGreyModeChange();
    void OnRefreshMultipleChange();
    void OnLineChangeText();
    void OnBlankingText();
    // An up-down beside the line-change or blanking box: +1 up, -1 down.
    void OnTimeSpin(int edit, int step);
    // A scroll notification of any slider.
    void OnHScroll();
    // An up-down beside a slider: moves the slider one position, then a scroll notification.
    void OnSliderSpin(int slider, int step);
    // A gamma preset: all three gamma sliders at `position`, then a scroll notification.
    void OnGammaPreset(int position);
    void OnSmartSet();

protected:
    // Enter and Esc do nothing on the page (they do not reach the hosting dialog).
    void keyPressEvent(QKeyEvent* event) override;
    // The tick count now (ms); tests set their own clock.
    virtual uint32_t Now() const;
    // Message boxes; tests record them instead.
    virtual void ShowMessage(const QString& text, const QString& caption, int flags);

private:
    void PushValues();
    void SetEnableStates(ControllerControls controls);
    void OnTimeText(int edit, unsigned& member, int nsLabel, void (ControllerPageEdits::*set)(unsigned));
    QSlider* Slider(int id) const;

    ControllerPageLinks m_links;
    ControllerPageEdits m_edits;
    ControllerPageValues m_values;
    QTimer* m_pending; // applies a dropped slider move once the interval has passed
};

// The page as the screen-parameter dialog hosts it: refilled by showing the chip again.
ScreenParaPageFactory ControllerPageFactory(ControllerPageLinks links);
