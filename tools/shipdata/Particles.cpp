/*
 * Produces the particle-border data. Sprites are drawn white on transparent 16 x 16 ARGB images,
 * around the centre (8, 8). The panel picture flattens a sprite onto the cyan mask colour. Emitter
 * parameter sets start from the defaults of ParticleParams, are set to emit without end, fade from
 * opaque white to transparent, and then take the settings of their kind. MakeParticleSprite draws
 * a wide puff for any index outside 0..13, and MakeParticleParams uses the swirl for any value
 * outside 1..3. MakeParticlePanelPicture reads the top-left 16 x 16 pixels of the sprite it is
 * given.
 */
#include "tools/shipdata/Particles.h"

#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>
#include <numbers>

namespace vx::shipdata {

namespace {

constexpr int kSize = 16;
constexpr float kPi = std::numbers::pi_v<float>;

// Places 2 x `points` vertices that alternate between the outer and inner radius, starting
// straight up and stepping pi/points each time. For 5 points the outer tips are 72 degrees apart,
// with an inner vertex halfway between each pair.
QPainterPath Star(int points, qreal outer, qreal inner)
{
    QPainterPath path;
    for (int i = 0; i < points * 2; ++i) {
        const qreal r = i % 2 ? inner : outer;
        const qreal a = -std::numbers::pi / 2 + std::numbers::pi * qreal(i) / qreal(points);
        const QPointF p(8 + r * std::cos(a), 8 + r * std::sin(a));
        if (i == 0)
            path.moveTo(p);
        else
            path.lineTo(p);
    }
    path.closeSubpath();
    return path;
}

// Mirror-symmetric about x = 8, with the tip at (8, 14) and the notch at (8, 5).
QPainterPath Heart()
{
    QPainterPath path;
    path.moveTo(8, 14);
    path.cubicTo(1, 9, 1, 3.5, 4.5, 3);
    path.cubicTo(6.5, 2.7, 7.6, 4, 8, 5);
    path.cubicTo(8.4, 4, 9.5, 2.7, 11.5, 3);
    path.cubicTo(15, 3.5, 15, 9, 8, 14);
    return path;
}

} // namespace

QImage MakeParticleSprite(int index)
{
    QImage img(kSize, kSize, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const QColor white(255, 255, 255);
    // Opaque white at the centre, alpha 200 at the fraction `core` of the radius, and fully clear
    // at the rim.
    auto glow = [&](qreal radius, qreal core) {
        QRadialGradient g(QPointF(8, 8), radius);
        g.setColorAt(0, white);
        g.setColorAt(core, QColor(255, 255, 255, 200));
        g.setColorAt(1, QColor(255, 255, 255, 0));
        p.setBrush(g);
        p.drawEllipse(QPointF(8, 8), radius, radius);
    };
    switch (index) {
    case 0:
        glow(7.5, 0.2);
        break; // soft glow
    case 1:
        p.setBrush(white);
        p.drawEllipse(QPointF(8, 8), 3.5, 3.5);
        break; // dot
    case 2:
        p.setBrush(white);
        p.drawPath(Star(5, 7.5, 3.2));
        break; // star
    case 3:
        glow(3.5, 0.3);
        p.setBrush(white);
        p.drawPath(Star(4, 7.8, 1.4));
        break; // sparkle
    case 4:
        p.setPen(QPen(white, 2.2));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(8, 8), 5.5, 5.5);
        break; // ring
    case 5:    // snowflake
        p.setPen(QPen(white, 1.4, Qt::SolidLine, Qt::RoundCap));
        for (int k = 0; k < 3; ++k) {
            const qreal a = kPi / 3 * k;
            const QPointF d(7 * std::cos(a), 7 * std::sin(a));
            p.drawLine(QPointF(8, 8) - d, QPointF(8, 8) + d);
        }
        break;
    case 6:
        p.setBrush(white);
        p.drawPath(Heart());
        break;
    case 7:
        p.setBrush(white);
        p.drawPolygon(QPolygonF({{8, 0.5}, {14, 8}, {8, 15.5}, {2, 8}}));
        break; // diamond
    case 8:
        p.setBrush(white);
        p.drawRect(QRectF(6, 1, 4, 14));
        p.drawRect(QRectF(1, 6, 14, 4));
        break; // cross
    case 9:    // flower
        p.setBrush(QColor(255, 255, 255, 220));
        for (int k = 0; k < 5; ++k) {
            // Five petals 72 degrees apart, the first straight above the centre, each centred 4
            // units out.
            const qreal a = 2 * kPi / 5 * k - kPi / 2;
            p.drawEllipse(QPointF(8 + 4 * std::cos(a), 8 + 4 * std::sin(a)), 3.2, 3.2);
        }
        p.setBrush(white);
        p.drawEllipse(QPointF(8, 8), 2.2, 2.2);
        break;
    case 10: { // bubble
        // Alpha rises toward the rim, so the bubble reads as a ring with a faint inside; the dot
        // at the upper left is its highlight.
        QRadialGradient g(QPointF(8, 8), 7);
        g.setColorAt(0, QColor(255, 255, 255, 40));
        g.setColorAt(0.75, QColor(255, 255, 255, 90));
        g.setColorAt(1, QColor(255, 255, 255, 230));
        p.setBrush(g);
        p.drawEllipse(QPointF(8, 8), 7, 7);
        p.setBrush(white);
        p.drawEllipse(QPointF(5.5, 5.5), 1.6, 1.6);
        break;
    }
    case 11:
        p.setBrush(white);
        p.drawRect(QRectF(3, 3, 10, 10));
        break; // square
    case 12:
        p.setBrush(white);
        p.drawPolygon(QPolygonF({{8, 1.5}, {14.5, 13.5}, {1.5, 13.5}}));
        break; // triangle
    case 13: { // crescent
        QPainterPath moon;
        moon.addEllipse(QPointF(8, 8), 6.5, 6.5);
        QPainterPath bite;
        // The bite circle sits up and to the right of the moon, so what remains opens that way.
        bite.addEllipse(QPointF(11, 6), 5.5, 5.5);
        p.setBrush(white);
        p.drawPath(moon.subtracted(bite));
        break;
    }
    // Index 14 and every index not listed above.
    default:
        glow(8, 0.12);
        break; // 14: wide soft puff
    }
    return img;
}

QImage MakeParticlePanelPicture(const QImage& sprite)
{
    QImage out(kSize, kSize, QImage::Format_RGB32);
    const QRgb mask = qRgb(0, 255, 255);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const QRgb s = sprite.pixel(x, y);
            const int a = qAlpha(s);
            // Clear parts show the mask colour; the rest is the sprite's light shaded in blue,
            // so a white sprite stands out on a light list.
            const int l = (qRed(s) + qGreen(s) + qBlue(s)) / 3 * a / 255;
            out.setPixel(x, y, a < 48 ? mask : qRgb(20 + l * 70 / 255, 40 + l * 90 / 255, 130 + l * 110 / 255));
        }
    return out;
}

