/*
 * Draws the two file-type icons with QPainter onto transparent ARGB images of any requested size.
 * DrawSheet clears the image, scales the painter from a 48-unit grid to the image and draws the
 * page with its folded corner. Each Make function then draws its own emblem on the same painter,
 * so all of its coordinates are in grid units.
 */
#include "tools/shipdata/Icons.h"

#include <QPainter>
#include <QPainterPath>

namespace vx::shipdata {

namespace {

// A sheet with a folded corner on a 48-unit grid; returns the painter scaled to that grid.
void DrawSheet(QImage& img, QPainter& p)
{
    img.fill(Qt::transparent);
    p.setRenderHint(QPainter::Antialiasing);
    // At size 96 the factor is 2, so a grid point at (41, 12) lands on pixel (82, 24).
    p.scale(img.width() / 48.0, img.height() / 48.0);
    QPainterPath sheet;
    sheet.moveTo(8, 2);
    sheet.lineTo(31, 2);
    sheet.lineTo(41, 12);
    sheet.lineTo(41, 46);
    sheet.lineTo(8, 46);
    sheet.closeSubpath();
    p.setPen(QPen(QColor(90, 90, 100), 1.5));
    p.setBrush(QColor(248, 248, 250));
    p.drawPath(sheet);
    p.setBrush(QColor(210, 210, 220));
    // The darker triangle is the fold, sitting in the corner the path cuts off.
    p.drawPolygon(QPolygonF({{31, 2}, {31, 12}, {41, 12}}));
}

} // namespace

QImage MakeModuleFileIcon(int size)
{
    QImage img(size, size, QImage::Format_ARGB32);
    QPainter p(&img);
    DrawSheet(img, p);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(25, 25, 30));
    p.drawRoundedRect(QRectF(12, 17, 25, 25), 2, 2);
    const QColor leds[3] = {QColor(255, 40, 40), QColor(40, 220, 60), QColor(50, 110, 255)};
    // Dot centres run from 15 to 34 at a pitch of 4.75, inside the 12..37 panel. The colour index
    // (r + c) % 3 repeats along the diagonals.
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 5; ++c) {
            p.setBrush(leds[(r + c) % 3]);
            p.drawEllipse(QPointF(15 + c * 4.75, 20 + r * 4.75), 1.7, 1.7);
        }
    return img;
}

QImage MakeProgramFileIcon(int size)
{
    QImage img(size, size, QImage::Format_ARGB32);
    QPainter p(&img);
    DrawSheet(img, p);
    p.setPen(Qt::NoPen);
    // The gradient is in grid units and runs top to bottom across the 17..37 screen.
    QLinearGradient screen(0, 17, 0, 38);
    screen.setColorAt(0, QColor(20, 60, 170));
    screen.setColorAt(1, QColor(10, 20, 60));
    p.setBrush(screen);
    p.drawRoundedRect(QRectF(11, 17, 27, 20), 2, 2);
    p.setBrush(QColor(255, 200, 30));
    p.drawPolygon(QPolygonF({{21, 21}, {30, 27}, {21, 33}}));
    p.setBrush(QColor(90, 90, 100));
    p.drawRect(QRectF(20, 38, 9, 3));
    return img;
}

} // namespace vx::shipdata
