/*
 * Draws the pictures named by EditorPicture into pixmaps at any size. DrawEditorPicture hands the
 * work to the Picture helper from vx::art, whose callback reaches DrawPicture with a painter and
 * the scale s. Every coordinate here is a fraction of s, so 0.5 is the centre at any size. Each
 * case lays a coloured Tile first and then draws white glyphs over it, using the local helpers or
 * those of vx::art. The helpers change the painter's pen, brush and font without restoring them,
 * so each step sets what it needs before drawing.
 */
#include "program/ui/EditorPictures.h"

#include "platform/win/ui/ArtStyle.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>

namespace {

using namespace vx::art;

// Tile colours shared by related commands: file pictures, clipboard pictures, removal, moving and
// undo, letter faces, and alignment.
const QColor kFileColour(52, 120, 200);
const QColor kClipColour(70, 110, 170);
const QColor kRemoveColour(205, 60, 55);
const QColor kMoveColour(90, 100, 120);
const QColor kFaceColour(130, 80, 190);
const QColor kAlignColour(40, 140, 150);

// Lines of text: four lines of alternating length, aligned left (0), centred (1) or right (2).
void TextLines(QPainter& p, qreal s, int align)
{
    p.setPen(GlyphPen(s, 0.07));
    for (int i = 0; i < 4; ++i) {
        const qreal w = i % 2 ? 0.36 : 0.52;
        // Long lines are 0.52 wide and short ones 0.36. With align 2, x = 0.76 - w, so every line
        // ends at 0.76; with align 1 a short line runs from 0.32 to 0.68. Any align other than 0
        // or 1 takes the right-aligned branch.
        const qreal x = align == 0 ? 0.24 : align == 1 ? 0.5 - w / 2 : 0.76 - w;
        // The four lines sit at y 0.28, 0.425, 0.57 and 0.715.
        const qreal y = 0.28 + i * 0.145;
        p.drawLine(QPointF(s * x, s * y), QPointF(s * (x + w), s * y));
    }
}

// A letter in white, centred; `italic` slants it, `underline` draws a line under it.
void Letter(QPainter& p, qreal s, QChar c, bool bold, bool italic, bool underline)
{
    // Italic letters use the serif family, upright ones the sans family.
    QFont f(italic ? QStringLiteral("DejaVu Serif") : QStringLiteral("DejaVu Sans"));
    // The pixel size is cut to a whole number: at s = 24 it is int(13.44) = 13.
    f.setPixelSize(int(s * 0.56));
    f.setBold(bold);
    f.setItalic(italic);
    p.setFont(f);
    p.setPen(Qt::white);
    // With an underline, the text box is raised by 0.06 s so the letter clears the line drawn at
    // 0.76 s.
    p.drawText(QRectF(0, s * (underline ? -0.06 : 0), s, s), Qt::AlignCenter, QString(c));
    if (underline) {
        p.setPen(GlyphPen(s, 0.07));
        p.drawLine(QPointF(s * 0.3, s * 0.76), QPointF(s * 0.7, s * 0.76));
    }
}

// A floppy disk.
void Disk(QPainter& p, qreal s)
{
    p.setPen(GlyphPen(s, 0.06));
    p.setBrush(QColor(255, 255, 255, 60));
    // Translucent white body with a cut upper right corner; the outline comes from the glyph pen.
    Shape(p, s, {{0.22, 0.2}, {0.66, 0.2}, {0.78, 0.32}, {0.78, 0.8}, {0.22, 0.8}});
    p.setBrush(Qt::white);
    // The white label at the top edge, then an unfilled shutter at the bottom after the brush is
    // cleared.
    p.drawRect(QRectF(s * 0.34, s * 0.2, s * 0.28, s * 0.16));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(s * 0.32, s * 0.52, s * 0.36, s * 0.28));
}

