/*
 * Draws a clock area once per frame: an analog dial with marks, optional text and hands; a digital
 * block of date, lunar, weekday and time text; or a plain fill for ShowType 2. The shown time is
 * the current time moved by the record's lag. Analog and digital faces repaint only when the shown
 * second changes, and leave the target untouched otherwise. The analog face's marks and background
 * are kept in m_dialCache and rebuilt whenever any field in DialKey changes. Draw reports 1 until
 * kCycleMs has passed since Init.
 */
#include "playback/decor/ClockImage.h"

#include "playback/decor/ClockDial.h"
#include "playback/decor/ClockText.h"
#include "playback/decor/LunarCalendar.h"

#include "platform/gdi/Blit.h"
#include "platform/gdi/Draw.h"
#include "platform/ini/LangText.h"
#include "platform/sys/TickCount.h"

#include <algorithm>

namespace vx {
namespace {

// Draw keeps returning 1 while elapsed time is below 5001 ms, so 5000 ms still counts.
constexpr std::int64_t kCycleMs = 5000;

QString FaceOf(const FixedText<32>& face)
{
    return face.q();
}

QFont ClockFont(const FixedText<32>& face, int size, int bold, int italic, int underline)
{
    return MakeFont(PointFont(FaceOf(face), size, bold != 0, italic != 0, underline != 0));
}

// A mark of size s centred at c: shape 0 a circle, 1 a square, 2 a diamond, with a brush and a
// 1-pixel pen of its colour. Squares are plain fills; circles and diamonds go through the painter.
void DrawMark(Surface& s, ShapePainter* painter, const QPointF& c, int size, int shape, COLORREF colour)
{
    const Pen pen{PenStyle::Solid, 1, colour};
    const Brush brush = Brush::Solid(colour);
    const int half = size / 2;
    const int left = int(c.x() - half), top = int(c.y() - half);
    // DrawMark runs twice per mark, first with no painter and then with one, so squares are drawn
    // as fills and circles and diamonds through the painter; any other shape draws nothing.
    if (shape == 1 && !painter) {
        DrawRectangle(s, {left, top, left + size, top + size}, pen, brush);
    } else if (shape == 0 && painter) {
        painter->Ellipse({left, top, left + size, top + size}, pen, brush);
    } else if (shape == 2 && painter) {
        const QPoint pts[4] = {QPoint(int(c.x() - half), int(c.y())), QPoint(int(c.x()), int(c.y() - half)),
                               QPoint(int(c.x() + half), int(c.y())), QPoint(int(c.x()), int(c.y() + half))};
        painter->Polygon(pts, 4, pen, brush);
    }
}

void DrawHand(ShapePainter& painter, const std::array<QPoint, 4>& pts, COLORREF colour)
{
    painter.Polygon(pts.data(), 4, Pen{PenStyle::Solid, 1, colour}, Brush::Solid(colour));
}

void DrawHub(ShapePainter& painter, QPoint c, int r, COLORREF colour)
{
    painter.Ellipse({c.x() - r, c.y() - r, c.x() + r, c.y() + r}, Pen{PenStyle::Solid, 1, colour},
                    Brush::Solid(colour));
}

int Language()
{
    return g_langText.languageNumber;
}

} // namespace

int CClockImage::RadiusFor(int width, int height)
{
    // The dial keeps an 8-pixel margin: 100 x 80 gives 40 - 8 = 32, and any half below 9 gives 1.
    const int half = std::min(width, height) / 2;
    return half < 9 ? 1 : half - 8;
}

std::int64_t CClockImage::Now() const
{
    return CurrentTime ? CurrentTime() : std::int64_t(std::time(nullptr));
}
std::int64_t CClockImage::Tick() const
{
    return CurrentTick ? CurrentTick() : GetTickCountMs();
}

int CClockImage::Init(int width, int height, COLORREF backColor, const ClockRecord* clock)
{
    AreaWidth = width;
    AreaHeight = height;
    // Only the pointer is kept, and each Draw reads through it, so the record must stay valid
    // while the clock draws.
    Clock = clock;
    BackBrush = backColor;
    Radius = RadiusFor(width, height);
    // A Flash skin (Data\clock\<SwfClockIndex + 1>.swf) cannot be opened on this platform: the
    // clock then shows its background until its cycle ends.
    StartTick = Tick();
    return 1;
}

int CClockImage::Draw(Surface& hdc)
{
    if (Clock) {
        switch (Clock->ShowType) {
        case 0:
            DrawAnalog(hdc);
            break;
        case 1:
            DrawDigital(hdc);
            break;
        case 2:
            hdc.FillRect({0, 0, AreaWidth, AreaHeight}, BackBrush);
            break;
        default:
            break;
        }
    }
    // Returns 0 once the cycle has elapsed, whatever was drawn.
    return Tick() - StartTick < kCycleMs + 1 ? 1 : 0;
}

void CClockImage::ComputeShownTime()
{
    // The lag in seconds; for example 1 h 30 min 0 s gives 5400, added when TimeLagType is 0 and
    // subtracted otherwise.
    const std::int64_t offset =
        (std::int64_t(Clock->HourNum) * 60 + std::int64_t(Clock->MiniteNum)) * 60 + std::int64_t(Clock->SecondNum);
    ShownTime = Clock->TimeLagType == 0 ? Now() + offset : Now() - offset;
}

bool CClockImage::ShownLocalTime(std::tm& out) const
{
    const std::time_t t = std::time_t(ShownTime);
    return localtime_r(&t, &out) != nullptr;
}

bool CClockImage::BeginRedraw(std::tm& t)
{
    if (!Clock)
        return false;
    ComputeShownTime();
    // Returning false here when the second matches LastSecond makes the face skip repainting until
    // the shown second changes.
    if (!ShownLocalTime(t) || t.tm_sec == LastSecond)
        return false;
    LastSecond = t.tm_sec;
    return true;
}

void CClockImage::BuildLunarTexts()
{
    // Cleared first, so a failed conversion leaves both lunar lines empty.
    LunarYearText.clear();
    LunarDayText.clear();
    std::tm t{};
    LunarDate lunar;
    if (!ShownLocalTime(t) || !SolarToLunar(t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, lunar))
        return;
    LunarYearText = vx::LunarYearText(lunar.year, Language());
    LunarDayText = vx::LunarDayText(lunar, Language());
}

CClockImage::DialKey CClockImage::KeyOfDial() const
{
    const ClockRecord& c = *Clock;
    // These are all the inputs of the dial image; a change in any of them rebuilds the cache.
    return {AreaWidth,         AreaHeight,     c.ClockType,     BackBrush,        c.HourMarkColor,
            c.MiniteMarkColor, c.HourMarkType, c.HourMarkWidth, c.MiniteMarkType, c.MiniteMarkWidth};
}

void CClockImage::DrawDialGround(Surface& hdc)
{
    const DialKey key = KeyOfDial();
    const int w = AreaWidth, h = AreaHeight;
    if (!m_dialCached || !(key == m_cachedDial)) {
        const ClockRecord& c = *Clock;
        // If the cache cannot be made, the dial is drawn straight onto hdc and the function
        // returns without copying. The flag stays false, so the next redraw tries again.
        m_dialCached = m_dialCache.Create(w, h);
        m_cachedDial = key;
        Surface& dial = m_dialCached ? m_dialCache : hdc;
        dial.FillRect({0, 0, w, h}, BackBrush);
        const std::vector<DialMark> marks = DialMarks(w, h, c.ClockType);
        auto drawMarks = [&](ShapePainter* painter) {
            for (const DialMark& m : marks) {
                if (m.hour)
                    DrawMark(dial, painter, m.centre, c.HourMarkWidth, c.HourMarkType, c.HourMarkColor);
                else
                    DrawMark(dial, painter, m.centre, c.MiniteMarkWidth, c.MiniteMarkType, c.MiniteMarkColor);
            }
        };
        // Squares go down first without the painter, then circles and diamonds go through it.
        drawMarks(nullptr); // squares
        ShapePainter painter(dial);
        drawMarks(&painter);
        if (!m_dialCached)
            return;
    }
    BitBlt(hdc, 0, 0, w, h, m_dialCache, 0, 0);
}

void CClockImage::DrawAnalog(Surface& hdc)
{
    std::tm t{};
    if (!BeginRedraw(t))
        return;
    const ClockRecord& c = *Clock;
    const int w = AreaWidth, h = AreaHeight;
    DrawDialGround(hdc);

    const QString fixed = c.ShowStr.q();
    if (!fixed.isEmpty()) {
        const QFont font = ClockFont(c.ShowStrFont_FontName, c.ShowStrFont_FontSize, c.ShowStrFont_FontBold,
                                     c.ShowStrFont_FontItalic, c.ShowStrFont_FontUnderLine);
        const QSize ext = TextExtent(font, fixed);
        // The fixed string is centred horizontally at one fifth of the height.
        DrawText(hdc, (w - ext.width()) / 2, h / 5 - ext.height() / 2, fixed, font, c.ShowStrFont_FontColor);
    }

    // The date lines, built only when shown.
    QStringList lines;
    if (c.IsShowDate) {
        DateText = AnalogDateText(t);
        lines << DateText;
    }
    if (c.IsShowCalendar) {
        BuildLunarTexts();
        lines << LunarYearText << LunarDayText;
    }
    if (c.IsShowWeek2) {
        WeekdayText = ChineseWeekdayText(t);
        lines << WeekdayText;
    }
    if (!lines.isEmpty()) {
        const QFont font = ClockFont(c.DateFont_FontName, c.DateFont_FontSize, c.DateFont_FontBold,
                                     c.DateFont_FontItalic, c.DateFont_FontUnderLine);
        const int n = int(lines.size());
        // The block of n lines is centred in the lower half, using the first line's height.
        // Example: h 200, three lines of 16 gives y = 100 + (100 - 48) / 2 = 126.
        int y = h / 2 + (h / 2 - n * TextExtent(font, lines.first()).height()) / 2;
        for (const QString& line : lines) {
            const QSize ext = TextExtent(font, line);
            DrawText(hdc, (w - ext.width()) / 2, y, line, font, c.DateFont_FontColor);
            y += ext.height();
        }
    }

    const int r = Radius;
    ShapePainter painter(hdc);
    // At 3:30 the value is 3.5 hours, which is 105° on a 12-unit turn. A spread of 1 unit gives
    // the sides at ±30°.
    const double hours = t.tm_hour % 12 + t.tm_min / 60.0;
    DrawHand(painter, ClockHand(w, h, hours, 12, 1, r / 7.0, 4 * r / 7.0), c.HourPointerColor);
    // With zero distances, every point is the centre, (int(cx), int(cy)).
    const QPoint centre = ClockHand(w, h, 0, 12, 0, 0, 0)[0];
    DrawHub(painter, centre, r / 16, c.HourPointerColor);
    const double minutes = t.tm_min + t.tm_sec / 60.0;
    DrawHand(painter, ClockHand(w, h, minutes, 60, 2, r / 6.0, 3 * r / 4.0), c.MinitePointerColor);
    // Later shapes cover earlier ones, so the second hand and its small hub end up on top.
    DrawHand(painter, ClockHand(w, h, t.tm_sec, 60, 1, r / 8.0, 7 * r / 8.0), c.SecondPointerColor);
    DrawHub(painter, centre, r / 20, c.SecondPointerColor);
}

void CClockImage::DrawDigital(Surface& hdc)
{
    std::tm t{};
    if (!BeginRedraw(t))
        return;
    const ClockRecord& c = *Clock;
    const int w = AreaWidth, h = AreaHeight;
    DateText = DigitalDateText(t, c);
    WeekdayText = DigitalWeekdayText(t, c);
    TimeText = DigitalTimeText(t, c, Language());
    const bool lunarYear = c.IsShowCalendarYear != 0, lunarDay = c.IsShowCalendarMonthAndDay != 0;
    // The lunar lines are built only when one of them is shown; otherwise stale text from an
    // earlier frame is cleared.
    if (lunarYear || lunarDay)
        BuildLunarTexts();
    else
        LunarYearText.clear(), LunarDayText.clear();

    hdc.FillRect({0, 0, w, h}, BackBrush);

    const QString fixed = c.ShowStr.q();
    QFont fixedFont;
    int fw = 0, fh = 0;
    if (!fixed.isEmpty()) {
        fixedFont = ClockFont(c.ShowStrFont_FontName, c.ShowStrFont_FontSize, c.ShowStrFont_FontBold,
                              c.ShowStrFont_FontItalic, c.ShowStrFont_FontUnderLine);
        // The width includes a trailing space, which separates the fixed string from the single
        // line drawn after it.
        const QSize ext = TextExtent(fixedFont, fixed + u' ');
        fw = ext.width();
        fh = ext.height();
    }
    QString lunarLine;
    if (lunarYear)
        lunarLine += LunarYearText;
    if (lunarDay)
        lunarLine += LunarDayText;

    if (c.IsMutleLineShow != 0) {
        QStringList lines;
        if (!DateText.isEmpty())
            lines << DateText;
        if (lunarYear || lunarDay)
            lines << lunarLine;
        if (!WeekdayText.isEmpty())
            lines << WeekdayText;
        if (!TimeText.isEmpty())
            lines << TimeText;
        const int n = int(lines.size()) + (fixed.isEmpty() ? 0 : 1);
        if (n == 0)
            return;
        const QFont font = ClockFont(c.DateTimeFont_FontName, c.DateTimeFont_FontSize, c.DateTimeFont_FontBold,
                                     c.DateTimeFont_FontItalic, c.DateTimeFont_FontUnderLine);
        const int lineHeight = TextExtent(font, QStringLiteral("1")).height();
        const int total = fh + lineHeight * int(lines.size());
        // g is half the free space per line. Example: h 200, fixed height 20, three lines of 20
        // gives total 80, n 4 and g 15; the fixed string is at 15 and the lines at 65, 115 and
        // 165.
        const double g = double(h - total) / (2.0 * n);
        int y = fixed.isEmpty() ? int(g) : int(3 * g + fh);
        for (const QString& line : lines) {
            // An empty lunar line is skipped but still counted in n, so its gap stays.
            if (line.isEmpty())
                continue;
            const QSize ext = TextExtent(font, line);
            DrawText(hdc, (w - ext.width()) / 2, y, line, font, c.DateTimeFont_FontColor);
            y = int(y + ext.height() + 2 * g);
        }
        if (!fixed.isEmpty())
            DrawText(hdc, (w - TextExtent(fixedFont, fixed).width()) / 2, int(g), fixed, fixedFont,
                     c.ShowStrFont_FontColor);
        return;
    }

    QString line = DateText;
    auto append = [&line](const QString& part, bool blank) {
        if (part.isEmpty())
            return;
        // Parts are joined with a space, except that the lunar day follows the lunar year
        // directly.
        if (blank && !line.isEmpty())
            line += u' ';
        line += part;
    };
    if (lunarYear)
        append(LunarYearText, true);
    if (lunarDay)
        append(LunarDayText, false);
    append(WeekdayText, true);
    append(TimeText, true);
    QSize ext(0, 0);
    QFont font;
    if (!line.isEmpty()) {
        font = ClockFont(c.DateTimeFont_FontName, c.DateTimeFont_FontSize, c.DateTimeFont_FontBold,
                         c.DateTimeFont_FontItalic, c.DateTimeFont_FontUnderLine);
        ext = TextExtent(font, line);
        DrawText(hdc, fw + (w - ext.width() - fw) / 2, (h - ext.height()) / 2, line, font, c.DateTimeFont_FontColor);
    }
    if (!fixed.isEmpty())
        DrawText(hdc, (w - ext.width() - fw) / 2, (h - fh) / 2, fixed + u' ', fixedFont, c.ShowStrFont_FontColor);
}

} // namespace vx
