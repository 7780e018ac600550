// The editor of one timed-brightness entry: daily start and end time, brightness, an optional
// date range and optional weekdays. OK checks the entry and keeps the dialog open with a
// message when it is not valid; the caller takes m_entry after an accepted run.
#pragma once

#include "hardware/BrightnessSchedule.h"
#include "platform/win/WinTypes.h"

#include <QDateTime>
#include <QDialog>

class QCheckBox;
class QDateEdit;
class QLineEdit;
class QTimeEdit;

class CAddBrightnessSetDialog : public QDialog {
    Q_OBJECT
public:
    // Control ids.
    enum : int {
        IDC_START_TIME = 1393,
        IDC_END_TIME = 1394,
        IDC_BRIGHTNESS = 1004,
        IDC_START_DATE = 1417,
        IDC_END_DATE = 1418,
        IDC_USE_DATE = 1355,
        IDC_USE_WEEK = 1356,
        IDC_MONDAY = 1357, // ... 1363 Sunday
        IDC_START_TIME_LABEL = 1399,
        IDC_END_TIME_LABEL = 1400,
        IDC_BRIGHTNESS_LABEL = 1401,
        IDC_START_DATE_LABEL = 1404,
        IDC_END_DATE_LABEL = 1406,
        IDC_OK = 1402,
        IDC_CANCEL = 1403,
    };

    // Add mode (0) starts with the current date and time in all four pickers; edit mode (1)
    // shows `entry` (which must pass CanEdit). `index` is the position of the edited entry.
    CAddBrightnessSetDialog(int editMode, int index, const BrightnessScheduleEntry* entry = nullptr,
                            QWidget* parent = nullptr);

    // False when the entry cannot be shown in the pickers (hour above 23, minute above 59,
    // year below 1900, month outside 1..12, a day the month does not have): such an entry is
    // not edited.
    static bool CanEdit(const BrightnessScheduleEntry& entry);

    int m_editMode = 0;
    int m_index = 0;
    // The entry built by an accepted OK.
    BrightnessScheduleEntry m_entry;

public slots:
    // Checks and takes the controls; closes with OK only when the entry is valid.
    void OnOK();

protected:
    // Shows a message with the caption "Led Vexalo"; tests record it instead.
    // `icon`: one of the MB_ICON* flags.
    virtual void ShowMessage(const QString& text, int icon);

private:
    void UpdateEnables();

    QTimeEdit* m_startTimeCtrl;
    QTimeEdit* m_endTimeCtrl;
    QLineEdit* m_brightnessCtrl;
    QDateEdit* m_startDateCtrl;
    QDateEdit* m_endDateCtrl;
    QCheckBox* m_useDateCtrl;
    QCheckBox* m_useWeekCtrl;
    QCheckBox* m_weekCtrl[7];
};

// The message the dialogs show for a number outside 0..255 (or not a number).
QString BrightnessRangeMessage();

// A modal message box of the schedule dialogs: caption "Led Vexalo", the given icon, OK.
void ShowScheduleMessage(QWidget* parent, const QString& text, int icon);
