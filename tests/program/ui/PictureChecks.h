// Checks of the pictures the windows draw for their buttons.
#pragma once

#include <QColor>
#include <QImage>

#include <cmath>

namespace vx::test {

// Whether a picture has colour in it (not only black, white and greys).
inline bool HasColour(const QImage& picture)
{
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QColor c = picture.pixelColor(x, y);
            if (c.alpha() > 128 && c.hsvSaturation() > 40)
                return true;
        }
    return false;
}

// The colour of a picture's tile: the mean of the middle of a row near its top edge, above the
// glyph.
inline QColor TileColour(const QImage& picture)
{
    const int y = picture.height() * 8 / 100;
    double r = 0, g = 0, b = 0;
    int n = 0;
    for (int x = picture.width() * 3 / 10; x < picture.width() * 7 / 10; ++x, ++n) {
        const QColor c = picture.pixelColor(x, y);
        r += c.redF(), g += c.greenF(), b += c.blueF();
    }
    return n ? QColor::fromRgbF(float(r / n), float(g / n), float(b / n)) : QColor();
}

// How far apart two colours look, as the distance of their red, green and blue (0 to 441).
inline double ColourDistance(const QColor& a, const QColor& b)
{
    return std::hypot(a.red() - b.red(), a.green() - b.green(), a.blue() - b.blue());
}

// How much of two pictures' white glyphs cover the same pixels: the pixels white in both over
// those white in either (1 for the same glyph, 0 for glyphs apart).
inline double GlyphOverlap(const QImage& a, const QImage& b)
{
    const auto white = [](const QColor& c) { return c.alpha() > 128 && c.lightness() > 200 && c.hsvSaturation() < 60; };
    int both = 0, either = 0;
    for (int y = 0; y < a.height() && y < b.height(); ++y)
        for (int x = 0; x < a.width() && x < b.width(); ++x) {
            const bool wa = white(a.pixelColor(x, y)), wb = white(b.pixelColor(x, y));
            both += wa && wb;
            either += wa || wb;
        }
    return either ? double(both) / either : 1.0;
}

} // namespace vx::test
