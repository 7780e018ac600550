/*
 * Turns dialog events into updates of the test-pattern records and output-mode messages sent
 * through the host. RadioLikeGroup makes four buttons act as radio buttons, and GrayTest and
 * GridTest apply a new channel or colour only when its Click reports that the value is to be
 * applied. Each change ends in SendOutputMode with the record's address, or with the channel mask
 * for the gradient test. Timers are started and stopped through the host, and their ticks come
 * back as NextLevel, Move and NextAutoColour. LeadingNumber parses the grid test's edit texts.
 */
#include "hardware/TestPatternControls.h"

#include <algorithm>
#include <climits>

namespace vx {

int LeadingNumber(const QString& text)
{
    qsizetype i = 0;
    while (i < text.size() && (text[i] == u' ' || text[i] == u'\t'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+'))
        negative = text[i++] == u'-';
    // Example: "  -42px" gives -42, "+" or "abc" gives 0, and a run of thirty 9s gives INT_MAX.
    long long value = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i)
        value = std::min<long long>(value * 10 + (text[i].unicode() - u'0'), LLONG_MAX / 20);
    if (negative)
        value = -value;
    return int(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

void RadioLikeGroup::Press(int index)
{
    // An index outside 0..3 releases every button.
    for (std::size_t i = 0; i < m_pressed.size(); ++i)
        m_pressed[i] = int(i) == index;
}

bool RadioLikeGroup::Click(int index, bool nowPressed)
{
    // An out-of-range index changes nothing and applies nothing.
    if (index < 0 || index >= int(m_pressed.size()))
        return false;
    if (nowPressed) {
        Press(index);
        return true;
    }
    // The click released the pressed button: it is pressed again and nothing is applied.
    m_pressed[std::size_t(index)] = true;
    return false;
}

// Grey test ------------------------------------------------------------------------------------

void GrayTest::Init()
{
    // Red is pressed to match channel 1; SetLevel sends once and the explicit Send once more.
    m_channels.Press(0);
    m_params.channel = 1;
    SetLevel(255);
    Send();
}

void GrayTest::ClickChannel(int index, bool nowPressed)
{
    if (!m_channels.Click(index, nowPressed))
        return;
    // Button index 0..3 maps to channel 1..4.
    m_params.channel = index + 1;
    Send();
}

void GrayTest::SetLevel(int position)
{
    // Out-of-range slider positions are held at 0 or 255 before sending.
    m_params.level = std::clamp(position, 0, 255);
    Send();
}

void GrayTest::SetAutomatic(bool on)
{
    if (on)
        m_host.StartTimer(kAutoTimer, kAutoPeriodMs);
    else
        m_host.StopTimer(kAutoTimer);
}

void GrayTest::Send()
{
    // The address of m_params is sent, so the record must outlive its use by the output window.
    m_host.SendOutputMode(OUTPUT_TEST_COLOUR, reinterpret_cast<LPARAM>(&m_params));
}

// Gradient test --------------------------------------------------------------------------------

void StepTest::Init()
{
    // Bits 0..2 all set: red, green and blue ramps.
    m_mask = 7;
    m_host.SendOutputMode(OUTPUT_GREY_RAMP, m_mask);
}

void StepTest::ClickChannel(int bit, bool nowPressed)
{
    // Bits outside 0..2 are ignored without sending anything.
    if (bit < 0 || bit > 2)
        return;
    if (nowPressed)
        m_mask |= 1 << bit;
    else
        m_mask &= ~(1 << bit);
    m_host.SendOutputMode(OUTPUT_GREY_RAMP, m_mask);
}

// Grid test ------------------------------------------------------------------------------------

void GridTest::Reset()
{
    m_params = GridTestParams{};
}

void GridTest::Start()
{
    // Index 0, red, matches the default lineColour; the move timer starts at the 200 ms the speed
    // edit is given.
    m_colours.Press(0);
    m_host.StartTimer(kMoveTimer, 200);
}

void GridTest::ClickColour(int index, bool nowPressed)
{
    if (!m_colours.Click(index, nowPressed))
        return;
    m_params.lineColour = kLineColours[index];
    Send();
}

void GridTest::ToggleLines(int bit)
{
    // XOR flips one kind of line; e.g. the default flags 12 (both diagonals) become 13 when bit 0
    // adds horizontal lines.
    m_params.flags ^= 1 << bit;
    Send();
}

void GridTest::SetBackground(int32_t colour)
{
    m_params.backColour = colour;
    Send();
}

std::optional<QString> GridTest::SpacingChanged(const QString& text)
{
    std::optional<QString> replaced;
    // offset is reset so it stays below the new spacing. A spacing of 0 or less, including text
    // with no number, becomes 1 and the edit is to show "1".
    m_params.offset = 0;
    m_params.spacing = LeadingNumber(text);
    if (m_params.spacing <= 0) {
        m_params.spacing = 1;
        replaced = QStringLiteral("1");
    }
    Send();
    return replaced;
}

std::optional<QString> GridTest::SpeedChanged(const QString& text)
{
    std::optional<QString> replaced;
    // The move timer restarts with the new period; a period of 0 or less becomes 1 ms.
    m_host.StopTimer(kMoveTimer);
    int ms = LeadingNumber(text);
    if (ms <= 0) {
        ms = 1;
        replaced = QStringLiteral("1");
    }
    m_host.StartTimer(kMoveTimer, unsigned(ms));
    return replaced;
}

void GridTest::SetAutomaticColour(bool on)
{
    if (on)
        m_host.StartTimer(kColourTimer, kColourPeriodMs);
    else
        m_host.StopTimer(kColourTimer);
}

void GridTest::Move()
{
    // offset counts 0 .. spacing - 1; with spacing 12 it goes from 11 to 0.
    if (++m_params.offset >= m_params.spacing)
        m_params.offset = 0;
    Send();
}

void GridTest::NextAutoColour()
{
    // The shared index cycles 1..4 across ticks (0 at start gives 1 first); index is its 0-based
    // button.
    if (++g_autoColourIndex > 4)
        g_autoColourIndex = 1;
    const int index = g_autoColourIndex - 1;
    // The button's command, twice: the first presses a released button again, the second
    // applies its colour.
    for (int i = 0; i < 2; ++i)
        ClickColour(index, m_colours.IsPressed(index));
}

void GridTest::Send()
{
    m_host.SendOutputMode(OUTPUT_TEST_GRID, reinterpret_cast<LPARAM>(&m_params));
}

} // namespace vx
