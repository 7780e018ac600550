// The logic of the three test-pattern dialogs (grey, gradient, grid), apart from their widgets:
// which buttons are pressed, the records the output window draws from, the timers, and the
// WM_SET_OUTPUT_MODE sent with every change. The dialogs implement the host and mirror the
// pressed states and numbers into their controls; tests pass a recording host.
#pragma once

#include "hardware/OutputWindowMessages.h"
#include "hardware/TestPatterns.h"
#include "platform/win/WinTypes.h"

#include <QString>

#include <array>
#include <optional>

// The last colour the grid test's automatic colour change chose (1 to 4; 0 at start). It keeps
// its value from one opening of the grid test to the next.
extern int& g_autoColourIndex;

namespace vx {

class ITestPatternHost {
public:
    virtual ~ITestPatternHost() = default;
    // WM_SET_OUTPUT_MODE to the output window.
    virtual void SendOutputMode(WPARAM mode, LPARAM arg) = 0;
    // Starts (or restarts) the dialog's timer `id`, or stops it.
    virtual void StartTimer(int id, unsigned ms) = 0;
    virtual void StopTimer(int id) = 0;
};

// The decimal number at the start of an edit text (after blanks, with an optional sign); 0 when
// it has none. Values beyond the int range are held at its ends.
int LeadingNumber(const QString& text);

// Four check buttons that act as radio buttons. A click has already toggled the button:
// Click reports whether the clicked one is now the pressed one (its value is to be applied),
// or whether the click released the pressed one, which is pressed again.
class RadioLikeGroup {
public:
    // Presses button `index` (0..3) and releases the others.
    void Press(int index);
    // `nowPressed`: the button's state after the click. True when the value is to be applied.
    bool Click(int index, bool nowPressed);
    bool IsPressed(int index) const { return m_pressed[std::size_t(index)]; }

private:
    std::array<bool, 4> m_pressed{};
};

// The grey test: one colour on the whole screen, channel 1 red, 2 green, 3 blue, 4 grey.
class GrayTest {
public:
    static constexpr int kAutoTimer = 1;
    static constexpr unsigned kAutoPeriodMs = 100;

    explicit GrayTest(ITestPatternHost& host) : m_host(host) {}

    // Red pressed, level 255; the pattern is sent twice, as the dialog's first slider move and
    // once more.
    void Init();
    // Channel button `index` 0..3 clicked (its state after the click).
    void ClickChannel(int index, bool nowPressed);
    // The slider moved to `position` (0..255).
    void SetLevel(int position);
    // The automatic-level check box.
    void SetAutomatic(bool on);
    // Timer 1: the level after the current one (255 wraps to 0); the dialog sets the slider there
    // and runs the slider handler.
    int NextLevel() const { return (m_params.level + 1) % 256; }

    const ColourTestParams& Params() const { return m_params; }
    const RadioLikeGroup& Channels() const { return m_channels; }

private:
    void Send();

    ITestPatternHost& m_host;
    ColourTestParams m_params;
    RadioLikeGroup m_channels;
};

// The gradient test: ramps on the channels of a mask, bit 0 red, bit 1 green, bit 2 blue.
class StepTest {
public:
    explicit StepTest(ITestPatternHost& host) : m_host(host) {}

    // All three channels on; mask 7 sent.
    void Init();
    // Channel button `bit` 0..2 clicked; the mask is sent, 0 included.
    void ClickChannel(int bit, bool nowPressed);
    int Mask() const { return m_mask; }

private:
    ITestPatternHost& m_host;
    int m_mask = 7;
};

// The grid test: lines over a background, moved by timer 1 and recoloured by timer 2.
class GridTest {
public:
    static constexpr int kMoveTimer = 1;
    static constexpr int kColourTimer = 2;
    static constexpr unsigned kColourPeriodMs = 2000;
    // The line colours of the buttons red, green, blue and white.
    static constexpr int32_t kLineColours[4] = {0x0000FF, 0x00FF00, 0xFF0000, 0xFFFFFF};

    explicit GridTest(ITestPatternHost& host) : m_host(host) {}

    // The first record; the dialog then writes "12" and "200" into the spacing and speed
    // edits, whose handlers send the first pattern and start timer 1, and Start completes it.
    void Reset();
    void Start();
    // Colour button `index` 0..3 clicked (its state after the click).
    void ClickColour(int index, bool nowPressed);
    // Check box of line flag `bit` 0..3 toggled.
    void ToggleLines(int bit);
    // The background picker chose a colour.
    void SetBackground(int32_t colour);
    // The spacing edit changed; the text the edit is to show instead, if any.
    std::optional<QString> SpacingChanged(const QString& text);
    // The speed edit changed (nothing is sent); the text the edit is to show instead, if any.
    std::optional<QString> SpeedChanged(const QString& text);
    // The automatic-colour check box.
    void SetAutomaticColour(bool on);
    // Timer 1: the lines move one pixel.
    void Move();
    // Timer 2: the next colour of g_autoColourIndex, pressed and applied as the button's command
    // twice would.
    void NextAutoColour();

    const GridTestParams& Params() const { return m_params; }
    const RadioLikeGroup& Colours() const { return m_colours; }

private:
    void Send();

    ITestPatternHost& m_host;
    GridTestParams m_params;
    RadioLikeGroup m_colours;
};

} // namespace vx