ParticleParams MakeParticleParams(int value)
{
    ParticleParams p;
    // Each kind sets ranges as Min/Max pairs. A Spread of 2 pi lets particles leave in any
    // direction.
    p.SystemLife = -1; // borders emit for as long as the area plays
    p.ColorStart = {1, 1, 1, 1};
    p.ColorEnd = {1, 1, 1, 0};
    switch (value) {
    case 1: // sparks: all around, quick, shrinking
        p.LifeMin = 0.4f, p.LifeMax = 0.9f;
        p.Spread = 2 * kPi;
        p.SpeedMin = 20, p.SpeedMax = 55;
        p.GravityMin = 0, p.GravityMax = 25;
        p.SizeStart = 1.0f, p.SizeEnd = 0.2f, p.SizeVar = 0.5f;
        p.SpinStart = 0, p.SpinEnd = 2, p.SpinVar = 0.5f;
        p.ColorVar = 0.2f, p.AlphaVar = 0;
        break;
    case 2: // comet trail: thrown out behind the moving emitter
        p.LifeMin = 0.5f, p.LifeMax = 1.2f;
        // Relative is set with a narrow spread of 0.7 around direction 0, unlike the full circle
        // the other kinds use.
        p.EmitDirection = 0, p.Spread = 0.7f, p.Relative = true;
        p.SpeedMin = 8, p.SpeedMax = 25;
        p.SizeStart = 0.9f, p.SizeEnd = 0.15f, p.SizeVar = 0.3f;
        p.ColorVar = 0.1f, p.AlphaVar = 0.2f;
        break;
    case 3: // bubbles: drifting up and growing
        p.LifeMin = 0.8f, p.LifeMax = 1.6f;
        p.Spread = 2 * kPi;
        p.SpeedMin = 4, p.SpeedMax = 14;
        // This is the only kind with a negative gravity range.
        p.GravityMin = -40, p.GravityMax = -20;
        p.SizeStart = 0.35f, p.SizeEnd = 1.0f, p.SizeVar = 0.4f;
        // Bubbles start slightly see-through rather than fully opaque.
        p.ColorStart.a = 0.9f;
        p.ColorVar = 0.3f, p.AlphaVar = 0.2f;
        break;
    // Negative radial values and positive tangential values together give the turning path.
    default: // 4: swirl: thrown sideways and turning round the emitter
        p.LifeMin = 0.6f, p.LifeMax = 1.2f;
        p.Spread = 2 * kPi;
        p.SpeedMin = 15, p.SpeedMax = 30;
        p.RadialAccelMin = -15, p.RadialAccelMax = 5;
        p.TangentialAccelMin = 30, p.TangentialAccelMax = 60;
        p.SizeStart = 0.7f, p.SizeEnd = 0.5f, p.SizeVar = 0.3f;
        p.SpinStart = 2, p.SpinEnd = 4, p.SpinVar = 0.5f;
        p.ColorVar = 0.25f, p.AlphaVar = 0.1f;
        break;
    }
    return p;
}

} // namespace vx::shipdata
