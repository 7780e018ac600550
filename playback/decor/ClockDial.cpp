/*
 * Computes dial geometry in pixel coordinates centred on the area. DialMarks places the 60 minute
 * marks on an ellipse or a rectangle, and ClockHand turns a time value into the four points of a
 * kite-shaped hand.
 */
#include "playback/decor/ClockDial.h"

#include <algorithm>
#include <cmath>

namespace vx {

std::vector<DialMark> DialMarks(int w, int h, int clockType)
{
    std::vector<DialMark> marks;
    const float cx = float(w) / 2, cy = float(h) / 2;
    if (clockType == 0) {
        // Half-axes of at least 1, so that a dial too small for its 8-pixel margin still has
        // real positions (all marks near the centre) rather than 0 / 0.
        const float a = std::max(1.0f, cx - 8), b = std::max(1.0f, cy - 8);
        for (int i = 0; i < 60; ++i) {
            const float alpha = float(i) * 2 * kDialPi / 60;
            const float sa = std::sin(alpha), ca = std::cos(alpha);
            // This is the ellipse radius at angle alpha from 12 o'clock. At alpha 0, rho = ab / a
            // = b, so the mark lands at (cx, cy - b), the top of the dial.
            const float rho = a * b / std::sqrt(b * b * sa * sa + a * a * ca * ca);
            marks.push_back({QPointF(cx + rho * sa, cy - rho * ca), i % 5 == 0});
        }
        return marks;
    }
    if (clockType != 1)
        return marks;
    const float bigP = float(std::max(2, w - 16)), bigQ = float(std::max(2, h - 16));
    const float p = bigP / 2, q = bigQ / 2;
    for (int i = 0; i <= 14; ++i) {
        const float t = std::tan(float(i) * 2 * kDialPi / 60);
        float dx, dy;
        // A ray whose tangent is at most P / Q meets the top edge at height q; a steeper ray meets
        // the side edge at p.
        if (t <= bigP / bigQ) {
            dx = t * q;
            dy = q;
        } else {
            dx = p;
            dy = p / t;
        }
        const bool hour = i % 5 == 0;
        marks.push_back({QPointF(cx + dx, cy - dy), hour}); // i
        marks.push_back({QPointF(cx + dx, cy + dy), hour}); // 30 - i
        marks.push_back({QPointF(cx - dx, cy + dy), hour}); // 30 + i
        marks.push_back({QPointF(cx - dx, cy - dy), hour}); // 60 - i
    }
    // 3 and 9 o'clock (tan 90°) are added directly. Because i = 0 pushes 12 and 6 o'clock twice
    // each, the vector holds 62 entries.
    marks.push_back({QPointF(cx + p, cy), true});
    marks.push_back({QPointF(cx - p, cy), true});
    return marks;
}

std::array<QPoint, 4> ClockHand(int w, int h, double value, double unitsPerTurn, double spread, double sideDistance,
                                double tipDistance)
{
    const double cx = double(w) / 2, cy = double(h) / 2;
    // A value becomes an angle over a full turn. Example: value 3 with 12 units per turn gives
    // π/2, so the point is (cx + d, cy).
    auto at = [&](double d, double units) {
        const double alpha = units * 2 * kDialPiDouble / unitsPerTurn;
        return QPoint(int(cx + d * std::sin(alpha)), int(cy - d * std::cos(alpha)));
    };
    return {QPoint(int(cx), int(cy)), at(sideDistance, value - spread), at(tipDistance, value),
            at(sideDistance, value + spread)};
}

} // namespace vx
