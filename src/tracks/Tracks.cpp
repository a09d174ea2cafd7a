/*
 * Draws signal lines over three schemes from tables of segments. Run::build takes snapshots of the
 * working elements, computes the bridge and shuttle anchors and sets the first flag of each track
 * that startsTrack admits. Run::tick then walks one track's table, draws the flagged segment at
 * its current Progress and, when the segment's end test passes, moves the flag on as the table
 * says. Drawn lines also go through record(), which drops those hidden by another. build has to
 * come before the ticks, which read the snapshots and anchors it leaves in Run.
 */
#include "tracks/Tracks.h"

#include <stdexcept>
#include <string>

#include "schemes/Geometry.h"

namespace tracks {

// ---- anchors ----

BridgeAnchors computeBridgeAnchors(const SquareRects& sq) {
    // Squares are indexed by element number. The input and output leads both run at the centre
    // height of square 3, and OutX comes from square 4 even for the tracks that leave by way of
    // square 5.
    BridgeAnchors a;
    a.MidY = schemes::geom::centreY(sq[3]);
    a.TopY = schemes::geom::centreY(sq[1]);
    a.BottomY = schemes::geom::centreY(sq[2]);
    a.X1 = schemes::geom::centreX(sq[1]);
    a.X2 = schemes::geom::centreX(sq[2]);
    a.X3 = schemes::geom::centreX(sq[3]);
    a.X4 = schemes::geom::centreX(sq[4]);
    a.X5 = schemes::geom::centreX(sq[5]);
    a.OutX = schemes::geom::rightStubX(sq[4]);
    return a;
}

ShuttleAnchors computeShuttleAnchors(const SquareRects& sq) {
    ShuttleAnchors a;
    a.LeadY = schemes::geom::centreY(sq[1]);
    a.X1 = schemes::geom::centreX(sq[1]);
    // Both rails are taken from the stubs of square 3, while the upper and lower rows use the
    // stubs of their own squares. The tables mix the two, so a row joins its rail without a gap
    // only where those stubs line up.
    a.LeftRailX = schemes::geom::leftStubX(sq[3]);
    a.RightRailX = schemes::geom::rightStubX(sq[3]);
    a.MidY = schemes::geom::centreY(sq[3]);
    a.UpperY = schemes::geom::centreY(sq[4]);
    a.UpperLeftX = schemes::geom::leftStubX(sq[4]);
    a.UpperRightX = schemes::geom::rightStubX(sq[4]);
    a.LowerY = schemes::geom::centreY(sq[5]);
    a.LowerLeftX = schemes::geom::leftStubX(sq[5]);
    a.LowerRightX = schemes::geom::rightStubX(sq[5]);
    a.OutY = schemes::geom::centreY(sq[2]);
    a.OutX = schemes::geom::rightStubX(sq[2]);
    return a;
}

Snapshot Snapshot::of(schemes::ElementSet working) {
    Snapshot s;
    // Index 0 keeps its default of false because elements count from 1. The array has six slots,
    // so kElements may not exceed 5.
    for (int e = 1; e <= schemes::kElements; ++e) s.w[e] = schemes::contains(working, e);
    return s;
}

schemes::ElementSet Snapshot::working() const {
    schemes::ElementSet s = 0;
    for (int e = 1; e <= schemes::kElements; ++e)
        if (w[e]) s |= schemes::bit(e);
    return s;
}

// ---- the tables ----

namespace {

constexpr Coord kZero{};
constexpr Coord B(int BridgeAnchors::*m) { return {Coord::From::Bridge, m, nullptr}; }
constexpr Coord S(int ShuttleAnchors::*m) { return {Coord::From::Shuttle, nullptr, m}; }
constexpr Coord P(PlantRule r, int element) { return {Coord::From::Plant, nullptr, nullptr, r, element}; }

// One end (the usual case) and two ends (chosen by an element flag).
constexpr Segment seg(Coord x, Coord y, Dir d, SegmentEnd end, int within = 0) {
    // The second end is only a filler: endCount is 1, so tick() does not look at it.
    return {x, y, d, {end, SegmentEnd{}}, 1, within};
}
constexpr Segment seg2(Coord x, Coord y, Dir d, SegmentEnd first, SegmentEnd second) {
    return {x, y, d, {first, second}, 2, 0};
}
constexpr SegmentEnd end(Coord target, EndTest t, Then then, int element = 0, int alsoClear = 0) {
    return {Guard::Always, 0, target, t, then, element, alsoClear};
}
// The end is taken by value, so the guard is added to a copy and the result can still be used in a
// constant table.
constexpr SegmentEnd guarded(Guard g, int guardElement, SegmentEnd e) {
    e.guard = g;
    e.guardElement = guardElement;
    return e;
}

using BA = BridgeAnchors;
using SA = ShuttleAnchors;
using enum Dir;
using enum EndTest;
using enum Then;

// Bridge scheme, on the main window's canvas.
constexpr Segment kTimer9[] = {
    seg(kZero, B(&BA::MidY), Right, end(B(&BA::X1), Lead, Complete)),
};
constexpr Segment kTimer4[] = {
    seg(kZero, B(&BA::MidY), Right, end(B(&BA::X1), Lead, Next)),
    seg(B(&BA::X1), B(&BA::MidY), Up, end(B(&BA::TopY), Ge, Next)),
    seg(B(&BA::X1), B(&BA::TopY), Right, end(B(&BA::X4), Ge, Next)),
    seg(B(&BA::X4), B(&BA::TopY), Down, end(B(&BA::MidY), Ge, Next)),
    seg(B(&BA::X4), B(&BA::MidY), Right, end(B(&BA::OutX), Ge, Complete)),
};
constexpr Segment kTimer5[] = {
    seg(kZero, B(&BA::MidY), Right, end(B(&BA::X1), Lead, Next)),
    seg(B(&BA::X2), B(&BA::MidY), Down, end(B(&BA::BottomY), Ge, Next)),
    seg(B(&BA::X2), B(&BA::BottomY), Right, end(B(&BA::X5), Ge, Next)),
    seg(B(&BA::X5), B(&BA::BottomY), Up, end(B(&BA::MidY), Ge, Next)),
    seg(B(&BA::X5), B(&BA::MidY), Right, end(B(&BA::OutX), Ge, Complete)),
};
// Segment 5 keeps its flag while segment 6 runs, and segment 6 is looked at only inside it: both
// step in one tick, so segment 6 grows twice as fast.
constexpr Segment kTimer6[] = {
    seg(kZero, B(&BA::MidY), Right, end(B(&BA::X1), Lead, Next)),
    seg(B(&BA::X1), B(&BA::MidY), Up, end(B(&BA::TopY), Ge, Next)),
    seg(B(&BA::X1), B(&BA::TopY), Right, end(B(&BA::X3), Ge, NextIfWorking, 3)),
    seg(B(&BA::X3), B(&BA::TopY), Down, end(B(&BA::BottomY), Ge, NextIfWorking, 5)),
    seg(B(&BA::X3), B(&BA::BottomY), Right, end(B(&BA::X5), Ge, NextKeepCurrent)),
    seg(B(&BA::X5), B(&BA::BottomY), Up, end(B(&BA::MidY), Ge, Next, 0, 5), 5),
    seg(B(&BA::X5), B(&BA::MidY), Right, end(B(&BA::OutX), Ge, Complete, 0, 5)),
};
constexpr Segment kTimer7[] = {
    seg(kZero, B(&BA::MidY), Right, end(B(&BA::X2), Lead, Next)),
    seg(B(&BA::X2), B(&BA::MidY), Down, end(B(&BA::BottomY), Ge, Next)),
    seg(B(&BA::X2), B(&BA::BottomY), Right, end(B(&BA::X3), Ge, NextIfWorking, 3)),
    seg(B(&BA::X3), B(&BA::BottomY), Up, end(B(&BA::TopY), Ge, NextIfWorking, 4)),
    seg(B(&BA::X3), B(&BA::TopY), Right, end(B(&BA::X4), Ge, Next)),
    seg(B(&BA::X4), B(&BA::TopY), Down, end(B(&BA::MidY), Ge, Next)),
    seg(B(&BA::X4), B(&BA::MidY), Right, end(B(&BA::OutX), Ge, Complete)),
};

// Shuttle scheme, on the main window's canvas.
constexpr Segment kTimer8[] = {
    seg2(kZero, S(&SA::LeadY), Right, guarded(Guard::IfFailed, 1, end(S(&SA::X1), Lead, Complete)),
         guarded(Guard::IfWorking, 1, end(S(&SA::LeftRailX), Lead, Complete))),
};
// The order of the ends matters. With the right rail at 300, the output at 500 and element 2
// failed, the first end passes at 300 and the track stops there. With element 2 working its guard
// fails, and the lead runs on to 500.
constexpr Segment kTimer1[] = {
    seg2(kZero, S(&SA::MidY), Right, guarded(Guard::IfFailed, 2, end(S(&SA::RightRailX), Lead, Stop)),
         end(S(&SA::OutX), Lead, Complete)),
};
// Element 2 is tested at the end of segment 4. If it has failed, segment 5 gets no flag and the
// track goes idle at the right rail.
constexpr Segment kTimer2[] = {
    seg(kZero, S(&SA::LeadY), Right, end(S(&SA::LeftRailX), Lead, Next)),
    seg(S(&SA::LeftRailX), S(&SA::LeadY), Up, end(S(&SA::UpperY), Ge, Next)),
    seg(S(&SA::UpperLeftX), S(&SA::UpperY), Right, end(S(&SA::UpperRightX), Gt, Next)),
    seg(S(&SA::UpperRightX), S(&SA::UpperY), Down, end(S(&SA::MidY), Ge, NextIfWorking, 2)),
    seg(S(&SA::RightRailX), S(&SA::OutY), Right, end(S(&SA::OutX), Ge, Complete)),
};
constexpr Segment kTimer3[] = {
    seg(kZero, S(&SA::LeadY), Right, end(S(&SA::LeftRailX), Lead, Next)),
    seg(S(&SA::LeftRailX), S(&SA::LeadY), Down, end(S(&SA::LowerY), Ge, Next)),
    seg(S(&SA::LowerLeftX), S(&SA::LowerY), Right, end(S(&SA::LowerRightX), Gt, Next)),
    seg(S(&SA::LowerRightX), S(&SA::LowerY), Up, end(S(&SA::MidY), Ge, NextIfWorking, 2)),
    seg(S(&SA::RightRailX), S(&SA::OutY), Right, end(S(&SA::OutX), Ge, Complete)),
};

// Plant scheme, on PaintBox1: every point a rule over a plant square's current bounds.
using enum PlantRule;
constexpr Segment kTimer15[] = {
    seg(kZero, P(CentreY, 1), Right, end(P(CentreX, 1), Lead, Complete)),
};

// The path tracks are two halves: input to the right junction through element 3 (upper row) or
// 4 (lower row), then the right junction to the output through element 2 (upper) or 5 (lower).
// Segment 1 goes on only if the first element works, segment 5 only if the second does.
constexpr std::array<Segment, 5> firstHalf(int via, int second) {
    const bool upper = via == 3;
    const PlantRule outside = upper ? BelowY : AboveY;  // the link level beside the element
    // The row of the first element picks this square, not the second element. Path 3 to 5
    // therefore ends its first half at the left stub of square 2 and starts its second at that of
    // square 5, which makes an unbroken line only if the two stubs share an x.
    const int nextColumn = upper ? 2 : 5;  // the square whose left stub is the right junction
    return {{
        seg(kZero, P(CentreY, 1), Right, end(P(RightStubX, 1), Lead, NextIfWorking, via)),
        seg(P(RightStubX, 1), P(CentreY, 1), upper ? Up : Down, end(P(CentreY, via), Ge, Next)),
        seg(P(LeftStubX, via), P(CentreY, via), Right, end(P(RightStubX, via), Ge, Next)),
        seg(P(RightStubX, via), P(CentreY, via), upper ? Down : Up, end(P(outside, via), Ge, Next)),
        seg(P(RightStubX, via), P(outside, via), Right, end(P(LeftStubX, nextColumn), Ge, NextIfWorking, second)),
    }};
}
constexpr std::array<Segment, 4> secondHalf(int via) {
    const bool upper = via == 2;
    const PlantRule outside = upper ? BelowY : AboveY;
    return {{
        seg(P(LeftStubX, via), P(outside, via), upper ? Up : Down, end(P(CentreY, via), Ge, Next)),
        seg(P(LeftStubX, via), P(CentreY, via), Right, end(P(RightStubX, via), Ge, Next)),
        seg(P(RightStubX, via), P(CentreY, via), upper ? Down : Up, end(P(outside, via), Ge, Next)),
        seg(P(RightStubX, via), P(outside, via), Right, end(P(OutputX, via), Ge, Complete)),
    }};
}
// The halves are joined into one table because a hand-over can only reach the next index. Slots 0
// to 4 hold the first half and 5 to 8 the second, so the gate in segment 5 opens slot 5, the first
// segment of the second half.
constexpr std::array<Segment, 9> plantPath(int first, int second) {
    std::array<Segment, 9> path{};
    const auto a = firstHalf(first, second);
    const auto b = secondHalf(second);
    for (std::size_t i = 0; i < a.size(); ++i) path[i] = a[i];
    for (std::size_t i = 0; i < b.size(); ++i) path[a.size() + i] = b[i];
    return path;
}
// Tracks 11 and 12 stay in one row, while 13 and 14 change rows at the right junction. Together
// they cover each pairing of 3 or 4 with 2 or 5.
constexpr auto kTimer11 = plantPath(3, 2);
constexpr auto kTimer12 = plantPath(4, 5);
constexpr auto kTimer13 = plantPath(3, 5);
constexpr auto kTimer14 = plantPath(4, 2);

// track() searches by timer number, so the order here is free. The spans point into the constant
// arrays above, which live as long as the program.
const Track kTracks[] = {
    {1, Scheme::Shuttle, kTimer1},  {2, Scheme::Shuttle, kTimer2},  {3, Scheme::Shuttle, kTimer3},
    {4, Scheme::Bridge, kTimer4},   {5, Scheme::Bridge, kTimer5},   {6, Scheme::Bridge, kTimer6},
    {7, Scheme::Bridge, kTimer7},   {8, Scheme::Shuttle, kTimer8},  {9, Scheme::Bridge, kTimer9},
    {11, Scheme::Plant, kTimer11},  {12, Scheme::Plant, kTimer12},  {13, Scheme::Plant, kTimer13},
    {14, Scheme::Plant, kTimer14},  {15, Scheme::Plant, kTimer15},
};

static_assert(std::size(kTimer9) == 1 && std::size(kTimer4) == 5 && std::size(kTimer5) == 5);
static_assert(std::size(kTimer6) == 7 && std::size(kTimer7) == 7);
static_assert(std::size(kTimer8) == 1 && std::size(kTimer1) == 1);
static_assert(std::size(kTimer2) == 5 && std::size(kTimer3) == 5);
// Nine is also the size of TrackState::SegmentActive. A longer table would index past the flags,
// so that array has to grow with it.
static_assert(kTimer11.size() == 9 && kTimer12.size() == 9 && kTimer13.size() == 9 && kTimer14.size() == 9);
static_assert(std::size(kTimer15) == 1);
static_assert(std::size(kTracks) == kTrackTimers.size());

// What the coordinates of one tick are read from.
struct Frame {
    // Borrowed pointers, valid for one tick only: plant points to a local variable of Run::tick.
    const BridgeAnchors* bridge;
    const ShuttleAnchors* shuttle;
    const SquareRects* plant;
};

int value(const Coord& c, const Frame& f) {
    switch (c.from) {
    case Coord::From::Zero: return 0;
    case Coord::From::Bridge: return f.bridge->*c.bridge;
    case Coord::From::Shuttle: return f.shuttle->*c.shuttle;
    case Coord::From::Plant: return schemes::valueOf({c.rule, c.element}, *f.plant);
    }
    return 0;
}

// Canvas y grows downwards, so Up subtracts.
QPoint moved(QPoint start, Dir d, int by) {
    switch (d) {
    case Right: return start + QPoint(by, 0);
    case Up: return start - QPoint(0, by);
    case Down: return start + QPoint(0, by);
    }
    return start;
}

// p is Progress after the step, one step ahead of the line just drawn. For a rightward run of 100
// px, Ge passes when p is 100, so the last line drawn is 90 long. Gt waits for 110, so a line of
// the full 100 is drawn first.
bool passes(const SegmentEnd& e, QPoint start, Dir d, int p, int target) {
    switch (e.test) {
    case Lead: return p >= target;
    case Gt: return start.x() + p > target;
    case Ge: break;
    }
    switch (d) {
    case Right: return start.x() + p >= target;
    case Down: return start.y() + p >= target;
    case Up: return start.y() - p <= target;
    }
    return false;
}

// The snapshot has to be the one of the track's own scheme, because element numbers repeat across
// the schemes.
bool guardHolds(const SegmentEnd& e, const Snapshot& snap) {
    switch (e.guard) {
    case Guard::Always: return true;
    case Guard::IfWorking: return snap.w[e.guardElement];
    case Guard::IfFailed: return !snap.w[e.guardElement];
    }
    return false;
}

}  // namespace

const Track& track(int timer) {
    for (const Track& t : kTracks)
        if (t.timer == timer) return t;
    throw std::out_of_range("no track for timer " + std::to_string(timer));
}

// ---- track state ----

bool TrackState::idle() const {
    // A started track has its first flag set and so is not idle even at Progress 0. One that has
    // finished or been stopped by a failed element has no flag and Progress 0, which counts as
    // idle again.
    for (bool b : SegmentActive)
        if (b) return false;
    return Progress == 0;
}
void TrackState::reset() { *this = TrackState{}; }

// ---- what the run has drawn ----

bool covers(const DrawnLine& a, const DrawnLine& b) {
    if (a.scheme != b.scheme || a.line.p1() != b.line.p1() || a.width < b.width) return false;
    const QPoint d = a.line.p2() - a.line.p1(), e = b.line.p2() - b.line.p1();
    // A zero cross product means the lines are parallel, and a dot product of zero or more rules
    // out the opposite direction. For (100, 0) against (40, 0) the cross is 0, the dot 4000 and
    // the squared lengths 10000 and 1600, so the first covers the second. A line of zero length is
    // covered by any other from the same start that is at least as wide. The 64-bit products avoid
    // int overflow on large coordinates.
    const qint64 cross = qint64(d.x()) * e.y() - qint64(d.y()) * e.x();
    const qint64 dot = qint64(d.x()) * e.x() + qint64(d.y()) * e.y();
    const qint64 dd = qint64(d.x()) * d.x() + qint64(d.y()) * d.y();
    const qint64 ee = qint64(e.x()) * e.x() + qint64(e.y()) * e.y();
    return cross == 0 && dot >= 0 && ee <= dd;
}

// Lines of 0, 10 and 20 px from one start leave only the last. An exact repeat is dropped by the
// first check. If the pen gets narrower in the middle of a segment, the shorter wide line stays
// beside the longer thin one, as neither hides the other.
void Run::record(const DrawnLine& l) {
    for (const DrawnLine& d : drawn_)
        if (covers(d, l)) return;
    std::erase_if(drawn_, [&](const DrawnLine& d) { return covers(l, d); });
    drawn_.push_back(l);
}

// ---- the engine ----

Run::Run(RunContext ctx) : ctx_(std::move(ctx)) {}
// Indexed directly by timer number, so slots 0 and 10 exist but belong to no track. at() throws
// for 16 and above.
TrackState& Run::state(int t) { return states_.at(t); }
const TrackState& Run::state(int t) const { return states_.at(t); }
bool startsTrack(int timer, schemes::ElementSet bridge, schemes::ElementSet shuttle, schemes::ElementSet plant) {
    auto b = [bridge](int e) { return schemes::contains(bridge, e); };
    auto s = [shuttle](int e) { return schemes::contains(shuttle, e); };
    // The bridge conducts when a series pair works on each side, or element 3 joins the rails.
    const bool a = (b(1) || b(2)) && (b(4) || b(5));
    const bool c = (b(1) || b(3) || b(5)) && (b(2) || b(3) || b(4));
    const bool bridgeConnected = a || c;
    switch (timer) {
    case 9: return true;
    case 4: return bridgeConnected && b(1) && b(4);
    case 5: return bridgeConnected && b(2) && b(5);
    case 6: return bridgeConnected && b(1);
    case 7: return bridgeConnected && b(2);
    case 8: return !s(1) || !s(2) || !s(5);
    case 1: return s(1) && s(3);
    case 2: return s(1) && s(4);
    case 3: return s(1) && s(5);
    case 15: return !schemes::contains(plant, 1);
    // The four plant paths start together on element 1 alone. The NextIfWorking gates in their
    // tables then hold back those whose own elements have failed: with element 2 failed, tracks 11
    // and 14 end at the right junction.
    case 11:
    case 12:
    case 13:
    case 14: return schemes::contains(plant, 1);
    }
    return false;
}


// The snapshots must be taken before the loop, which decides from them what starts. This sets
// flags only: enabling the timers is left to the caller, and lines already recorded stay until
// forgetDrawn(). No plant squares are passed in because tick() fetches their bounds itself.
std::vector<int> Run::build(const schemes::States& working, const SquareRects& bridgeSquares, const SquareRects& shuttleSquares) {
    resetAll();
    bridge = Snapshot::of(working[schemes::indexOf(Scheme::Bridge)]);
    shuttle = Snapshot::of(working[schemes::indexOf(Scheme::Shuttle)]);
    plant = Snapshot::of(working[schemes::indexOf(Scheme::Plant)]);
    bridgeAnchors = computeBridgeAnchors(bridgeSquares);
    shuttleAnchors = computeShuttleAnchors(shuttleSquares);
    std::vector<int> started;
    for (int n : kStartOrder)
        if (startsTrack(n, bridge.working(), shuttle.working(), plant.working())) {
            start(n);
            started.push_back(n);
        }
    return started;
}

schemes::States Run::builtFrom() const { return {bridge.working(), shuttle.working(), plant.working()}; }

bool Run::drawing() const {
    for (int n : kTrackTimers)
        if (!state(n).idle()) return true;
    return false;
}

void Run::resetAll() {
    for (auto& s : states_) s.reset();
}
void Run::start(int t) { states_.at(t).SegmentActive[0] = true; }
int Run::segmentCount(int t) const { return int(track(t).segments.size()); }

void Run::tick(int timer) {
    const Track& tr = track(timer);
    toolkit::Timer& own = ctx_.timer(timer);
    // Read again at each tick, so a new speed or pen width takes effect while a track is running.
    own.setInterval(ctx_.speed());
    toolkit::Canvas& canvas = tr.scheme == Scheme::Plant ? *ctx_.plantCanvas : *ctx_.formCanvas;
    // The bridge and shuttle tracks share one canvas, so the pen is set anew here and does not
    // depend on what was drawn before.
    canvas.Pen.Color = kTrackColour;
    canvas.Pen.Width = ctx_.penWidth();

    SquareRects plantSquares;
    // Plant points follow the squares' current bounds, whereas the bridge and shuttle anchors stay
    // as build left them.
    if (tr.scheme == Scheme::Plant) plantSquares = ctx_.plantSquares();
    const Frame frame{&bridgeAnchors, &shuttleAnchors, &plantSquares};
    // Routing follows the states at the last build, so an element changed later does not redirect
    // a track already under way.
    const Snapshot& snap = tr.scheme == Scheme::Bridge ? bridge : tr.scheme == Scheme::Shuttle ? shuttle : plant;

    TrackState& st = states_.at(timer);
    auto& flag = st.SegmentActive;
    for (std::size_t k = 0; k < tr.segments.size(); ++k) {
        const Segment& s = tr.segments[k];
        // Segment numbers in the tables count from 1 and flags from 0, hence the - 1. In track 6,
        // segments 5 and 6 share Progress and each adds 10, so segment 6 is drawn at 0, 20, 40 and
        // so on.
        if (!flag[k] || (s.within && !flag[s.within - 1])) continue;
        const QPoint start(value(s.x, frame), value(s.y, frame));
        canvas.MoveTo(start.x(), start.y());
        const QPoint to = moved(start, s.dir, st.Progress);
        canvas.LineTo(to.x(), to.y());
        record({tr.scheme, QLine(start, to), canvas.Pen.Width});
        // The step comes after drawing and before the end tests, so a new segment is first drawn
        // with zero length and its end is judged by the next position.
        st.Progress += kStepPx;
        for (int i = 0; i < s.endCount; ++i) {
            const SegmentEnd& e = s.ends[i];
            if (!guardHolds(e, snap) || !passes(e, start, s.dir, st.Progress, value(e.target, frame))) continue;
            st.Progress = 0;
            if (e.then != NextKeepCurrent) flag[k] = false;
            if (e.alsoClear) flag[e.alsoClear - 1] = false;
            switch (e.then) {
            case Next:
            // The loop reaches k + 1 in this same tick, so the next segment starts at once from
            // Progress 0. The last segment of each table ends in Complete or Stop, which keeps
            // this index inside the table.
            case NextKeepCurrent: flag[k + 1] = true; break;
            // If the element has failed, no flag is left set and the track goes idle. Its timer is
            // not disabled here, and later ticks draw nothing.
            case NextIfWorking: flag[k + 1] = snap.w[e.element]; break;
            case Complete: own.setEnabled(false); break;
            case Stop: break;
            }
            // Only the first end that passes may act. Progress is already 0, and a second
            // hand-over would overwrite the flags just set.
            break;
        }
    }
}

}  // namespace tracks
