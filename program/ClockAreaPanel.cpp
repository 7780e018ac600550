/*
 * Keeps the clock panel's controls and the ClockRecord of the current area in step. OnRefreshPanel
 * copies the record into m_controls, and each setter writes one record field and then calls
 * Modified, adding Changed where the shown controls change. Every method first goes through
 * Record, so each does nothing when there is no current area or no clock. A style change also
 * sends OUTPUT_PLAY_AREA with kNoItemChosen.
 */
#include "program/ClockAreaPanel.h"

#include "program/PanelMessages.h"

#include <algorithm>
#include <cmath>

namespace vx {

int FontHeightForPoints(int points, int dpi)
{
    // MulDiv rounds half away from zero.
    const long long n = (long long)points * dpi;
    // Rounds |points·dpi|/72 to the nearest whole number, with halves going up, as (2|n|+72)/144,
    // then restores the sign and negates it; e.g. 10 pt at 96 dpi: n=960, q=(1920+72)/144=13,
    // result -13; 3 pt at 36 dpi is exactly 1.5 and gives q=2.
    const long long q = (std::llabs(n) * 2 + 72) / 144;
    return -int(n < 0 ? -q : q);
}

LRESULT ClockAreaPanel::HandleMessage(UINT message, WPARAM, LPARAM)
{
    // Only the refresh message is acted on; every message returns 0.
    if (message == WM_REFRESH_PANEL)
        OnRefreshPanel();
    return 0;
}

ClockRecord* ClockAreaPanel::Record() const
{
    AreaRecord* a = CurrentArea();
    // Null when nothing is selected as an area or when the area gives no clock record.
    return a ? a->Clock() : nullptr;
}

void ClockAreaPanel::OnRefreshPanel()
{
    ClockRecord* r = Record();
    if (!r)
        return;
    // Clamping keeps the QTime valid for stored values out of range, e.g. HourNum 25 is shown as
    // 23:…
    m_controls.timeLag =
        QTime(std::clamp(r->HourNum, 0, 23), std::clamp(r->MiniteNum, 0, 59), std::clamp(r->SecondNum, 0, 59));
    m_controls.hourMarkWidth = QString::number(r->HourMarkWidth);
    m_controls.minuteMarkWidth = QString::number(r->MiniteMarkWidth);
    // Showing the clock is no edit: the project stays saved.
    ApplyStyle();
    Changed();
}

void ClockAreaPanel::ApplyStyle()
{
    const ClockRecord* r = Record();
    if (!r)
        return;
    const int type = r->ShowType;
    // A ShowType outside 0-2 leaves the page and enabling as they were, but OUTPUT_PLAY_AREA is
    // still sent; type 2 disables the common controls.
    if (type >= 0 && type <= 2) {
        m_controls.commonEnabled = type != 2;
        m_controls.page = type;
    }
    SendOutput(OUTPUT_PLAY_AREA, kNoItemChosen);
}

void ClockAreaPanel::SetShowType(int index)
{
    ClockRecord* r = Record();
    if (!r)
        return;
    // Stored before ApplyStyle, which reads the type back from the record; the index is not
    // range-checked.
    r->ShowType = index;
    ApplyStyle();
    Modified();
    Changed();
}

void ClockAreaPanel::SetSwfClockIndex(int index)
{
    ClockRecord* r = Record();
    if (!r)
        return;
    r->SwfClockIndex = index;
    SendOutput(OUTPUT_PLAY_AREA, kNoItemChosen);
    Modified();
}

void ClockAreaPanel::SetTimeLagType(int index)
{
    ClockRecord* r = Record();
    if (!r)
        return;
    r->TimeLagType = index;
    Modified();
}

void ClockAreaPanel::SetTimeLag(std::optional<QTime> time)
{
    ClockRecord* r = Record();
    // Picker notifications that arrive while the panel is hidden are dropped.
    if (!r || !m_visible)
        return;
    // A time the picker cannot give keeps the difference the clock had.
    if (!time || !time->isValid())
        return;
    r->HourNum = time->hour();
    r->MiniteNum = time->minute();
    r->SecondNum = time->second();
    m_controls.timeLag = *time;
    Modified();
}

void ClockAreaPanel::SetShowStr(const QString& text)
{
    ClockRecord* r = Record();
    if (!r)
        return;
    r->ShowStr = text; // cut to 255 characters
    Modified();
}

void ClockAreaPanel::ChooseFont(ClockFont which)
{
    ClockRecord* r = Record();
    if (!r || !m_services.chooseFont)
        return;
    // The pointers start on the fixed-text font and are moved to the date or digital font, so one
    // dialog path serves all three.
    FixedText<32>* face = &r->ShowStrFont_FontName;
    int32_t *size = &r->ShowStrFont_FontSize, *bold = &r->ShowStrFont_FontBold, *italic = &r->ShowStrFont_FontItalic,
            *underline = &r->ShowStrFont_FontUnderLine;
    if (which == ClockFont::Date) {
        face = &r->DateFont_FontName;
        size = &r->DateFont_FontSize;
        bold = &r->DateFont_FontBold;
        italic = &r->DateFont_FontItalic;
        underline = &r->DateFont_FontUnderLine;
    } else if (which == ClockFont::DateTime) {
        face = &r->DateTimeFont_FontName;
        size = &r->DateTimeFont_FontSize;
        bold = &r->DateTimeFont_FontBold;
        italic = &r->DateTimeFont_FontItalic;
        underline = &r->DateTimeFont_FontUnderLine;
    }
    FontChoice start;
    start.face = face->q();
    start.pointSize = *size;
    // The record keeps bold as a flag, mapped to weight 700/400; on return only exactly 700 counts
    // as bold, so 600 is stored as not bold.
    start.weight = *bold ? 700 : 400;
    start.italic = *italic;
    start.underline = *underline;
    const auto chosen = m_services.chooseFont(start);
    // A cancelled dialog leaves the record untouched and marks nothing modified.
    if (!chosen)
        return;
    *face = chosen->face;
    *size = chosen->pointSize;
    *bold = chosen->weight == 700;
    *italic = chosen->italic;
    *underline = chosen->underline;
    Modified();
}

void ClockAreaPanel::SetField(int32_t ClockRecord::*field, int value)
{
    ClockRecord* r = Record();
    if (!r)
        return;
    // No range check, and Modified is called even when the value is unchanged.
    r->*field = value;
    Modified();
}

void ClockAreaPanel::SetColour(Colour ClockRecord::*field, Colour value)
{
    ClockRecord* r = Record();
    // An unchanged colour returns early, so the project is not marked modified.
    if (!r || r->*field == value)
        return;
    r->*field = value;
    Modified();
}

void ClockAreaPanel::SetMarkWidthText(int32_t ClockRecord::*field, const QString& text)
{
    ClockRecord* r = Record();
    if (!r)
        return;
    // toInt gives 0 for text that is not a number, so "abc" becomes 0 and "20" becomes 16; the
    // edit then shows the corrected value.
    const int value = std::clamp(text.trimmed().toInt(), 0, 16);
    // Any field other than HourMarkWidth updates the minute text.
    QString& shown = field == &ClockRecord::HourMarkWidth ? m_controls.hourMarkWidth : m_controls.minuteMarkWidth;
    shown = QString::number(value);
    r->*field = value;
    Modified();
    Changed();
}

} // namespace vx
