// Program sending end to end: the send dialog's logic and the sender threads drive the real
// device library over a veth pair to simulated cards. A three-frame program is stored frame by
// frame (each card holds its part of every render, and the show flag arrives only with the
// last), a real-time recording is sent from Temp.pgm, a lost segment repeats its group, a silent
// card fails the send, and a stop ends it after the frame in flight. The cards' record of stored
// frames shows every frame whole under its number, the last one marked.
#include "SendFakes.h"

#include "devicelink/QuendoDll.h"
#include "hardware/OutputWindowMessages.h"
#include "playback/send/RealTimeRecorder.h"
#include "playback/send/RecordAndSendThread.h"
#include "playback/send/SendController.h"
#include "playback/send/SendRecordedFileThread.h"
#include "tests/support/DeviceTestGuard.h"
#include "tests/support/SimulatedCards.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace vx {
namespace {

// Cards of two 32 x 16 tiles: a frame is four rounds, one acknowledged group, so every stored
// frame is taken in by the end of its own call.
constexpr int kCardW = 32, kCardH = 32, kTileH = 16, kW = 2 * kCardW, kH = kCardH;

// Left half one colour, right half another, both changing with the frame.
COLORREF LeftColour(int k)
{
    return COLORREF(0x000010 * k + 0x000040);
}
COLORREF RightColour(int k)
{
    return COLORREF(0x100000 * k + 0x004000);
}

class HalvesPlayer : public IOfflinePlayer {
public:
    HalvesPlayer(Surface& s, int frames, std::function<void(int)> onFrame)
        : m_s(s), m_frames(frames), m_on(std::move(onFrame))
    {}
    int NextFrame() override
    {
        if (m_k == m_frames)
            return 0;
        ++m_k;
        m_s.FillRect({0, 0, kCardW, kH}, LeftColour(m_k));
        m_s.FillRect({kCardW, 0, kW, kH}, RightColour(m_k));
        if (m_on)
            m_on(m_k);
        return 1;
    }

private:
    Surface& m_s;
    int m_frames;
    int m_k = 0;
    std::function<void(int)> m_on;
};

// Every pixel of a card's picture (blue, green, red) has this colour.
bool Solid(const std::vector<uint8_t>& picture, COLORREF c)
{
    if (picture.empty())
        return false;
    for (std::size_t i = 0; i + 2 < picture.size(); i += 3)
        if (picture[i] != uint8_t(c >> 16) || picture[i + 1] != uint8_t(c >> 8) || picture[i + 2] != uint8_t(c))
            return false;
    return true;
}

// The device library (for the calls of a send), noting what both cards held and had shown after
// each stored frame.
class ObservedDevice : public test::FakeSendDevice {
public:
    explicit ObservedDevice(cardsim::Cascade& cards) : m_cards(cards) {}
    struct AfterFrame {
        int frameNo, show;
        bool ok;
        cardsim::CardState left, right;
    };
    std::vector<AfterFrame> frames;

