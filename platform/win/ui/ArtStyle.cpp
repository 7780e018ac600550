/*
 * Draws the program's tile-and-glyph pictures with QPainter. Picture makes a transparent square
 * pixmap and hands its painter and size to a drawing callback, which can call Tile for the ground
 * and then the glyph helpers. Every helper multiplies its fractional coordinates by s, so one
 * drawing serves any pixel size. Each helper sets its own pen or brush and leaves them set for
 * whatever is drawn next.
 */
#include "platform/win/ui/ArtStyle.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace vx::art {

QPixmap Picture(int size, const std::function<void(QPainter&, qreal)>& draw)
{
    QPixmap pm(size, size);
    // A new pixmap's contents are undefined, so it is cleared to transparent before drawing.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    draw(p, size);
    return pm;
}

void Tile(QPainter& p, qreal s, QColor c)
{
    QLinearGradient g(0, 0, 0, s);
    g.setColorAt(0, c.lighter(125));
    g.setColorAt(1, c.darker(115));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    // The tile is inset 4% on each side and its corners are 20% of s: for s = 32 it starts at
    // 1.28, is 29.44 pixels wide and has a corner radius of 6.4.
    p.drawRoundedRect(QRectF(s * 0.04, s * 0.04, s * 0.92, s * 0.92), s * 0.2, s * 0.2);
}

QPen GlyphPen(qreal s, qreal w)
{
    return QPen(Qt::white, s * w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

void Shape(QPainter& p, qreal s, std::initializer_list<QPointF> points, bool closed)
{
    QPainterPath path;
    for (const QPointF& pt : points) {
        // The first point starts the path and each later point draws a line to it.
        if (path.elementCount() == 0)
            path.moveTo(pt * s);
        else
            path.lineTo(pt * s);
    }
    if (closed)
        path.closeSubpath();
    p.drawPath(path);
}

void Arrow(QPainter& p, qreal s, bool up)
{
    p.setPen(GlyphPen(s, 0.1));
    // The shaft runs from the tail to the tip. For up, the tip is at 0.28 and both head strokes
    // end at 0.48, below it.
    const qreal y0 = up ? 0.72 : 0.28, y1 = up ? 0.28 : 0.72;
    p.drawLine(QPointF(s * 0.5, s * y0), QPointF(s * 0.5, s * y1));
    p.drawLine(QPointF(s * 0.5, s * y1), QPointF(s * 0.3, s * (up ? 0.48 : 0.52)));
    p.drawLine(QPointF(s * 0.5, s * y1), QPointF(s * 0.7, s * (up ? 0.48 : 0.52)));
}

void Plus(QPainter& p, qreal s, qreal cx, qreal cy, qreal r)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 210, 60));
    p.drawEllipse(QPointF(s * cx, s * cy), s * r, s * r);
    p.setPen(QPen(QColor(60, 60, 60), s * 0.06, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(s * (cx - r * 0.55), s * cy), QPointF(s * (cx + r * 0.55), s * cy));
    p.drawLine(QPointF(s * cx, s * (cy - r * 0.55)), QPointF(s * cx, s * (cy + r * 0.55)));
}

void Document(QPainter& p, qreal s, qreal x, qreal y, qreal w, qreal h)
{
    p.setPen(GlyphPen(s, 0.05));
    p.setBrush(QColor(255, 255, 255, 60));
    p.drawRoundedRect(QRectF(s * x, s * y, s * w, s * h), s * 0.03, s * 0.03);
}

void CopyGlyph(QPainter& p, qreal s)
{
    Document(p, s, 0.2, 0.16, 0.38, 0.48);
    Document(p, s, 0.4, 0.34, 0.38, 0.48);
}

void PasteGlyph(QPainter& p, qreal s)
{
    p.setPen(GlyphPen(s, 0.06));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(s * 0.24, s * 0.22, s * 0.52, s * 0.6), s * 0.05, s * 0.05);
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(s * 0.38, s * 0.16, s * 0.24, s * 0.12), s * 0.03, s * 0.03);
    p.drawLine(QPointF(s * 0.34, s * 0.46), QPointF(s * 0.66, s * 0.46));
    p.drawLine(QPointF(s * 0.34, s * 0.6), QPointF(s * 0.6, s * 0.6));
}

void CrossGlyph(QPainter& p, qreal s)
{
    p.setPen(GlyphPen(s, 0.1));
    p.drawLine(QPointF(s * 0.32, s * 0.32), QPointF(s * 0.68, s * 0.68));
    p.drawLine(QPointF(s * 0.68, s * 0.32), QPointF(s * 0.32, s * 0.68));
}

} // namespace vx::art
