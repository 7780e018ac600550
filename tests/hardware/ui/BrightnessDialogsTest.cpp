/*
 * Drives the timer-brightness editor and the schedule list through their real widgets, found by
 * control id. The test subclasses collect ShowMessage texts instead of showing them. In place of a
 * modal run, TestList calls a driver function that fills the editor and presses OK or cancels. The
 * tests check which inputs OnOK refuses and with which text, the entry it builds, and the date and
 * time checks of CanEdit. They also check how the list buttons keep the table rows and the global
 * g_brightnessSchedule in step. Each test starts and ends with ResetProcessState and uses the
 * source-language texts.
 */
#include "hardware/ui/CAddBrightnessSetDialog.h"
#include "hardware/ui/CTimerBrightnessSetDialog.h"
#include "platform/ini/LangText.h"
#include "platform/win/ui/DlgItem.h"
#include "tests/support/AppBootstrap.h"
#include "tests/support/ui/GuiBootstrap.h"
#include "tests/support/state/ProcessState.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimeEdit>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

namespace {

// Expected texts are loaded from the DIALOG_TIMERBRIGHTNESS section, so the checks follow the
// language file.
QString TimerBrightnessText(int key)
{
    return LoadLangText(g_langText, "DIALOG_TIMERBRIGHTNESS", key);
}

class BrightnessDialogTest : public ::testing::Test {
protected:
    // One GUI application is made for the whole suite, before any widget is built.
    static void SetUpTestSuite() { EnsureGuiApplication(); }
    void SetUp() override
    {
        UseSourceTexts();
        ResetProcessState();
    }
    void TearDown() override
    {
        ResetProcessState();
        // Besides resetting state, the variable VEXALO_HOME is removed from the environment after
        // each test.
        unsetenv("VEXALO_HOME");
    }
};

// An editor whose messages are collected instead of shown, with helpers that set its controls by
// id.
class TestEditor : public CAddBrightnessSetDialog {
public:
    using CAddBrightnessSetDialog::CAddBrightnessSetDialog;
    QStringList messages;