    CWinpcap* OPenCap(const char* n, int t) override { return m_real.OPenCap(n, t); }
    void CloseCap(CWinpcap* h) override { m_real.CloseCap(h); }
    void RefrashScreenPara(ScreenParams* b) override { m_real.RefrashScreenPara(b); }
    bool SetScreenParaBroadcast(CWinpcap* h, const ScreenParams* b, bool s) override
    {
        return m_real.SetScreenParaBroadcast(h, b, s);
    }
    bool SetScreenPara(CWinpcap* h, const CardCell* c, int n, const ScreenParams* b, bool a, bool s) override
    {
        return m_real.SetScreenPara(h, c, n, b, a, s);
    }
    bool SendBmp(CWinpcap* h, int ack, int no, int show, const uint8_t* px, uint16_t w, uint16_t hh, uint16_t tile,
                 const CardCell* c, int n, int gap, int tail, int* round) override
    {
        const bool ok = m_real.SendBmp(h, ack, no, show, px, w, hh, tile, c, n, gap, tail, round);
        frames.push_back({no, show, ok, m_cards.Card(0), m_cards.Card(1)});
        return ok;
    }
    bool SendBmp2(CWinpcap* h, int ack, int no, int show, const uint8_t* px, uint16_t w, uint16_t hh, uint16_t tile,
                  const CardCell* c, int n, int gap, int tail, int* round, int type) override
    {
        const bool ok = m_real.SendBmp2(h, ack, no, show, px, w, hh, tile, c, n, gap, tail, round, type);
        frames.push_back({no, show, ok, m_cards.Card(0), m_cards.Card(1)});
        return ok;
    }

private:
    cardsim::Cascade& m_cards;
    DeviceApi& m_real = QuendoDeviceApi();
};

// The output window as far as a send needs it: mode 10 starts the frame-by-frame sender.
class OutputStandIn : public ISendDialogHost {
public:
    std::function<void(int mode, LPARAM arg)> onMode;
    QString status[3];
    void SetStatus(int part, const QString& t) override { status[part] = t; }
    QString Status(int part) const override { return status[part]; }
    void SetButtonText(const QString&) override {}
    void EnableButton(bool) override {}
    void SetProgress(int) override {}
    void ShowSendMode(int) override {}
    void ShowMessage(const QString&, const QString&) override {}
    LRESULT ToOutput(UINT m, WPARAM w, LPARAM l) override
    {
        if (m == WM_SET_OUTPUT_MODE && onMode)
            onMode(int(w), l);
        return 0;
    }
    LRESULT ToMain(UINT, WPARAM, LPARAM) override { return 0; }
    void Wait(unsigned, bool) override {}
};

class SendDeviceTest : public test::SendTest {
protected:
    void SetUp() override
    {
        SendTest::SetUp();
        g_deviceHandle = nullptr;
        DEVICE_TEST_NEEDS_ROOT();
        std::string error;
        ASSERT_TRUE(m_sim.Start(std::vector<cardsim::CardSpec>(2), 200, &error)) << error;
        std::snprintf(g_netName, sizeof g_netName, "%s", m_sim.HostInterface().c_str());
        g_deviceHandle = m_sim.TakeLink();

        QN_InitScreenPara(&g_screenParams);
        g_screenParams.setU8(vx::sp::kFps, 30);
        g_screenParams.setU8(vx::sp::kTileWidth, kCardW);
        g_screenParams.setU8(vx::sp::kTileHeight, kTileH);
        g_screenParams.setU16(vx::sp::kCardDataWidth, kCardW);
        g_screenParams.setU16(vx::sp::kCardDataHeight, kCardH);
        g_screenParams.setU8(vx::sp::kModuleWidth, 16);
        g_screenParams.setU8(vx::sp::kModuleHeight, 16);
        for (int i = 0; i < 2; ++i) {
            CardCell& c = g_cardLayout.cells[i];
            c = CardCell{};
            c.setNumber(uint8_t(i + 1));
            c.setWidth(kCardW);
            c.setHeight(kCardH);
            c.setX(uint16_t(i * kCardW));
            c.setColumn(i);
        }
        g_cardLayout.rows = 1;
        g_cardLayout.columns = 2;
        g_controllerType = 1;
        g_sending = 0;
        m_device = std::make_unique<ObservedDevice>(m_sim.Cards());
    }
    void TearDown() override
    {
        QN_CloseCap(g_deviceHandle.exchange(nullptr));
        m_device.reset();
        m_sim.Stop();
        SendTest::TearDown();
    }
    SenderEnv RealEnv()
    {
        SenderEnv env = Env();
        env.api = m_device.get();
        // Real sleeps: the waits of the file sender must not run out while the test records.
        env.sleepMs = [](int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); };
        return env;
    }
    RecordAndSendThread::Hooks Frames(int n, std::function<void(int)> onFrame = {})
    {
        RecordAndSendThread::Hooks h;
        h.makePlayer = [=](Surface& s) -> std::unique_ptr<IOfflinePlayer> {
            return std::make_unique<HalvesPlayer>(s, n, onFrame);
        };
        return h;
    }

