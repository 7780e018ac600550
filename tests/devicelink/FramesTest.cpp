// The frames as the cards receive them: headers, padding and clamping, fillers and batches.
#include <cstring>
#include <vector>

#include "tests/support/LinkFixture.h"

namespace {

using Frame = std::vector<uint8_t>;

// Every command frame starts with these 14 bytes. Filler frames start with the second header.
const uint8_t kCommandHeader[14] = {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xBC, 0x9A, 0x78, 0x56, 0x34, 0x12, 0xDE, 0xF0};
const uint8_t kFillerHeader[14] = {0x22, 0x22, 0x22, 0x22, 0x22, 0x22, 0x44, 0x44, 0x44, 0x44, 0x44, 0x44, 0xAA, 0xBB};

// A filler has the exact expected length, the filler header, and only zero bytes after it.
bool IsFiller(const Frame& f, std::size_t length)
{
    if (f.size() != length || std::memcmp(f.data(), kFillerHeader, 14) != 0)
        return false;
    for (std::size_t i = 14; i < f.size(); ++i)
        if (f[i] != 0)
            return false;
    return true;
}

// A command frame to `card` with class and sub-code, payload of `payloadLength`.
bool IsCommand(const Frame& f, std::size_t payloadLength, uint8_t card, uint8_t cls, uint8_t sub, uint8_t mode)
{
    // Bytes 14 to 23 of a command frame: 0, 0, 1, card, 0x69, 0, 0, class, sub-code, mode.
    const uint8_t head[10] = {0, 0, 1, card, 0x69, 0, 0, cls, sub, mode};
    return f.size() == 14 + payloadLength && std::memcmp(f.data(), kCommandHeader, 14) == 0 &&
        std::memcmp(f.data() + 14, head, 10) == 0;
}

// A poll is class 0xF4, sub-code 0x0C, mode 0, with 73 payload bytes that are all zero after the
// 10-byte head.
bool IsPoll(const Frame& f, uint8_t card)
{
    if (!IsCommand(f, 73, card, 0xF4, 0x0C, 0))
        return false;
    for (std::size_t i = 24; i < f.size(); ++i)
        if (f[i] != 0)
            return false;
    return true;
}

} // namespace

using FramesDeviceTest = LinkFixture;

TEST_F(FramesDeviceTest, ShortPayloadIsPaddedToSixtyBytesAndLongOneCutAt1514)
{
    struct Case {
        int length;
        std::size_t frameLength;
    };
    // Frames are at least 60 bytes and at most 1514. A payload of 10 or 46 gives 14+46 = 60, 47
    // gives 61, and 2000 is cut to 1500, giving 1514.
    for (const Case c : {Case{10, 60}, Case{46, 60}, Case{47, 61}, Case{1500, 1514}, Case{2000, 1514}}) {
        std::vector<uint8_t> payload(std::size_t(c.length));
        for (std::size_t i = 0; i < payload.size(); ++i)
            payload[i] = uint8_t(i * 7 + 1);
        const uint8_t head[10] = {0, 0, 1, 1, 0x69, 0, 0, 0xF4, 0x0C, 0}; // a poll to card 1, answered
        std::memcpy(payload.data(), head, 10);
        EXPECT_TRUE(QN_SendData(m_link, payload.data(), c.length, nullptr, nullptr)) << c.length;
        const auto frames = FramesWhenSeen(1);
        ASSERT_EQ(frames.size(), 1u) << c.length;
        const Frame& f = frames[0];
        ASSERT_EQ(f.size(), c.frameLength) << c.length;
        EXPECT_EQ(std::memcmp(f.data(), kCommandHeader, 14), 0);
        // Only the first 1500 payload bytes are checked, since the rest is cut off. Anything after
        // the copied part must be zero padding.
        const std::size_t copied = std::min<std::size_t>(payload.size(), 1500);
        EXPECT_EQ(std::memcmp(f.data() + 14, payload.data(), copied), 0) << c.length;
        for (std::size_t i = 14 + copied; i < f.size(); ++i)
            ASSERT_EQ(f[i], 0) << "padding byte " << i;
    }
}

