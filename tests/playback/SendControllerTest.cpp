// The send dialog's logic on a recording host: the preparation of the controllers with its
// reconnects and time-outs, the split-cascade layout and its restore, retries, the progress
// codes, the limit check, and the guards against a second start while preparing.
#include "SendFakes.h"

#include "hardware/MainWindowMessages.h"
#include "hardware/OutputWindowMessages.h"
#include "playback/send/SendController.h"

#include <gtest/gtest.h>

#include <memory>

namespace vx {
namespace {

// One message the dialog sent to a host window. The defaulted comparison covers all four fields,
// so a test can match an exact sequence with std::search or compare the last message whole.
struct HostMessage {
    char to; // 'o' output window, 'm' main window
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    bool operator==(const HostMessage&) const = default;
};

// A dialog host that keeps every status text, button state, progress value, shown mode, message
// box and window message the controller produces. Window messages go into sent in call order,
// tagged by target.
class FakeHost : public ISendDialogHost {
public:
    QString status[3];
    QString button;
    bool buttonEnabled = true;
    // -1 means SetProgress has not been called since the test last reset it, which lets a test see
    // that a repeated percent was not shown again.
    int progress = -1;
    int shownMode = -1;
    std::vector<QString> messages;
    std::vector<HostMessage> sent;
    std::function<void()> onWait;

    void SetStatus(int part, const QString& text) override { status[part] = text; }
    QString Status(int part) const override { return status[part]; }
    void SetButtonText(const QString& text) override { button = text; }
    void EnableButton(bool enable) override { buttonEnabled = enable; }
    void SetProgress(int percent) override { progress = percent; }
    void ShowSendMode(int mode) override { shownMode = mode; }
    void ShowMessage(const QString& text, const QString&) override { messages.push_back(text); }
    LRESULT ToOutput(UINT m, WPARAM w, LPARAM l) override
    {
        sent.push_back({'o', m, w, l});
        return 0;
    }
    LRESULT ToMain(UINT m, WPARAM w, LPARAM l) override
    {
        sent.push_back({'m', m, w, l});
        return 0;
    }
    // The wait time is ignored. onWait runs only when the controller asks for events to be
    // dispatched, which lets a test press the button in the middle of a preparation.
    void Wait(unsigned, bool dispatch) override
    {
        if (dispatch && onWait)
            onWait();
    }
    // The mode of each WM_SET_OUTPUT_MODE sent to the output window, in order. For example, {8,
    // 10} is a preparation that started the frame-by-frame sender, and {8, 3} is a preparation
    // that ended without a send.
    std::vector<int> OutputModes() const
    {
        std::vector<int> out;
        for (const auto& s : sent)
            if (s.to == 'o' && s.message == WM_SET_OUTPUT_MODE)
                out.push_back(int(s.wParam));
        return out;
    }
};

class SendControllerTest : public test::SendTest {
protected:
    // Starts idle with a known card memory. The no-signal byte is set to 5 so a test can see the
    // sent blocks carry 32 instead and the live block get 5 back. maxSeconds is read from the same
    // block, after these settings.
    void SetUp() override
    {
        SendTest::SetUp();
        IdleWithMemory();
        g_screenParams.setU8(vx::sp::kNoSignal, 5);
        maxSeconds = MaxRecordSeconds(g_screenParams, 1);
        playTenths = 100;
    }
    // The content callbacks read playTenths and flash each time they are called, so a test can
    // change them between presses. Init runs before any press.
    std::unique_ptr<SendController> Make()
    {
        auto c = std::make_unique<SendController>(
            host, device, SendContent{[this] { return playTenths; }, [this] { return flash; }, [] { return 1; }});
        c->Init();
        return c;
    }
    // A dialog text by key, from the language chosen in SendTest::SetUp.
    static QString Text(int key) { return LoadLangText(g_langText, "DIALOG_SENDPROGRAM", key); }
    // The time-out of each OPenCap in call order, which shows the phase that reopened the link,
    // for example 200 for a broadcast and 6000 for storing the block.
    std::vector<int> OpenTimeouts()
    {
        std::vector<int> out;
        for (const auto& c : device.Calls("OPenCap"))
            out.push_back(c.timeoutMs);
        return out;
    }

