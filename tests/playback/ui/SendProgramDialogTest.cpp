// The send dialog on the offscreen platform: its controls with their ids and first values,
// progress posted by a sender thread reaching the controls, and closing refused while sending.
#include "../SendFakes.h"

#include "hardware/OutputWindowMessages.h"
#include "platform/win/MessageWait.h"
#include "platform/win/MessageWindow.h"
#include "platform/win/ui/DlgItem.h"
#include "playback/send/SendDialogMessages.h"
#include "playback/ui/CSendProgramDialog.h"
#include "program/EditGlobals.h"
#include "tests/support/QtApp.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

#include <gtest/gtest.h>

namespace vx {
namespace {

// Records message-box texts instead of showing a modal box, so the tests do not block and can
// check what would have been shown.
class RecordingDialog : public CSendProgramDialog {
public:
    using CSendProgramDialog::CSendProgramDialog;
    std::vector<QString> boxes;

protected:
    void ShowMessageBox(const QString& text, const QString&) override { boxes.push_back(text); }
};

// Gives each test a send fixture, with the preview and main windows replaced by message windows
// for the length of the test.
class SendDialogTest : public test::SendTest {
protected:
    void SetUp() override
    {
        test::EnsureQtApp<QApplication>();
        SendTest::SetUp();
        IdleWithMemory();
        // Stand-ins for the output and main windows record what they are sent.
        g_previewWnd = CreateMessageWindow([this](HWND, UINT m, WPARAM w, LPARAM) -> LRESULT {
            // Only WM_SET_OUTPUT_MODE is recorded, by its wParam, in the order received.
            if (m == WM_SET_OUTPUT_MODE)
                modes.push_back(int(w));
            return 0;
        });
        g_mainWnd = CreateMessageWindow([](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 0; });
    }
    void TearDown() override
    {
        // The message windows are destroyed before the base teardown, the reverse of setup.
        DestroyMessageWindow(g_previewWnd);
        DestroyMessageWindow(g_mainWnd);
        SendTest::TearDown();
    }
    SendContent Content()
    {
        return {[] { return int32_t(125); }, [] { return false; }, [] { return 1; }};
    }
    // Expected texts come from the DIALOG_SENDPROGRAM section of the language file rather than
    // literals, so the checks follow that file.
    static QString Text(int key) { return LoadLangText(g_langText, "DIALOG_SENDPROGRAM", key); }
    std::vector<int> modes;
};

TEST_F(SendDialogTest, ControlsStartAsTheTemplateSays)
{
    RecordingDialog d(device, Content());
    // Building the dialog publishes its handle in g_sendProgramWnd, which the sender threads post
    // progress to.
    EXPECT_EQ(g_sendProgramWnd.load(), d.Handle());
    EXPECT_EQ(d.windowTitle(), Text(1001));
    EXPECT_EQ(GetDlgItem<QLineEdit>(&d, 1005)->text(), SendController::TimeText(12));
    EXPECT_EQ(GetDlgItem<QLineEdit>(&d, 1004)->text(), SendController::TimeText(MaxRecordSeconds(g_screenParams, 1)));
    EXPECT_EQ(GetDlgItem<QComboBox>(&d, 1050)->count(), 3);
    EXPECT_EQ(GetDlgItem<QComboBox>(&d, 1051)->currentIndex(), 0);
    EXPECT_TRUE(GetDlgItem<QCheckBox>(&d, 1355)->isChecked());
    EXPECT_FALSE(GetDlgItem<QCheckBox>(&d, 1356)->isChecked());
    EXPECT_TRUE(GetDlgItem<QCheckBox>(&d, 1357)->isChecked());
    EXPECT_EQ(GetDlgItem<QPushButton>(&d, 1078)->text(), Text(1011));
    EXPECT_EQ(d.StatusText(0), Text(1016));
    // The speed combo sets the speed of the senders.
    GetDlgItem<QComboBox>(&d, 1050)->setCurrentIndex(2);
    EXPECT_EQ(g_sendSpeed.load(), 2);
}

TEST_F(SendDialogTest, SendProgressAndCloseWhileSending)
{
    RecordingDialog d(device, Content());
    // Starting a send sets g_sending, sends the preview output modes 8 and then 10 in that order,
    // and moves the mode combo to frame-by-frame.
    GetDlgItem<QPushButton>(&d, 1078)->click();
    EXPECT_EQ(g_sending.load(), 1);
    EXPECT_EQ(modes, (std::vector<int>{8, 10}));
    EXPECT_EQ(GetDlgItem<QComboBox>(&d, 1051)->currentIndex(), kSendFrameByFrame);

    // Progress posted from another thread, as the senders do.
    std::thread([] { PostMessage(g_sendProgramWnd.load(), WM_SEND_PROGRESS, kSendPercent, 42); }).join();
    WaitWithMessages(5);
    EXPECT_EQ(GetDlgItem<QProgressBar>(&d, 1207)->value(), 42);

    // Closing while g_sending is set is refused: exactly one box appears, with text 1022.
    d.reject();
    ASSERT_EQ(d.boxes.size(), 1u);
    EXPECT_EQ(d.boxes[0], Text(1022));

    // kSendDone clears g_sending and fills the bar to 100 even though it is posted with 0; it also
    // sets status 1 and restores the send button's text.
    std::thread([] { PostMessage(g_sendProgramWnd.load(), WM_SEND_PROGRESS, kSendDone, 0); }).join();
    WaitWithMessages(5);
    EXPECT_EQ(g_sending.load(), 0);
    EXPECT_EQ(GetDlgItem<QProgressBar>(&d, 1207)->value(), 100);
    EXPECT_EQ(d.StatusText(1), Text(1012));
    EXPECT_EQ(GetDlgItem<QPushButton>(&d, 1078)->text(), Text(1011));
}

} // namespace
} // namespace vx
