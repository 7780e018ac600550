/*
 * Draws a timer area once per clock second. DrawCountdownText reads the time and skips the frame
 * unless the local second has changed. It turns the record's target into seconds with
 * CountdownTarget, takes the rounded span with CountdownSeconds and formats it with
 * CountdownTimeText, then paints the fixed text and the time. LastSecond carries state between
 * frames; StartTick, set by the player, decides the returned cycle flag.
 */
#include "playback/decor/CountdownText.h"

#include "platform/gdi/Draw.h"
#include "platform/sys/TickCount.h"

#include <algorithm>
#include <chrono>
#include <ctime>

namespace vx {
namespace {

constexpr std::int64_t kCycleMs = 1000;

struct Units {
    const char16_t *day, *hour, *minute, *second;
};

// ShowType picks the unit words: 4 writes colons with no unit after the seconds, and any value
// outside 0..4 writes no units.
Units UnitsOf(int showType)
{
    switch (showType) {
    case 0:
        return {u"天", u"时", u"分", u"秒"};
    case 1:
        return {u"天", u"時", u"分", u"秒"};
    case 2:
        return {u"Day", u"Hour", u"Min", u"Sec"};
    case 3:
        return {u"d", u"h", u"m", u"s"};
    case 4:
        return {u":", u":", u":", u""};
    default:
        return {u"", u"", u"", u""};
    }
}

QString Padded(std::int64_t v)
{
    return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0'));
}

} // namespace

std::int64_t SystemTimeMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

std::int64_t CountdownSeconds(std::int64_t targetSeconds, std::int64_t nowMs, int timeType)
{
    // Targets beyond some 126 million years are held there, so the spans stay within 64 bits.
    constexpr std::int64_t kFarSeconds = 4'000'000'000'000'000;
    targetSeconds = std::clamp(targetSeconds, -kFarSeconds, kFarSeconds);
    nowMs = std::clamp(nowMs, -kFarSeconds * 1000, kFarSeconds * 1000);
    const std::int64_t spanMs = targetSeconds * 1000 - nowMs;
    // Rounds half away from zero: 1500 ms gives 2, -1500 ms gives -2 and 499 ms gives 0.
    const std::int64_t r = spanMs >= 0 ? (spanMs + 500) / 1000 : -((-spanMs + 500) / 1000);
    return r <= 0 && timeType == 0 ? 0 : r;
}

QString CountdownTimeText(std::int64_t seconds, const TimeRecord& tr)
{
    const std::int64_t r = seconds < 0 ? -seconds : seconds;
    // Each unit is taken modulo the next larger one, and a hidden unit is folded into the next
    // smaller shown one. For example, 90061 s with days hidden and hours shown gives 25 hours.
    const std::int64_t days = r / 86400, hours = r / 3600 % 24, minutes = r / 60 % 60, secs = r % 60;
    const Units u = UnitsOf(tr.ShowType);
    const bool d = tr.IsShowDay != 0, h = tr.IsShowHour != 0, m = tr.IsShowMinute != 0, s = tr.IsShowSecond != 0;
    QString text;
    if (d)
        text += QString::number(days) + QString::fromUtf16(u.day);
    if (h)
        text += Padded(d ? hours : hours + 24 * days) + QString::fromUtf16(u.hour);
    if (m) {
        const std::int64_t v = h ? minutes : d ? minutes + 60 * hours : minutes + 60 * (hours + 24 * days);
        text += Padded(v) + QString::fromUtf16(u.minute);
    }
    if (s) {
        const std::int64_t v = m ? secs
            : h                  ? secs + 60 * minutes
            : d                  ? secs + 60 * (minutes + 60 * hours)
                                 : secs + 60 * (minutes + 60 * (hours + 24 * days));
        text += Padded(v) + QString::fromUtf16(u.second);
    }
    // With ShowType 4, a colon trails when the seconds are hidden, so "01:02:" becomes "01:02".
    if (text.endsWith(u':'))
        text.chop(1);
    return text;
}

std::int64_t CountdownTarget(const TimeRecord& tr)
{
    std::tm t{};
    // mktime normalises out-of-range fields and, with tm_isdst at -1, decides daylight saving
    // itself; it returns -1 when the time cannot be represented.
    t.tm_year = tr.nYear - 1900;
    t.tm_mon = tr.nMonth - 1;
    t.tm_mday = tr.nDay;
    t.tm_hour = tr.nHour;
    t.tm_min = tr.nMinute;
    t.tm_sec = tr.nSecond;
    t.tm_isdst = -1;
    return std::int64_t(std::mktime(&t));
}

int DrawCountdownText(CountdownState& state, Surface& hdc)
{
    if (!state.Time)
        return 1;
    const std::int64_t nowMs = state.CurrentTimeMs ? state.CurrentTimeMs() : SystemTimeMs();
    // Floors negative milliseconds, so -1 ms is second -1 rather than 0.
    const std::time_t nowSeconds = std::time_t(nowMs >= 0 ? nowMs / 1000 : (nowMs - 999) / 1000);
    std::tm local{};
    // If the local time cannot be converted, or the second equals the last one drawn, the surface
    // is left as it was and 1 is returned.
    if (!localtime_r(&nowSeconds, &local) || local.tm_sec == state.LastSecond)
        return 1;
    state.LastSecond = local.tm_sec;

    const TimeRecord& tr = *state.Time;
    const QString timeText = CountdownTimeText(CountdownSeconds(CountdownTarget(tr), nowMs, tr.TimeType), tr);
    const QString fixed = tr.ShowStr.q();

    hdc.FillRect({0, 0, state.Width, state.Height}, state.BackColor);
    if (!timeText.isEmpty() || !fixed.isEmpty()) {
        const QFont font =
            MakeFont(PointFont(tr.ShowStrFont_FontName.q(), tr.ShowStrFont_FontSize, tr.ShowStrFont_FontBold != 0,
                               tr.ShowStrFont_FontItalic != 0, tr.ShowStrFont_FontUnderLine != 0));
        const int fw = fixed.isEmpty() ? 0 : TextExtent(font, fixed).width();
        const QSize time = TextExtent(font, timeText);
        const int ch = time.height(), h = state.Height;
        if (fixed.isEmpty()) {
            DrawText(hdc, 0, (h - ch) / 2, timeText, font, tr.TimeStrColor);
        } else if (tr.IsMutleLineShow != 0) {
            DrawText(hdc, 0, (h - 2 * ch) / 4, fixed, font, tr.ShowStrFont_FontColor);
            DrawText(hdc, 0, ch + 3 * (h - 2 * ch) / 4, timeText, font, tr.TimeStrColor);
        } else {
            DrawText(hdc, 0, (h - ch) / 2, fixed, font, tr.ShowStrFont_FontColor);
            // On one line, the time starts at the fixed text's measured width fw.
            DrawText(hdc, fw, (h - ch) / 2, timeText, font, tr.TimeStrColor);
        }
    }
    const std::int64_t tick = state.CurrentTick ? state.CurrentTick() : GetTickCountMs();
    // The cycle ends at the first redraw more than kCycleMs after StartTick. Frames skipped for an
    // unchanged second return 1 earlier.
    return tick - state.StartTick > kCycleMs ? 0 : 1;
}

} // namespace vx
