#include "program/TimePanel.h"

#include "program/PanelMessages.h"
#include "platform/ini/LangText.h"

#include <QRegularExpression>

#include <algorithm>

namespace vx {

bool IsValidTargetDate(int year, int month, int day)
{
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
    record_ = a ? a->Time() : nullptr;
    if (!record_)
        return;
    const TimeRecord& r = *record_;
    controls_.dateValid = IsValidTargetDate(r.nYear, r.nMonth, r.nDay);
    if (controls_.dateValid) {
        controls_.date = QDate(r.nYear, r.nMonth, r.nDay);
    } else {
        // A damaged date is reported; the other controls still show this timer's values.
        controls_.date = QDate();
        if (services_.messageBox)
            services_.messageBox(LoadLangText(g_langText, QStringLiteral("PUBLIC"), 1030),
                                 LoadLangText(g_langText, QStringLiteral("DIALOG_VEXALO"), 1021), MB_OK | MB_ICONERROR);
    }
    controls_.time = QTime(std::clamp(r.nHour, 0, 23), std::clamp(r.nMinute, 0, 59), std::clamp(r.nSecond, 0, 59));
    controls_.fontSize = QString::number(r.ShowStrFont_FontSize);
    Changed();
}

void TimePanel::SetDate(std::optional<QDate> date)
{
    if (!record_ || !visible_ || !date || !date->isValid())
        return;
    record_->nYear = date->year();
    record_->nMonth = date->month();
    record_->nDay = date->day();
    controls_.date = *date;
    controls_.dateValid = true;
    Modified();
}

void TimePanel::SetTime(std::optional<QTime> time)
{
    if (!record_ || !visible_ || !time || !time->isValid())
        return;
    record_->nHour = time->hour();
    record_->nMinute = time->minute();
    record_->nSecond = time->second();
    controls_.time = *time;
    Modified();
}

void TimePanel::SetField(int32_t TimeRecord::*field, int value)
{
    if (!record_)
        return;
    record_->*field = value;
    Modified();
}

void TimePanel::SetColour(Colour TimeRecord::*field, Colour value)
{
    if (!record_ || record_->*field == value)
        return;
    record_->*field = value;
    Modified();
}

void TimePanel::SetShowStr(const QString& text)
{
    if (!record_)
        return;
    record_->ShowStr = text; // cut to 127 characters
    Modified();
}

void TimePanel::SetFontName(const QString& face)
{
    if (!record_)
        return;
    record_->ShowStrFont_FontName = face;
    Modified();
}

void TimePanel::SetFontSizeText(const QString& text)
{
    if (!record_)
        return;
    controls_.fontSize = text;
    // The leading number of the text, as a C library would read it; none counts as 0.
    static const QRegularExpression number(QStringLiteral("^\\s*[+-]?\\d+"));
    const auto m = number.match(text);
    long long size = m.hasMatch() ? m.captured(0).trimmed().toLongLong() : 0;
    if (size == 0)
        size = 9;
    record_->ShowStrFont_FontSize = int32_t(std::clamp<long long>(size, 1, kMaxFontSize));
    Modified();
}

} // namespace vx