    cardsim::Cascade& Cards() { return m_sim.Cards(); }

    // Both cards stored frames 1..n whole, each with its part of render k, and only frame n
    // marked as the program's last.
    void ExpectStoredProgram(int n)
    {
        for (std::size_t card = 0; card < 2; ++card) {
            const std::vector<cardsim::StoredFrame> stored = Cards().StoredFrames(card);
            ASSERT_EQ(stored.size(), std::size_t(n)) << "card " << card + 1;
            for (int k = 1; k <= n; ++k) {
                const cardsim::StoredFrame& f = stored[std::size_t(k - 1)];
                SCOPED_TRACE(testing::Message() << "card " << card + 1 << ", frame " << k);
                EXPECT_EQ(f.number, uint32_t(k));
                EXPECT_EQ(f.last, k == n);
                EXPECT_EQ(f.takes, 1);
                EXPECT_EQ(f.width, kCardW);
                EXPECT_EQ(f.height, kCardH);
                EXPECT_TRUE(Solid(f.picture, card == 0 ? LeftColour(k) : RightColour(k)));
            }
        }
    }

    SimulatedCards m_sim;
    std::unique_ptr<ObservedDevice> m_device;
};

TEST_F(SendDeviceTest, ThreeFrameProgramStoredFrameByFrame)
{
    OutputStandIn host;
    RecordAndSendThread sender(RealEnv(), Frames(3));
    host.onMode = [&](int mode, LPARAM) {
        if (mode == 10)
            sender.Start(kW, kH);
    };
    SendController dialog(host, *m_device, {[] { return int32_t(1); }, [] { return false; }, [] { return 1; }});
    dialog.Init();
    dialog.OnSend();
    ASSERT_EQ(g_sending.load(), 1) << host.status[kStatusState].toStdString();
    // The block went to both cards (three broadcasts, then stored), marked as a stored program.
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(Cards().Card(i).paramsWrites, 4);
        EXPECT_EQ(Cards().Card(i).params[vx::sp::kRecordMark], 71);
    }
    sender.Join();
    for (const auto& p : posts.All())
        dialog.OnSendProgress(p.code, p.value);
    EXPECT_EQ(posts.Codes(), std::vector<int>{kSendDone});
    EXPECT_EQ(g_sending.load(), 0);

    const auto& f = m_device->frames;
    ASSERT_EQ(f.size(), 3u);
    for (int k = 1; k <= 3; ++k) {
        SCOPED_TRACE(k);
        EXPECT_TRUE(f[k - 1].ok);
        EXPECT_EQ(f[k - 1].frameNo, k);
        // Each card holds its part of render k; only the last frame was shown.
        EXPECT_TRUE(Solid(f[k - 1].left.staged, LeftColour(k)));
        EXPECT_TRUE(Solid(f[k - 1].right.staged, RightColour(k)));
        EXPECT_EQ(f[k - 1].left.shows, k == 3 ? 1 : 0);
        EXPECT_EQ(f[k - 1].right.shows, k == 3 ? 1 : 0);
    }
    EXPECT_TRUE(Solid(Cards().Card(1).shown, RightColour(3)));
    ExpectStoredProgram(3);
}

TEST_F(SendDeviceTest, LostSegmentRepeatsItsGroupAndTheFrameIsStoredWhole)
{
    g_sending = 1;
    // The first card loses the second segment of frame 2 once: (frame 1 x 2 rows + 0) x 1
    // column x 2 segments + 1. The group is sent again and the frame is kept whole.
    Cards().DropSegment(1, 5, 1);
    RecordAndSendThread(RealEnv(), Frames(3)).Run(kW, kH);
    EXPECT_EQ(posts.Codes().back(), kSendDone);
    // Twelve segments, less the lost one, and the four of the repeated group.
    EXPECT_EQ(Cards().Card(0).segments, 15);
    ExpectStoredProgram(3);
}

