// The output frame: geometry from [LED], the 24-bit bottom-up frame buffer, the pending-frame
// count, and the live sender against a recording stand-in of the device library.
#include "hardware/DeviceGlobals.h"
#include "hardware/HardwareGlobals.h"
#include "platform/ini/ConfigFile.h"
#include "platform/ini/IniFile.h"
#include "playback/output/LiveSender.h"
#include "playback/output/OutputFrame.h"

#include "../platform/TempHome.h"
#include "FrameLinkFake.h"
#include "tests/platform/SimdLevels.h"
#include "tests/support/state/ProcessState.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace vx;

namespace {

// A non-null handle value that makes the code see a device link; the tests only store it in
// g_deviceHandle and compare it with the handle the fake link records.
CWinpcap* const kFakeHandle = reinterpret_cast<CWinpcap*>(std::uintptr_t(0x1000));

// Byte (x, y from the top, channel 0 blue .. 2 red) of the frame buffer.
std::uint8_t FrameByte(const OutputFrame& f, int x, int y, int channel)
{
    // Each row is RowWidth pixels of three bytes, padding included: a 641-wide frame pads to 644
    // pixels, so its rows are 1932 bytes.
    const std::size_t stride = std::size_t(RowWidth(f.FrameWidth)) * 3;
    // The buffer is bottom-up, so top row y sits at row FrameHeight - 1 - y; in a 1 x 3 frame
    // (12-byte rows), channel 2 of pixel (0, 0) is byte 2 * 12 + 2 = 26.
    return f.FrameBits[std::size_t(f.FrameHeight - 1 - y) * stride + std::size_t(x) * 3 + channel];
}

class OutputFrameTest : public TempHome {
protected:
    void SetUp() override
    {
        TempHome::SetUp();
        m_frame = std::make_unique<OutputFrame>();
        // The process state is reset after the temporary home is set up, so the globals each test
        // changes (device handle, controller type, sent count) start again from what
        // ResetProcessState sets.
        ResetProcessState();
    }
    void TearDown() override
    {
        // Globals are reset before the temporary home goes away, so nothing one test set carries
        // into the next.
        ResetProcessState();
        TempHome::TearDown();
    }
    void Build(int w, int h)
    {
        m_frame->Width = w;
        m_frame->Height = h;
        // RebuildFrameBuffers may change the size it is given (a zero height becomes 256 in the
        // rebuild test), so the tests read sizes back from the frame.
        ASSERT_TRUE(RebuildFrameBuffers(*m_frame));
    }
    std::unique_ptr<OutputFrame> m_frame;
};

} // namespace

TEST_F(OutputFrameTest, GeometryFromLedSection)
{
    // No [LED] keys: a 256 x 256 frame at (0, 0).
    EXPECT_EQ(ReadOutputGeometry(), QRect(0, 0, 256, 256));
    // Each case writes [LED] Left 30 and Top -7, which come back unchanged, plus a width and
    // height: -5 and 0 fall back to 256, 20000 is cut to 16384, and RowWidth pads the width (641
    // to 644, 1 to 4, 640 stays 640).
    struct Case {
        int width, height;
        int expectWidth, expectHeight, rowWidth;
    } cases[] = {
        {1, 10, 1, 10, 4},      {640, 480, 640, 480, 640},           {641, 2, 641, 2, 644},
        {-5, 0, 256, 256, 256}, {20000, 16384, 16384, 16384, 16384},
    };
    for (const Case& c : cases) {
        WriteIniInt(SettingKey::kLed, SettingKey::kLeft, 30, kSettingFile);
        WriteIniInt(SettingKey::kLed, SettingKey::kTop, -7, kSettingFile);
        WriteIniInt(SettingKey::kLed, SettingKey::kWidth, c.width, kSettingFile);
        WriteIniInt(SettingKey::kLed, SettingKey::kHeight, c.height, kSettingFile);
        const QRect r = ReadOutputGeometry();
        EXPECT_EQ(r, QRect(30, -7, c.expectWidth, c.expectHeight)) << c.width;
        EXPECT_EQ(RowWidth(r.width()), c.rowWidth) << c.width;
        // The buffer holds padded rows of three bytes per pixel: 641 x 2 needs 644 * 2 * 3 = 3864
        // bytes.
        EXPECT_EQ(FrameBytesFor(r.width(), r.height()), std::size_t(c.rowWidth) * std::size_t(c.expectHeight) * 3);
    }
    // The largest frame's size does not overflow an int.
    EXPECT_EQ(FrameBytesFor(16384, 16384), std::size_t(16384) * 16384 * 3);
}

