// Checks of the pictures the windows draw for their buttons.
#pragma once

#include <QColor>
#include <QImage>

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

} // namespace vx::test
