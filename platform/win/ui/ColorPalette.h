// The geometry and colours of the colour picker's palette: a grey column and the 216 web
// colours in 9 x 9 cells on a 10-pixel grid, a preview strip below and a more-colours button.
#pragma once

#include "platform/gdi/Colorref.h"

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

namespace vx {

inline constexpr int kPaletteWidth = 191;
inline constexpr int kPaletteHeight = 150;
inline constexpr int kPaletteColumns = 19;
inline constexpr int kPaletteRows = 12;
inline constexpr int kPaletteGridHeight = 120;
inline constexpr int kPaletteCellCount = kPaletteColumns * kPaletteRows;
// The more-colours button in palette client pixels.
inline const QRect kMoreColoursButton(167, 126, 16, 16);

// The colour of cell `index` (19 * row + column); column 0 holds greys, columns 1-18 the web
// palette (blue down the rows of a band, green by column, red every six columns).
COLORREF PaletteCellColour(int index);

// The cell under a point of the palette's client area; -1 on a grid line or outside the grid.
int PaletteCellAt(QPoint p);

// The square a cell's focus frame covers (the cell and its grid lines).
QRect PaletteCellRect(int index);

// Where the palette opens for a picker at `picker` (screen coordinates) on a screen of `screen`:
// just below the picker, kept on the screen.
QPoint PalettePosition(const QRect& picker, const QSize& screen);

// "#RRGGBB" of a colour.
QString ColourText(COLORREF colour);

} // namespace vx