TEST_F(SendDeviceTest, RealTimeRecordingSentFromTheFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Temp.pgm");
    g_sending = 1;
    SendRecordedFileThread fileSender(RealEnv());
    RealTimeRecorder recorder({[this] { return clock.now.load(); },
                               [&] { fileSender.Start(path, kW, kH, RecordFrameLimit(g_screenParams, 1)); },
                               [this](int code, int value) { posts.Add(code, value); }});
    ASSERT_TRUE(recorder.Start(path, 30));
    Surface s(kW, kH);
    HalvesPlayer player(s, 4, {});
    std::vector<uint8_t> frame;
    while (player.NextFrame()) {
        PictureToFrameBuffer(s.Image(), kW, kH, frame);
        recorder.Append(frame.data(), frame.size());
        clock.now += 34; // one deadline per frame
    }
    recorder.End();
    fileSender.Join();
    // The recording's end and the sender's done may come in either order.
    auto codes = posts.Codes();
    std::sort(codes.begin(), codes.end());
    EXPECT_EQ(codes, (std::vector<int>{kSendDone, kSendRecordingFinished}));
    const auto& f = m_device->frames;
    ASSERT_EQ(f.size(), 4u);
    for (int k = 1; k <= 4; ++k) {
        EXPECT_TRUE(Solid(f[k - 1].left.staged, LeftColour(k))) << k;
        EXPECT_EQ(f[k - 1].show, k == 4 ? 1 : 0);
    }
    EXPECT_EQ(Cards().Card(0).shows, 1);
    ExpectStoredProgram(4);
}

TEST_F(SendDeviceTest, SilentCardFailsTheSend)
{
    g_sending = 1;
    // The second card never answers the polls that take in a frame.
    Cards().InjectFault(2, 0xF4, 0x0C, cardsim::Fault::Silent, 1000);
    RecordAndSendThread(RealEnv(), Frames(3)).Run(kW, kH);
    EXPECT_EQ(posts.Codes(), std::vector<int>{kSendFailed});
    ASSERT_EQ(m_device->frames.size(), 1u);
    EXPECT_FALSE(m_device->frames[0].ok);
    EXPECT_EQ(Cards().Card(0).shows, 0);
    EXPECT_TRUE(Cards().StoredFrames(0).empty());

    // A silent card during the preparation: the block is not stored, the send never starts.
    Cards().ClearFaults();
    Cards().InjectFault(2, 0xFE, 0x01, cardsim::Fault::Silent, 1000);
    OutputStandIn host;
    std::vector<int> modes;
    host.onMode = [&](int mode, LPARAM) { modes.push_back(mode); };
    SendController dialog(host, *m_device, {[] { return int32_t(1); }, [] { return false; }, [] { return 1; }});
    dialog.Init();
    g_sending = 0;
    dialog.OnSend();
    EXPECT_EQ(g_sending.load(), 0);
    EXPECT_EQ(modes, (std::vector<int>{8, 3}));
    EXPECT_EQ(host.status[kStatusState], LoadLangText(g_langText, "DIALOG_SENDPROGRAM", 1014));
}

TEST_F(SendDeviceTest, StopEndsAfterTheFrameInFlight)
{
    g_sending = 1;
    RecordAndSendThread(RealEnv(),
                        Frames(10,
                               [](int k) {
                                   if (k == 3)
                                       g_sending = 0;
                               }))
        .Run(kW, kH);
    EXPECT_EQ(posts.Codes(), std::vector<int>{kSendCancelled});
    EXPECT_EQ(m_device->frames.size(), 2u);
    EXPECT_EQ(Cards().Card(0).shows, 0);
    EXPECT_EQ(Cards().Card(1).shows, 0);
    // Frames 1 and 2 are stored, and no frame ends the program.
    const std::vector<cardsim::StoredFrame> stored = Cards().StoredFrames(0);
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_FALSE(stored[0].last || stored[1].last);
}

} // namespace
} // namespace vx
