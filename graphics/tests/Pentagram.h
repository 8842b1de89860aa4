#pragma once

#include "bitmap/Polygon32.h"

#include <cmath>

namespace korvanta::test {

// The five points of a pentagram of radius 40 around (50, 50), drawn in one stroke from the top:
// its middle is wound twice, so the alternate rule leaves it out and the winding rule fills it.
inline TPolygon32 Pentagram() {
    TPolygon32 polygon;
    for (int i = 0; i < 5; ++i) {
        const double angle = -M_PI / 2 + i * 4 * M_PI / 5;
        polygon.Add(FixedPoint(50 + 40 * std::cos(angle), 50 + 40 * std::sin(angle)));
    }
    return polygon;
}

} // namespace korvanta::test
