// The firmware dialogs on real widgets: the update dialog offers the fast update only with the
// permission, lists the searched cards, shows posted progress (percentages, cancelled and failed
// rows, in every language) in the row's text and bar, and closes on Cancel; the library picker
// colours the groups and stays open on OK without a choice.
#include "hardware/ui/CFpgaDialog.h"
#include "hardware/ui/CHardUpdateDialog.h"

#include "hardware/DeviceGlobals.h"
#include "hardware/FirmwareImage.h"
#include "hardware/SetupDialogMessages.h"
#include "platform/ini/LangText.h"
#include "platform/win/MessageWindow.h"
#include "platform/win/ui/CListCtrlEx.h"
#include "platform/win/ui/DlgItem.h"
#include "tests/support/AppBootstrap.h"
#include "tests/support/FakeDeviceApi.h"
#include "tests/support/ui/GuiBootstrap.h"
#include "tests/support/state/ProcessState.h"

#include <QApplication>
#include <QFile>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>
#include <thread>

namespace {

// Looks the key up in the DIALOG_HARDUPDATE section of the current texts, so each expectation
// follows whichever language UseSourceTexts selected, including the per-language loop below.
QString HardUpdateText(int key)
{
    return LoadLangText(g_langText, "DIALOG_HARDUPDATE", key);
}

// Overrides ShowMessage to collect each text in `messages` in place of the dialog's own message
// display, so a test can compare the exact texts of refused actions.
class TestHardUpdateDialog : public CHardUpdateDialog {
public:
    explicit TestHardUpdateDialog(DeviceApi& api) : CHardUpdateDialog(api, nullptr) {}
    QStringList messages;

protected:
    void ShowMessage(const QString& text, const QString&, int) override { messages << text; }
};

class HardUpdateDialogsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { EnsureGuiApplication(); }
    void SetUp() override
    {
        UseSourceTexts();
        ResetProcessState();
        // Copies at most sizeof g_netName - 1 bytes, so the buffer's final byte is never written
        // here.
        std::strncpy(g_netName, "fake0", sizeof g_netName - 1);
        // Points the dialog's device calls at the fake's handle, so searches and updates reach
        // m_device.
        g_deviceHandle = FakeDeviceApi::FakeHandle();
    }
    void TearDown() override { ResetProcessState(); }
    FakeDeviceApi m_device;
};

TEST_F(HardUpdateDialogsTest, FastUpdateOnlyWithPermissionAndProgressReachesRowAndBar)
{
    // One dialog without and one with the permission: the fast-update button and its warning must
    // be visible only when the flag is 1.
    for (int allowed : {0, 1}) {
        TestHardUpdateDialog d(m_device);
        d.SetFastUpdateAllowed(allowed);
        d.show();
        EXPECT_EQ(GetDlgItem<QPushButton>(&d, CHardUpdateDialog::IDC_FAST_UPDATE)->isVisible(), allowed == 1);
        EXPECT_EQ(GetDlgItem(&d, CHardUpdateDialog::IDC_WARNING)->isVisible(), allowed == 1);
    }

    TestHardUpdateDialog d(m_device);
    d.show();
    EXPECT_EQ(d.windowTitle(), HardUpdateText(1000));
    EXPECT_EQ(d.StatusText(0), HardUpdateText(1012));
    // The scripted results the fake returns for SearchController; with this sequence the search
    // lists two cards, and row 1 reads "2", "2", "K2-1GB" while status field 1 shows text 1025.
    m_device.results["SearchController"] = {true, true, false, false, false};
    GetDlgItem<QPushButton>(&d, CHardUpdateDialog::IDC_SEARCH)->click();
    CListCtrlEx* list = d.List();
    ASSERT_EQ(list->GetItemCount(), 2);
    EXPECT_EQ(list->GetItemText(1, 0), QStringLiteral("2"));
    EXPECT_EQ(list->GetItemText(1, 1), QStringLiteral("2"));
    EXPECT_EQ(list->GetItemText(1, 2), QStringLiteral("K2-1GB"));
    EXPECT_EQ(d.StatusText(1), HardUpdateText(1025));

    // Progress posted from another thread reaches the row.
    std::thread([&] { PostMessage(d.Handle(), WM_FIRMWARE_PROGRESS, WPARAM(1), LPARAM(35)); }).join();
    // PostMessage only queues the message; processing events delivers it, so row WPARAM 1 with
    // LPARAM 35 shows "35%" in the status column and a bar at 35, while row 0's bar stays hidden.
    QApplication::processEvents();
    EXPECT_EQ(list->GetItemText(1, CHardUpdateDialog::kStatusColumn), QStringLiteral("35%"));
    // The bars are inspected only after a synchronous repaint of the list's viewport.
    list->viewport()->repaint();
    ASSERT_NE(list->BarOfRow(1), nullptr);
    EXPECT_TRUE(list->BarOfRow(1)->isVisible());
    EXPECT_EQ(list->BarOfRow(1)->value(), 35);
    EXPECT_FALSE(list->BarOfRow(0)->isVisible());

    // In the current language, a cancelled row shows no bar and a failed one an empty bar.
    PostMessage(d.Handle(), WM_FIRMWARE_PROGRESS, WPARAM(1), LPARAM(-2));
    // Both messages are queued and then handled in one pass: -2 on row 1 gives text 1008 and no
    // bar, -1 on row 0 gives text 1009 and a bar at 0.
    PostMessage(d.Handle(), WM_FIRMWARE_PROGRESS, WPARAM(0), LPARAM(-1));
    QApplication::processEvents();
    ASSERT_EQ(list->GetItemText(1, CHardUpdateDialog::kStatusColumn), HardUpdateText(1008));
    ASSERT_EQ(list->GetItemText(0, CHardUpdateDialog::kStatusColumn), HardUpdateText(1009));
    list->viewport()->repaint();
    EXPECT_FALSE(list->BarOfRow(1)->isVisible());
    EXPECT_TRUE(list->BarOfRow(0)->isVisible());
    EXPECT_EQ(list->BarOfRow(0)->value(), 0);

    // Update without a file: refused with its text.
    GetDlgItem<QPushButton>(&d, CHardUpdateDialog::IDC_UPDATE)->click();
    // With no file chosen, Update yields exactly one message, text 1021, and nothing else.
    EXPECT_EQ(d.messages, QStringList{HardUpdateText(1021)});

    // Cancel must both hide the dialog and finish it as Rejected.
    GetDlgItem<QPushButton>(&d, CHardUpdateDialog::IDC_CANCEL)->click();
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(d.result(), QDialog::Rejected);
}

