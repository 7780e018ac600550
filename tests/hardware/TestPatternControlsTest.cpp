// The test-pattern dialogs' logic with a recording host: the records and modes sent, the
// radio-like buttons, the timers, and the spacing and speed rules.
#include "hardware/TestPatternControls.h"
#include "tests/support/state/ProcessState.h"

#include <gtest/gtest.h>

#include <climits>
#include <variant>
#include <vector>

using namespace vx;

namespace {

// What the output window was sent: the mode with a copy of the record it pointed to (the
// pointer is only valid during the call), or the plain argument of mode 6.
struct Sent {
    WPARAM mode;
    std::variant<LPARAM, ColourTestParams, GridTestParams> arg;
};

struct TimerCall {
    int id;
    int ms; // -1: stopped
    bool operator==(const TimerCall&) const = default;
};

class RecordingHost : public ITestPatternHost {
public:
    std::vector<Sent> sent;
    std::vector<TimerCall> timers;

    void SendOutputMode(WPARAM mode, LPARAM arg) override
    {
        if (mode == OUTPUT_TEST_COLOUR)
            sent.push_back({mode, *reinterpret_cast<const ColourTestParams*>(arg)});
        else if (mode == OUTPUT_TEST_GRID)
            sent.push_back({mode, *reinterpret_cast<const GridTestParams*>(arg)});
        else
            sent.push_back({mode, arg});
    }
    void StartTimer(int id, unsigned ms) override { timers.push_back({id, int(ms)}); }
    void StopTimer(int id) override { timers.push_back({id, -1}); }

    ColourTestParams Colour(std::size_t i) const { return std::get<ColourTestParams>(sent.at(i).arg); }
    GridTestParams Grid(std::size_t i) const { return std::get<GridTestParams>(sent.at(i).arg); }
    GridTestParams LastGrid() const { return Grid(sent.size() - 1); }
};

void ExpectPressed(const RadioLikeGroup& g, int only)
{
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(g.IsPressed(i), i == only) << "button " << i;
}

} // namespace

TEST(TestPatternControls, LeadingNumberReadsTheDigitsAtTheStart)
{
    const struct {
        const char* text;
        int value;
    } cases[] = {
        {"12", 12},
        {"  7ms", 7},
        {"-3", -3},
        {"+4", 4},
        {"abc", 0},
        {"", 0},
        {"x12", 0},
        {"-", 0},
        {"99999999999999999999", INT_MAX},
        {"-99999999999999999999", INT_MIN},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LeadingNumber(QString::fromLatin1(c.text)), c.value) << c.text;
}

TEST(TestPatternControls, GreyTestChannelsAndLevel)
{
    RecordingHost host;
    GrayTest test(host);
    test.Init();
    // Red at 255, sent twice; the record sent is the dialog's own.
    ASSERT_EQ(host.sent.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(host.sent[i].mode, WPARAM(OUTPUT_TEST_COLOUR));
        EXPECT_EQ(host.Colour(i).channel, 1);
        EXPECT_EQ(host.Colour(i).level, 255);
    }
    ExpectPressed(test.Channels(), 0);

    // A released button pressed: the others go up, its channel is sent.
    test.ClickChannel(3, true);
    ExpectPressed(test.Channels(), 3);
    ASSERT_EQ(host.sent.size(), 3u);
    EXPECT_EQ(host.Colour(2).channel, 4);
    // The pressed one clicked (and so released): pressed again, nothing sent.
    test.ClickChannel(3, false);
    ExpectPressed(test.Channels(), 3);
    EXPECT_EQ(host.sent.size(), 3u);

    test.SetLevel(17);
    EXPECT_EQ(host.Colour(3).level, 17);
    EXPECT_EQ(host.Colour(3).channel, 4);

    // The automatic level: timer 1 at 100 ms; 255 is followed by 0.
    test.SetAutomatic(true);
    test.SetAutomatic(false);
    EXPECT_EQ(host.timers, (std::vector<TimerCall>{{1, 100}, {1, -1}}));
    test.SetLevel(255);
    EXPECT_EQ(test.NextLevel(), 0);
}

TEST(TestPatternControls, GradientMaskFollowsTheButtons)
{
    RecordingHost host;
    StepTest test(host);
    test.Init();
    // All on, then each released in turn down to 0 (sent too), then green alone.
    test.ClickChannel(0, false);
    test.ClickChannel(2, false);
    test.ClickChannel(1, false);
    test.ClickChannel(1, true);
    const LPARAM masks[] = {7, 6, 2, 0, 2};
    ASSERT_EQ(host.sent.size(), std::size(masks));
    for (std::size_t i = 0; i < std::size(masks); ++i) {
        EXPECT_EQ(host.sent[i].mode, WPARAM(OUTPUT_GREY_RAMP));
        EXPECT_EQ(std::get<LPARAM>(host.sent[i].arg), masks[i]) << i;
    }
}