TEST_F(FramesDeviceTest, HeartbeatIsOnePollToAllCardsWithFourFillers)
{
    ASSERT_TRUE(QN_SendHeartBeat(m_link));
    const auto frames = FramesWhenSeen(5);
    ASSERT_EQ(frames.size(), 5u);
    EXPECT_TRUE(IsPoll(frames[0], 0));
    for (int i = 1; i < 5; ++i)
        EXPECT_TRUE(IsFiller(frames[std::size_t(i)], 1200)) << i;
}

TEST_F(FramesDeviceTest, BroadcastGoesThreeTimesAndLeavesTenPollsForTheHeartbeat)
{
    ScreenParams block{};
    for (int i = 0; i < 260; ++i)
        block.bytes[i] = uint8_t(i);
    ASSERT_TRUE(QN_SetScreenParaBroadcast(m_link, &block, false));
    ASSERT_TRUE(QN_SendHeartBeat(m_link));
    // Expected frames: 3 broadcast copies, then 10 polls each followed by 20 fillers, then the
    // heartbeat's poll and 4 fillers. That makes 3 + 210 + 5 = 218 frames.
    const auto frames = FramesWhenSeen(3 + 10 * 21 + 5);
    ASSERT_EQ(frames.size(), 3u + 10 * 21 + 5);
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(IsCommand(frames[std::size_t(i)], 266, 0, 0xFE, 0x01, 0)) << i;
        EXPECT_EQ(frames[std::size_t(i)], frames[0]);
    }
    std::size_t at = 3;
    // The eleventh poll is the heartbeat's own, which is why it carries only 4 fillers.
    for (int poll = 0; poll < 11; ++poll) {
        EXPECT_TRUE(IsPoll(frames[at++], 0)) << "poll " << poll;
        const int fillers = poll < 10 ? 20 : 4;
        for (int k = 0; k < fillers; ++k)
            ASSERT_TRUE(IsFiller(frames[at++], 1200)) << "poll " << poll << " filler " << k;
    }
}

TEST_F(FramesDeviceTest, ShortFormBroadcastCarriesTheNoSignalAndRecordingBytes)
{
    ScreenParams block{};
    block.bytes[80] = 0x31;
    block.bytes[94] = 0x47;
    ASSERT_TRUE(QN_SetScreenParaBroadcast(m_link, &block, true));
    const auto frames = FramesWhenSeen(3);
    ASSERT_EQ(frames.size(), 3u);
    for (const Frame& f : frames) {
        // The short form carries block bytes 80 and 94 at payload offsets 10 and 11 (frame offsets
        // 24 and 25). The rest of its 60-byte payload is zero.
        ASSERT_TRUE(IsCommand(f, 60, 0, 0xF4, 0x0E, 0));
        EXPECT_EQ(f[24], 0x31);
        EXPECT_EQ(f[25], 0x47);
        for (std::size_t i = 26; i < f.size(); ++i)
            EXPECT_EQ(f[i], 0);
    }
}

TEST_F(FramesDeviceTest, InitUplinkSendsThreeIdenticalCascadeFramesNumberingPositions)
{
    for (bool apply : {false, true}) {
        ASSERT_TRUE(QN_InitUplink(m_link, apply));
        const auto frames = FramesWhenSeen(3);
        ASSERT_EQ(frames.size(), 3u);
        // The mode byte is 0x47 when the frames are applied and 0 otherwise.
        EXPECT_TRUE(IsCommand(frames[0], 266, 0, 0xF4, 0x08, apply ? 0x47 : 0));
        EXPECT_EQ(frames[1], frames[0]);
        EXPECT_EQ(frames[2], frames[0]);
        // Payload bytes 10 to 264 number the positions 1 to 255, and the last payload byte, 265,
        // stays 0.
        for (int i = 0; i < 255; ++i)
            ASSERT_EQ(frames[0][14 + 10 + std::size_t(i)], i + 1) << i;
        EXPECT_EQ(frames[0][14 + 265], 0);
    }
}