// A pencil from the lower left up to the right.
void Pencil(QPainter& p, qreal s, qreal x, qreal y, qreal len)
{
    // save and restore bracket the translation and rotation, so later drawing in the same picture
    // is not turned.
    p.save();
    p.translate(s * x, s * y);
    // After turning by -45 degrees, the x axis points up and to the right. The body runs from 0.08
    // s to 0.08 s + len along it, and the dark tip triangle sits at the point (x, y).
    p.rotate(-45);
    p.setPen(QPen(QColor(60, 60, 60), s * 0.03));
    p.setBrush(QColor(255, 210, 60));
    p.drawRect(QRectF(s * 0.08, -s * 0.06, s * len, s * 0.12));
    p.setBrush(QColor(60, 60, 60));
    Shape(p, s, {{0, 0}, {0.08, -0.06}, {0.08, 0.06}});
    p.restore();
}

// A disc at (cx, cy), radius r, in `ground`, with a cross in `mark`.
void CrossBadge(QPainter& p, qreal s, qreal cx, qreal cy, qreal r, QColor ground, QColor mark)
{
    // The disc has no outline.
    p.setPen(Qt::NoPen);
    p.setBrush(ground);
    p.drawEllipse(QPointF(s * cx, s * cy), s * r, s * r);
    p.setPen(QPen(mark, s * 0.06, Qt::SolidLine, Qt::RoundCap));
    // The cross arms reach 0.45 r from the centre each way: for r = 0.18 that is 0.081, inside the
    // disc.
    const qreal d = r * 0.45;
    p.drawLine(QPointF(s * (cx - d), s * (cy - d)), QPointF(s * (cx + d), s * (cy + d)));
    p.drawLine(QPointF(s * (cx + d), s * (cy - d)), QPointF(s * (cx - d), s * (cy + d)));
}

