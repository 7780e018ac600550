/*
 * Converts a Gregorian date to a lunar date by counting days from a fixed start and walking the
 * month lengths of each LunarData year. It then names the lunar year by stem, branch and animal,
 * and the month and day by their Chinese words. Language 3 selects the traditional forms and any
 * other value the simplified ones.
 */
#include "playback/decor/LunarCalendar.h"

#include <cstdint>

namespace vx {
namespace {

constexpr int kTraditional = 3;

const char16_t* const kStems[10] = {u"甲", u"乙", u"丙", u"丁", u"戊", u"己", u"庚", u"辛", u"壬", u"癸"};
const char16_t* const kBranches[2][12] = {
    {u"子", u"丑", u"寅", u"卯", u"辰", u"巳", u"午", u"未", u"申", u"酉", u"戌", u"亥"},
    {u"子", u"醜", u"寅", u"卯", u"辰", u"巳", u"午", u"未", u"申", u"酉", u"戌", u"亥"},
};
const char16_t* const kZodiac[2][12] = {
    {u"鼠", u"牛", u"虎", u"兔", u"龙", u"蛇", u"马", u"羊", u"猴", u"鸡", u"狗", u"猪"},
    {u"鼠", u"牛", u"虎", u"兔", u"龍", u"蛇", u"馬", u"羊", u"猴", u"雞", u"狗", u"豬"},
};
const char16_t* const kMonths[2][12] = {
    {u"正", u"二", u"三", u"四", u"五", u"六", u"七", u"八", u"九", u"十", u"十一", u"腊"},
    {u"正", u"二", u"三", u"四", u"五", u"六", u"七", u"八", u"九", u"十", u"十一", u"臘"},
};
const char16_t* const kDays[30] = {
    u"初一", u"初二", u"初三", u"初四", u"初五", u"初六", u"初七", u"初八", u"初九", u"初十",
    u"十一", u"十二", u"十三", u"十四", u"十五", u"十六", u"十七", u"十八", u"十九", u"二十",
    u"廿一", u"廿二", u"廿三", u"廿四", u"廿五", u"廿六", u"廿七", u"廿八", u"廿九", u"三十",
};

QString Text(const char16_t* s)
{
    return QString::fromUtf16(s);
}
int Form(int language)
{
    return language == kTraditional ? 1 : 0;
}

} // namespace

bool SolarToLunar(int year, int month, int day, LunarDate& out)
{
    if (month < 1 || month > 12 || day < 1 || day > 31 || year < kLunarFirstYear ||
        year > kLunarFirstYear + kLunarYears)
        return false;
    // Days since 7 February 1921 (the leap-year rule of every fourth year holds up to 2099).
    std::int64_t days = std::int64_t(year - 1921) * 365 + (year - 1921) / 4 + MonthStartDays[month - 1] + day - 38;
    // The base adds one leap day per full four years before the year; the year's own leap day is
    // added once March is reached.
    if (year % 4 == 0 && month > 2)
        ++days;
    if (days < 1)
        return false;
    for (int i = 0; i < kLunarYears; ++i) {
        const std::uint32_t v = LunarData[i];
        // A table value of 4095 or more marks a 13-month year, and v / 65536 gives the month the
        // leap month follows. The low bits, first month highest, mean 30 days when set and 29 when
        // clear.
        const bool thirteen = v >= 4095;
        const int count = thirteen ? 13 : 12;
        const int leap = int(v / 65536);
        for (int j = 1; j <= count; ++j) {
            const int length = (v >> (count - j)) & 1 ? 30 : 29;
            if (days <= length) {
                out.year = kLunarFirstYear + i;
                out.day = int(days);
                out.leap = thirteen && j == leap + 1;
                // Months after the leap month are numbered one lower, so the leap month shares the
                // number of the month before it.
                out.month = thirteen && j > leap ? j - 1 : j;
                return true;
            }
            days -= length;
        }
    }
    return false;
}

QString LunarYearText(int lunarYear, int language)
{
    // The non-negative index (year - 4) mod 60 gives stem k % 10 and branch k % 12; year 64 gives
    // index 0.
    const int k = ((lunarYear - 4) % 60 + 60) % 60;
    const int f = Form(language);
    return Text(kStems[k % 10]) + Text(kBranches[f][k % 12]) + u'(' + Text(kZodiac[f][k % 12]) + QStringLiteral(u")年");
}

QString LunarDayText(const LunarDate& date, int language)
{
    if (date.month < 1 || date.month > 12 || date.day < 1 || date.day > 30)
        return {};
    const int f = Form(language);
    const QString month = Text(kMonths[f][date.month - 1]);
    const QString prefix = date.leap ? (f ? QStringLiteral(u"閏") : QStringLiteral(u"闰")) : QString();
    return prefix + month + u'月' + Text(kDays[date.day - 1]);
}

} // namespace vx
