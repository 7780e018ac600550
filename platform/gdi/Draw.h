// Shapes, parallelogram copies and text on surfaces, with GDI's rules: no antialiasing, a line
// leaves out its last pixel, a rectangle's outline lies on its outermost pixels and its right
// and bottom coordinates are exclusive. 1-pixel lines are our own Bresenham loop (exact end
// points and pen patterns); filled shapes and text go through QPainter with antialiasing off.
#pragma once

#include "platform/gdi/LogFont.h"
#include "platform/gdi/Surface.h"

#include <QFont>
#include <QRectF>
#include <QPoint>
#include <QSize>
#include <QString>

#include <memory>

class QPainter;

namespace vx {

enum class PenStyle { Solid, Dash, Dot, Null };

struct Pen {
    PenStyle style = PenStyle::Solid;
    int width = 1;
    COLORREF color = 0;
};

struct Brush {
    bool hollow = true;
    COLORREF color = 0;
    static Brush Solid(COLORREF c) { return {false, c}; }
    static Brush Hollow() { return {true, 0}; }
};

// Line from (x0, y0) towards (x1, y1), the end point left out.
void DrawLine(Surface& s, int x0, int y0, int x1, int y1, const Pen& pen);
// Connected lines through count points; each segment leaves out its end point, so the pattern of
// a dashed or dotted pen runs on across the corners.
void DrawPolyline(Surface& s, const QPoint* pts, int count, const Pen& pen);
// Outline with the pen on the outermost pixels of [left, right) x [top, bottom), inside filled
// with the brush. With a null pen the filled area is one pixel narrower and lower.
void DrawRectangle(Surface& s, const Rect& r, const Pen& pen, const Brush& brush);
// Ellipse inscribed in the rectangle, same extent rules as DrawRectangle.
void DrawEllipse(Surface& s, const Rect& r, const Pen& pen, const Brush& brush);
// Closed polygon, filled with the alternate (even-odd) rule and outlined with the pen.
void DrawPolygon(Surface& s, const QPoint* pts, int count, const Pen& pen, const Brush& brush);

// Draws several ellipses and polygons on one surface through one painter, each exactly as
// DrawEllipse and DrawPolygon draw it (for many small shapes, where setting up a painter per
// shape would cost more than the shapes).
class ShapePainter {
public:
    explicit ShapePainter(Surface& s);
    ~ShapePainter();
    ShapePainter(const ShapePainter&) = delete;
    ShapePainter& operator=(const ShapePainter&) = delete;
    void Ellipse(const Rect& r, const Pen& pen, const Brush& brush);
    void Polygon(const QPoint* pts, int count, const Pen& pen, const Brush& brush);

private:
    struct State;
    std::unique_ptr<State> m_state;
};

// Copies the source rectangle onto the parallelogram whose upper-left, upper-right and
// lower-left corners are pts[0], pts[1] and pts[2] (nearest neighbour). Rotations by multiples of
// 90 degrees are exact.
void PlgBlt(Surface& dst, const QPoint pts[3], const Surface& src, int sx, int sy, int sw, int sh);

// The logical height of a font of `points` points on the 96-DPI screen: -MulDiv(points, 96, 72),
// rounded half away from zero.
constexpr int FontHeightFromPoints(int points)
{
    const long long n = (long long)points * 96;
    return -int(n >= 0 ? (n + 36) / 72 : (n - 36) / 72);
}

// The renderers' fonts: the default GUI font with face, point size, weight (700 bold, else 400),
// italic and underline put in.
inline LogFont PointFont(const QString& face, int points, bool bold, bool italic, bool underline)
{
    LogFont lf = DefaultGuiLogFont(FontHeightFromPoints(points));
    lf.face = face;
    lf.weight = bold ? 700 : 400;
    lf.italic = italic;
    lf.underline = underline;
    return lf;
}

// A QFont at 96 DPI without antialiasing, so text keyed on a background colour has hard edges.
// Needs a QGuiApplication.
QFont MakeFont(const LogFont& lf);
// The extent of a single line as the text-extent call gives it (advance width, cell height).
QSize TextExtent(const QFont& font, const QString& text);
// Draws one line with a transparent background, (x, y) being the top-left of its cell.
void DrawText(Surface& s, int x, int y, const QString& text, const QFont& font, COLORREF color);

// Formatting flags of DrawTextInRect (the values of the platform's text-drawing call).
enum : unsigned {
    DT_LEFT = 0x0,
    DT_CENTER = 0x1,
    DT_RIGHT = 0x2,
    DT_VCENTER = 0x4,
    DT_BOTTOM = 0x8,
    DT_WORDBREAK = 0x10,
    DT_SINGLELINE = 0x20,
    DT_NOCLIP = 0x100,
};
// Draws text (lines separated by "\r\n" or "\n") into a rectangle with those flags.
void DrawTextInRect(Surface& s, const Rect& r, const QString& text, const QFont& font, COLORREF color, unsigned format);

// Text laid out in a rectangle as the platform's string drawing does it: wrapped at words
// inside the rectangle and cut at its edges; lines centred vertically when `format` has
// DT_VCENTER, else from the top; centred, right-aligned or left-aligned by DT_CENTER and
// DT_RIGHT. The colour is drawn opaque. Other flags have no effect.
void DrawLayoutText(QPainter& p, const QRectF& layout, const QString& text, const QFont& font, COLORREF color,
                    unsigned format);

} // namespace vx
