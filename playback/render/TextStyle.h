// Drawing text with the program's text effects, and the steps every text renderer shares:
// fonts from a point size, the scatter of style 5, and turning a laid-out picture onto a page.
#pragma once

#include "platform/gdi/Draw.h"
#include "platform/gdi/Surface.h"

#include <QFont>
#include <QString>

#include <cstdint>

namespace vx {

// Text effects of the rich-text renderer (the line and file renderers map theirs onto these):
// 0 plain; 1 deep shadow (style colour at -4..-1 left, +4..+1 down); 2 thin shadow (+1, +1);
// 3 outline in the style colour filled with the text colour; 4 hollow (outline in the text
// colour); 5 deep shadow with hollow text; 6 hollow with a hollow shadow at (+1, +1). Other
// values draw nothing.
void DrawStyledText(Surface& s, int x, int y, const QString& text, const QFont& font, COLORREF runColor,
                    COLORREF styleColor, int wordStyle);

// The effect of a single-line or text-file WordStyle (0..5; 5 is drawn plain and scattered
// afterwards; other values plain) as a DrawStyledText effect.
inline int LineWordStyleEffect(int wordStyle)
{
    return wordStyle >= 0 && wordStyle <= 4 ? wordStyle : 0;
}

// The font height for a size in points at 96 pixels per inch: -MulDiv(points, 96, 72).
int PointsToFontHeight(int points);

// A font for the text renderers: face, height (LOGFONT rules), weight 700 or 400, italic,
// underline, extra pixels between characters; hard-edged at 96 DPI.
QFont MakeTextFont(const QString& face, int height, bool bold, bool italic, bool underline, int charSpacing = 0);

// The pseudo-random numbers of the scatter: the C library's classic generator (seed 1), so
// pages come out the same on every run.
class ScatterRandom {
public:
    int Next()
    {
        m_state = m_state * 214013u + 2531011u;
        return int((m_state >> 16) & 0x7FFF);
    }

private:
    std::uint32_t m_state = 1;
};

// Style 5: text pixels fray upward. Rows top to bottom, columns left to right; a pixel is
// skipped on an odd number; a pixel that is not the key takes the colour of (x + r % 3 - 1,
// y - 1) when that lies on the surface, and that pixel becomes the text colour.
void ScatterPage(Surface& s, COLORREF key, COLORREF fontColor, ScatterRandom& random);

// Turns the len x thick picture at (sx, sy) of src onto dst at (0, 0): rotate 0 copies it, 1
// turns it 90 degrees clockwise (thick x len), 2 by 180 degrees, 3 90 degrees counter-clockwise.
void RotateOntoPage(Surface& dst, const Surface& src, int sx, int sy, int len, int thick, int rotate);

} // namespace vx
