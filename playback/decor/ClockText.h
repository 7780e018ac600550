// The texts of a clock area: the date, weekday and time of the digital clock in its formats, and
// the date and weekday lines of the analog dial. All fields come from a local time.
#pragma once

#include "program/Records.h"

#include <QString>

#include <ctime>

namespace vx {

// The digital date by the date fields shown and ShowFormat (0 Chinese units, 1 dashes,
// 2 slashes with the month first); the year has two digits when YearType is not 0.
QString DigitalDateText(const std::tm& t, const ClockRecord& clock);
// Empty when IsShowWeek is 0; "星期天".."星期六" for ShowFormat 0, "Sun.".."Sat." otherwise.
QString DigitalWeekdayText(const std::tm& t, const ClockRecord& clock);
// The time by the time fields shown, the 24- or 12-hour clock and its morning/afternoon marker
// (the C library's "%p" in the current locale); language 3 writes the hour unit "時".
QString DigitalTimeText(const std::tm& t, const ClockRecord& clock, int language);
// The dial's date line, "%Y-%m-%d".
QString AnalogDateText(const std::tm& t);
// "星期天".."星期六".
QString ChineseWeekdayText(const std::tm& t);

} // namespace vx