    // Fills the controls: times "HH:mm", brightness text, optional date range and weekdays.
    void Fill(const QString& start, const QString& end, const QString& brightness)
    {
        GetDlgItem<QTimeEdit>(this, IDC_START_TIME)->setTime(QTime::fromString(start, "HH:mm"));
        GetDlgItem<QTimeEdit>(this, IDC_END_TIME)->setTime(QTime::fromString(end, "HH:mm"));
        GetDlgItem<QLineEdit>(this, IDC_BRIGHTNESS)->setText(brightness);
    }
    // The use-date box is clicked only when its state differs from use, so its handler runs once.
    // Both dates are then set whether or not they are used.
    void Dates(bool use, QDate from, QDate to)
    {
        if (GetDlgItem<QCheckBox>(this, IDC_USE_DATE)->isChecked() != use)
            GetDlgItem<QCheckBox>(this, IDC_USE_DATE)->click();
        GetDlgItem<QDateEdit>(this, IDC_START_DATE)->setDate(from);
        GetDlgItem<QDateEdit>(this, IDC_END_DATE)->setDate(to);
    }

protected:
    // Only the text is kept; the flags argument is dropped.
    void ShowMessage(const QString& text, int) override { messages << text; }
};

TEST_F(BrightnessDialogTest, EditorRefusesBadTimesDatesAndBrightness)
{
    // One editor input with the single message OnOK should show for it.
    struct Case {
        QString start, end, brightness;
        bool useDate;
        QDate from, to;
        QString message; // empty: accepted
    } cases[] = {
        {"22:00", "06:00", "100", false, {2024, 1, 1}, {2024, 1, 1}, TimerBrightnessText(1014)},
        {"08:00", "08:00", "100", false, {2024, 1, 1}, {2024, 1, 1}, TimerBrightnessText(1014)},
        {"00:00", "23:59", "100", false, {2024, 1, 1}, {2024, 1, 1}, ""},
        {"08:00", "09:00", "256", false, {2024, 1, 1}, {2024, 1, 1}, BrightnessRangeMessage()},
        {"08:00", "09:00", "abc", false, {2024, 1, 1}, {2024, 1, 1}, BrightnessRangeMessage()},
        {"08:00", "09:00", "255", true, {2024, 2, 6}, {2024, 2, 5}, TimerBrightnessText(1016)},
        {"08:00", "09:00", "255", false, {2024, 2, 6}, {2024, 2, 5}, ""}, // dates not in use
        {"08:00", "09:00", "0", true, {2024, 2, 5}, {2024, 2, 5}, ""},
    };
    // By these rows, an end time not after the start (22:00–06:00, 08:00–08:00) gives text 1014.
    // Brightness 256 or non-numeric gives the range message, while 0 and 255 pass. A start date
    // after the end date gives 1016 only when dates are in use.
    for (const auto& c : cases) {
        SCOPED_TRACE((c.start + "-" + c.end + " " + c.brightness).toStdString());
        // A fresh editor per row, so no row sees controls left by another. First argument 0 here,
        // 1 with an entry in edit mode.
        TestEditor editor(0, 0);
        editor.Fill(c.start, c.end, c.brightness);
        editor.Dates(c.useDate, c.from, c.to);
        editor.OnOK();
        // An empty message means OnOK must accept without any message. Otherwise exactly that one
        // message appears and the dialog is not accepted.
        if (c.message.isEmpty()) {
            EXPECT_TRUE(editor.messages.isEmpty());
            EXPECT_EQ(editor.result(), QDialog::Accepted);
        } else {
            EXPECT_EQ(editor.messages, QStringList{c.message});
            EXPECT_NE(editor.result(), QDialog::Accepted);
        }
    }
}

TEST_F(BrightnessDialogTest, EditorBuildsTheEntryWithDatesAndWeekdays)
{
    TestEditor editor(0, 0);
    // A new-entry editor has title 1004; the edit-mode one below has 1005.
    EXPECT_EQ(editor.windowTitle(), TimerBrightnessText(1004));
    // Dates and weekdays start disabled and follow their boxes.
    EXPECT_FALSE(GetDlgItem<QDateEdit>(&editor, TestEditor::IDC_START_DATE)->isEnabled());
    EXPECT_FALSE(GetDlgItem<QCheckBox>(&editor, TestEditor::IDC_MONDAY + 3)->isEnabled());
    // Clicking the use-week box enables the weekday boxes, whose ids run consecutively from
    // IDC_MONDAY.
    GetDlgItem<QCheckBox>(&editor, TestEditor::IDC_USE_WEEK)->click();
    EXPECT_TRUE(GetDlgItem<QCheckBox>(&editor, TestEditor::IDC_MONDAY + 3)->isEnabled());
    for (int day : {0, 2, 6}) // Monday, Wednesday, Sunday
        GetDlgItem<QCheckBox>(&editor, TestEditor::IDC_MONDAY + day)->setChecked(true);
    editor.Fill("07:05", "22:30", "180");
    // Dates are off, so the reversed range is accepted and still stored as entered.
    editor.Dates(false, {2025, 3, 9}, {2024, 1, 2});
    editor.OnOK();
    ASSERT_EQ(editor.result(), QDialog::Accepted);
    const BrightnessScheduleEntry& e = editor.m_entry;
    // By these two tests the fields are start hour and minute, end hour and minute, date flag,
    // start y/m/d, end y/m/d, weekday flag, weekday bits and brightness. Days 0, 2 and 6 give bits
    // 0x45.
    EXPECT_EQ(e, (BrightnessScheduleEntry{7, 5, 22, 30, 0, 2025, 3, 9, 2024, 1, 2, 1, 0x45, 180}));
}

TEST_F(BrightnessDialogTest, EditorInEditModeShowsTheEntry)
{
    // Date flag 1, weekday flag 0 and bits 0x41 (days 0 and 6). The checks below expect the date
    // pickers enabled and Monday and Sunday checked but disabled.
    const BrightnessScheduleEntry e{6, 15, 18, 45, 1, 2024, 1, 25, 2024, 2, 5, 0, 0x41, 90};
    ASSERT_TRUE(CAddBrightnessSetDialog::CanEdit(e));
    TestEditor editor(1, 0, &e);
    EXPECT_EQ(editor.windowTitle(), TimerBrightnessText(1005));
    EXPECT_EQ(GetDlgItem<QTimeEdit>(&editor, TestEditor::IDC_START_TIME)->time(), QTime(6, 15));
    EXPECT_EQ(GetDlgItem<QLineEdit>(&editor, TestEditor::IDC_BRIGHTNESS)->text(), "90");
    EXPECT_EQ(GetDlgItem<QDateEdit>(&editor, TestEditor::IDC_END_DATE)->date(), QDate(2024, 2, 5));
    EXPECT_TRUE(GetDlgItem<QDateEdit>(&editor, TestEditor::IDC_END_DATE)->isEnabled());
    EXPECT_FALSE(GetDlgItem<QCheckBox>(&editor, TestEditor::IDC_MONDAY)->isEnabled());
    EXPECT_TRUE(GetDlgItem<QCheckBox>(&editor, TestEditor::IDC_MONDAY)->isChecked());
    EXPECT_TRUE(GetDlgItem<QCheckBox>(&editor, TestEditor::IDC_MONDAY + 6)->isChecked());
    // Pressing OK unchanged gives back exactly the entry that was shown.
    editor.OnOK();
    EXPECT_EQ(editor.m_entry, e);

    for (auto bad : {BrightnessScheduleEntry{24, 0, 23, 0, 0, 2024, 1, 1, 2024, 1, 1, 0, 0, 1},
                     BrightnessScheduleEntry{1, 0, 2, 60, 0, 2024, 1, 1, 2024, 1, 1, 0, 0, 1},
                     BrightnessScheduleEntry{1, 0, 2, 0, 0, 1899, 1, 1, 2024, 1, 1, 0, 0, 1},
                     BrightnessScheduleEntry{1, 0, 2, 0, 0, 2024, 13, 1, 2024, 1, 1, 0, 0, 1},
                     BrightnessScheduleEntry{1, 0, 2, 0, 0, 2024, 1, 1, 2024, 1, 0, 0, 0, 1},
                     BrightnessScheduleEntry{1, 0, 2, 0, 0, 2024, 1, 1, 2023, 2, 29, 0, 0, 1},
                     BrightnessScheduleEntry{1, 0, 2, 0, 0, 2024, 4, 31, 2024, 5, 1, 0, 0, 1}})
        EXPECT_FALSE(CAddBrightnessSetDialog::CanEdit(bad));
    // Each bad entry has one field out of range: hour 24, minute 60, year 1899, month 13, day 0,
    // 29 February 2023 or 31 April. 29 February 2024 is accepted as a leap day.
    EXPECT_TRUE(CAddBrightnessSetDialog::CanEdit({1, 0, 2, 0, 0, 2024, 2, 29, 2024, 12, 31, 0, 0, 1}));
}

class TestList : public CTimerBrightnessSetDialog {
public:
    using CTimerBrightnessSetDialog::CTimerBrightnessSetDialog;
    // Drives the editor in place of its modal run; returns whether it closed with OK.
    std::function<bool(CAddBrightnessSetDialog&)> drive;
    // Counts every RunEditor call, also when no driver is set.
    int editorRuns = 0;
    QStringList messages;