    FakeHost host;
    unsigned maxSeconds = 0;
    int32_t playTenths = 0;
    bool flash = false;
};

// Controller type 2 gets a frame time-out of 3000. At 25 fps, the 100 tenths from SetUp (10 s)
// give 250 frames in TotalFrames.
TEST_F(SendControllerTest, PreparationStoresTheBlockAndStartsTheSender)
{
    g_controllerType = 2;
    g_screenParams.setU8(vx::sp::kFps, 25);
    auto cOwner = Make();
    SendController& c = *cOwner;
    c.OnSend();
    EXPECT_EQ(g_sending.load(), 1);
    // Broadcast at 200 ms, the block stored at 6000 ms, the frames at the type's time-out.
    EXPECT_EQ(OpenTimeouts(), (std::vector<int>{200, 6000, 3000}));
    const auto broadcast = device.Calls("Broadcast");
    ASSERT_EQ(broadcast.size(), 1u);
    EXPECT_EQ(broadcast[0].block.u8(vx::sp::kNoSignal), 32);
    const auto store = device.Calls("SetScreenPara");
    ASSERT_EQ(store.size(), 1u);
    EXPECT_EQ(store[0].block.u8(vx::sp::kRecordMark), 71);
    EXPECT_EQ(store[0].block.u8(vx::sp::kNoSignal), 32);
    EXPECT_EQ(store[0].cellCount, 2);
    EXPECT_FALSE(store[0].apply);
    EXPECT_TRUE(store[0].mutexHeld);
    // Afterwards the live block is as configured again.
    EXPECT_EQ(g_screenParams.u8(vx::sp::kRecordMark), 0);
    EXPECT_EQ(g_screenParams.u8(vx::sp::kNoSignal), 5);
    EXPECT_EQ(g_sendCounters.TotalFrames.load(), 250);
    EXPECT_EQ(host.OutputModes(), (std::vector<int>{8, 10}));
    EXPECT_EQ(host.button, Text(1020));
    EXPECT_EQ(host.shownMode, kSendFrameByFrame);
    // Refresh off in the output window, then heartbeat off in the main window. std::search needs
    // the two messages adjacent and in this order.
    const std::vector<HostMessage> offs = {{'o', WM_ENABLE_REFRESH, 0, 0}, {'m', WM_ENABLE_HEARTBEAT, 0, 0}};
    EXPECT_NE(std::search(host.sent.begin(), host.sent.end(), offs.begin(), offs.end()), host.sent.end());

    // Done: the normal block goes out by broadcast, the live output and heartbeat come back.
    c.OnSendProgress(kSendDone, 0);
    EXPECT_EQ(g_sending.load(), 0);
    EXPECT_EQ(host.progress, 100);
    EXPECT_EQ(host.status[kStatusState], Text(1012));
    EXPECT_EQ(device.Calls("Broadcast").back().block.u8(vx::sp::kRecordMark), 0);
    EXPECT_EQ(device.Calls("Broadcast").back().block.u8(vx::sp::kNoSignal), 5);
    EXPECT_EQ(OpenTimeouts().back(), 200);
    EXPECT_EQ(host.sent.back(), (HostMessage{'o', WM_ENABLE_REFRESH, 1, 0}));
}

// The configured 200 x 64 card data goes out as 100 x 128. Split columns is 200 / 64 - 1 = 3 - 1 =
// 2, using integer division. The live block keeps 200 x 64, both during the send and after it.
TEST_F(SendControllerTest, SplitCascadeSendsHalfWidthDoubleHeightAndRestores)
{
    g_screenParams.setU8(vx::sp::kCascadeSplit, 1);
    g_screenParams.setU16(vx::sp::kCardDataWidth, 200);
    g_screenParams.setU16(vx::sp::kCardDataHeight, 64);
    g_screenParams.setU8(vx::sp::kSplitMark, 71);
    g_screenParams.setU8(vx::sp::kModuleDataWidth, 64);
    g_screenParams.setU8(vx::sp::kGroupHeight, 0);
    g_screenParams.setU8(vx::sp::kSplitRows, 9);
    auto cOwner = Make();
    SendController& c = *cOwner;
    c.OnSend();
    // The same checks hold for the broadcast block and for the block that was stored.
    for (const auto& call : {device.Calls("Broadcast")[0], device.Calls("SetScreenPara")[0]}) {
        EXPECT_EQ(call.block.u16(vx::sp::kCardDataWidth), 100);
        EXPECT_EQ(call.block.u16(vx::sp::kCardDataHeight), 128);
        EXPECT_EQ(call.block.u8(vx::sp::kSplitColumns), 200 / 64 - 1); // from the configured width
        EXPECT_EQ(call.block.u8(vx::sp::kSplitRows), 9);               // a group height of 0 leaves it
    }
    EXPECT_EQ(g_screenParams.u16(vx::sp::kCardDataWidth), 200);
    EXPECT_EQ(g_screenParams.u16(vx::sp::kCardDataHeight), 64);
    c.OnSendProgress(kSendDone, 0);
    EXPECT_EQ(device.Calls("Broadcast").back().block.u16(vx::sp::kCardDataWidth), 100);
    EXPECT_EQ(g_screenParams.u16(vx::sp::kCardDataWidth), 200);
    EXPECT_EQ(g_screenParams.u16(vx::sp::kCardDataHeight), 64);

    // Without the split mark bytes 45 and 46 are left alone.
    g_screenParams.setU8(vx::sp::kSplitMark, 0);
    // A non-default value, so the test can show the sent block kept it when the split mark is 0.
    g_screenParams.setU8(vx::sp::kSplitColumns, 7);
    c.OnSend();
    EXPECT_EQ(device.Calls("SetScreenPara").back().block.u8(vx::sp::kSplitColumns), 7);
}

// Storing the block fails. The link is reopened at the broadcast time-out (200), not the frame
// one. The live block has its width of 256 from IdleWithMemory and its no-signal byte of 5 back,
// even though the split was requested.
TEST_F(SendControllerTest, FailedPreparationPutsEverythingBack)
{
    g_screenParams.setU8(vx::sp::kCascadeSplit, 1);
    device.results["SetScreenPara"] = {false};
    auto cOwner = Make();
    SendController& c = *cOwner;
    c.OnSend();
    EXPECT_EQ(g_sending.load(), 0);
    EXPECT_EQ(host.status[kStatusState], Text(1014));
    EXPECT_EQ(host.button, Text(1011));
    EXPECT_TRUE(host.buttonEnabled);
    EXPECT_EQ(host.OutputModes(), (std::vector<int>{8, 3}));
    EXPECT_EQ(OpenTimeouts(), (std::vector<int>{200, 6000, 200}));
    EXPECT_EQ(device.Calls("Broadcast").back().block.u8(vx::sp::kRecordMark), 0);
    EXPECT_EQ(g_screenParams.u16(vx::sp::kCardDataWidth), 256);
    EXPECT_EQ(g_screenParams.u8(vx::sp::kNoSignal), 5);

    // The adapter cannot be opened: the same path, nothing stored.
    device.calls.clear();
    // The next two opens fail, which leaves no handle. The press after that finds no link.
    device.results["OPenCap"] = {false, false};
    c.OnSend();
    EXPECT_EQ(host.status[kStatusState], Text(1014));
    EXPECT_TRUE(device.Calls("SetScreenPara").empty());
    EXPECT_EQ(g_deviceHandle.load(), nullptr);
    // With the link gone a press only says so.
    c.OnSend();
    EXPECT_EQ(host.status[kStatusState], Text(1013));
}

// One press allows three retries, each a full preparation: the first send plus three retries makes
// four stores. The fourth failure ends the send. A new press resets the count. With retryOnFailure
// at 0, its single failure adds only one store, for five in all.
TEST_F(SendControllerTest, RetriesUpToThreeTimesPerPress)
{
    auto cOwner = Make();
    SendController& c = *cOwner;
    c.OnSend();
    for (int i = 0; i < 3; ++i) {
        c.OnSendProgress(kSendFailed, 0);
        EXPECT_EQ(g_sending.load(), 1);
    }
    EXPECT_EQ(c.RetryCount(), 3);
    EXPECT_EQ(device.Calls("SetScreenPara").size(), 4u);
    c.OnSendProgress(kSendFailed, 0);
    EXPECT_EQ(g_sending.load(), 0);
    EXPECT_EQ(host.status[kStatusState], Text(1014));
    EXPECT_EQ(host.OutputModes().back(), 3);
    // A new press counts again; without RetryOnFailure the first failure ends it.
    c.OnSend();
    EXPECT_EQ(c.RetryCount(), 0);
    c.retryOnFailure = 0;
    c.OnSendProgress(kSendFailed, 0);
    EXPECT_EQ(g_sending.load(), 0);
    EXPECT_EQ(device.Calls("SetScreenPara").size(), 5u);
}

// Only whole seconds count against the budget. CurrentTimeText shows tenths / 10, so maxSeconds *
// 10 + 9 tenths displays as maxSeconds and is still refused.
TEST_F(SendControllerTest, LimitCheckComesFirst)
{
    // The cards keep 2 s of their maximum free: the longest play list sent is 2 s shorter
    // (the frame after the budget is the last the senders store).
    ASSERT_GT(maxSeconds, 3u);
    playTenths = int32_t(maxSeconds - 2) * 10;
    auto okOwner = Make();
    SendController& ok = *okOwner;
    ok.OnSend();
    EXPECT_EQ(g_sending.load(), 1);
    // Back to idle, so each refusal below can be seen to leave g_sending at 0.
    g_sending = 0;

    // Longer by whole seconds past the budget, within the maximum, and past the maximum: each
    // would be cut short, so each is refused before anything is sent.
    for (const int32_t tenths :
         {int32_t(maxSeconds - 1) * 10, int32_t(maxSeconds) * 10 + 9, int32_t(maxSeconds + 1) * 10}) {
        SCOPED_TRACE(tenths);
        playTenths = tenths;
        auto tooLongOwner = Make();
        SendController& tooLong = *tooLongOwner;
        // Cleared so that each refusal is checked by itself. A refused press makes no device call
        // and shows exactly one message box.
        device.calls.clear();
        host.messages.clear();
        host.status[kStatusState].clear();
        tooLong.OnSend();
        EXPECT_EQ(host.status[kStatusState], Text(1018));
        ASSERT_EQ(host.messages.size(), 1u);
        EXPECT_TRUE(device.calls.empty());
        EXPECT_EQ(g_sending.load(), 0);
        EXPECT_EQ(tooLong.CurrentTimeText(), SendController::TimeText(unsigned(tenths / 10)));
    }
}

// The preparation dispatches events twice (nested ends at 2). Each nested click finds the button
// disabled, does not start a second preparation (there is a single store), and cannot close the
// dialog. The button is enabled again afterwards.
TEST_F(SendControllerTest, NoSecondPreparationWhileOneRuns)
{
    auto cOwner = Make();
    SendController& c = *cOwner;
    int nested = 0;
    host.onWait = [&] {
        ++nested;
        EXPECT_FALSE(host.buttonEnabled);
        c.OnSend(); // a click dispatched during the preparation
        EXPECT_FALSE(c.CanClose());
    };
    c.OnSend();
    EXPECT_EQ(nested, 2);
    EXPECT_EQ(device.Calls("SetScreenPara").size(), 1u);
    EXPECT_EQ(host.OutputModes(), (std::vector<int>{8, 10}));
    EXPECT_TRUE(host.buttonEnabled);
}

// Flash content selects mode 4 with lParam 1 and the real-time display. After flash is cleared,
// the retry re-reads the content and starts mode 10.
TEST_F(SendControllerTest, ModeFollowsTheContentAtEveryPreparation)
{
    flash = true;
    auto cOwner = Make();
    SendController& c = *cOwner;
    c.OnSend();
    EXPECT_EQ(host.OutputModes().back(), 4);
    EXPECT_EQ(host.sent.back().lParam, 1);
    EXPECT_EQ(host.shownMode, kSendRealTime);
    flash = false;
    c.OnSendProgress(kSendFailed, 0); // the retry looks at the content again
    EXPECT_EQ(host.OutputModes().back(), 10);
    EXPECT_EQ(c.SendModeInUse(), kSendFrameByFrame);
}

// A second press during a send is a stop: text 1015, the send button text again, mode 3, and the
// dialog may close. A real-time stop adds one broadcast of the normal block (record mark 0).
TEST_F(SendControllerTest, StopCancelAndReports)
{
    auto cOwner = Make();
    SendController& c = *cOwner;
    c.OnSend();
    c.OnSend(); // Stop
    EXPECT_EQ(g_sending.load(), 0);
    EXPECT_EQ(host.status[kStatusState], Text(1015));
    EXPECT_EQ(host.button, Text(1011));
    EXPECT_EQ(host.OutputModes().back(), 3);
    EXPECT_TRUE(c.CanClose());

    // A real-time send stopped: the file sender ends without a report, so the dialog gives the
    // cards their normal block itself.
    flash = true;
    c.OnSend();
    const std::size_t before = device.Calls("Broadcast").size();
    c.OnSend();
    EXPECT_EQ(device.Calls("Broadcast").size(), before + 1);
    EXPECT_EQ(device.Calls("Broadcast").back().block.u8(vx::sp::kRecordMark), 0);

    // g_lastShownPercent at -1 lets the first 40 show, and the repeated 40 is skipped. A remaining
    // time of 3725 s is 1 h 2 min 5 s, shown as 01:02:05.
    g_lastShownPercent = -1;
    host.progress = -1;
    c.OnSendProgress(kSendPercent, 40);
    EXPECT_EQ(host.progress, 40);
    host.progress = -1;
    c.OnSendProgress(kSendPercent, 40);
    EXPECT_EQ(host.progress, -1);
    c.OnSendProgress(kSendRemaining, 3725);
    EXPECT_EQ(host.status[kStatusRemaining], LoadLangText(g_langText, "D2EDE", 1011) + " - 01:02:05");

    // After this press the dialog refuses to close, and text 1022 is the last message shown.
    c.OnSend();
    EXPECT_FALSE(c.CanClose());
    EXPECT_EQ(host.messages.back(), Text(1022));
}

// After the done report the link is closed and the handle is cleared. The done text gets the
// disconnect text appended after two spaces, and the button stays disabled.
TEST_F(SendControllerTest, DisconnectWhenDone)
{
    auto cOwner = Make();
    SendController& c = *cOwner;
    c.disconnectWhenDone = 1;
    c.OnSend();
    c.OnSendProgress(kSendDone, 0);
    EXPECT_EQ(g_deviceHandle.load(), nullptr);
    EXPECT_EQ(host.status[kStatusState], Text(1012) + "  " + LoadLangText(g_langText, "D2EDE", 1010));
    EXPECT_FALSE(host.buttonEnabled);
    EXPECT_FALSE(device.Calls("CloseCap").empty());
}

// kSendNoDevice ends the send like a lost link: text 1013 and output mode 3.
TEST_F(SendControllerTest, NoDeviceCodeEndsTheSend)
{
    auto cOwner = Make();
    SendController& c = *cOwner;
    c.OnSend();
    c.OnSendProgress(kSendNoDevice, 0);
    EXPECT_EQ(g_sending.load(), 0);
    EXPECT_EQ(host.status[kStatusState], Text(1013));
    EXPECT_EQ(host.OutputModes().back(), 3);
}

} // namespace
} // namespace vx
