/*
 * Draws text with the program's text effects and holds the steps every text renderer shares:
 * making fonts, converting point sizes, scattering style-5 pages and turning laid-out pictures
 * onto pages. DrawStyledText picks an effect and builds it from DrawText calls (shadows, plain
 * text) and from QPainterPath outlines stroked by StrokePath. ScatterPage takes its numbers from a
 * ScatterRandom the caller owns and passes in, so the same sequence of calls gives the same pages.
 */
#include "playback/render/TextStyle.h"

#include "platform/gdi/Blit.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace vx {

namespace {

QColor ToQColor(COLORREF c)
{
    return QColor::fromRgb(ColorrefToPixel(c));
}

// Here y is the top of the text line. addText places text by its baseline, so adding the ascent
// lines the path up with DrawText at the same y.
QPainterPath TextPath(int x, int y, const QString& text, const QFont& font)
{
    QPainterPath path;
    path.addText(QPointF(x, y + QFontMetrics(font).ascent()), font, text);
    return path;
}

// Antialiasing is off so outlines stay hard-edged. The fill goes first so the one-pixel cosmetic
// outline is drawn over it. A null fill gives hollow text.
void StrokePath(Surface& s, const QPainterPath& path, COLORREF pen, const COLORREF* fill)
{
    QPainter p(&s.Image());
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setRenderHint(QPainter::TextAntialiasing, false);
    if (fill)
        p.fillPath(path, ToQColor(*fill));
    QPen qpen(ToQColor(pen));
    qpen.setWidth(1);
    qpen.setCosmetic(true);
    p.strokePath(path, qpen);
}

} // namespace

void DrawStyledText(Surface& s, int x, int y, const QString& text, const QFont& font, COLORREF runColor,
                    COLORREF styleColor, int wordStyle)
{
    if (text.isEmpty() || s.IsNull())
        return;
    // Draws the shadow copies from offset 4 down to offset 1, so the copy nearest the text lands
    // on top.
    auto deepShadow = [&] {
        for (int d = 4; d >= 1; --d)
            DrawText(s, x - d, y + d, text, font, styleColor);
    };
    switch (wordStyle) {
    case 0:
        DrawText(s, x, y, text, font, runColor);
        break;
    case 1:
        deepShadow();
        DrawText(s, x, y, text, font, runColor);
        break;
    case 2:
        DrawText(s, x + 1, y + 1, text, font, styleColor);
        DrawText(s, x, y, text, font, runColor);
        break;
    case 3:
        StrokePath(s, TextPath(x, y, text, font), styleColor, &runColor);
        break;
    case 4:
        StrokePath(s, TextPath(x, y, text, font), runColor, nullptr);
        break;
    case 5:
        deepShadow();
        StrokePath(s, TextPath(x, y, text, font), runColor, nullptr);
        break;
    case 6:
        StrokePath(s, TextPath(x + 1, y + 1, text, font), styleColor, nullptr);
        StrokePath(s, TextPath(x, y, text, font), runColor, nullptr);
        break;
    default:
        break;
    }
}

int PointsToFontHeight(int points)
{
    // MulDiv rounds halves away from zero.
    const long long num = (long long)points * 96;
    // Worked example: 11 points gives 1056, and (1056 + 36) / 72 = 15, so the result is -15. The
    // minus asks for a character height rather than a cell height, as LOGFONT does.
    const long long r = num >= 0 ? (num + 36) / 72 : (num - 36) / 72;
    return -int(r);
}

QFont MakeTextFont(const QString& face, int height, bool bold, bool italic, bool underline, int charSpacing)
{
    LogFont lf;
    lf.face = face;
    lf.height = height;
    lf.weight = bold ? 700 : 400;
    lf.italic = italic;
    lf.underline = underline;
    QFont f = MakeFont(lf);
    // Zero or negative spacing leaves the font's own spacing.
    if (charSpacing > 0)
        f.setLetterSpacing(QFont::AbsoluteSpacing, charSpacing);
    return f;
}

void ScatterPage(Surface& s, COLORREF key, COLORREF fontColor, ScatterRandom& random)
{
    const std::uint32_t keyPx = ColorrefToPixel(key);
    const std::uint32_t fontPx = ColorrefToPixel(fontColor);
    const int w = s.Width();
    // One number is drawn for every pixel and a second only for pixels that are kept and are not
    // the key colour, so changing the order of the tests changes every page. Row 0 has no row
    // above and is never changed, but it still uses up numbers.
    for (int y = 0; y < s.Height(); ++y) {
        std::uint32_t* row = s.Row(y);
        std::uint32_t* above = y > 0 ? s.Row(y - 1) : nullptr;
        for (int x = 0; x < w; ++x) {
            if (random.Next() & 1)
                continue;
            if (row[x] == keyPx)
                continue;
            // The shift is -1, 0 or +1: an r with r % 3 == 0 takes the pixel up and to the left.
            const int xs = x + random.Next() % 3 - 1;
            if (xs >= 0 && xs < w && above) {
                row[x] = above[xs];
                above[xs] = fontPx;
            }
        }
    }
}

void RotateOntoPage(Surface& dst, const Surface& src, int sx, int sy, int len, int thick, int rotate)
{
    if (rotate < 1 || rotate > 3) {
        BitBlt(dst, 0, 0, len, thick, src, sx, sy);
        return;
    }
    // Each point is where a corner of the source lands: its top-left, top-right and bottom-left.
    // For example, with rotate 1 the top-left goes to (thick, 0) and the bottom-left to (0, 0),
    // which is a clockwise turn.
    QPoint pts[3];
    if (rotate == 1) {
        pts[0] = QPoint(thick, 0);
        pts[1] = QPoint(thick, len);
        pts[2] = QPoint(0, 0);
    } else if (rotate == 2) {
        pts[0] = QPoint(len, thick);
        pts[1] = QPoint(0, thick);
        pts[2] = QPoint(len, 0);
    } else {
        pts[0] = QPoint(0, len);
        pts[1] = QPoint(0, 0);
        pts[2] = QPoint(thick, len);
    }
    PlgBlt(dst, pts, src, sx, sy, len, thick);
}

} // namespace vx
