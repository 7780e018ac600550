// The controller parameter page's work without its widgets: what the page shows of the live
// parameter block g_screenParams (driver chip, decoder, polarities, module, timing, brightness,
// gamma, refresh rate and efficiency), and how each edit writes its byte and pushes the block
// or the gamma tables to the cards through the main window.
#pragma once

#include "platform/win/WinTypes.h"

#include <QString>

#include <cstdint>
#include <functional>

struct ScreenParams;

// Which controls of the page a driver chip allows.
enum class ControllerControls {
    All,           // every timing control
    NoGrey,        // PWM chips: grey levels and grey mode are fixed by the chip
    NoPerformance, // SM16188: the whole performance group is fixed
};
ControllerControls ControllerControlsFor(int chipCode);

// Name of driver chip `code` (byte 35); `previous` for codes above 25.
QString DriverChipName(int code, const QString& previous);
// Name of decoder `code` (byte 4); `previous` for codes above 6.
QString DecoderName(int code, const QString& previous);

// A line-change or blanking time as the page stores it: 0 becomes 1, above 255 becomes 255.
unsigned ClampTimeValue(unsigned value);
// "(%dns)": the times count in 8 ns steps.
QString TimeInNs(unsigned value);
// Slider position of a gamma: gamma x 10, rounded to the nearest integer.
int GammaSliderPosition(float gamma);

// Everything the page shows; each member mirrors one field of g_screenParams or one display.
struct ControllerPageValues {
    QString chipName;
    QString decoderName;
    QString oeText;
    QString moduleSizeText;
    QString scanText;
    QString daText;
    int clockIndex = 0;
    int greyIndex = 0;
    int greyMode = 0;
    int refreshMultiple = 0;
    unsigned lineChange = 1;
    unsigned blanking = 1;
    unsigned brightness = 0;
    float gamma[3] = {1.0f, 1.0f, 1.0f}; // red, green, blue
    int refreshRate = 0;
    int extractionPoints = 0;
    QString efficiencyText;
    QString lineChangeNs;
    QString blankingNs;
};

// Fills `values` from `params` (the chip and decoder names keep their texts for unknown codes)
// and recomputes the refresh displays.
void FillControllerValues(const ScreenParams& params, int controllerType, ControllerPageValues& values);
// Recomputes the refresh rate and the efficiency ("--" for the PWM chips).
void UpdateRefreshValues(const ScreenParams& params, int controllerType, ControllerPageValues& values);

// Sends WM_DEVICE_COMMAND with `code` and `lParam` to the main window.
using PageCommandSender = std::function<LRESULT(int code, int lParam)>;

// Brightness above this is not allowed with 256 grey levels or fewer.
inline constexpr uint8_t kLowGreyBrightnessLimit = 128;

// The page's edits of g_screenParams. Pushes go out only while `live` says so, except those of
// the module library, which always go.
class ControllerPageEdits {
public:
    ControllerPageEdits(PageCommandSender send, std::function<bool()> live);

    void SetClockIndex(int index);      // byte 11; push 0
    void SetGreyMode(int mode);         // byte 68; push 0
    void SetRefreshMultiple(int index); // byte 69; push 0
    void SetLineChange(unsigned value); // byte 51 (clamped); push 0
    void SetBlanking(unsigned value);   // byte 52 (clamped); push 0

    // Byte 50 = index + 1. With 256 grey levels or fewer a brightness above 128 is lowered to
    // 128; true when it was (the page warns before PushGrey).
    bool SetGreyIndex(int index);
    // After a grey-level change: push 0, then 1.
    void PushGrey();

    // The sliders' positions after an accepted scroll: brightness (0..255) and the red, green and
    // blue gamma x 10. Changed fields are written; brightness pushes 0, each changed gamma
    // pushes 1 with its colour (0 red, 1 green, 2 blue).
    void ApplySliders(int brightness, const int gammaPositions[3]);

    // After the module library changed the set-up: parameters and wiring pushed unconditionally.
    void PushModule();

    // Scroll notifications closer than this to the last accepted one are dropped.
    static constexpr uint32_t kScrollIntervalMs = 100;
    // True when a scroll notification at `tick` is accepted (and remembered).
    bool AcceptScroll(uint32_t tick);
    uint32_t LastScrollTick() const { return m_lastScroll; }

private:
    void Push(int code, int lParam = 0);

    PageCommandSender m_send;
    std::function<bool()> m_live;
    uint32_t m_lastScroll = 0;
};
