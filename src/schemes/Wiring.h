#pragma once
// Coordinates derived from element squares, and the black wiring of each scheme as lines whose
// ends are such coordinates. One rule language serves the wiring and the signal tracks.
#include <QLine>
#include <span>
#include <vector>

#include "schemes/Schemes.h"

namespace schemes {

enum class Rule {
    Zero,
    LeftX, RightX, TopY, BottomY, CentreX, CentreY,
    LeftStubX, RightStubX,  // half a square left of the square, half a square right of it
    BelowY, AboveY,         // half a square below, above
    OutputX,                // one square right of the square's right edge
    GapMidY,                // the middle of the gap between square a (upper) and square b (lower)
    OutLeadEnd,             // centre of a plus centre of b less 10: the bridge's output lead
};
struct Coord {
    Rule rule = Rule::Zero;
    int a = 0, b = 0;  // element numbers the rule reads (b only for the two-square rules)
};
int valueOf(const Coord& c, const SquareRects& squares);

// The wiring's pen: black, this wide.
inline constexpr int kWiringPenPx = 2;

struct Wire {
    Coord x1, y1, x2, y2;
};
// The wiring of a scheme in drawing order.
std::span<const Wire> wiresOf(Scheme s);
// Its lines for squares at the given places.
std::vector<QLine> wiringLines(Scheme s, const SquareRects& squares);

}  // namespace schemes
