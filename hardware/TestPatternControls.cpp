#include "hardware/TestPatternControls.h"

#include <algorithm>
#include <climits>

int g_autoColourIndex = 0;

namespace vx {

int LeadingNumber(const QString& text)
{
    qsizetype i = 0;
    while (i < text.size() && (text[i] == u' ' || text[i] == u'\t'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+'))
        negative = text[i++] == u'-';
    long long value = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i)
        value = std::min<long long>(value * 10 + (text[i].unicode() - u'0'), LLONG_MAX / 20);
    if (negative)
        value = -value;
    return int(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

void RadioLikeGroup::Press(int index)
{
    for (std::size_t i = 0; i < pressed_.size(); ++i)
        pressed_[i] = int(i) == index;
}

bool RadioLikeGroup::Click(int index, bool nowPressed)
{
    if (index < 0 || index >= int(pressed_.size()))
        return false;
    if (nowPressed) {
        Press(index);
        return true;
    }
    pressed_[std::size_t(index)] = true;
    return false;
}

// Grey test ------------------------------------------------------------------------------------

void GrayTest::Init()
{
    channels_.Press(0);
    params_.channel = 1;
    SetLevel(255);
    Send();
}

void GrayTest::ClickChannel(int index, bool nowPressed)
{
    if (!channels_.Click(index, nowPressed))
        return;
    params_.channel = index + 1;
    Send();
}

void GrayTest::SetLevel(int position)
{
    params_.level = std::clamp(position, 0, 255);
    Send();
}

void GrayTest::SetAutomatic(bool on)
{
    if (on)
        host_.StartTimer(kAutoTimer, kAutoPeriodMs);
    else
        host_.StopTimer(kAutoTimer);
}

void GrayTest::Send()
{
    host_.SendOutputMode(OUTPUT_TEST_COLOUR, reinterpret_cast<LPARAM>(&params_));
}

// Gradient test --------------------------------------------------------------------------------

void StepTest::Init()
{
    mask_ = 7;
    host_.SendOutputMode(OUTPUT_GREY_RAMP, mask_);
}

void StepTest::ClickChannel(int bit, bool nowPressed)
{
    if (bit < 0 || bit > 2)
        return;
    if (nowPressed)
        mask_ |= 1 << bit;
    else
        mask_ &= ~(1 << bit);
    host_.SendOutputMode(OUTPUT_GREY_RAMP, mask_);
}

// Grid test ------------------------------------------------------------------------------------

void GridTest::Reset()
{
    params_ = GridTestParams{};
}

void GridTest::Start()
{
    colours_.Press(0);
    host_.StartTimer(kMoveTimer, 200);
}

void GridTest::ClickColour(int index, bool nowPressed)
{
    if (!colours_.Click(index, nowPressed))
        return;
    params_.lineColour = kLineColours[index];
    Send();
}

void GridTest::ToggleLines(int bit)
{
    params_.flags ^= 1 << bit;
    Send();
}

void GridTest::SetBackground(int32_t colour)
{
    params_.backColour = colour;
    Send();
}

std::optional<QString> GridTest::SpacingChanged(const QString& text)
{
    std::optional<QString> replaced;
    params_.offset = 0;
    params_.spacing = LeadingNumber(text);
    if (params_.spacing <= 0) {
        params_.spacing = 1;
        replaced = QStringLiteral("1");
    }
    Send();
    return replaced;
}

std::optional<QString> GridTest::SpeedChanged(const QString& text)
{
    std::optional<QString> replaced;
    host_.StopTimer(kMoveTimer);
    int ms = LeadingNumber(text);
    if (ms <= 0) {
        ms = 1;
        replaced = QStringLiteral("1");
    }
    host_.StartTimer(kMoveTimer, unsigned(ms));
    return replaced;
}

void GridTest::SetAutomaticColour(bool on)
{
    if (on)
        host_.StartTimer(kColourTimer, kColourPeriodMs);
    else
        host_.StopTimer(kColourTimer);
}

void GridTest::Move()
{
    if (++params_.offset >= params_.spacing)
        params_.offset = 0;
    Send();
}

void GridTest::NextAutoColour()
{
    if (++g_autoColourIndex > 4)
        g_autoColourIndex = 1;
    const int index = g_autoColourIndex - 1;
    // The button's command, twice: the first presses a released button again, the second
    // applies its colour.
    for (int i = 0; i < 2; ++i)
        ClickColour(index, colours_.IsPressed(index));
}

void GridTest::Send()
{
    host_.SendOutputMode(OUTPUT_TEST_GRID, reinterpret_cast<LPARAM>(&params_));
}

} // namespace vx