TEST_F(OutputFrameTest, RebuildMakesTheSizeUsableAndZeroesTheBuffers)
{
    m_frame->Width = 641;
    m_frame->Height = 0;
    // A width of 641 is kept but a height of 0 becomes 256, and every buffer follows the size
    // actually used: 644 * 256 * 3 bytes, a send copy of that size and a 641 x 256 drawing
    // surface.
    ASSERT_TRUE(RebuildFrameBuffers(*m_frame));
    EXPECT_EQ(m_frame->Width, 641);
    EXPECT_EQ(m_frame->Height, 256);
    EXPECT_EQ(m_frame->FrameBytes, std::size_t(644) * 256 * 3);
    EXPECT_EQ(m_frame->SendCopy.size(), m_frame->FrameBytes);
    EXPECT_EQ(m_frame->MemDC.Width(), 641);
    EXPECT_EQ(m_frame->MemDC.Height(), 256);
    EXPECT_FALSE(m_frame->FrameValid);
    // A rebuilt frame counts as not yet presented, and the next rebuild raises Generation; 1 x 3
    // pads to 4 pixels, so 4 * 3 * 3 = 36 bytes.
    const std::uint64_t generation = m_frame->Generation;
    Build(1, 3);
    EXPECT_EQ(m_frame->FrameBytes, 36u);
    EXPECT_GT(m_frame->Generation, generation);
}

TEST_F(OutputFrameTest, PresentWritesBottomRowFirstWithZeroPadding)
{
    // Widths with and without a padding, below and across the 16-pixel steps of the copy.
    for (const int w : {5, 37, 64}) {
        const int h = 3;
        Build(w, h);
        // Pixel (x, y) = red x * 3, green y * 10, blue 7.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                m_frame->MemDC.SetPixel(x, y, MakeColorref(x * 3, y * 10, 7));
        // Default options copy MemDC into FrameBits as blue, green and red bytes, bottom row
        // first, and mark the frame valid.
        PresentFrame(*m_frame, {});
        ASSERT_TRUE(m_frame->FrameValid);
        // The first row in memory is the bottom row (y = 2).
        EXPECT_EQ(m_frame->FrameBits[0], 7);
        // Bytes 0 to 2 are pixel (0, 2): blue 7, green 2 * 10 = 20, red 0 * 3 = 0.
        EXPECT_EQ(m_frame->FrameBits[1], 20);
        EXPECT_EQ(m_frame->FrameBits[2], 0);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                EXPECT_EQ(FrameByte(*m_frame, x, y, 0), 7);
                EXPECT_EQ(FrameByte(*m_frame, x, y, 1), y * 10);
                EXPECT_EQ(FrameByte(*m_frame, x, y, 2), x * 3);
            }
        // Pixels Width .. RowWidth - 1 of every row stay zero.
        for (int y = 0; y < h; ++y)
            for (int x = w; x < RowWidth(w); ++x)
                for (int c = 0; c < 3; ++c)
                    EXPECT_EQ(FrameByte(*m_frame, x, y, c), 0) << w;
    }
}

