// The clock panel's logic: the clock style with its analog, digital and Flash pages, the fixed
// text with its font and colour, and the time difference of the clock area of g_curNode.
#pragma once

#include "program/PanelBase.h"

#include <QString>
#include <QTime>

#include <optional>

namespace vx {

// The logical font height of a size in points on a screen of `dpi` dots per inch.
int FontHeightForPoints(int points, int dpi = 96);

// The three fonts of a clock: the fixed text, the analog date lines, the digital text.
enum class ClockFont { ShowStr, Date, DateTime };

struct ClockControls {
    int page = 0;              // the page shown: 0 analog, 1 digital, 2 Flash
    bool commonEnabled = true; // time difference, fixed text, its colour and font
    QTime timeLag;
    QString hourMarkWidth, minuteMarkWidth;
};

class ClockAreaPanel : public PanelBase {
public:
    using PanelBase::PanelBase;

    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void OnRefreshPanel();
    // The panel's visibility: time notifications are taken only while it is shown.
    void SetVisible(bool visible) { m_visible = visible; }

    void SetShowType(int index);
    void SetSwfClockIndex(int index);
    void SetTimeLagType(int index);
    // The time picker's new value; none when it holds no valid time (the record is kept).
    void SetTimeLag(std::optional<QTime> time);
    void SetShowStr(const QString& text);
    void ChooseFont(ClockFont which);
    // Page edits: a field of the record and its new value.
    void SetField(int32_t ClockRecord::*field, int value);
    void SetColour(Colour ClockRecord::*field, Colour value);
    // The mark-size edits, kept within 0-16.
    void SetMarkWidthText(int32_t ClockRecord::*field, const QString& text);

    ClockRecord* Record() const;
    const ClockControls& Controls() const { return m_controls; }

private:
    void ApplyStyle();

    bool m_visible = false;
    ClockControls m_controls;
};

} // namespace vx
