/*
 * Loads the current area's timer record into the values held in TimeControls, and writes each user
 * edit back into that record. A refresh message reads the record, checks and clamps its date and
 * time for the pickers, and then calls Changed. Each setter returns when no record is loaded;
 * otherwise it stores the new value and calls Modified. The date and time setters also need the
 * panel to be marked visible.
 */
#include "program/TimePanel.h"

#include "program/PanelMessages.h"
#include "platform/ini/LangText.h"

#include <QRegularExpression>

#include <algorithm>

namespace vx {

bool IsValidTargetDate(int year, int month, int day)
{
    // The range checks and QDate::isValid must both pass, so year 1899 fails on range and February
    // 30 fails in any year.
    return year >= 1900 && year <= 3000 && month >= 1 && month <= 12 && day >= 1 && day <= 31 &&
        QDate::isValid(year, month, day);
}

LRESULT TimePanel::HandleMessage(UINT message, WPARAM, LPARAM)
{
    if (message == WM_REFRESH_PANEL)
        OnRefreshPanel();
    return 0;
}

void TimePanel::OnRefreshPanel()
{
    AreaRecord* a = CurrentArea();
    // With no current area or no timer in it, m_record stays null, Changed is not called, every
    // setter returns early and the controls keep their last values.
    m_record = a ? a->Time() : nullptr;
    if (!m_record)
        return;
    const TimeRecord& r = *m_record;
    m_controls.dateValid = IsValidTargetDate(r.nYear, r.nMonth, r.nDay);
    if (m_controls.dateValid) {
        m_controls.date = QDate(r.nYear, r.nMonth, r.nDay);
    } else {
        // A damaged date is reported; the other controls still show this timer's values.
        m_controls.date = QDate();
        if (m_services.messageBox)
            m_services.messageBox(LoadLangText(g_langText, QStringLiteral("PUBLIC"), 1030),
                                  LoadLangText(g_langText, QStringLiteral("DIALOG_VEXALO"), 1021),
                                  MB_OK | MB_ICONERROR);
    }
    // Out-of-range stored parts are clamped rather than rejected, so a stored hour of 25 shows as
    // 23 and a minute of -3 shows as 0.
    m_controls.time = QTime(std::clamp(r.nHour, 0, 23), std::clamp(r.nMinute, 0, 59), std::clamp(r.nSecond, 0, 59));
    m_controls.fontSize = QString::number(r.ShowStrFont_FontSize);
    Changed();
}

void TimePanel::SetDate(std::optional<QDate> date)
{
    if (!m_record || !m_visible || !date || !date->isValid())
        return;
    m_record->nYear = date->year();
    m_record->nMonth = date->month();
    m_record->nDay = date->day();
    m_controls.date = *date;
    m_controls.dateValid = true;
    Modified();
}

void TimePanel::SetTime(std::optional<QTime> time)
{
    if (!m_record || !m_visible || !time || !time->isValid())
        return;
    m_record->nHour = time->hour();
    m_record->nMinute = time->minute();
    m_record->nSecond = time->second();
    m_controls.time = *time;
    Modified();
}

void TimePanel::SetField(int32_t TimeRecord::*field, int value)
{
    if (!m_record)
        return;
    m_record->*field = value;
    Modified();
}

void TimePanel::SetColour(Colour TimeRecord::*field, Colour value)
{
    // An unchanged colour returns before Modified, so picking the same colour again does not mark
    // the record modified.
    if (!m_record || m_record->*field == value)
        return;
    m_record->*field = value;
    Modified();
}

void TimePanel::SetShowStr(const QString& text)
{
    if (!m_record)
        return;
    m_record->ShowStr = text; // cut to 127 characters
    Modified();
}

void TimePanel::SetFontName(const QString& face)
{
    if (!m_record)
        return;
    m_record->ShowStrFont_FontName = face;
    Modified();
}

void TimePanel::SetFontSizeText(const QString& text)
{
    if (!m_record)
        return;
    m_controls.fontSize = text;
    // The leading number of the text, as a C library would read it; none counts as 0.
    static const QRegularExpression number(QStringLiteral("^\\s*[+-]?\\d+"));
    const auto m = number.match(text);
    // Examples: " 12px" gives 12, "abc" gives 0 and so 9, "-5" is clamped to 1, and "5000" is
    // clamped to kMaxFontSize. The edit keeps the raw text in every case.
    long long size = m.hasMatch() ? m.captured(0).trimmed().toLongLong() : 0;
    if (size == 0)
        size = 9;
    m_record->ShowStrFont_FontSize = int32_t(std::clamp<long long>(size, 1, kMaxFontSize));
    Modified();
}

} // namespace vx
