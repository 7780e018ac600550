// The timer panel's logic: count down to or up from a target date and time, the units and
// format shown, a custom text, its font and the colours of the timer area of g_curNode.
#pragma once

#include "program/PanelBase.h"

#include <QDate>
#include <QString>
#include <QTime>

#include <optional>

namespace vx {

// True when a stored target date can be shown: year from 1900, month 1-12, day 1-31, and a
// real day of the calendar.
bool IsValidTargetDate(int year, int month, int day);

struct TimeControls {
    QDate date;
    QTime time;
    QString fontSize;
    bool dateValid = true;
};

class TimePanel : public PanelBase {
public:
    using PanelBase::PanelBase;

    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void OnRefreshPanel();
    void SetVisible(bool visible) { m_visible = visible; }

    // Picker notifications: none when the picker holds no valid value (the record is kept).
    void SetDate(std::optional<QDate> date);
    void SetTime(std::optional<QTime> time);
    void SetField(int32_t TimeRecord::*field, int value);
    void SetColour(Colour TimeRecord::*field, Colour value);
    void SetShowStr(const QString& text);
    void SetFontName(const QString& face);
    void SetFontSizeText(const QString& text);

    TimeRecord* Record() const { return m_record; }
    const TimeControls& Controls() const { return m_controls; }

    static constexpr int kMaxFontSize = 1000;

private:
    bool m_visible = false;
    TimeRecord* m_record = nullptr;
    TimeControls m_controls;
};

} // namespace vx
