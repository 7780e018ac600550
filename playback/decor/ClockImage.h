// A clock area's picture: an analog dial, a digital text clock or a Flash skin (which cannot
// play here: it shows the background). The time shown is local time moved by the record's
// offset; the text styles redraw only when the shown second changes. Draw also reports the end
// of the clock's 5-second cycle.
#pragma once

#include "program/Records.h"

#include "platform/gdi/Surface.h"

#include <QString>

#include <cstdint>
#include <ctime>
#include <functional>

namespace vx {

class CClockImage {
public:
    CClockImage() = default;

    // Stores the size and the record (borrowed), computes Radius and sets StartTick. Returns 1.
    int Init(int width, int height, COLORREF backColor, const ClockRecord* clock);
    // Draws the style into hdc; 1 while less than 5001 ms have passed since StartTick, else 0.
    int Draw(Surface& hdc);
    void DrawAnalog(Surface& hdc);
    void DrawDigital(Surface& hdc);
    void ComputeShownTime();
    // LunarYearText and LunarDayText for the date of ShownTime; empty outside the calendar table.
    void BuildLunarTexts();

    // The radius of the hands: min(w, h) / 2 - 8, or 1 when min(w, h) / 2 is below 9.
    static int RadiusFor(int width, int height);

    COLORREF BackBrush = 0;
    int AreaWidth = 0, AreaHeight = 0;
    const ClockRecord* Clock = nullptr;
    int Radius = 1;
    std::int64_t ShownTime = 0;
    int LastSecond = -1;
    QString DateText, LunarYearText, LunarDayText, WeekdayText, TimeText;
    std::int64_t StartTick = 0;

    // Where the clock reads the time (seconds since 1970) and the tick count (ms); the system's
    // by default.
    std::function<std::int64_t()> CurrentTime;
    std::function<std::int64_t()> CurrentTick;

private:
    // The settings the dial's ground and marks are drawn from; the drawn dial is kept and
    // reused while they stay the same.
    struct DialKey {
        int width = 0, height = 0, clockType = 0;
        COLORREF back = 0, hourColour = 0, minuteColour = 0;
        int hourType = 0, hourWidth = 0, minuteType = 0, minuteWidth = 0;
        bool operator==(const DialKey&) const = default;
    };
    DialKey KeyOfDial() const;
    void DrawDialGround(Surface& hdc);

    Surface m_dialCache;
    DialKey m_cachedDial;
    bool m_dialCached = false;

    // Local time of ShownTime; false when it cannot be converted.
    bool ShownLocalTime(std::tm& out) const;
    // The start of a redraw of the text styles: computes the shown time into t and returns
    // true when its second differs from the last redraw's (and records it).
    bool BeginRedraw(std::tm& t);
    std::int64_t Now() const;
    std::int64_t Tick() const;
};

} // namespace vx
