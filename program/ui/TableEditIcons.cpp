/*
 * Paints the table editor's pictures by hand onto a transparent pixmap. TableEditIcon picks the
 * drawing by id: a grid from DrawTable with a coloured sign from DrawMark, a letter for the format
 * buttons, or a line pattern from DrawAlignLines. Every size is a fraction of the pixmap side.
 */
#include "program/ui/TableEditIcons.h"

#include <QFont>
#include <QPainter>

namespace {

// A small table of rows x columns cells, with one row or column marked.
void DrawTable(QPainter& p, const QRectF& r, int rows, int cols)
{
    // The white fill comes from the brush. rows - 1 horizontal and cols - 1 vertical lines split
    // the frame evenly, so 1 x 1 leaves just the frame.
    p.setBrush(Qt::white);
    p.drawRect(r);
    for (int i = 1; i < rows; ++i)
        p.drawLine(QPointF(r.left(), r.top() + r.height() * i / rows),
                   QPointF(r.right(), r.top() + r.height() * i / rows));
    for (int i = 1; i < cols; ++i)
        p.drawLine(QPointF(r.left() + r.width() * i / cols, r.top()),
                   QPointF(r.left() + r.width() * i / cols, r.bottom()));
}

void DrawMark(QPainter& p, const QRectF& r, const QString& mark, const QColor& c)
{
    QFont f = p.font();
    f.setBold(true);
    // The pixel size is the rectangle's height cut to a whole number; the font keeps whatever
    // family and slant the painter already has.
    f.setPixelSize(int(r.height()));
    p.setFont(f);
    p.setPen(c);
    p.drawText(r, Qt::AlignCenter, mark);
}

void DrawAlignLines(QPainter& p, int s, int align)
{
    // Four lines of alternating length, aligned left, centre or right; 3 and 4: top, middle.
    p.setPen(QPen(QColor(40, 40, 40), std::max(1, s / 12)));
    for (int i = 0; i < 4; ++i) {
        // Long lines are 0.8 s and short ones 0.5 s; x stays at 0.1 s for modes 0, 3 and 4.
        const double w = (i % 2 ? 0.5 : 0.8) * s;
        double x = 0.1 * s;
        if (align == 1)
            x = (s - w) / 2;
        if (align == 2)
            x = 0.9 * s - w;
        double y = 0.2 * s + i * 0.2 * s;
        if (align == 3)
            y = 0.1 * s + i * 0.12 * s;
        if (align == 4)
            y = 0.32 * s + i * 0.12 * s;
        p.drawLine(QPointF(x, y), QPointF(x + w, y));
    }
}

} // namespace

QPixmap TableEditIcon(int id, int size)
{
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(60, 60, 60), 1));
    const double s = size;
    // The table frame. corner covers the lower right from 0.45 s to the edge, overlaps the table
    // and holds the sign.
    const QRectF table(0.12 * s, 0.2 * s, 0.76 * s, 0.62 * s);
    const QRectF corner(0.45 * s, 0.45 * s, 0.55 * s, 0.55 * s);
    const QColor add(20, 140, 40), remove(190, 30, 30), blue(30, 80, 180);
    // Any id not listed falls to default and returns the blank transparent pixmap.
    switch (id) {
    case 32995:
        DrawTable(p, table, 3, 3);
        DrawMark(p, corner, QStringLiteral("+"), add);
        break;
    case 32996:
        DrawTable(p, table, 3, 3);
        DrawMark(p, corner, QStringLiteral("↑"), blue);
        break;
    case 32997:
        DrawTable(p, table, 3, 3);
        DrawMark(p, corner, QStringLiteral("↓"), blue);
        break;
    case 32998:
        // The 3 x 2 and 2 x 3 grids differ only in rows versus columns; a green + or a red − goes
        // over them.
        DrawTable(p, table, 3, 2);
        DrawMark(p, corner, QStringLiteral("+"), add);
        break;
    case 32999:
        DrawTable(p, table, 2, 3);
        DrawMark(p, corner, QStringLiteral("+"), add);
        break;
    case 33000:
        DrawTable(p, table, 3, 2);
        DrawMark(p, corner, QStringLiteral("−"), remove);
        break;
    case 33001:
        DrawTable(p, table, 2, 3);
        DrawMark(p, corner, QStringLiteral("−"), remove);
        break;
    case 33002:
        DrawTable(p, table, 1, 1);
        // These two cases draw the mark over the whole table rather than in the corner.
        DrawMark(p, table, QStringLiteral("⇔"), blue);
        break;
    case 33003:
        DrawTable(p, table, 1, 2);
        DrawMark(p, table, QStringLiteral("↔"), blue);
        break;
    case 33008:
        DrawTable(p, table, 3, 3);
        DrawMark(p, corner, QStringLiteral("✓"), add);
        break;
    case 1355:
        DrawMark(p, QRectF(0, 0, s, s), QStringLiteral("B"), Qt::black);
        break;
    case 1356: {
        QFont f = p.font();
        f.setItalic(true);
        p.setFont(f);
        DrawMark(p, QRectF(0, 0, s, s), QStringLiteral("I"), Qt::black);
        break;
    }
    case 1357:
        // The U sits in the upper 85 % of the square. The underline uses the black 1 px pen that
        // DrawMark left on the painter.
        DrawMark(p, QRectF(0, 0, s, s * 0.85), QStringLiteral("U"), Qt::black);
        p.drawLine(QPointF(0.25 * s, 0.9 * s), QPointF(0.75 * s, 0.9 * s));
        break;
    case 1358:
        DrawAlignLines(p, size, 0);
        break;
    case 1359:
        DrawAlignLines(p, size, 1);
        break;
    case 1360:
        DrawAlignLines(p, size, 2);
        break;
    case 1361:
        DrawAlignLines(p, size, 3);
        break;
    case 1362:
        DrawAlignLines(p, size, 4);
        break;
    default:
        break;
    }
    return pm;
}
