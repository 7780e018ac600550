/*
 * Builds the text lines of a clock area from a broken-down local time. Small helpers format single
 * fields with strftime or zero-padding, and each public function picks a layout from the record's
 * show flags and its ShowFormat column. The digital date and time functions test the combinations
 * of shown fields from most to fewest and return the first match, so each combination gets exactly
 * one layout.
 */
#include "playback/decor/ClockText.h"

#include <array>

namespace vx {
namespace {

// Formats one strftime field into a 64-byte buffer. strftime returns 0 when the result does not
// fit, which gives an empty string. The bytes are read in the local 8-bit encoding, as the C
// library writes them for the current locale.
QString Field(const std::tm& t, const char* format)
{
    std::array<char, 64> buf{};
    const std::size_t n = std::strftime(buf.data(), buf.size(), format, &t);
    return QString::fromLocal8Bit(buf.data(), qsizetype(n));
}

// Zero-pads to a width of two: 7 gives "07", while 100 stays "100".
QString TwoDigits(int v)
{
    return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0'));
}

// Column of a format table: 0 Chinese units, 2 slashes, anything else dashes and colons.
int Column(const ClockRecord& c)
{
    return c.ShowFormat == 0 ? 0 : c.ShowFormat == 2 ? 2 : 1;
}

// The morning/afternoon marker is written only on the 12-hour clock (HourType not 0) and only when
// IsHalfDay is set.
bool HalfDayMarker(const ClockRecord& c)
{
    return c.HourType != 0 && c.IsHalfDay != 0;
}

constexpr const char16_t* kChineseWeekdays[7] = {u"星期天", u"星期一", u"星期二", u"星期三",
                                                 u"星期四", u"星期五", u"星期六"};
constexpr const char* kEnglishWeekdays[7] = {"Sun.", "Mon.", "Tues.", "Wed.", "Thur.", "Fri.", "Sat."};

} // namespace

QString DigitalDateText(const std::tm& t, const ClockRecord& c)
{
    QString year = Field(t, "%Y");
    // right(2) keeps the last two digits, so 2024 becomes "24".
    if (c.YearType != 0)
        year = year.right(2);
    const QString mm = TwoDigits(t.tm_mon + 1), dd = TwoDigits(t.tm_mday);
    const bool y = c.IsShowYear != 0, m = c.IsShowMonth != 0, d = c.IsShowDay != 0;
    const int col = Column(c);
    const QString nian = QStringLiteral(u"年"), yue = QStringLiteral(u"月"), ri = QStringLiteral(u"日");
    if (y && m && d)
        return col == 0 ? year + nian + mm + yue + dd + ri
            : col == 1  ? year + u'-' + mm + u'-' + dd
                        : mm + u'/' + dd + u'/' + year;
    if (m && d)
        return col == 0 ? mm + yue + dd + ri : col == 1 ? mm + u'-' + dd : mm + u'/' + dd;
    // In the slash column, the year-and-day form starts with a slash and has no month: day 5 of
    // 2024 gives "/05/2024".
    if (y && d)
        return col == 0 ? year + nian + dd + ri : col == 1 ? year + u'-' + dd : u'/' + dd + u'/' + year;
    if (y && m)
        return col == 0 ? year + nian + mm + yue : col == 1 ? year + u'-' + mm : mm + u'/' + year;
    if (d)
        return col == 0 ? dd + ri : dd;
    if (m)
        return col == 0 ? mm + yue : mm;
    if (y)
        return col == 0 ? year + nian : year;
    return {};
}

QString DigitalWeekdayText(const std::tm& t, const ClockRecord& c)
{
    if (c.IsShowWeek == 0 || t.tm_wday < 0 || t.tm_wday > 6)
        return {};
    return c.ShowFormat == 0 ? QString::fromUtf16(kChineseWeekdays[t.tm_wday])
                             : QString::fromLatin1(kEnglishWeekdays[t.tm_wday]);
}

QString DigitalTimeText(const std::tm& t, const ClockRecord& c, int language)
{
    const bool marker = HalfDayMarker(c);
    // With the marker, "%p %I" puts it before the hour, so every hour layout carries it. When the
    // hour is hidden, p puts it before the minutes or seconds, and p2 alone is returned when no
    // field is shown.
    const QString hour = Field(t, c.HourType == 0 ? "%H" : marker ? "%p %I" : "%I");
    const QString unit = language == 3 ? QStringLiteral(u"時") : QStringLiteral(u"时");
    const QString p = marker ? Field(t, "%p ") : QString();
    const QString p2 = marker ? Field(t, "%p") : QString();
    const QString mm = TwoDigits(t.tm_min), ss = TwoDigits(t.tm_sec);
    const QString fen = QStringLiteral(u"分"), miao = QStringLiteral(u"秒");
    const bool h = c.IsShowHour != 0, m = c.IsShowMinite != 0, s = c.IsShowSecond != 0;
    const bool units = Column(c) == 0;
    if (h && m && s)
        return units ? hour + unit + mm + fen + ss + miao : hour + u':' + mm + u':' + ss;
    if (h && m)
        return units ? hour + unit + mm + fen : hour + u':' + mm;
    if (h && s)
        return units ? hour + unit + ss + miao : hour + u':' + ss;
    if (h)
        return units ? hour + unit : hour;
    if (m && s)
        return units ? p + mm + fen + ss + miao : p + mm + u':' + ss;
    if (m)
        return units ? p + mm + fen : p + mm;
    if (s)
        return units ? p + ss + miao : p + ss;
    return p2;
}

QString AnalogDateText(const std::tm& t)
{
    return Field(t, "%Y-%m-%d");
}

QString ChineseWeekdayText(const std::tm& t)
{
    return t.tm_wday >= 0 && t.tm_wday <= 6 ? QString::fromUtf16(kChineseWeekdays[t.tm_wday]) : QString();
}

} // namespace vx