TEST(TestPatternControls, GridSpacingAndSpeedRules)
{
    RecordingHost host;
    GridTest test(host);
    test.Reset();
    const struct {
        const char* text;
        int spacing;
        bool replaced; // by "1"
    } spacings[] = {{"12", 12, false}, {"7x", 7, false}, {"0", 1, true},
                    {"ab", 1, true},   {"", 1, true},    {"-5", 1, true}};
    for (const auto& c : spacings) {
        test.Move(); // an offset that the change puts back to 0
        const std::size_t before = host.sent.size();
        const std::optional<QString> shown = test.SpacingChanged(QString::fromLatin1(c.text));
        EXPECT_EQ(shown, c.replaced ? std::optional<QString>("1") : std::nullopt) << c.text;
        ASSERT_EQ(host.sent.size(), before + 1);
        EXPECT_EQ(host.LastGrid().spacing, c.spacing) << c.text;
        EXPECT_EQ(host.LastGrid().offset, 0) << c.text;
    }

    // The speed restarts timer 1 with its value; 0 or less becomes 1 ms. Nothing is sent.
    const std::size_t before = host.sent.size();
    EXPECT_FALSE(test.SpeedChanged("250").has_value());
    EXPECT_EQ(test.SpeedChanged("0"), std::optional<QString>("1"));
    EXPECT_EQ(test.SpeedChanged("none"), std::optional<QString>("1"));
    EXPECT_EQ(host.timers, (std::vector<TimerCall>{{1, -1}, {1, 250}, {1, -1}, {1, 1}, {1, -1}, {1, 1}}));
    EXPECT_EQ(host.sent.size(), before);
}

TEST(TestPatternControls, GridMovesAndRecolours)
{
    RecordingHost host;
    GridTest test(host);
    test.Reset();
    test.SpacingChanged("3");
    // Offsets 1, 2, then back to 0; with a spacing of 1 the grid stands still.
    for (int expected : {1, 2, 0, 1}) {
        test.Move();
        EXPECT_EQ(host.LastGrid().offset, expected);
    }
    test.SpacingChanged("1");
    test.Move();
    EXPECT_EQ(host.LastGrid().offset, 0);

    // The line check boxes toggle their bits of the initial diagonals.
    test.ToggleLines(0);
    EXPECT_EQ(host.LastGrid().flags, 13);
    test.ToggleLines(3);
    EXPECT_EQ(host.LastGrid().flags, 5);
    test.SetBackground(0x203040);
    EXPECT_EQ(host.LastGrid().backColour, 0x203040);
    EXPECT_EQ(host.LastGrid().lineColour, 0x0000FF);

    // Colour buttons: blue pressed sends blue; blue clicked again is pressed again, unsent.
    test.Start();
    EXPECT_EQ(host.timers.back(), (TimerCall{1, 200}));
    ExpectPressed(test.Colours(), 0);
    const std::size_t before = host.sent.size();
    test.ClickColour(2, true);
    test.ClickColour(2, false);
    ExpectPressed(test.Colours(), 2);
    ASSERT_EQ(host.sent.size(), before + 1);
    EXPECT_EQ(host.LastGrid().lineColour, 0xFF0000);
}

TEST(TestPatternControls, AutomaticColourContinuesAcrossOpenings)
{
    ResetProcessState();
    const int32_t expected[] = {0x0000FF, 0x00FF00, 0xFF0000, 0xFFFFFF, 0x0000FF};
    std::size_t next = 0;
    for (int opening = 0; opening < 2; ++opening) {
        RecordingHost host;
        GridTest test(host);
        test.Reset();
        test.Start(); // red pressed
        test.SetAutomaticColour(true);
        EXPECT_EQ(host.timers.back(), (TimerCall{2, 2000}));
        for (int tick = 0; tick < (opening == 0 ? 2 : 3); ++tick, ++next) {
            const std::size_t before = host.sent.size();
            const bool wasPressed = test.Colours().IsPressed(int(next % 4));
            test.NextAutoColour();
            ExpectPressed(test.Colours(), int(next % 4));
            EXPECT_EQ(host.LastGrid().lineColour, expected[next]);
            // A released button is pressed by the first command and applied by the second; a
            // pressed one is applied by both.
            EXPECT_EQ(host.sent.size() - before, wasPressed ? 2u : 1u);
        }
        EXPECT_EQ(g_autoColourIndex, opening == 0 ? 2 : 1);
    }
}
