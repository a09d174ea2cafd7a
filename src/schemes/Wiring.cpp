/*
 * Describes each scheme's connecting lines as rules over its element squares and works them out as
 * pixel coordinates. wiringLines takes a scheme's table from wiresOf and has valueOf resolve the
 * four coordinates of every wire against the rectangles it was given. No absolute position is
 * stored apart from the zero where the bridge's input lead starts, so lines follow when the
 * squares move.
 */
#include "schemes/Wiring.h"

#include "schemes/Geometry.h"

namespace schemes {

namespace {

using R = Rule;
// Bridge lines 1..8 over the bridge squares.
constexpr Wire kBridgeWires[] = {
    {{R::RightX, 1}, {R::CentreY, 1}, {R::LeftX, 4}, {R::CentreY, 1}},
    {{R::RightX, 2}, {R::CentreY, 5}, {R::LeftX, 5}, {R::CentreY, 2}},
    {{R::CentreX, 1}, {R::BottomY, 1}, {R::CentreX, 2}, {R::TopY, 2}},
    {{R::CentreX, 4}, {R::BottomY, 4}, {R::CentreX, 5}, {R::TopY, 5}},
    {{R::CentreX, 3}, {R::TopY, 3}, {R::CentreX, 3}, {R::CentreY, 1}},
    {{R::CentreX, 3}, {R::BottomY, 3}, {R::CentreX, 3}, {R::CentreY, 2}},
    {{R::Zero}, {R::GapMidY, 1, 2}, {R::CentreX, 1}, {R::GapMidY, 1, 2}},
    {{R::CentreX, 4}, {R::GapMidY, 4, 5}, {R::OutLeadEnd, 4, 1}, {R::GapMidY, 4, 5}},
};
// Shuttle lines 9..13 over the shuttle squares.
constexpr Wire kShuttleWires[] = {
    {{R::LeftStubX, 1}, {R::CentreY, 1}, {R::RightStubX, 2}, {R::CentreY, 1}},
    {{R::LeftStubX, 4}, {R::CentreY, 4}, {R::RightStubX, 4}, {R::CentreY, 4}},
    {{R::LeftStubX, 3}, {R::CentreY, 4}, {R::LeftStubX, 3}, {R::CentreY, 5}},
    {{R::RightStubX, 4}, {R::CentreY, 4}, {R::RightStubX, 4}, {R::CentreY, 5}},
    {{R::LeftStubX, 5}, {R::CentreY, 5}, {R::RightStubX, 5}, {R::CentreY, 5}},
};
// Plant lines 1..11 over the plant squares.
constexpr Wire kPlantWires[] = {
    {{R::LeftStubX, 1}, {R::CentreY, 1}, {R::RightStubX, 1}, {R::CentreY, 1}},
    {{R::LeftStubX, 3}, {R::CentreY, 3}, {R::RightStubX, 3}, {R::CentreY, 3}},
    {{R::LeftStubX, 3}, {R::CentreY, 3}, {R::LeftStubX, 4}, {R::CentreY, 4}},
    {{R::RightStubX, 3}, {R::CentreY, 3}, {R::RightStubX, 4}, {R::CentreY, 4}},
    {{R::LeftStubX, 4}, {R::CentreY, 4}, {R::RightStubX, 4}, {R::CentreY, 4}},
    {{R::RightStubX, 4}, {R::CentreY, 1}, {R::OutputX, 4}, {R::CentreY, 1}},
    {{R::LeftStubX, 2}, {R::CentreY, 2}, {R::RightStubX, 2}, {R::CentreY, 2}},
    {{R::LeftStubX, 2}, {R::CentreY, 2}, {R::LeftStubX, 2}, {R::CentreY, 5}},
    {{R::RightStubX, 2}, {R::CentreY, 2}, {R::RightStubX, 5}, {R::CentreY, 5}},
    {{R::LeftStubX, 5}, {R::CentreY, 5}, {R::RightStubX, 5}, {R::CentreY, 5}},
    {{R::RightStubX, 2}, {R::BelowY, 2}, {R::OutputX, 2}, {R::BelowY, 2}},
};
// Catches a line added or dropped, but not two lines that changed places.
static_assert(std::size(kBridgeWires) == 8 && std::size(kShuttleWires) == 5 && std::size(kPlantWires) == 11);

}  // namespace

int valueOf(const Coord& c, const SquareRects& sq) {
    // Bound before the rule is looked at, so c.a must be a valid index even for Zero, which does
    // not use the square.
    const QRect& r = sq[c.a];
    switch (c.rule) {
    case Rule::Zero: return 0;
    case Rule::LeftX: return r.left();
    case Rule::RightX: return schemes::geom::rightX(r);
    case Rule::TopY: return r.top();
    case Rule::BottomY: return schemes::geom::bottomY(r);
    case Rule::CentreX: return schemes::geom::centreX(r);
    case Rule::CentreY: return schemes::geom::centreY(r);
    // Halves are truncated: a square 55 wide at left 200 has its left stub at 200 - 27 = 173 and
    // its right stub at 255 + 27 = 282.
    case Rule::LeftStubX: return schemes::geom::leftStubX(r);
    case Rule::RightStubX: return schemes::geom::rightStubX(r);
    case Rule::BelowY: return schemes::geom::belowY(r);
    case Rule::AboveY: return schemes::geom::aboveY(r);
    case Rule::OutputX: return schemes::geom::outputX(r);
    case Rule::GapMidY: {
        const QRect& lower = sq[c.b];
        // The middle of the gap between the upper square a and the lower square b. With height 55
        // and tops at 100 and 210 the gap is 55, so the result is 155 + 27 = 182.
        return schemes::geom::bottomY(r) + (lower.top() - r.top() - r.height()) / 2;
    }
    // The bridge's output lead starts at the centre of square 4, so its length is the centre of
    // square 1 less 10, ten pixels shorter than the input lead, which runs from 0 to that centre.
    case Rule::OutLeadEnd: return schemes::geom::centreX(r) + schemes::geom::centreX(sq[c.b]) - 10;
    }
    return 0;
}

// The spans point into the constant tables above, so they stay valid after the return.
std::span<const Wire> wiresOf(Scheme s) {
    switch (s) {
    case Scheme::Bridge: return kBridgeWires;
    case Scheme::Shuttle: return kShuttleWires;
    case Scheme::Plant: return kPlantWires;
    }
    return {};
}

std::vector<QLine> wiringLines(Scheme s, const SquareRects& sq) {
    std::vector<QLine> out;
    for (const Wire& w : wiresOf(s)) out.emplace_back(valueOf(w.x1, sq), valueOf(w.y1, sq), valueOf(w.x2, sq), valueOf(w.y2, sq));
    return out;
}

}  // namespace schemes
