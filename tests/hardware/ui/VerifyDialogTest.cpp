// The access lock on real widgets: the three levels and the factory flag, wrong codes refused
// with a message and an emptied edit, Cancel changing nothing, and codes taken from Setting.cfg.
#include "hardware/ui/CVerifyDialog.h"

#include "hardware/AccessCodes.h"
#include "platform/ini/ConfigFile.h"
#include "platform/ini/IniFile.h"
#include "platform/ini/LangText.h"
#include "platform/win/WinTypes.h"
#include "platform/win/ui/DlgItem.h"
#include "tests/support/AppBootstrap.h"
#include "tests/support/ui/GuiBootstrap.h"
#include "tests/support/state/ProcessState.h"

#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <memory>

namespace {

QString VerifyText(int key)
{
    return LoadLangText(g_langText, "DIALOG_VERIFY", key);
}

// The dialog shows itself on construction so that visibility can be checked, and its message boxes
// are recorded rather than shown.
class TestVerifyDialog : public CVerifyDialog {
public:
    TestVerifyDialog() { show(); }
    QStringList messages;

    QLineEdit* Edit() const { return GetDlgItem<QLineEdit>(this, IDC_CODE); }
    // Enters `code` and presses OK; true when the dialog closed with OK.
    bool Enter(const QString& code)
    {
        Edit()->setText(code);
        GetDlgItem<QPushButton>(this, IDC_OK)->click();
        return result() == QDialog::Accepted && !isVisible();
    }

protected:
    void ShowMessage(const QString& text, const QString& caption, int flags) override
    {
        messages << text + "|" + caption + "|" + QString::number(flags);
    }
};

class VerifyDialogTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { EnsureGuiApplication(); }
    void SetUp() override
    {
        UseSourceTexts();
        m_home = std::make_unique<TestProgramHome>();
        UseDeliveredAccessCodes();
        ResetProcessState();
    }
    void TearDown() override
    {
        m_home.reset();
        ResetProcessState();
    }
    std::unique_ptr<TestProgramHome> m_home;
};

TEST_F(VerifyDialogTest, EachCodeOpensItsLevel)
{
    // Each case runs in a new dialog. The third repeats the first after the second cleared the
    // flag, which shows that every accepted code sets the flag again.
    const struct {
        const char* code;
        int factoryFlag, fullAccess;
    } cases[] = {{"290573", 1, 0}, {"871", 0, 0}, {"290573", 1, 0}, {"walnut", 0, 1}};
    // The flag holds the level of the last accepted code from one dialog to the next.
    for (const auto& c : cases) {
        TestVerifyDialog d;
        // The code edit hides what is typed.
        EXPECT_EQ(d.Edit()->echoMode(), QLineEdit::Password);
        EXPECT_TRUE(d.Enter(c.code)) << c.code;
        EXPECT_EQ(g_factoryFlag, c.factoryFlag) << c.code;
        EXPECT_EQ(d.m_fullAccess, c.fullAccess) << c.code;
        EXPECT_TRUE(d.messages.isEmpty());
    }
}

TEST_F(VerifyDialogTest, WrongCodesAreRefusedUntilARightOneOrCancel)
{
    // The flag is set to 1 beforehand to show that refusals and Cancel leave it unchanged.
    g_factoryFlag = 1;
    TestVerifyDialog d;
    EXPECT_EQ(d.windowTitle(), VerifyText(1001));
    const QString message = VerifyText(1006) + "|" + VerifyText(1005) + "|" + QString::number(MB_OK | MB_ICONERROR);
    // Changed case, a trailing space, an empty code and an extra digit are all refused, so a code
    // must match exactly. Each refusal empties the edit.
    for (const char* code : {"WALNUT", "walnut ", "", "8711"}) {
        EXPECT_FALSE(d.Enter(code)) << code;
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(d.Edit()->text(), "");
    }
    EXPECT_EQ(d.messages, QStringList(4, message));
    GetDlgItem<QPushButton>(&d, CVerifyDialog::IDC_CANCEL)->click();
    EXPECT_EQ(d.result(), QDialog::Rejected);
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(g_factoryFlag, 1);
    EXPECT_EQ(d.m_fullAccess, 0);
}

TEST_F(VerifyDialogTest, CodesComeFromTheSettingFile)
{
    // Once a full-access code is written to the setting file, the delivered full-access code is
    // refused.
    WriteIniString(SettingKey::kAccess, SettingKey::kAccessFull, "Orchard-7", kSettingFile);
    {
        TestVerifyDialog d;
        EXPECT_FALSE(d.Enter("walnut"));
        EXPECT_TRUE(d.Enter("Orchard-7"));
        EXPECT_EQ(d.m_fullAccess, 1);
    }
    // A second dialog, reading the file after the first accepted the code, still accepts it.
    TestVerifyDialog d; // the stored form keeps working
    EXPECT_TRUE(d.Enter("Orchard-7"));
    EXPECT_EQ(d.m_fullAccess, 1);
}

} // namespace
