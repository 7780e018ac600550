// A colour ramp through a list of colours: segment k of the c - 1 segments covers positions
// k * length / (c - 1) to (k + 1) * length / (c - 1), both included (integer division), and over
// it each of red, green and blue moves linearly, in real numbers, from colour k to colour k + 1,
// truncated. The visitor is called once per position and segment with the colour there.
#pragma once

#include "platform/gdi/Colorref.h"

namespace vx {

template <class Visit>
void ForEachRampColour(const COLORREF* colours, int count, int length, Visit visit)
{
    if (count < 2)
        return;
    const int segments = count - 1;
    for (int k = 0; k < segments; ++k) {
        const int p0 = k * length / segments, p1 = (k + 1) * length / segments;
        const COLORREF c0 = colours[k], c1 = colours[k + 1];
        for (int p = p0; p <= p1; ++p) {
            const float f = p1 > p0 ? float(p - p0) / float(p1 - p0) : 0.0f;
            auto mix = [f](int a, int b) { return int(float(a) + float(b - a) * f); };
            visit(p,
                  MakeColorref(mix(ColorrefR(c0), ColorrefR(c1)), mix(ColorrefG(c0), ColorrefG(c1)),
                               mix(ColorrefB(c0), ColorrefB(c1))));
        }
    }
}

} // namespace vx
