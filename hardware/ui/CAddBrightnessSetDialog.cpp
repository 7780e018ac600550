/*
 * Builds and runs the dialog that adds or edits one timed brightness entry. The constructor lays
 * out the time, brightness, date and weekday controls with their dialog IDs. It loads them from
 * the given entry in edit mode, and from the current date and time otherwise. UpdateEnables ties
 * the date pickers and weekday boxes to their checkboxes, and OnOK checks the input, builds a new
 * entry into m_entry and accepts. CanEdit tells beforehand whether an entry's times and dates can
 * be shown by the pickers.
 */
#include "hardware/ui/CAddBrightnessSetDialog.h"

#include "platform/ini/LangText.h"
#include "platform/win/ui/DlgItem.h"
#include "platform/win/ui/MessageBox.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimeEdit>

namespace {

// The language-file section that every translated text of this dialog comes from.
constexpr char kSection[] = "DIALOG_TIMERBRIGHTNESS";

QString Text(int key)
{
    return LoadLangText(g_langText, kSection, key);
}

} // namespace

QString BrightnessRangeMessage()
{
    // Unlike the dialog's other texts this one is fixed English and not read from the language
    // file.
    return QStringLiteral("Please enter an integer between 0 and 255.");
}

CAddBrightnessSetDialog::CAddBrightnessSetDialog(int editMode, int index, const BrightnessScheduleEntry* entry,
                                                 QWidget* parent)
    : QDialog(parent), m_editMode(editMode), m_index(index)
{
    // Text 1005 titles edit mode (1) and 1004 every other mode.
    setWindowTitle(Text(editMode == 1 ? 1005 : 1004));
    m_startTimeCtrl = SetDlgCtrlId(new QTimeEdit(this), IDC_START_TIME);
    m_endTimeCtrl = SetDlgCtrlId(new QTimeEdit(this), IDC_END_TIME);
    // Seconds are shown, but OnOK keeps only hours and minutes.
    for (QTimeEdit* t : {m_startTimeCtrl, m_endTimeCtrl})
        t->setDisplayFormat("HH:mm:ss");
    m_brightnessCtrl = SetDlgCtrlId(new QLineEdit(this), IDC_BRIGHTNESS);
    m_startDateCtrl = SetDlgCtrlId(new QDateEdit(this), IDC_START_DATE);
    m_endDateCtrl = SetDlgCtrlId(new QDateEdit(this), IDC_END_DATE);
    for (QDateEdit* d : {m_startDateCtrl, m_endDateCtrl}) {
        d->setDisplayFormat("yyyy-MM-dd");
        d->setCalendarPopup(true);
    }
    m_useDateCtrl = SetDlgCtrlId(new QCheckBox(Text(1020), this), IDC_USE_DATE);
    m_useWeekCtrl = SetDlgCtrlId(new QCheckBox(Text(1019), this), IDC_USE_WEEK);
    auto* days = new QHBoxLayout;
    for (int i = 0; i < 7; ++i) {
        // Checkbox i stands for bit i of WeekFlag, starting with Monday; its ID follows IDC_MONDAY
        // in the same order.
        m_weekCtrl[i] = SetDlgCtrlId(new QCheckBox(Text(1021 + i), this), IDC_MONDAY + i);
        days->addWidget(m_weekCtrl[i]);
    }
    auto* ok = SetDlgCtrlId(new QPushButton(Text(1012), this), IDC_OK);
    auto* cancel = SetDlgCtrlId(new QPushButton(Text(1013), this), IDC_CANCEL);
    ok->setDefault(true);

    auto* grid = new QGridLayout(this);
    auto label = [this](int id, int key) { return SetDlgCtrlId(new QLabel(Text(key), this), id); };
    grid->addWidget(label(IDC_START_TIME_LABEL, 1009), 0, 0);
    grid->addWidget(m_startTimeCtrl, 0, 1);
    grid->addWidget(label(IDC_END_TIME_LABEL, 1010), 0, 2);
    grid->addWidget(m_endTimeCtrl, 0, 3);
    grid->addWidget(label(IDC_BRIGHTNESS_LABEL, 1011), 1, 0);
    grid->addWidget(m_brightnessCtrl, 1, 1);
    grid->addWidget(m_useDateCtrl, 2, 0, 1, 4);
    grid->addWidget(label(IDC_START_DATE_LABEL, 1017), 3, 0);
    grid->addWidget(m_startDateCtrl, 3, 1);
    grid->addWidget(label(IDC_END_DATE_LABEL, 1018), 3, 2);
    grid->addWidget(m_endDateCtrl, 3, 3);
    grid->addWidget(m_useWeekCtrl, 4, 0, 1, 4);
    grid->addLayout(days, 5, 0, 1, 4);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    grid->addLayout(buttons, 6, 0, 1, 4);

    // Edit mode with a null entry falls through to the defaults of a new entry.
    if (editMode == 1 && entry) {
        m_entry = *entry;
        // Seconds are not part of the entry and start at 0.
        m_startTimeCtrl->setTime(QTime(entry->StartHour, entry->StartMinute, 0));
        m_endTimeCtrl->setTime(QTime(entry->EndHour, entry->EndMinute, 0));
        m_brightnessCtrl->setText(QString::number(uint32_t(entry->BrightnessValue)));
        m_startDateCtrl->setDate(QDate(entry->StartYear, entry->StartMonth, entry->StartDay));
        m_endDateCtrl->setDate(QDate(entry->EndYear, entry->EndMonth, entry->EndDay));
        m_useDateCtrl->setChecked(entry->UseDate != 0);
        m_useWeekCtrl->setChecked(entry->UseWeek != 0);
        for (int i = 0; i < 7; ++i)
            m_weekCtrl[i]->setChecked(entry->WeekFlag & (1 << i));
    } else {
        const QDateTime now = QDateTime::currentDateTime();
        for (QTimeEdit* t : {m_startTimeCtrl, m_endTimeCtrl})
            t->setTime(now.time());
        for (QDateEdit* d : {m_startDateCtrl, m_endDateCtrl})
            d->setDate(now.date());
        // A new entry starts with both times at the current moment, so OK refuses it until the end
        // time is made later.
        m_brightnessCtrl->setText("0");
    }
    // The clicked signals connected below fire only on user clicks, so the enables for the loaded
    // state are set once here.
    UpdateEnables();

    connect(m_useDateCtrl, &QCheckBox::clicked, this, &CAddBrightnessSetDialog::UpdateEnables);
    connect(m_useWeekCtrl, &QCheckBox::clicked, this, &CAddBrightnessSetDialog::UpdateEnables);
    connect(ok, &QPushButton::clicked, this, &CAddBrightnessSetDialog::OnOK);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

bool CAddBrightnessSetDialog::CanEdit(const BrightnessScheduleEntry& e)
{
    // Hours 0..23 and minutes 0..59, the range a QTime accepts.
    auto timeOk = [](int h, int m) { return h >= 0 && h <= 23 && m >= 0 && m <= 59; };
    // A day the month does not have (31 February) cannot be shown either: the picker would keep
    // its own date and OK would store that in place of the entry's.
    auto dateOk = [](int y, int mo, int d) { return y >= 1900 && QDate(y, mo, d).isValid(); };
    // A year before 1900 is refused as well as an invalid date; all four checks must pass.
    return timeOk(e.StartHour, e.StartMinute) && timeOk(e.EndHour, e.EndMinute) &&
        dateOk(e.StartYear, e.StartMonth, e.StartDay) && dateOk(e.EndYear, e.EndMonth, e.EndDay);
}

void CAddBrightnessSetDialog::UpdateEnables()
{
    // The date pickers and weekday boxes follow their checkboxes; OnOK still stores their values
    // when they are disabled.
    m_startDateCtrl->setEnabled(m_useDateCtrl->isChecked());
    m_endDateCtrl->setEnabled(m_useDateCtrl->isChecked());
    for (QCheckBox* day : m_weekCtrl)
        day->setEnabled(m_useWeekCtrl->isChecked());
}

void ShowScheduleMessage(QWidget* parent, const QString& text, int icon)
{
    // The caption is fixed and `icon` is combined with MB_OK, so only an OK button is offered.
    ShowMessageBox(parent, text, QStringLiteral("Led Vexalo"), MB_OK | icon);
}

void CAddBrightnessSetDialog::ShowMessage(const QString& text, int icon)
{
    ShowScheduleMessage(this, text, icon);
}

void CAddBrightnessSetDialog::OnOK()
{
    bool number = false;
    // Surrounding spaces are trimmed; a sign, a fraction or text fails the parse, so "-1" and
    // "12.5" are refused just as "300" is.
    const uint value = m_brightnessCtrl->text().trimmed().toUInt(&number);
    if (!number || value > 255) {
        ShowMessage(BrightnessRangeMessage(), MB_ICONWARNING);
        m_brightnessCtrl->setFocus();
        return;
    }
    BrightnessScheduleEntry e;
    const QTime start = m_startTimeCtrl->time();
    const QTime end = m_endTimeCtrl->time();
    // An invalid time becomes -1, which the unsigned comparison below turns into a very large
    // minute count.
    e.StartHour = start.isValid() ? start.hour() : -1;
    e.StartMinute = start.isValid() ? start.minute() : -1;
    e.EndHour = end.isValid() ? end.hour() : -1;
    e.EndMinute = end.isValid() ? end.minute() : -1;
    e.BrightnessValue = int32_t(value);
    // Times are compared in minutes of the day and must rise strictly: 08:00 to 08:00 gives 480 >=
    // 480 and is refused with text 1014; seconds play no part.
    if (uint32_t(e.StartHour) * 60u + uint32_t(e.StartMinute) >= uint32_t(e.EndHour) * 60u + uint32_t(e.EndMinute)) {
        ShowMessage(Text(1014), MB_ICONINFORMATION);
        return;
    }
    const QDate startDate = m_startDateCtrl->date();
    const QDate endDate = m_endDateCtrl->date();
    // The dates are compared only when date use is checked; equal dates pass.
    if (m_useDateCtrl->isChecked() && startDate > endDate) {
        ShowMessage(Text(1016), MB_ICONINFORMATION);
        return;
    }
    e.UseDate = m_useDateCtrl->isChecked() ? 1 : 0;
    // Dates are stored whether or not date use is checked; an invalid date is stored as zeros.
    e.StartYear = startDate.isValid() ? startDate.year() : 0;
    e.StartMonth = startDate.isValid() ? startDate.month() : 0;
    e.StartDay = startDate.isValid() ? startDate.day() : 0;
    e.EndYear = endDate.isValid() ? endDate.year() : 0;
    e.EndMonth = endDate.isValid() ? endDate.month() : 0;
    e.EndDay = endDate.isValid() ? endDate.day() : 0;
    e.UseWeek = m_useWeekCtrl->isChecked() ? 1 : 0;
    for (int i = 0; i < 7; ++i)
        if (m_weekCtrl[i]->isChecked())
            e.WeekFlag |= 1 << i;
    // The entry is stored just before accept(); every refusal above returns earlier, leaving the
    // dialog open and m_entry unchanged.
    m_entry = e;
    accept();
}