// Packing a picture's rows into the frame's three bytes per pixel gives the same bytes at every
// instruction-set level as the plain code: widths below, on and across the sixteen pixels of a
// vector step, pictures narrower and wider than the frame.
TEST_F(OutputFrameTest, PackingIsTheSameAtEveryInstructionSetLevel)
{
    struct Case {
        int frameWidth, pictureWidth;
    } cases[] = {{1, 1}, {5, 5}, {15, 15}, {16, 16}, {17, 17}, {33, 33}, {64, 64}, {101, 101}, {40, 23}, {23, 40}};
    for (const Case& c : cases) {
        const int h = 3;
        Build(c.frameWidth, h);
        QImage picture(c.pictureWidth, h, QImage::Format_RGB32);
        // Each case seeds a linear congruential sequence from its two widths, so pixels differ
        // between cases but repeat from run to run; the top byte is forced to 0xFF and the low 24
        // bits carry the colour.
        std::uint32_t seed = std::uint32_t(c.frameWidth * 131 + c.pictureWidth);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < c.pictureWidth; ++x) {
                seed = seed * 1664525u + 1013904223u;
                reinterpret_cast<std::uint32_t*>(picture.scanLine(y))[x] = 0xFF000000u | seed >> 8;
            }
        std::vector<std::uint8_t> plain;
        ForEachSimdLevel([&](SimdLevel level) {
            // Filling with 0xAB first means any byte the copy leaves unwritten, padding or columns
            // past a narrower picture, shows up as a mismatch against the expected zeros.
            std::memset(m_frame->FrameBits, 0xAB, m_frame->FrameBytes);
            CopyPictureToFrame(*m_frame, picture);
            std::vector<std::uint8_t> got(m_frame->FrameBits, m_frame->FrameBits + m_frame->FrameBytes);
            // The Basic level's bytes are the reference; every other level must produce exactly
            // the same buffer.
            if (level == SimdLevel::Basic)
                plain = got;
            else
                EXPECT_EQ(got, plain) << c.frameWidth << " from " << c.pictureWidth << " at " << SimdLevelName(level);
        });
        // The plain code against the picture itself.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < c.frameWidth; ++x) {
                // The buffer now holds the last level's bytes; columns past the picture's width
                // must be zero, and a wider picture is cut at the frame's width.
                const std::uint32_t p = x < c.pictureWidth ? std::uint32_t(picture.pixel(x, y)) : 0;
                for (int ch = 0; ch < 3; ++ch)
                    ASSERT_EQ(FrameByte(*m_frame, x, y, ch), std::uint8_t(x < c.pictureWidth ? p >> (8 * ch) : 0))
                        << c.frameWidth << " from " << c.pictureWidth << " at " << x << "," << y;
            }
    }
}

TEST_F(OutputFrameTest, CaptureModeLeavesTheFrameBufferAlone)
{
    Build(8, 2);
    m_frame->MemDC.Fill(0xFFFFFF);
    PresentOptions o;
    o.captureMode = true;
    // In capture mode, presenting neither marks the frame valid nor writes the send bitmap, which
    // stays all zero.
    PresentFrame(*m_frame, o);
    EXPECT_FALSE(m_frame->FrameValid);
    EXPECT_EQ(std::count(m_frame->SendBitmap.begin(), m_frame->SendBitmap.end(), 0),
              std::ptrdiff_t(m_frame->FrameBytes));
}

TEST_F(OutputFrameTest, CursorGoesIntoTheFrameBufferOnlyOverTheWindow)
{
    Build(40, 40);
    // Each call fills MemDC mid-grey and presents it as a 40 x 40 window at (100, 200) on the
    // desktop, so the cursor's frame position is its desktop position less (100, 200).
    const auto present = [&](QPoint cursor, bool showMouse, bool recording) {
        m_frame->MemDC.Fill(0x808080);
        PresentOptions o;
        o.showMouse = showMouse;
        o.recording = recording;
        o.windowRect = QRect(100, 200, 40, 40);
        o.cursorPos = cursor;
        PresentFrame(*m_frame, o);
    };
    // Cursor (110, 205) lands at (10, 5); (140, 240) maps to (40, 40), past the last pixel, so
    // nothing changes; the cursor is also left out with showMouse off, while recording, and at x
    // 99 left of the window.
    struct Case {
        QPoint cursor;
        bool showMouse, recording;
        int x, y; // where the arrow's tip lands, or -1
    } cases[] = {
        {{110, 205}, true, false, 10, 5},
        {{140, 240}, true, false, 40, 40}, // the far edges count as inside (nothing
                                           // visible)
        {{110, 205}, false, false, -1, -1},
        {{110, 205}, true, true, -1, -1},
        {{99, 205}, true, false, -1, -1},
    };
    for (const Case& c : cases) {
        present(c.cursor, c.showMouse, c.recording);
        int changed = 0;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x)
                changed += FrameByte(*m_frame, x, y, 0) != 0x80;
        // Only the blue byte is compared with 0x80, so any arrow pixel whose blue differs counts;
        // an arrow inside the frame must change more than 20 of them.
        if (c.x < 0 || c.x >= 40) {
            EXPECT_EQ(changed, 0) << c.cursor.x();
            continue;
        }
        EXPECT_GT(changed, 20);
        // The tip is black outline, and MemDC never shows the cursor.
        EXPECT_EQ(FrameByte(*m_frame, c.x, c.y, 0), 0);
        // The arrow goes only into FrameBits; MemDC keeps its grey at the tip.
        EXPECT_EQ(m_frame->MemDC.GetPixel(c.x, c.y), 0x808080u);
    }
}

