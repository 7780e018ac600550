/*
 * Draws lines, rectangles, ellipses, polygons, parallelogram copies and text onto Surfaces. Pens
 * of width 0 or 1 are plotted pixel by pixel through Row() in a Bresenham loop whose pen-pattern
 * state carries on from one segment to the next. Wider pens, ellipse and polygon fills, image
 * transforms and text go through a QPainter set up by BeginAliased. ShapePainter keeps one painter
 * open on its surface across calls, while DrawEllipse and DrawPolygon each build a temporary
 * ShapePainter for a single shape.
 */
#include "platform/gdi/Draw.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPolygon>
#include <QTransform>
#include <cmath>
#include <cstdlib>

namespace vx {
namespace {

// On/off run lengths of the patterned 1-pixel pens.
struct PenPattern {
    // on == 0 draws every pixel; otherwise pos walks a cycle of on + off steps. With Dot {3, 3},
    // pos 0, 1 and 2 draw, pos 3, 4 and 5 skip, and then pos returns to 0.
    int on = 0, off = 0; // on == 0: solid
    int pos = 0;
    bool Next()
    {
        if (on == 0)
            return true;
        const bool draw = pos < on;
        pos = (pos + 1) % (on + off);
        return draw;
    }
};

// Dash gives 18 on and 6 off, Dot gives 3 on and 3 off, and any other style gives on == 0, which
// is solid.
PenPattern PatternOf(const Pen& pen)
{
    switch (pen.style) {
    case PenStyle::Dash:
        return {18, 6, 0};
    case PenStyle::Dot:
        return {3, 3, 0};
    default:
        return {};
    }
}

// Bresenham from (x0, y0) to (x1, y1), end point excluded.
void PlotLine(Surface& s, int x0, int y0, int x1, int y1, std::uint32_t px, PenPattern& pat)
{
    // The loop tests for (x1, y1) before plotting, so the end point is never drawn. The pattern
    // advances on every step, including pixels clipped off the surface, so dashes keep their place
    // when a line leaves and re-enters the surface.
    const int dx = std::abs(x1 - x0), dy = std::abs(y1 - y0);
    const int stx = x0 < x1 ? 1 : -1, sty = y0 < y1 ? 1 : -1;
    const int w = s.Width(), h = s.Height();
    int err = dx - dy;
    int x = x0, y = y0;
    while (x != x1 || y != y1) {
        if (pat.Next() && x >= 0 && y >= 0 && x < w && y < h)
            s.Row(y)[x] = px;
        // err holds dx - dy plus the running error. Comparing 2 * err with both -dy and dx lets
        // one iteration step in x, in y or in both, which gives a diagonal step.
        const int e2 = 2 * err;
        if (e2 > -dy) {
            err -= dy;
            x += stx;
        }
        if (e2 < dx) {
            err += dx;
            y += sty;
        }
    }
}

QPen ToQPen(const Pen& pen)
{
    if (pen.style == PenStyle::Null)
        return QPen(Qt::NoPen);
    // ColorrefToPixel reorders 0x00BBGGRR into 0xFFRRGGBB, the layout that QColor::fromRgb reads.
    QPen p(QColor::fromRgb(ColorrefToPixel(pen.color)));
    // A width below 1 is drawn as 1. Flat caps and miter joins stop the stroke from reaching past
    // the given end points.
    p.setWidth(pen.width < 1 ? 1 : pen.width);
    p.setCapStyle(Qt::FlatCap);
    p.setJoinStyle(Qt::MiterJoin);
    if (pen.style == PenStyle::Dash)
        p.setStyle(Qt::DashLine);
    if (pen.style == PenStyle::Dot)
        p.setStyle(Qt::DotLine);
    return p;
}

QBrush ToQBrush(const Brush& b)
{
    return b.hollow ? QBrush(Qt::NoBrush) : QBrush(QColor::fromRgb(ColorrefToPixel(b.color)));
}

void BeginAliased(QPainter& p)
{
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setRenderHint(QPainter::TextAntialiasing, false);
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
}

// Only these pens take the PlotLine path. Their patterns come from PenPattern rather than from
// Qt's dash styles.
bool ThinPen(const Pen& pen)
{
    return pen.style != PenStyle::Null && pen.width <= 1;
}

} // namespace

void DrawLine(Surface& s, int x0, int y0, int x1, int y1, const Pen& pen)
{
    const QPoint pts[2] = {{x0, y0}, {x1, y1}};
    DrawPolyline(s, pts, 2, pen);
}

void DrawPolyline(Surface& s, const QPoint* pts, int count, const Pen& pen)
{
    if (s.IsNull() || count < 2 || pen.style == PenStyle::Null)
        return;
    if (ThinPen(pen)) {
        // One pattern object serves all segments, so a dash that is cut off at a corner carries on
        // along the next segment.
        PenPattern pat = PatternOf(pen);
        const std::uint32_t px = ColorrefToPixel(pen.color);
        for (int i = 0; i + 1 < count; ++i)
            PlotLine(s, pts[i].x(), pts[i].y(), pts[i + 1].x(), pts[i + 1].y(), px, pat);
        return;
    }
    QPainter p(&s.Image());
    BeginAliased(p);
    p.setPen(ToQPen(pen));
    p.drawPolyline(pts, count);
}

void DrawRectangle(Surface& s, const Rect& r, const Pen& pen, const Brush& brush)
{
    if (s.IsNull() || r.right <= r.left || r.bottom <= r.top)
        return;
    if (pen.style == PenStyle::Null) {
        // Without an outline, the fill takes the rectangle one pixel in from the right and bottom
        // edges, as the header describes.
        if (!brush.hollow)
            s.FillRect({r.left, r.top, r.right - 1, r.bottom - 1}, brush.color);
        return;
    }
    // The fill is inset by one pixel on every side, and the outline drawn afterwards covers the
    // outermost pixels.
    if (!brush.hollow)
        s.FillRect({r.left + 1, r.top + 1, r.right - 1, r.bottom - 1}, brush.color);
    if (ThinPen(pen)) {
        const QPoint pts[5] = {{r.left, r.top},
                               {r.right - 1, r.top},
                               {r.right - 1, r.bottom - 1},
                               {r.left, r.bottom - 1},
                               {r.left, r.top}};
        // A rectangle one pixel wide or high is filled with the pen colour instead of being traced
        // as a closed path.
        if (r.Width() == 1 || r.Height() == 1) {
            s.FillRect(r, pen.color);
            return;
        }
        DrawPolyline(s, pts, 5, pen);
        return;
    }
    // A thick pen becomes four bands, each pen.width pixels deep, inside r. The bands overlap at
    // the corners, and the pen style is not applied to them.
    const int w = pen.width;
    s.FillRect({r.left, r.top, r.right, r.top + w}, pen.color);
    s.FillRect({r.left, r.bottom - w, r.right, r.bottom}, pen.color);
    s.FillRect({r.left, r.top, r.left + w, r.bottom}, pen.color);
    s.FillRect({r.right - w, r.top, r.right, r.bottom}, pen.color);
}

struct ShapePainter::State {
    Surface& surface;
    QPainter painter;
    explicit State(Surface& s) : surface(s)
    {
        // A null surface leaves the painter inactive. Ellipse and Polygon check for a null surface
        // before they touch the painter.
        if (!s.IsNull()) {
            painter.begin(&s.Image());
            BeginAliased(painter);
        }
    }
};

ShapePainter::ShapePainter(Surface& s) : m_state(std::make_unique<State>(s))
{}
ShapePainter::~ShapePainter() = default;

void ShapePainter::Ellipse(const Rect& r, const Pen& pen, const Brush& brush)
{
    if (m_state->surface.IsNull() || r.right <= r.left || r.bottom <= r.top)
        return;
    QPainter& p = m_state->painter;
    p.setPen(ToQPen(pen));
    p.setBrush(ToQBrush(brush));
    // The aliased outline of QRect(l, t, w - 1, h - 1) covers columns l .. l + w - 1; without a
    // pen the fill of the same rectangle stops one pixel short of the right and bottom edges.
    p.drawEllipse(QRect(r.left, r.top, r.Width() - 1, r.Height() - 1));
}

void ShapePainter::Polygon(const QPoint* pts, int count, const Pen& pen, const Brush& brush)
{
    if (m_state->surface.IsNull() || count < 2)
        return;
    QPainter& p = m_state->painter;
    p.setPen(ToQPen(pen));
    p.setBrush(ToQBrush(brush));
    // OddEvenFill gives the alternate fill rule, so areas where the polygon overlaps itself are
    // left unfilled.
    p.drawPolygon(pts, count, Qt::OddEvenFill);
}

void DrawEllipse(Surface& s, const Rect& r, const Pen& pen, const Brush& brush)
{
    ShapePainter(s).Ellipse(r, pen, brush);
}

void DrawPolygon(Surface& s, const QPoint* pts, int count, const Pen& pen, const Brush& brush)
{
    ShapePainter(s).Polygon(pts, count, pen, brush);
}

void PlgBlt(Surface& dst, const QPoint pts[3], const Surface& src, int sx, int sy, int sw, int sh)
{
    if (dst.IsNull() || src.IsNull() || sw <= 0 || sh <= 0)
        return;
    // The columns of the matrix are the source's unit x and y steps mapped onto the two
    // parallelogram edges. For example, with sw = sh = 10, pts[0] = (0, 0), pts[1] = (0, 10) and
    // pts[2] = (-10, 0), the result is m11 = 0, m12 = 1, m21 = -1, m22 = 0, which is a 90-degree
    // rotation about pts[0].
    const qreal m11 = qreal(pts[1].x() - pts[0].x()) / sw;
    const qreal m12 = qreal(pts[1].y() - pts[0].y()) / sw;
    const qreal m21 = qreal(pts[2].x() - pts[0].x()) / sh;
    const qreal m22 = qreal(pts[2].y() - pts[0].y()) / sh;
    QPainter p(&dst.Image());
    BeginAliased(p);
    p.setTransform(QTransform(m11, m12, m21, m22, pts[0].x(), pts[0].y()));
    p.drawImage(QPointF(0, 0), src.Image(), QRectF(sx, sy, sw, sh));
}

LogFont DefaultGuiLogFont(int height)
{
    LogFont f;
    f.face = QStringLiteral("MS Shell Dlg");
    f.height = height;
    return f;
}

QFont MakeFont(const LogFont& lf)
{
    QFont f(lf.face);
    f.setStyleStrategy(QFont::NoAntialias);
    f.setHintingPreference(QFont::PreferFullHinting);
    // A weight of 0 or below means 400. Any other weight is clamped to 1..1000 before it is passed
    // to QFont.
    f.setWeight(QFont::Weight(lf.weight <= 0 ? 400 : std::clamp(lf.weight, 1, 1000)));
    f.setItalic(lf.italic);
    f.setUnderline(lf.underline);
    f.setStrikeOut(lf.strikeOut);
    // A negative height is a character height in pixels, a positive height is a cell height, and
    // zero falls back to 16 pixels. For example, a height of 20 whose first metrics give a cell of
    // 23 is reset to round(20 * 20 / 23) = 17.
    if (lf.height < 0) {
        f.setPixelSize(-lf.height);
    } else if (lf.height > 0) {
        // A cell height: scale the character height so ascent + descent match it.
        f.setPixelSize(lf.height);
        const int cell = QFontMetrics(f).height();
        if (cell > 0)
            f.setPixelSize(std::max(1, int(std::lround(double(lf.height) * lf.height / cell))));
    } else {
        f.setPixelSize(16);
    }
    return f;
}

QSize TextExtent(const QFont& font, const QString& text)
{
    const QFontMetrics fm(font);
    return QSize(fm.horizontalAdvance(text), fm.height());
}

void DrawText(Surface& s, int x, int y, const QString& text, const QFont& font, COLORREF color)
{
    if (s.IsNull() || text.isEmpty())
        return;
    QPainter p(&s.Image());
    BeginAliased(p);
    p.setFont(font);
    p.setPen(QColor::fromRgb(ColorrefToPixel(color)));
    // QPainter::drawText takes the baseline position, so the ascent is added to y to put the top
    // of the cell at y.
    p.drawText(QPoint(x, y + QFontMetrics(font).ascent()), text);
}

void DrawTextInRect(Surface& s, const Rect& r, const QString& text, const QFont& font, COLORREF color, unsigned format)
{
    if (s.IsNull() || text.isEmpty())
        return;
    int flags = 0;
    // Centre takes precedence over right, and right over left. Vertical alignment applies only
    // with DT_SINGLELINE, where VCENTER takes precedence over BOTTOM; text of more than one line
    // always starts at the top.
    flags |= (format & DT_CENTER) ? Qt::AlignHCenter : (format & DT_RIGHT) ? Qt::AlignRight : Qt::AlignLeft;
    if (format & DT_SINGLELINE)
        flags |= (format & DT_VCENTER) ? Qt::AlignVCenter : (format & DT_BOTTOM) ? Qt::AlignBottom : Qt::AlignTop;
    else
        flags |= Qt::AlignTop;
    if (format & DT_WORDBREAK)
        flags |= Qt::TextWordWrap;
    if (format & DT_SINGLELINE)
        flags |= Qt::TextSingleLine;
    QString t = text;
    // Each "\r\n" is turned into "\n" so that Qt breaks the line once at that point.
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    QPainter p(&s.Image());
    BeginAliased(p);
    p.setFont(font);
    p.setPen(QColor::fromRgb(ColorrefToPixel(color)));
    if (!(format & DT_NOCLIP))
        p.setClipRect(QRect(r.left, r.top, r.Width(), r.Height()));
    p.drawText(QRect(r.left, r.top, r.Width(), r.Height()), flags, t);
}

void DrawLayoutText(QPainter& p, const QRectF& layout, const QString& text, const QFont& font, COLORREF color,
                    unsigned format)
{
    if (text.isEmpty() || layout.width() <= 0 || layout.height() <= 0)
        return;
    int flags = Qt::TextWordWrap;
    flags |= (format & DT_VCENTER) ? Qt::AlignVCenter : Qt::AlignTop;
    flags |= (format & DT_CENTER) ? Qt::AlignHCenter : (format & DT_RIGHT) ? Qt::AlignRight : Qt::AlignLeft;
    QString t = text;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    // save() and restore() hand the caller's painter back with its font, pen and clip unchanged.
    // The clip is intersected with any clip the caller had already set.
    p.save();
    p.setFont(font);
    p.setPen(QColor::fromRgb(ColorrefToPixel(color)));
    p.setClipRect(layout, Qt::IntersectClip);
    p.drawText(layout, flags, t);
    p.restore();
}

} // namespace vx
