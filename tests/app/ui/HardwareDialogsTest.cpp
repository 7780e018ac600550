// The program's own brightness and access-lock dialogs run from the main window's commands:
// slider moves and OK reach the device library through the main window's device commands, and
// the access lock's full level reaches the firmware dialog; the program shows the parameter-file
// reader's notice.
#include "MainWindowFixture.h"

#include "hardware/BrightnessAdjust.h"
#include "hardware/HardwareGlobals.h"
#include "hardware/ScreenParamFile.h"
#include "hardware/ui/CBrightnessSetDialog.h"
#include "hardware/ui/CVerifyDialog.h"
#include "platform/win/ui/DlgItem.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSlider>
#include <QTimer>

#include <cstring>
#include <functional>
#include <mutex>

namespace {

// Runs `act` on the modal dialog of type D once it is shown.
template <typename D>
void WhenShown(std::function<void(D&)> act)
{
    QTimer::singleShot(0, [act] {
        if (auto* d = qobject_cast<D*>(QApplication::activeModalWidget()))
            act(*d);
    });
}

} // namespace

TEST_F(MainWindowTest, BrightnessDialogPushesThroughTheDeviceCommands)
{
    MainWindowParts parts = Parts();
    parts.dialogs[ModalDialog::Brightness] = DefaultMainWindowParts().dialogs.at(ModalDialog::Brightness);
    Start(std::move(parts));
    std::strcpy(g_netName, "veth1");
    Command(cmd::kDeviceLink);
    ASSERT_NE(g_deviceHandle.load(), nullptr);
    {
        std::lock_guard lock(g_deviceMutex);
        const CardCell cell{};
        AssignCardLayout(g_cardLayout, 1, 1, &cell);
    }
    g_screenParams.setU8(vx::sp::kBrightness, 100);
    g_brightnessMoveTick = 0;
    m_device.calls.clear();

    WhenShown<CBrightnessSetDialog>([](CBrightnessSetDialog& d) {
        GetDlgItem<QSlider>(&d, CBrightnessSetDialog::IDC_SLIDER)->setValue(77);
        GetDlgItem<QPushButton>(&d, CBrightnessSetDialog::IDC_OK)->click();
    });
    Command(cmd::kBrightness);

    std::vector<std::string> pushes;
    for (const FakeCall& c : m_device.Snapshot())
        if (c.name == "SetScreenPara")
            pushes.push_back(std::to_string(c.block.u8(vx::sp::kBrightness)) + (c.apply ? " stored" : ""));
    // The slider move, then the store of OK: the block stored, then sent live again.
    ASSERT_GE(pushes.size(), 2u);
    EXPECT_EQ(pushes.front(), "77");
    EXPECT_EQ(pushes[1], "77 stored");
    EXPECT_EQ(m_device.Names().back(), "SetAll");
    EXPECT_EQ(m_device.Snapshot().back().block.u8(vx::sp::kBrightness), 77);
}

TEST_F(MainWindowTest, FullAccessCodeLetsTheFirmwareDialogOfferTheFastUpdate)
{
    MainWindowParts parts = Parts();
    parts.dialogs[ModalDialog::Verify] = DefaultMainWindowParts().dialogs.at(ModalDialog::Verify);
    UseDeliveredAccessCodes();
    Start(std::move(parts));
    std::strcpy(g_netName, "veth1");
    for (const char* code : {"871", "walnut"}) {
        WhenShown<CVerifyDialog>([code](CVerifyDialog& d) {
            GetDlgItem<QLineEdit>(&d, CVerifyDialog::IDC_CODE)->setText(code);
            GetDlgItem<QPushButton>(&d, CVerifyDialog::IDC_OK)->click();
        });
        Command(cmd::kFirmwareUpdate);
    }
    const std::string hardUpdate = "dialog " + std::to_string(int(ModalDialog::HardUpdate));
    std::vector<std::string> runs;
    for (const std::string& e : *m_events)
        if (e.rfind(hardUpdate, 0) == 0)
            runs.push_back(e);
    EXPECT_EQ(runs, (std::vector<std::string>{hardUpdate + " 0", hardUpdate + " 1"}));
}

TEST_F(MainWindowTest, TheProgramShowsTheNoticeOfAFileThatIsNoParameterFile)
{
    const MainWindowParts parts = DefaultMainWindowParts();
    const QString path = m_home.Path() + "/upper.pm";
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("QN and no more");
    }
    QString shown;
    WhenShown<QMessageBox>([&shown](QMessageBox& box) {
        shown = box.text();
        box.accept();
    });
    EXPECT_EQ(LoadScreenParamFile(path.toStdString(), nullptr, nullptr), 0);
    EXPECT_EQ(shown, QString::fromUtf16(kScreenParamFileErrorText));
    SetScreenParamFileNotice(nullptr);
}