    QTableWidget* List() const { return GetDlgItem<QTableWidget>(this, IDC_LIST); }
    // Reads the seven column texts of one row; each of those items must exist.
    QStringList Row(int row) const
    {
        QStringList texts;
        for (int c = 0; c < 7; ++c)
            texts << List()->item(row, c)->text();
        return texts;
    }
    void Select(int row) { List()->selectRow(row); }
    void Click(int id) { GetDlgItem<QPushButton>(this, id)->click(); }

protected:
    bool RunEditor(CAddBrightnessSetDialog& editor) override
    {
        ++editorRuns;
        // With no driver set, the editor counts as cancelled.
        return drive && drive(editor);
    }
    void ShowMessage(const QString& text, int) override { messages << text; }
};

// An editor driver that enters these values and presses OK.
std::function<bool(CAddBrightnessSetDialog&)> Enter(QString start, QString end, QString brightness)
{
    // Captures by value so the driver can run after the caller's strings are gone.
    return [=](CAddBrightnessSetDialog& editor) {
        GetDlgItem<QTimeEdit>(&editor, CAddBrightnessSetDialog::IDC_START_TIME)
            ->setTime(QTime::fromString(start, "HH:mm"));
        GetDlgItem<QTimeEdit>(&editor, CAddBrightnessSetDialog::IDC_END_TIME)->setTime(QTime::fromString(end, "HH:mm"));
        GetDlgItem<QLineEdit>(&editor, CAddBrightnessSetDialog::IDC_BRIGHTNESS)->setText(brightness);
        editor.OnOK();
        // Reports OK only if OnOK accepted the values.
        return editor.result() == QDialog::Accepted;
    };
}

// An entry on whole hours with dates through 2024, both flags off and no weekdays.
BrightnessScheduleEntry Entry(int sh, int eh, int brightness)
{
    return {sh, 0, eh, 0, 0, 2024, 1, 1, 2024, 12, 31, 0, 0, brightness};
}

TEST_F(BrightnessDialogTest, ListShowsTheScheduleAndEditsItInPlace)
{
    g_brightnessSchedule = {Entry(1, 2, 10), Entry(3, 4, 30), Entry(5, 6, 50)};
    g_scheduleEnabled = 1;
    g_defaultBrightness = 77;
    TestList dlg;
    EXPECT_EQ(dlg.windowTitle(), TimerBrightnessText(1001));
    EXPECT_EQ(dlg.List()->horizontalHeaderItem(1)->text(), TimerBrightnessText(1011));
    ASSERT_EQ(dlg.List()->rowCount(), 3);
    // Columns are number, brightness, start, end, start date, end date and weekdays; dates show
    // without zero padding and the weekday column is empty here.
    EXPECT_EQ(dlg.Row(1), (QStringList{"2", "30", "03:00", "04:00", "2024-1-1", "2024-12-31", ""}));
    EXPECT_TRUE(GetDlgItem<QCheckBox>(&dlg, TestList::IDC_ENABLE)->isChecked());
    EXPECT_EQ(GetDlgItem<QLineEdit>(&dlg, TestList::IDC_DEFAULT_BRIGHTNESS)->text(), "77");

    // Edit and Delete without a selection do nothing.
    dlg.Click(TestList::IDC_EDIT);
    dlg.Click(TestList::IDC_DELETE);
    EXPECT_EQ(dlg.editorRuns, 0);
    EXPECT_EQ(g_brightnessSchedule.size(), 3u);

    // Delete row 2: the numbers of the later rows stay as they were.
    dlg.Select(1);
    dlg.Click(TestList::IDC_DELETE);
    ASSERT_EQ(dlg.List()->rowCount(), 2);
    // The former third row keeps its number 3 after the second is removed.
    EXPECT_EQ(dlg.List()->item(1, 0)->text(), "3");
    EXPECT_EQ(g_brightnessSchedule, (std::vector{Entry(1, 2, 10), Entry(5, 6, 50)}));

    // Add appends a row numbered row count + 1.
    dlg.drive = Enter("20:00", "21:30", "200");
    // Add runs the driver once and appends what it entered.
    dlg.Click(TestList::IDC_ADD);
    ASSERT_EQ(g_brightnessSchedule.size(), 3u);
    EXPECT_EQ(g_brightnessSchedule[2].BrightnessValue, 200);
    EXPECT_EQ(dlg.Row(2).mid(0, 4), (QStringList{"3", "200", "20:00", "21:30"}));

    // Edit overwrites the selected entry and its row texts; Cancel leaves it unchanged.
    dlg.Select(0);
    // A driver that returns false stands for Cancel.
    dlg.drive = [](CAddBrightnessSetDialog&) { return false; };
    dlg.Click(TestList::IDC_EDIT);
    EXPECT_EQ(g_brightnessSchedule[0], Entry(1, 2, 10));
    // Enter changes only the times and brightness, so the selected entry's dates stay.
    dlg.drive = Enter("01:15", "02:45", "11");
    dlg.Click(TestList::IDC_EDIT);
    EXPECT_EQ(g_brightnessSchedule[0].StartMinute, 15);
    EXPECT_EQ(g_brightnessSchedule[0].StartYear, 2024) << "the dates are kept";
    EXPECT_EQ(dlg.Row(0).mid(0, 4), (QStringList{"1", "11", "01:15", "02:45"}));

    // Clear empties both.
    dlg.Click(TestList::IDC_CLEAR);
    EXPECT_EQ(dlg.List()->rowCount(), 0);
    EXPECT_TRUE(g_brightnessSchedule.empty());
    EXPECT_TRUE(dlg.messages.isEmpty());
}

TEST_F(BrightnessDialogTest, ListDefaultBrightnessEnableAndBrokenEntries)
{
    // Start hour 25 cannot be shown by the time pickers.
    g_brightnessSchedule = {Entry(25, 2, 10)};
    TestList dlg;
    auto* edit = GetDlgItem<QLineEdit>(&dlg, TestList::IDC_DEFAULT_BRIGHTNESS);
    // Each in-range text change writes the global at once; 300 is refused with the range message
    // and 120 is kept.
    edit->setText("120");
    EXPECT_EQ(g_defaultBrightness, 120);
    edit->setText("300");
    EXPECT_EQ(g_defaultBrightness, 120);
    EXPECT_EQ(dlg.messages, QStringList{BrightnessRangeMessage()});

    // Each click writes the enable box's new state to the global; the first click gives 1, so it
    // opened unchecked.
    GetDlgItem<QCheckBox>(&dlg, TestList::IDC_ENABLE)->click();
    EXPECT_EQ(g_scheduleEnabled, 1);
    GetDlgItem<QCheckBox>(&dlg, TestList::IDC_ENABLE)->click();
    EXPECT_EQ(g_scheduleEnabled, 0);

    // An entry the pickers cannot show is not edited.
    dlg.Select(0);
    // Edit refuses this entry with a second message before any editor run.
    dlg.Click(TestList::IDC_EDIT);
    EXPECT_EQ(dlg.editorRuns, 0);
    EXPECT_EQ(dlg.messages.size(), 2);
    EXPECT_EQ(g_brightnessSchedule[0], Entry(25, 2, 10));
}

} // namespace