// A broom leaning from the upper right, its bristles sweeping at the lower left.
void Broom(QPainter& p, qreal s)
{
    p.setPen(QPen(QColor(60, 60, 60), s * 0.03, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(QColor(255, 210, 60));
    // The first quadrangle is the handle and the second the bristle head; both take the yellow
    // brush.
    Shape(p, s, {{0.8, 0.12}, {0.86, 0.17}, {0.62, 0.55}, {0.55, 0.5}});
    // The head's upper edge runs (0.52, 0.5)-(0.66, 0.58) and its lower edge (0.3, 0.7)-(0.6,
    // 0.86). The loop below joins points at the same fraction t of both edges: t = 0.55 joins
    // (0.597, 0.544) to (0.465, 0.788).
    Shape(p, s, {{0.52, 0.5}, {0.66, 0.58}, {0.6, 0.86}, {0.3, 0.7}});
    // Its bristles: from the handle's end out to the sweeping edge.
    for (const qreal t : {0.3, 0.55, 0.8})
        p.drawLine(QPointF(s * (0.52 + 0.14 * t), s * (0.5 + 0.08 * t)),
                   QPointF(s * (0.3 + 0.3 * t), s * (0.7 + 0.16 * t)));
}

// Every EditorPicture value has a case and there is no default, so a value outside the enum draws
// nothing.
void DrawPicture(QPainter& p, EditorPicture picture, qreal s)
{
    switch (picture) {
    case EditorPicture::AddItem:
        Tile(p, s, QColor(46, 150, 110));
        Document(p, s, 0.22, 0.16, 0.46, 0.62);
        Plus(p, s, 0.7, 0.7, 0.18);
        break;
    case EditorPicture::EditItem:
        Tile(p, s, kFileColour);
        Document(p, s, 0.2, 0.16, 0.46, 0.62);
        // The pencil starts at (0.42, 0.78) and, 0.42 long, ends near (0.77, 0.43), across the
        // document's lower right.
        Pencil(p, s, 0.42, 0.78, 0.42);
        break;
    case EditorPicture::DeleteItem:
        // One item taken away: the item's sheet with a cross on it.
        Tile(p, s, kRemoveColour);
        Document(p, s, 0.22, 0.16, 0.46, 0.62);
        // A white ground with the tile's red as the cross colour makes the cross look cut out of
        // the disc.
        CrossBadge(p, s, 0.7, 0.7, 0.18, Qt::white, kRemoveColour);
        break;
    case EditorPicture::Delete:
        Tile(p, s, kRemoveColour);
        CrossGlyph(p, s);
        break;
    case EditorPicture::ClearItems:
        // Every item swept away: a broom over an empty list.
        Tile(p, s, QColor(125, 85, 185));
        // Three dashed lines on the left stand for the emptied list, at y 0.26, 0.42 and 0.58,
        // leaving the lower right to the broom.
        p.setPen(QPen(QColor(255, 255, 255, 150), s * 0.06, Qt::DashLine, Qt::FlatCap));
        for (int i = 0; i < 3; ++i)
            p.drawLine(QPointF(s * 0.18, s * (0.26 + i * 0.16)), QPointF(s * 0.5, s * (0.26 + i * 0.16)));
        Broom(p, s);
        break;
    case EditorPicture::MoveItemUp:
    case EditorPicture::MoveItemDown:
        Tile(p, s, kMoveColour);
        // One case serves both directions: the bool tells Arrow whether to point up.
        Arrow(p, s, picture == EditorPicture::MoveItemUp);
        break;
    case EditorPicture::ApplyToAll: {
        // One item's settings copied onto all the others: the item, an arrow, and the items of a
        // list made like it.
        Tile(p, s, QColor(200, 120, 30));
        p.setPen(GlyphPen(s, 0.05));
        p.setBrush(Qt::white);
        // The source square spans 0.14 to 0.36, centred on y 0.5. The three smaller boxes at x
        // 0.64 sit at y 0.17, 0.42 and 0.67.
        p.drawRoundedRect(QRectF(s * 0.14, s * 0.39, s * 0.22, s * 0.22), s * 0.03, s * 0.03);
        for (int i = 0; i < 3; ++i)
            p.drawRoundedRect(QRectF(s * 0.64, s * (0.17 + i * 0.25), s * 0.2, s * 0.16), s * 0.03, s * 0.03);
        p.setPen(GlyphPen(s, 0.07));
        // A shaft from x 0.41 to 0.56 on y 0.5, plus two strokes back to x 0.49, make the
        // arrowhead point at the boxes.
        p.drawLine(QPointF(s * 0.41, s * 0.5), QPointF(s * 0.56, s * 0.5));
        p.drawLine(QPointF(s * 0.56, s * 0.5), QPointF(s * 0.49, s * 0.42));
        p.drawLine(QPointF(s * 0.56, s * 0.5), QPointF(s * 0.49, s * 0.58));
        break;
    }
    case EditorPicture::Open: {
        Tile(p, s, kFileColour);
        p.setPen(GlyphPen(s, 0.06));
        p.setBrush(QColor(255, 255, 255, 60));
        // The back of the folder, with its tab, is drawn first; the white front flap drawn next
        // overlaps its lower part.
        Shape(p, s, {{0.18, 0.74}, {0.18, 0.26}, {0.4, 0.26}, {0.46, 0.34}, {0.76, 0.34}, {0.76, 0.46}}, false);
        p.setBrush(Qt::white);
        Shape(p, s, {{0.18, 0.74}, {0.3, 0.46}, {0.84, 0.46}, {0.72, 0.74}});
        break;
    }
    case EditorPicture::Save:
        Tile(p, s, kFileColour);
        Disk(p, s);
        break;
    case EditorPicture::SaveAs:
        Tile(p, s, kFileColour);
        Disk(p, s);
        // SaveAs is Save with a shorter pencil that starts lower, at (0.52, 0.9).
        Pencil(p, s, 0.52, 0.9, 0.36);
        break;
    case EditorPicture::Copy:
        Tile(p, s, kClipColour);
        CopyGlyph(p, s);
        break;
    case EditorPicture::Cut:
        // Scissors: two rings and crossed blades.
        Tile(p, s, kClipColour);
        p.setPen(GlyphPen(s, 0.06));
        p.setBrush(Qt::NoBrush);
        // Rings centred at x 0.34 and 0.66. Each blade rises from above one ring to the far side
        // at the top, so the two cross in the middle.
        p.drawEllipse(QPointF(s * 0.34, s * 0.7), s * 0.1, s * 0.1);
        p.drawEllipse(QPointF(s * 0.66, s * 0.7), s * 0.1, s * 0.1);
        p.drawLine(QPointF(s * 0.4, s * 0.62), QPointF(s * 0.66, s * 0.2));
        p.drawLine(QPointF(s * 0.6, s * 0.62), QPointF(s * 0.34, s * 0.2));
        break;
    case EditorPicture::Paste:
        Tile(p, s, QColor(150, 110, 60));
        PasteGlyph(p, s);
        break;
    case EditorPicture::SelectAll:
        Tile(p, s, kClipColour);
        // A dashed white frame around centred lines.
        p.setPen(QPen(Qt::white, s * 0.05, Qt::DashLine));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(s * 0.16, s * 0.16, s * 0.68, s * 0.68));
        TextLines(p, s, 1);
        break;
    case EditorPicture::Undo: {
        // An arrow bending back to the left.
        Tile(p, s, kMoveColour);
        p.setPen(GlyphPen(s, 0.08));
        p.setBrush(Qt::NoBrush);
        QPainterPath bend;
        bend.moveTo(s * 0.3, s * 0.4);
        bend.lineTo(s * 0.56, s * 0.4);
        // Both control points lie at x 0.84, bending the stroke from (0.56, 0.4) round to (0.56,
        // 0.76) on the right. The two strokes from (0.3, 0.4) form the head pointing left.
        bend.cubicTo(s * 0.84, s * 0.4, s * 0.84, s * 0.76, s * 0.56, s * 0.76);
        bend.lineTo(s * 0.4, s * 0.76);
        p.drawPath(bend);
        p.drawLine(QPointF(s * 0.3, s * 0.4), QPointF(s * 0.42, s * 0.28));
        p.drawLine(QPointF(s * 0.3, s * 0.4), QPointF(s * 0.42, s * 0.52));
        break;
    }
    case EditorPicture::Bold:
        Tile(p, s, kFaceColour);
        Letter(p, s, QLatin1Char('B'), true, false, false);
        break;
    case EditorPicture::Italic:
        Tile(p, s, kFaceColour);
        Letter(p, s, QLatin1Char('I'), true, true, false);
        break;
    case EditorPicture::Underline:
        Tile(p, s, kFaceColour);
        Letter(p, s, QLatin1Char('U'), true, false, true);
        break;
    case EditorPicture::AlignLeft:
    case EditorPicture::AlignCenter:
    case EditorPicture::AlignRight:
        Tile(p, s, kAlignColour);
        // AlignLeft, AlignCenter and AlignRight must stay adjacent and in this order in the enum:
        // the subtraction turns them into 0, 1 and 2 for TextLines.
        TextLines(p, s, int(picture) - int(EditorPicture::AlignLeft));
        break;
    case EditorPicture::Preview: {
        // The LED screen with a play mark.
        Tile(p, s, QColor(46, 160, 80));
        p.setPen(GlyphPen(s, 0.06));
        p.setBrush(Qt::NoBrush);
        // The screen outline with a stand line under it; the triangle inside is filled with no
        // pen, so it has no outline.
        p.drawRoundedRect(QRectF(s * 0.18, s * 0.22, s * 0.64, s * 0.48), s * 0.04, s * 0.04);
        p.drawLine(QPointF(s * 0.36, s * 0.8), QPointF(s * 0.64, s * 0.8));
        p.setBrush(Qt::white);
        p.setPen(Qt::NoPen);
        Shape(p, s, {{0.42, 0.34}, {0.62, 0.46}, {0.42, 0.58}});
        break;
    }
    }
}

} // namespace

QPixmap DrawEditorPicture(EditorPicture picture, int size)
{
    // The lambda captures picture by value; Picture takes size and calls the lambda with its
    // painter and scale.
    return Picture(size, [picture](QPainter& p, qreal s) { DrawPicture(p, picture, s); });
}
