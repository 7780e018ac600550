// The pictures the output window draws itself: test colours, grey ramps and grids, the
// set-up patterns of the wiring wizard, the point test, the card layout, notices and the idle
// pattern, with the records the test and set-up dialogs pass by address.
#pragma once

#include "hardware/TestPatterns.h"
#include "platform/gdi/Surface.h"
#include "platform/wire/ScreenParams.h"

#include <QFont>
#include <QImage>
#include <QString>

#include <cstdint>

namespace vx {

// The output picture's font: "Arial", height -12.
QFont OutputFont();

// The built-in idle picture, tiled as a pattern over the output.
const QImage& IdlePatternTile();
// Fills the surface with a tile repeated from its top-left corner.
void FillWithPattern(Surface& target, const QImage& tile);

// Mode 5's colour.
COLORREF TestColour(const ColourTestParams& params);
// Mode 6: column x (0 .. width) in level x mod 256 on the channels of the mask (1 red, 2 green,
// 4 blue), 0 on the others.
void DrawGreyRamp(Surface& target, int channelMask);
// Mode 7: the background, then lines i = 0 .. n at i x spacing + offset (a spacing below 1 is
// taken as 1).
void DrawTestGrid(Surface& target, const GridTestParams& params);

// Set-up patterns 0..5 as the wizard's pages ask for them (`arg` as the message's lParam);
// false for other codes, which draw nothing.
bool DrawSetupPattern(Surface& target, int code, std::intptr_t arg, const CardLayout& layout);

// One frame of the point test: black, a dark red module area at the right edge of every card,
// the points done in white (point by point, repeated in every scan band) or the rows done
// (column tracing), and with `lit` the current point or row too. scanLines is ScreenParams
// byte 9 (scan lines - 1).
void DrawPointTest(Surface& target, const PointTestParams& params, const CardLayout& layout, int scanLines, bool lit);

// The card layout: black, each card's outline in white with "number\nW=width\nH=height"
// centred in it.
void DrawCardLayout(Surface& target, const CardLayout& layout);

// A notice: `text` once in white, centred by its extent in `font`.
void DrawNotice(Surface& target, const QString& text, const QFont& font);

// A picture file scaled to width x height; null when it cannot be loaded.
QImage LoadPictureScaled(const QString& path, int width, int height);
// Draws a picture at the top-left of the surface (nothing for a null picture).
void DrawPicture(Surface& target, const QImage& picture);

} // namespace vx
