/*
 * Tests for the software-settings dialog. Each test starts from known values in
 * `g_softwareSettings` and a fresh program home. It then builds `CSoftSetDialog`, works its page
 * controls through their dialog item ids, and checks the globals, the values in `setting.cfg` and
 * the autostart entry. The page works on a copy of the settings. After Cancel the globals and
 * files stay as they were, while Save writes the globals, the settings file and the autostart
 * entry.
 */
#include "app/ui/CSetPage1Dialog.h"
#include "app/ui/CSoftSetDialog.h"
#include "platform/ini/IniFile.h"
#include "platform/ini/LangText.h"
#include "platform/sys/Autostart.h"
#include "platform/win/ui/DlgItem.h"
#include "tests/support/AppBootstrap.h"
#include "tests/support/ui/GuiBootstrap.h"
#include "tests/support/state/ProcessState.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QTimer>
#include <QComboBox>
#include <QFileInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

class SoftSetDialogTest : public ::testing::Test {
protected:
    // Widgets need a GUI application object, so the suite makes sure one exists before any test
    // builds a dialog.
    static void SetUpTestSuite() { EnsureGuiApplication(); }
    // Each test gets a new program home, so settings files from an earlier test never show up. The
    // values set here make the dialog open with the picture entry selected: background index 2
    // with the path `/pics/back.png`.
    void SetUp() override
    {
        UseSourceTexts();
        m_home = std::make_unique<TestProgramHome>();
        ResetProcessState();
        g_softwareSettings.IsAutoRun = 0;
        g_softwareSettings.IsShowMouse = 1;
        g_softwareSettings.VideoEffect = 1;
        g_softwareSettings.StartMin = 1;
        g_softwareSettings.SendProgramBackIndex = 2;
        g_softwareSettings.SendProgramBackPicture = "/pics/back.png";
    }
    // The process state is reset before the home is destroyed, so nothing is left pointing into a
    // removed folder.
    void TearDown() override
    {
        ResetProcessState();
        m_home.reset();
    }

    // Uses `EXPECT` rather than `ASSERT`, so it can return a value. A missing control fails the
    // test, and the null pointer is still returned to the caller.
    template <typename W>
    static W* Item(const CSoftSetDialog& d, int id)
    {
        W* w = GetDlgItem<W>(&d, id);
        EXPECT_NE(w, nullptr) << id;
        return w;
    }
    // The user picks entry `index` of the background box.
    static void ChooseBackground(CSoftSetDialog& d, int index)
    {
        // Setting the index from code does not run the page's handler, so the next line calls it
        // with the same index, the way a user's pick would.
        Item<QComboBox>(d, CSetPage1Dialog::IDC_BACKGROUND)->setCurrentIndex(index);
        d.Page()->OnBackgroundSelChange(index);
    }
    static QStringList Entries(const CSoftSetDialog& d)
    {
        auto* box = Item<QComboBox>(d, CSetPage1Dialog::IDC_BACKGROUND);
        QStringList list;
        for (int i = 0; i < box->count(); ++i)
            list << box->itemText(i);
        return list;
    }
    // Looks up the text for `key` in the `DIALOG_SETPAGE1` section of the loaded language texts.
    static QString Page1(int key) { return LoadLangText(g_langText, "DIALOG_SETPAGE1", key); }

    std::unique_ptr<TestProgramHome> m_home;
};

