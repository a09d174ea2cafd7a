#pragma once
// The fourteen signal-flow tracks as data, and the one engine that ticks them.
// Sees the canvas and timers of the toolkit, never a widget: the main window hands in what a
// tick needs through RunContext.
#include <QColor>
#include <QLine>
#include <QRect>
#include <array>
#include <functional>
#include <span>
#include <vector>

#include "schemes/Schemes.h"
#include "schemes/Wiring.h"
#include "toolkit/Canvas.h"
#include "toolkit/Timer.h"

namespace tracks {

// Track numbers are the numbers of their timers: 1..9 and 11..15 (10 and 16 are the watchers).
inline constexpr std::array<int, 14> kTrackTimers = {1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 13, 14, 15};
// The order in which Build starts tracks whose start condition holds.
inline constexpr std::array<int, 14> kStartOrder = {9, 4, 5, 7, 6, 8, 1, 2, 3, 15, 11, 12, 13, 14};

using schemes::Scheme;

inline constexpr int kStepPx = 10;  // a track grows this much per tick
// Where the main window's sliders start: the tracks' interval in ms and the pen's width in px.
inline constexpr int kStartIntervalMs = 100;
inline constexpr int kStartPenPx = 15;
inline const QColor kTrackColour(0, 128, 0);  // clGreen

// Working flags of elements 1..5 (index 0 unused), taken from the squares' colours by Build.
struct Snapshot {
    std::array<bool, 6> w{false, true, true, true, true, true};
    static Snapshot of(schemes::ElementSet working);
    schemes::ElementSet working() const;
};

struct BridgeAnchors {
    int MidY = 0, TopY = 0, BottomY = 0, X1 = 0, X2 = 0, X3 = 0, X4 = 0, X5 = 0, OutX = 0;
};
struct ShuttleAnchors {
    int LeadY = 0, X1 = 0, LeftRailX = 0, RightRailX = 0, MidY = 0, UpperY = 0, UpperLeftX = 0,
        UpperRightX = 0, LowerY = 0, LowerLeftX = 0, LowerRightX = 0, OutY = 0, OutX = 0;
};

using schemes::SquareRects;
BridgeAnchors computeBridgeAnchors(const SquareRects& bridge);
ShuttleAnchors computeShuttleAnchors(const SquareRects& shuttle);

// Does Build start the track of this timer (1..9, 11..15) for these working elements?
bool startsTrack(int timer, schemes::ElementSet bridge, schemes::ElementSet shuttle, schemes::ElementSet plant);

// ---- the segment tables ----

// A coordinate of a segment: 0, a bridge or shuttle anchor field, or a rule over one plant square.
using PlantRule = schemes::Rule;
struct Coord {
    enum class From { Zero, Bridge, Shuttle, Plant } from = From::Zero;
    int BridgeAnchors::*bridge = nullptr;
    int ShuttleAnchors::*shuttle = nullptr;
    PlantRule rule = PlantRule::Zero;
    int element = 0;  // plant square, by element number
};

enum class Dir { Right, Up, Down };
// Ge: start + p' >= target (right, down) or start - p' <= target (up); Gt: start + p' > target
// (right); Lead: a lead from x 0, p' >= target.
enum class EndTest { Ge, Gt, Lead };
// What happens when a segment's end test passes (Progress is set to 0 in every case).
enum class Then {
    Next,             // this flag cleared, the next segment's flag set
    NextIfWorking,    // this flag cleared, the next segment's flag := element's working flag
    NextKeepCurrent,  // the next segment's flag set, this flag stays set
    Complete,         // this flag cleared, the timer disabled
    Stop,             // this flag cleared, the timer left enabled
};
// Which end a segment with two outcomes looks at: only while the element works, has failed, or always.
enum class Guard { Always, IfWorking, IfFailed };

struct SegmentEnd {
    Guard guard = Guard::Always;
    int guardElement = 0;
    Coord target;
    EndTest test = EndTest::Ge;
    Then then = Then::Next;
    int element = 0;    // for NextIfWorking
    int alsoClear = 0;  // another segment whose flag the hand-over clears too (0: none)
};

struct Segment {
    Coord x, y;  // start point
    Dir dir;
    // Ends looked at in this order; the first whose guard holds and whose test passes hands over.
    std::array<SegmentEnd, 2> ends;
    int endCount = 1;
    int within = 0;  // looked at only while this segment's flag is also set (0: always)
};

struct Track {
    int timer;
    Scheme scheme;
    std::span<const Segment> segments;
};
// The table of a track, by timer number (1..9, 11..15).
const Track& track(int timer);

struct TrackState {
    std::array<bool, 9> SegmentActive{};  // segment k is SegmentActive[k - 1]
    int Progress = 0;
    bool idle() const;
    void reset();
};

// A green line as a track drew it on its scheme's surface, in that surface's coordinates.
struct DrawnLine {
    Scheme scheme;
    QLine line;
    int width;
    bool operator==(const DrawnLine&) const = default;
};
// Does line a hide line b entirely? Both from the same start, b no longer and no wider and in
// a's direction: a track redraws its current segment longer at every tick.
bool covers(const DrawnLine& a, const DrawnLine& b);

// What a tick reads and draws on; owned by the main window.
struct RunContext {
    toolkit::Canvas* formCanvas = nullptr;   // bridge and shuttle tracks draw here
    toolkit::Canvas* plantCanvas = nullptr;  // plant tracks draw on PaintBox1
    std::function<toolkit::Timer&(int timer)> timer;
    std::function<int()> speed;     // TrackBar1.Position, ms
    std::function<int()> penWidth;  // TrackBar2.Position, px
    std::function<SquareRects()> plantSquares;  // current bounds of the plant squares
};

class Run {
public:
    Run() = default;
    explicit Run(RunContext ctx);
    // What the ticks read and draw on: the main window's surfaces, or a playback's own.
    void setContext(RunContext ctx) { ctx_ = std::move(ctx); }

    // Run state, plain values: the snapshots and anchors Build writes, the tracks' states.
    Snapshot bridge, shuttle, plant;
    BridgeAnchors bridgeAnchors;
    ShuttleAnchors shuttleAnchors;

    TrackState& state(int timer);
    const TrackState& state(int timer) const;
    void resetAll();           // every track idle
    void start(int timer);     // set the first segment flag (Build enables the timer)
    // Build's part of the run: every track idle, the snapshots of the working elements, the
    // anchors from the squares, and the first flag of each track whose start condition holds.
    // The tracks started, in the order Build enables their timers.
    std::vector<int> build(const schemes::States& working, const SquareRects& bridgeSquares, const SquareRects& shuttleSquares);
    // The working elements of the snapshots the last build took.
    schemes::States builtFrom() const;
    // Some track still has a segment to draw.
    bool drawing() const;
    void tick(int timer);      // one tick of that track, exactly as the tick procedure says
    int segmentCount(int timer) const;

    // The green lines drawn since the surfaces were last erased, as vectors: a line that another
    // covers is left out, so a finished run keeps a few dozen lines, not one per tick.
    const std::vector<DrawnLine>& drawn() const { return drawn_; }
    void forgetDrawn() { drawn_.clear(); }

private:
    void record(const DrawnLine& l);
    RunContext ctx_;
    std::array<TrackState, 16> states_{};
    std::vector<DrawnLine> drawn_;
};

}  // namespace tracks
