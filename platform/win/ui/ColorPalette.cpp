/*
 * Maps palette cells to their colours and back to client pixels, and places the palette on the
 * screen. Cells lie on a 10-pixel pitch, with the tenth pixel of each row and column being grid
 * line. Colours are COLORREF values: red in the low byte, blue in the third.
 */
#include "platform/win/ui/ColorPalette.h"

namespace vx {

namespace {
// One grey per row, from white in the top row to black in the bottom.
const int kGreys[kPaletteRows] = {255, 232, 209, 186, 163, 140, 117, 94, 71, 48, 23, 0};
}

COLORREF PaletteCellColour(int index)
{
    if (index < 0 || index >= kPaletteCellCount)
        return 0;
    const int row = index / kPaletteColumns;
    const int column = index % kPaletteColumns;
    if (column == 0) {
        const uint32_t g = uint32_t(kGreys[row]);
        return g | (g << 8) | (g << 16);
    }
    // Index 141 is row 7, column 8: red = (1 * 3 + 7 / 6) * 51 = 204, green = (7 % 6) * 51 = 51,
    // blue = (7 % 6) * 51 = 51.
    const uint32_t red = uint32_t((row / 6) * 3 + (column - 1) / 6) * 51;
    const uint32_t green = uint32_t((column - 1) % 6) * 51;
    const uint32_t blue = uint32_t(row % 6) * 51;
    return red | (green << 8) | (blue << 16);
}

int PaletteCellAt(QPoint p)
{
    if (p.x() < 0 || p.y() < 0 || p.y() >= kPaletteGridHeight)
        return -1;
    // Pixel offset 9 of each 10 is grid line. So x = 19 gives -1, and x = 25 gives column 2.
    if (p.x() % 10 == 9 || p.y() % 10 == 9)
        return -1;
    const int column = p.x() / 10;
    const int row = p.y() / 10;
    if (column >= kPaletteColumns || row >= kPaletteRows)
        return -1;
    return row * kPaletteColumns + column;
}

QRect PaletteCellRect(int index)
{
    return QRect(10 * (index % kPaletteColumns), 10 * (index / kPaletteColumns), 10, 10);
}

QPoint PalettePosition(const QRect& picker, const QSize& screen)
{
    int left = picker.left();
    if (left + kPaletteWidth > screen.width())
        left = screen.width() - kPaletteWidth;
    if (left < 0)
        left = 0;
    const int bottom = picker.top() + picker.height(); // the picker's bottom edge, exclusive
    // The palette's top row overlaps the picker's last row. When it would run off the bottom, it
    // opens above instead. With a screen 1080 high and a picker bottom of 1020, top is 1019 - 150
    // = 869.
    int top = bottom - 1;
    if (top > screen.height() - kPaletteHeight)
        top = bottom - 1 - kPaletteHeight;
    return QPoint(left, top);
}

QString ColourText(COLORREF colour)
{
    // The low byte is red, so the text reads red, green, blue.
    return QString::asprintf("#%02X%02X%02X", unsigned(colour & 0xFF), unsigned((colour >> 8) & 0xFF),
                             unsigned((colour >> 16) & 0xFF));
}

} // namespace vx