TEST_F(SoftSetDialogTest, OpensWithTheSettingsAndTheirTexts)
{
    CSoftSetDialog d;
    EXPECT_EQ(d.windowTitle(), LoadLangText(g_langText, "DIALOG_SOFTSET", 1001));
    EXPECT_EQ(Item<QPushButton>(d, CSoftSetDialog::IDC_SAVE)->text(), LoadLangText(g_langText, "DIALOG_SOFTSET", 1002));
    auto* tab = Item<QTabWidget>(d, CSoftSetDialog::IDC_TAB);
    ASSERT_EQ(tab->count(), 1);
    EXPECT_EQ(tab->tabText(0), LoadLangText(g_langText, "DIALOG_SOFTSET", 1004));
    EXPECT_FALSE(tab->tabText(0).isEmpty());

    EXPECT_FALSE(Item<QCheckBox>(d, CSetPage1Dialog::IDC_AUTORUN)->isChecked());
    EXPECT_TRUE(Item<QCheckBox>(d, CSetPage1Dialog::IDC_SHOW_MOUSE)->isChecked());
    EXPECT_TRUE(Item<QCheckBox>(d, CSetPage1Dialog::IDC_START_MIN)->isChecked());
    EXPECT_FALSE(Item<QCheckBox>(d, CSetPage1Dialog::IDC_START_PLAY)->isChecked());
    EXPECT_TRUE(Item<QRadioButton>(d, CSetPage1Dialog::IDC_VIDEO_SPEED)->isChecked());
    EXPECT_EQ(Item<QRadioButton>(d, CSetPage1Dialog::IDC_VIDEO_SPEED)->text(), Page1(1005));
    // The saved picture path sits at entry 2, between the texts for 1009 and 1010. It is the
    // current entry because `SendProgramBackIndex` is 2.
    EXPECT_EQ(Entries(d), QStringList({Page1(1008), Page1(1009), "/pics/back.png", Page1(1010)}));
    EXPECT_EQ(Item<QComboBox>(d, CSetPage1Dialog::IDC_BACKGROUND)->currentIndex(), 2);
}

TEST_F(SoftSetDialogTest, CancelChangesNothing)
{
    const SoftwareSettings before = g_softwareSettings;
    {
        CSoftSetDialog d;
        d.show();
        Item<QCheckBox>(d, CSetPage1Dialog::IDC_AUTORUN)->click();
        Item<QCheckBox>(d, CSetPage1Dialog::IDC_START_PLAY)->click();
        Item<QRadioButton>(d, CSetPage1Dialog::IDC_VIDEO_QUALITY)->click();
        ChooseBackground(d, 0);
        EXPECT_EQ(d.Page()->Values().IsAutoRun, 1);
        EXPECT_EQ(g_softwareSettings.IsAutoRun, 0); // the page edits a copy
        Item<QPushButton>(d, CSoftSetDialog::IDC_CANCEL)->click();
        EXPECT_EQ(d.result(), QDialog::Rejected);
    }
    EXPECT_EQ(g_softwareSettings.StartPlay, before.StartPlay);
    EXPECT_EQ(g_softwareSettings.VideoEffect, before.VideoEffect);
    EXPECT_EQ(g_softwareSettings.SendProgramBackIndex, 2);
    EXPECT_EQ(g_softwareSettings.SendProgramBackPicture, "/pics/back.png");
    EXPECT_FALSE(QFileInfo::exists(m_home->File("Setting.cfg")));
    EXPECT_FALSE(QFileInfo::exists(AutostartEntryPath(kAutoRunName)));
}

TEST_F(SoftSetDialogTest, SaveWritesTheSettingsAndTheAutostartEntry)
{
    CSoftSetDialog d;
    d.show();
    Item<QCheckBox>(d, CSetPage1Dialog::IDC_AUTORUN)->click();
    Item<QCheckBox>(d, CSetPage1Dialog::IDC_SHOW_MOUSE)->click();
    Item<QRadioButton>(d, CSetPage1Dialog::IDC_VIDEO_QUALITY)->click();
    ChooseBackground(d, 1);
    // Choosing entry 1 drops the picture entry, so the four entries become three.
    EXPECT_EQ(Entries(d), QStringList({Page1(1008), Page1(1009), Page1(1010)}));
    Item<QPushButton>(d, CSoftSetDialog::IDC_SAVE)->click();
    EXPECT_EQ(d.result(), QDialog::Accepted);

    EXPECT_EQ(g_softwareSettings.IsAutoRun, 1);
    EXPECT_EQ(g_softwareSettings.IsShowMouse, 0);
    EXPECT_EQ(g_softwareSettings.VideoEffect, 0);
    EXPECT_EQ(g_softwareSettings.SendProgramBackIndex, 1);
    EXPECT_TRUE(g_softwareSettings.SendProgramBackPicture.isEmpty());
    EXPECT_EQ(ReadIniInt("SOFTWARESETTING", "IsShowMouse", "setting.cfg"), 0);
    EXPECT_EQ(ReadIniInt("SOFTWARESETTING", "StartMin", "setting.cfg"), 1);
    EXPECT_EQ(ReadIniInt("SOFTWARESETTING", "SendProgramBackIndex", "setting.cfg"), 1);
    EXPECT_TRUE(QFileInfo::exists(AutostartEntryPath(kAutoRunName)));
}

