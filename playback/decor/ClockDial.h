// The geometry of the analog dial: where its 60 marks lie and the four corners of each hand.
// Angles are measured clockwise from 12 o'clock.
#pragma once

#include <QPoint>
#include <QPointF>

#include <array>
#include <vector>

namespace vx {

// pi as the dial computes it: marks in single precision, hands in double.
inline constexpr double kDialPiDouble = 3.1415926525;
inline constexpr float kDialPi = float(kDialPiDouble);

struct DialMark {
    QPointF centre;
    bool hour = false; // every fifth mark
};

// The marks of a w x h dial in drawing order. clockType 0: on the ellipse with half-axes
// w/2 - 8 and h/2 - 8 (at least 1 each); 1: on the rectangle 8 pixels inside the area, each
// mark of the first quarter mirrored into the other three; other types: none.
std::vector<DialMark> DialMarks(int w, int h, int clockType);

// A hand: the centre, a point `sideDistance` out at value - spread, the tip `tipDistance` out at
// value, and a point at value + spread, where `unitsPerTurn` units make a full turn.
std::array<QPoint, 4> ClockHand(int w, int h, double value, double unitsPerTurn, double spread, double sideDistance,
                                double tipDistance);

} // namespace vx
