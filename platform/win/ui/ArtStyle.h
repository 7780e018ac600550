// The look of the program's own pictures (toolbars, tree, buttons): a rounded tile in the colour
// of the picture's group with a white glyph on it, drawn antialiased at any size s (pixels)
// onto a transparent ground. Coordinates are fractions of s.
#pragma once

#include <QColor>
#include <QPen>
#include <QPixmap>
#include <QPointF>

#include <functional>
#include <initializer_list>

class QPainter;

namespace vx::art {

// A size x size picture, transparent around what `draw` paints (given the painter and the size).
QPixmap Picture(int size, const std::function<void(QPainter&, qreal)>& draw);

// The rounded tile, lighter at the top.
void Tile(QPainter& p, qreal s, QColor c);
// The white pen of glyphs, `w` of the size wide, with round ends.
QPen GlyphPen(qreal s, qreal w = 0.08);

// The outline through `points` (fractions of s), closed unless said, with the painter's pen and
// brush.
void Shape(QPainter& p, qreal s, std::initializer_list<QPointF> points, bool closed = true);

// Glyphs, in white unless said.
void Arrow(QPainter& p, qreal s, bool up);
// A yellow disc with a dark plus, centred at (cx, cy), radius r.
void Plus(QPainter& p, qreal s, qreal cx, qreal cy, qreal r);
// A sheet of paper, outlined, faintly filled.
void Document(QPainter& p, qreal s, qreal x, qreal y, qreal w, qreal h);
// Two sheets, one over the other.
void CopyGlyph(QPainter& p, qreal s);
// A clipboard with lines of text.
void PasteGlyph(QPainter& p, qreal s);
// An X across the middle.
void CrossGlyph(QPainter& p, qreal s);

} // namespace vx::art
