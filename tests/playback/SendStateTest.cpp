// The small calculations of a program send: reply time-outs, percent, remaining
// time, and the frame limit of a recording agreeing with the dialog's limit.
#include "hardware/ScreenCalc.h"
#include "playback/send/SendController.h"
#include "playback/send/SendState.h"

#include <gtest/gtest.h>

namespace vx {
namespace {

TEST(SendState, ReplyTimeoutsByControllerType)
{
    struct {
        int type, ms;
    } timeouts[] = {{1, 200}, {2, 3000}, {3, 500}, {0, 200}, {-1, 200}};
    for (const auto& t : timeouts)
        EXPECT_EQ(FrameReplyTimeoutMs(t.type), t.ms) << t.type;
}

TEST(SendState, PercentStopsAt99)
{
    EXPECT_EQ(SendPercent(1, 3), 33);
    EXPECT_EQ(SendPercent(3, 3), 99);
    EXPECT_EQ(SendPercent(10, 3), 99);
    EXPECT_EQ(SendPercent(5, 0), 99);
    EXPECT_EQ(SendPercent(2000000000, 2100000000), 95); // no overflow of 100 x sent
}

TEST(SendState, RemainingTimeScalesTheLastInterval)
{
    // 1500 ms for 30 frames, 60 to go: 3 s.
    EXPECT_EQ(RemainingSeconds(1500, 100, 40, 10), 3);
    // More sent than the total: 0.
    EXPECT_EQ(RemainingSeconds(1000, 10, 20, 5), 0);
    // No frame in the interval: nothing to scale.
    EXPECT_EQ(RemainingSeconds(1000, 10, 5, 5), 0);
    EXPECT_EQ(SendController::RemainingText(3725), QStringLiteral(" - 01:02:05"));
    EXPECT_EQ(SendController::RemainingText(-4), QStringLiteral(" - 00:00:00"));
}

TEST(SendState, RecordingLimitIsTheDialogsLimitInFrames)
{
    ScreenParams p{};
    p.setU16(vx::sp::kCardDataWidth, 256);
    p.setU16(vx::sp::kCardDataHeight, 128);
    p.setU8(vx::sp::kModuleWidth, 32);
    p.setU8(vx::sp::kModuleHeight, 16);
    p.setU8(vx::sp::kFps, 30);
    const unsigned seconds = MaxRecordSeconds(p, 1);
    EXPECT_EQ(seconds, CalcMaxRecordSeconds(256, 30, 128, 32, 16, 1));
    ASSERT_GT(seconds, 2u);
    // 2 s of the maximum stay free; the frame after the budget is the last sent.
    EXPECT_EQ(RecordFrameBudget(p, 1), int(seconds - 2) * 30);
    EXPECT_EQ(RecordFrameLimit(p, 1), int(seconds - 2) * 30 + 1);
    // The dialog accepts exactly the play lists the senders store whole.
    EXPECT_TRUE(PlayListFitsCards(int(seconds - 2) * 10, p, 1));
    EXPECT_FALSE(PlayListFitsCards(int(seconds - 2) * 10 + 1, p, 1)); // 3 frames more
    EXPECT_FALSE(PlayListFitsCards(int(seconds) * 10, p, 1));
    // Cards with no known memory: the first frame is the last, and only a play list of one
    // frame fits.
    EXPECT_EQ(RecordFrameLimit(p, 3), 1);
    EXPECT_FALSE(PlayListFitsCards(10, p, 3));
    EXPECT_EQ(TotalFramesFor(25, 30), 75);
    EXPECT_EQ(TotalFramesFor(7, 30), 21);
}

} // namespace
} // namespace vx