TEST_F(HardUpdateDialogsTest, CancelledRowsShowNoBarAndFailedRowsAnEmptyBarInEveryLanguage)
{
    // A fresh dialog per language 1 to 9, with SCOPED_TRACE naming the language in failures; the
    // rows are swapped against the previous test, so each row is checked in both states.
    for (int language = 1; language <= 9; ++language) {
        UseSourceTexts(language);
        SCOPED_TRACE(language);
        TestHardUpdateDialog d(m_device);
        d.show();
        m_device.results["SearchController"] = {true, true, false, false, false};
        GetDlgItem<QPushButton>(&d, CHardUpdateDialog::IDC_SEARCH)->click();
        CListCtrlEx* list = d.List();
        ASSERT_EQ(list->GetItemCount(), 2);
        PostMessage(d.Handle(), WM_FIRMWARE_PROGRESS, WPARAM(0), LPARAM(-2));
        PostMessage(d.Handle(), WM_FIRMWARE_PROGRESS, WPARAM(1), LPARAM(-1));
        QApplication::processEvents();
        ASSERT_EQ(list->GetItemText(0, CHardUpdateDialog::kStatusColumn), HardUpdateText(1008));
        ASSERT_EQ(list->GetItemText(1, CHardUpdateDialog::kStatusColumn), HardUpdateText(1009));
        list->viewport()->repaint();
        EXPECT_FALSE(list->BarOfRow(0)->isVisible());
        EXPECT_TRUE(list->BarOfRow(1)->isVisible());
        EXPECT_EQ(list->BarOfRow(1)->value(), 0);
    }
}

TEST_F(HardUpdateDialogsTest, LibraryPickerColoursGroupsAndNeedsAChoice)
{
    QTemporaryDir dir;
    // Each file is the signature, bytes 01 02, the variant byte and ten zero bytes, every byte
    // then XOR-ed with vx::kFirmwareScramble; k.bin passes variant 0, so a zero byte precedes the
    // padding.
    auto put = [&](const char* name, const char* sig, char variant) {
        QByteArray b = QByteArray(sig) + QByteArray("\x01\x02", 2) + variant + QByteArray(10, '\0');
        for (char& c : b)
            c = char(uint8_t(c) ^ vx::kFirmwareScramble);
        QFile f(dir.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(b);
    };
    put("b.bin", "QUENDOKP", 'B');
    put("a.bin", "QUENDOKP", 'A');
    put("k.bin", "QUENDOK2", 0);
    CFpgaDialog picker(dir.path());
    picker.show();
    QListWidget* list = picker.List();
    ASSERT_EQ(list->count(), 3);
    // Expected foreground colour per row in list order: blue, red, dark green.
    const QColor colours[] = {QColor(0, 0, 255), QColor(255, 0, 0), QColor(0, 128, 0)};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(list->item(i)->foreground().color(), colours[i]) << i;

    auto* ok = GetDlgItem<QPushButton>(&picker, CFpgaDialog::IDC_OK);
    // OK with no row selected must leave the picker open.
    ok->click();
    EXPECT_TRUE(picker.isVisible());
    // Row 2 turns out to be b.bin, so the listed order is not the order the files were written (b,
    // a, k).
    list->setCurrentRow(2);
    ok->click();
    EXPECT_EQ(picker.result(), QDialog::Accepted);
    EXPECT_EQ(QFileInfo(picker.m_chosenPath).fileName(), QStringLiteral("b.bin"));
}

} // namespace