TEST_F(OutputFrameTest, PendingCountTable)
{
    // Pending frames are counted only with a link and a nonzero controller type; for type 1 the
    // ninth queue drops the count from 8 back to 1, seventeen type-2 queues leave 1, and three
    // type-7 queues leave 3.
    struct Case {
        bool link;
        int type;
        int queued;
        int expect;
    } cases[] = {
        {true, 1, 1, 1}, {true, 1, 8, 8},  {true, 1, 9, 1}, {true, 2, 17, 1},
        {true, 7, 3, 3}, {false, 1, 3, 0}, {true, 0, 3, 0},
    };
    for (const Case& c : cases) {
        m_frame->PendingFrames = 0;
        g_deviceHandle = c.link ? kFakeHandle : nullptr;
        g_controllerType = c.type;
        for (int i = 0; i < c.queued; ++i)
            QueueFrameForSend(*m_frame);
        EXPECT_EQ(m_frame->PendingFrames, c.expect) << c.type << " " << c.queued;
    }
    // Taking never goes below zero.
    m_frame->PendingFrames = 1;
    // TakePendingFrame reports whether it took a frame; at zero it returns false and the count
    // stays at zero.
    EXPECT_TRUE(TakePendingFrame(*m_frame));
    EXPECT_FALSE(TakePendingFrame(*m_frame));
    EXPECT_EQ(m_frame->PendingFrames, 0);
}

TEST_F(OutputFrameTest, PendingCountStaysInRangeUnderConcurrentQueueAndTake)
{
    g_deviceHandle = kFakeHandle;
    g_controllerType = 1;
    std::atomic<bool> bad{false};
    // The taker checks the count after every take while the main thread queues, so a count outside
    // 0 to kMaxPendingFrames at any moment fails the test, not just the final one.
    std::thread taker([&] {
        for (int i = 0; i < 20000; ++i) {
            TakePendingFrame(*m_frame);
            const int n = m_frame->PendingFrames;
            if (n < 0 || n > kMaxPendingFrames)
                bad = true;
        }
    });
    for (int i = 0; i < 20000; ++i)
        QueueFrameForSend(*m_frame);
    taker.join();
    EXPECT_FALSE(bad);
    const int n = m_frame->PendingFrames;
    EXPECT_GE(n, 0);
    EXPECT_LE(n, kMaxPendingFrames);
}

TEST_F(OutputFrameTest, SendSpeedPairs)
{
    // Speed index 0 gives one gap filler and twelve tail fillers; the sender test expects exactly
    // this pair on every frame it sends.
    EXPECT_EQ(SendSpeedFor(0).gapFillers, 1);
    EXPECT_EQ(SendSpeedFor(0).tailFillers, 12);
    EXPECT_EQ(SendSpeedFor(1).gapFillers, 2);
    EXPECT_EQ(SendSpeedFor(1).tailFillers, 20);
    EXPECT_EQ(SendSpeedFor(2).gapFillers, 3);
    EXPECT_EQ(SendSpeedFor(2).tailFillers, 30);
}