TEST_F(SoftSetDialogTest, AnAutostartEntryThatCannotBeWrittenIsReported)
{
    // A file where the autostart folder belongs: the entry cannot be written. The user is told,
    // the flag stays off, and the other settings are saved.
    const QString folder = QFileInfo(AutostartEntryPath(kAutoRunName)).absolutePath();
    // Creates a plain file at the path the autostart folder should have, after making its parent
    // folder. The entry file cannot then be created under it.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(folder).absolutePath()));
    QFile blocker(folder);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    CSoftSetDialog d;
    d.show();
    Item<QCheckBox>(d, CSetPage1Dialog::IDC_AUTORUN)->click();
    Item<QCheckBox>(d, CSetPage1Dialog::IDC_SHOW_MOUSE)->click();
    QString shown;
    // The zero-delay timer fires inside the modal loop of the message box opened by Save. It reads
    // the box's text and closes it, which lets the click below return.
    QTimer::singleShot(0, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            shown = box->text();
            box->close();
        }
    });
    Item<QPushButton>(d, CSoftSetDialog::IDC_SAVE)->click();
    EXPECT_EQ(shown, LoadLangText(g_langText, "DIALOG_SOFTSET", 1005));
    EXPECT_FALSE(shown.isEmpty());
    EXPECT_EQ(g_softwareSettings.IsAutoRun, 0);
    EXPECT_EQ(ReadIniInt("SOFTWARESETTING", "IsAutoRun", "setting.cfg"), 0);
    EXPECT_EQ(ReadIniInt("SOFTWARESETTING", "IsShowMouse", "setting.cfg"), 0);
    EXPECT_EQ(d.result(), QDialog::Accepted);
}

TEST_F(SoftSetDialogTest, PickingAPictureFillsEntryTwoAndCancellingKeepsTheChoice)
{
    g_softwareSettings.SendProgramBackIndex = 1;
    CSoftSetDialog d;
    QString answer;
    // Replaces the file dialog with a function returning `answer`. An empty `answer` stands for a
    // cancelled pick.
    d.Page()->pickPicture = [&](QWidget*) { return answer; };
    // With `SendProgramBackIndex` at 1 there is no picture entry, so entry 2 is the last one. The
    // cancelled pick puts the selection back to 1 and the list stays at three entries.
    ChooseBackground(d, 2); // the last entry: cancelled
    EXPECT_EQ(Item<QComboBox>(d, CSetPage1Dialog::IDC_BACKGROUND)->currentIndex(), 1);
    EXPECT_EQ(Entries(d).size(), 3);

    answer = "/pics/one.png";
    // Picking `one.png` at entry 2 inserts it as a picture entry, giving four entries. Entry 3 is
    // then the last one, and picking `two.png` there replaces the picture at entry 2 instead of
    // adding a fifth entry.
    ChooseBackground(d, 2);
    answer = "/pics/two.png";
    ChooseBackground(d, 3);
    EXPECT_EQ(Entries(d), QStringList({Page1(1008), Page1(1009), "/pics/two.png", Page1(1010)}));
    EXPECT_EQ(Item<QComboBox>(d, CSetPage1Dialog::IDC_BACKGROUND)->currentIndex(), 2);

    // A check box click afterwards takes the controls again and keeps the picture.
    Item<QCheckBox>(d, CSetPage1Dialog::IDC_START_PLAY)->click();
    // Calls the save handler directly. The dialog was never shown and no button is clicked.
    d.OnSave();
    EXPECT_EQ(g_softwareSettings.SendProgramBackIndex, 2);
    EXPECT_EQ(g_softwareSettings.SendProgramBackPicture, "/pics/two.png");
    EXPECT_EQ(ReadIniString("SOFTWARESETTING", "SendProgramBackPicture", "Setting.cfg"), "/pics/two.png");
    EXPECT_FALSE(QFileInfo::exists(AutostartEntryPath(kAutoRunName))); // auto-start not changed
}

} // namespace