TEST_F(OutputFrameTest, SenderSendsTheNewestFramePerControllerType)
{
    Build(6, 2);
    FakeFrameLink link;
    LiveSenderThread sender(*m_frame, link);
    g_deviceHandle = kFakeHandle;
    // The 32 x 16 tile is sent as one word, width in the low byte and height times 256 above it:
    // 32 + 4096 = 4128.
    g_screenParams.setU8(sp::kTileWidth, 32);
    g_screenParams.setU8(sp::kTileHeight, 16);
    CardCell cells[2]{};
    cells[0].setNumber(1);
    cells[1].setNumber(2);
    // A 1 x 2 card layout numbered 1 and 2; each send carries both cells, so cellCount is 2 and
    // cell 1 has number 2.
    AssignCardLayout(g_cardLayout, 1, 2, cells);

    struct Case {
        int type;
        bool result;
        bool sent;
        int counted;
    } cases[] = {
        {1, true, true, 1}, {1, false, true, 0}, {2, true, true, 1},  {2, false, true, 0},
        {3, true, true, 1}, {0, true, false, 0}, {4, true, false, 0},
    };
    // calls counts the sends expected so far: types 1, 2 and 3 send whatever the link returns,
    // types 0 and 4 send nothing, and g_sentFrameCount rises only when the link reports success.
    std::size_t calls = 0;
    for (const Case& c : cases) {
        g_controllerType = c.type;
        link.result = c.result;
        g_sentFrameCount = 0;
        m_frame->MemDC.Fill(MakeColorref(c.type * 20, 1, 2));
        PresentFrame(*m_frame, {});
        // The count is set by hand so every type reaches the sender; each call takes one pending
        // frame whether or not it sends.
        m_frame->PendingFrames = 1; // queued (type 0 would not queue at all)
        ASSERT_TRUE(sender.SendOnePending());
        EXPECT_EQ(m_frame->PendingFrames, 0);
        const auto frames = link.Frames();
        calls += c.sent;
        ASSERT_EQ(frames.size(), calls) << c.type;
        EXPECT_EQ(g_sentFrameCount, c.counted) << c.type;
        if (!c.sent)
            continue;
        const SentFrame& s = frames.back();
        EXPECT_EQ(s.handle, kFakeHandle);
        EXPECT_EQ(s.type, c.type);
        EXPECT_EQ(s.args.ackMode, 0);
        EXPECT_EQ(s.args.frameNo, 1);
        EXPECT_EQ(s.args.showFlag, 1);
        EXPECT_EQ(s.args.width, 6);
        EXPECT_EQ(s.args.height, 2);
        EXPECT_EQ(s.args.tileWord, 32 + 256 * 16);
        EXPECT_EQ(s.args.cellCount, 2);
        EXPECT_EQ(s.cells[1].number(), 2);
        EXPECT_EQ(s.args.speed.gapFillers, 1);
        EXPECT_EQ(s.args.speed.tailFillers, 12);
        EXPECT_TRUE(s.deviceMutexHeld);
        // The picture sent is the one presented, and one round counter serves the thread.
        EXPECT_EQ(s.pixels[2], c.type * 20);
        EXPECT_EQ(s.args.roundCounter, frames.front().args.roundCounter);
    }
    // Nothing pending: nothing taken.
    EXPECT_FALSE(sender.SendOnePending());
    // Without a link the pending count is consumed without a send.
    g_deviceHandle = nullptr;
    g_controllerType = 1;
    // Without a device handle a pending frame is still taken (2 becomes 1), but the link is not
    // called.
    m_frame->PendingFrames = 2;
    EXPECT_TRUE(sender.SendOnePending());
    EXPECT_EQ(m_frame->PendingFrames, 1);
    EXPECT_EQ(link.Frames().size(), calls);
}

TEST_F(OutputFrameTest, NothingIsSentFromABufferNothingWasDrawnInto)
{
    Build(4, 4);
    FakeFrameLink link;
    LiveSenderThread sender(*m_frame, link);
    g_deviceHandle = kFakeHandle;
    g_controllerType = 1;
    m_frame->PendingFrames = 1;
    // Before any present the frame is not valid, so the pending frame is taken and nothing is
    // sent.
    EXPECT_TRUE(sender.SendOnePending());
    PresentFrame(*m_frame, {});
    // The rebuild after the present makes the frame invalid again, so the next send sends nothing
    // either.
    Build(8, 8); // a rebuild leaves the new buffer unsent until it is presented
    m_frame->PendingFrames = 1;
    EXPECT_TRUE(sender.SendOnePending());
    EXPECT_TRUE(link.Frames().empty());
    // A size whose buffers cannot be made leaves nothing to present or send.
    ReleaseFrameBuffers(*m_frame);
    PresentFrame(*m_frame, {});
    m_frame->PendingFrames = 1;
    EXPECT_TRUE(sender.SendOnePending());
    EXPECT_TRUE(link.Frames().empty());
    EXPECT_EQ(m_frame->FrameBits, nullptr);
}

TEST_F(OutputFrameTest, SenderThreadSendsQueuedFramesAndStopsByFlag)
{
    Build(16, 16);
    FakeFrameLink link;
    LiveSenderThread sender(*m_frame, link);
    g_deviceHandle = kFakeHandle;
    g_controllerType = 2;
    sender.Start();
    // 0x0000FF is full red in this colour layout, which lands in byte 2 of the first
    // blue-green-red pixel checked below.
    m_frame->MemDC.Fill(0x0000FF);
    PresentFrame(*m_frame, {});
    QueueFrameForSend(*m_frame);
    // Start runs the sender on its own thread; WaitFor blocks until the link holds one frame, then
    // Stop sets StopFlag to 1, after which Running reports false.
    ASSERT_TRUE(link.WaitFor(1));
    sender.Stop();
    EXPECT_FALSE(sender.Running());
    EXPECT_EQ(m_frame->StopFlag, 1);
    EXPECT_EQ(link.Frames()[0].pixels[2], 0xFF);
}
