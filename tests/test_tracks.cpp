// The track engine on its own: segment tables, hand-overs and the tick procedure, driven by
// toolkit timers on a virtual clock, with the canvases' drawing recorded.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "toolkit/Canvas.h"
#include "toolkit/Timer.h"
#include "Cases.h"
#include "tracks/Tracks.h"

namespace {

using toolkit::CanvasOp;
using tracks::Snapshot;

// Expected coordinates below are worked out from these three sets of squares. They are const, so a
// test that moves a square works on a copy.
const tracks::SquareRects kBridge = cases::squareRects(schemes::Scheme::Bridge);
const tracks::SquareRects kShuttle = cases::squareRects(schemes::Scheme::Shuttle);
const tracks::SquareRects kPlant = cases::squareRects(schemes::Scheme::Plant);

// Working flags from a list of failed elements, e.g. "35" = elements 3 and 5 failed.
Snapshot failed(const std::string& elements) {
    // A fresh Snapshot has its elements working, so an empty string means nothing failed. The
    // string must hold element digits alone, since each character minus '0' is used directly as an
    // index into w.
    Snapshot s;
    for (char c : elements) s.w[c - '0'] = false;
    return s;
}

tracks::Scheme schemeOf(int timer) { return tracks::track(timer).scheme; }

class Engine : public ::testing::Test {
protected:
    void SetUp() override {
        toolkit::Clock::setCurrent(&clock);
        form.resize({1000, 615});
        plantBox.resize({369, 433});
        form.setRecorder(&formOps);
        plantBox.setRecorder(&plantOps);
        for (int n : tracks::kTrackTimers) {
            // The array is indexed by timer number, which is why it has 16 slots; numbers that are
            // not track timers, such as 0 and 10, stay null.
            timers[n] = std::make_unique<toolkit::Timer>(100);
            // The handler reaches run through this when it fires, so it is fine that run gets its
            // real context only afterwards.
            timers[n]->OnTimer = [this, n] { run.tick(n); };
        }
        // Speed, pen and plant squares are handed over as functions, not values, so a tick sees
        // whatever the members hold at that moment.
        run = tracks::Run(tracks::RunContext{&form, &plantBox, [this](int n) -> toolkit::Timer& { return *timers[n]; },
                                             [this] { return speed; }, [this] { return pen; },
                                             [this] { return plant; }});
        // The anchors are members of run, so they have to be filled in after the assignment above,
        // which replaces the whole object. The plant has none here: its squares come through the
        // context.
        run.bridgeAnchors = tracks::computeBridgeAnchors(kBridge);
        run.shuttleAnchors = tracks::computeShuttleAnchors(kShuttle);
    }
    void TearDown() override {
        // The timers are destroyed while the clock is still current. Left to the fixture's own
        // destruction, they would go after the current clock had been set to null.
        for (auto& t : timers) t.reset();
        toolkit::Clock::setCurrent(nullptr);
    }

    // Replaces the snapshot of the whole scheme, which its tracks share: setting it for Timer4
    // also sets it for Timer5, 6, 7 and 9.
    void setSnapshot(int timer, const Snapshot& s) {
        switch (schemeOf(timer)) {
        case tracks::Scheme::Bridge: run.bridge = s; break;
        case tracks::Scheme::Shuttle: run.shuttle = s; break;
        case tracks::Scheme::Plant: run.plant = s; break;
        }
    }
    // Both halves are needed. run.start makes the segments active and the timer supplies the
    // ticks; with the timer alone, the track ticks without drawing.
    void start(int timer) {
        run.start(timer);
        timers[timer]->setEnabled(true);
    }
    std::vector<CanvasOp>& opsOf(int timer) { return schemeOf(timer) == tracks::Scheme::Plant ? plantOps : formOps; }

    // Lines drawn per tick of one started track, until it has no segment flag left.
    struct Trace {
        std::vector<std::vector<CanvasOp>> ticks;  // ticks[0] is the first tick
        // Valid only for a trace whose last tick drew at least one line, because back() on an
        // empty vector is undefined.
        QPoint lastEnd() const { return ticks.back().back().to; }
    };
    // Steps the clock one firing at a time, so the track under test must have the only enabled
    // timer; another one firing is reported as a failure and ends the trace. The limit stops a
    // track that would run on without end; the longest one tested takes 61 ticks.
    Trace runToEnd(int timer, int limit = 200) {
        Trace t;
        auto& ops = opsOf(timer);
        while (int(t.ticks.size()) < limit) {
            // Emptied before the step, so that what is copied afterwards is the drawing of this
            // one tick.
            ops.clear();
            toolkit::Timer* fired = clock.step();
            if (fired != timers[timer].get()) {
                ADD_FAILURE() << "expected a tick of Timer" << timer;
                break;
            }
            // Stored before the flags are looked at, so the tick that clears the last flag still
            // counts and its line end is what lastEnd returns.
            t.ticks.push_back(ops);
            bool any = false;
            for (bool f : run.state(timer).SegmentActive) any = any || f;
            if (!any) break;
        }
        return t;
    }

    // Declared ahead of the timers and therefore destroyed after them.
    toolkit::VirtualClock clock;
    toolkit::Canvas form, plantBox;
    std::vector<CanvasOp> formOps, plantOps;
    std::array<std::unique_ptr<toolkit::Timer>, 16> timers;
    int speed = 100, pen = 15;
    // A copy that tests may change; moving a square here affects the next tick.
    tracks::SquareRects plant = kPlant;
    tracks::Run run{tracks::RunContext{}};
};

// ---- tables and the structure evaluation ----

TEST(TrackTables, SegmentCountsMatchTheTracks) {
    // The plant tracks have 9 segments: 5 through the first element on their way and 4 through the
    // second. The lookup uses at(), so a track timer absent from this table throws instead of
    // passing unnoticed.
    const std::map<int, int> counts = {{9, 1},  {4, 5},  {5, 5},  {6, 7},  {7, 7},  {8, 1},  {1, 1},
                                       {2, 5},  {3, 5},  {11, 9}, {12, 9}, {13, 9}, {14, 9}, {15, 1}};
    tracks::Run run{tracks::RunContext{}};
    for (int n : tracks::kTrackTimers) EXPECT_EQ(run.segmentCount(n), counts.at(n)) << "Timer" << n;
}

TEST(TrackTables, AnchorsFromTheSquares) {
    const auto b = tracks::computeBridgeAnchors(kBridge);
    // The middle line lies halfway between the rails: (59 + 187) / 2 = 123. The shuttle below has
    // the same symmetry, (268 + 430) / 2 = 349.
    EXPECT_EQ((std::array{b.MidY, b.TopY, b.BottomY, b.X1, b.X2, b.X3, b.X4, b.X5, b.OutX}),
              (std::array{123, 59, 187, 59, 59, 191, 323, 323, 378}));
    const auto s = tracks::computeShuttleAnchors(kShuttle);
    EXPECT_EQ((std::array{s.LeadY, s.X1, s.LeftRailX, s.RightRailX, s.MidY, s.UpperY, s.UpperLeftX, s.UpperRightX,
                          s.LowerY, s.LowerLeftX, s.LowerRightX, s.OutY, s.OutX}),
              (std::array{349, 59, 137, 246, 349, 268, 137, 246, 430, 137, 246, 349, 378}));
    // The anchors follow the squares: a moved element 4 moves the output.
    auto moved = kBridge;
    // Moves the square without resizing it, on a copy, so kBridge stays as the other tests expect.
    moved[4].moveLeft(300);
    EXPECT_EQ(tracks::computeBridgeAnchors(moved).OutX, 382);
}

// Asks about the tracks in kStartOrder, so the result carries the order as well as the choice, and
// comparing it checks both.
std::vector<int> started(const Snapshot& b, const Snapshot& s, const Snapshot& p) {
    std::vector<int> out;
    for (int n : tracks::kStartOrder)
        if (tracks::startsTrack(n, b.working(), s.working(), p.working())) out.push_back(n);
    return out;
}

TEST(StructureEvaluation, StartedTracksForTheListedStates) {
    struct Case {
        const char* what;
        std::string bridge, shuttle, plant;  // failed elements
        std::vector<int> tracks;             // in start order
    };
    // A failed element further along does not keep a track from starting: with plant 2 to 5
    // failed, Timer11 to Timer14 still start and stop later, where they meet the failure. Plant
    // element 1 is different: when it fails, Timer15 starts in their place.
    const Case cases[] = {
        {"all working", "", "", "", {9, 4, 5, 7, 6, 1, 2, 3, 11, 12, 13, 14}},
        {"bridge only element 1 working", "2345", "", "", {9, 1, 2, 3, 11, 12, 13, 14}},
        {"bridge 4 and 5 failed", "45", "", "", {9, 7, 6, 1, 2, 3, 11, 12, 13, 14}},
        {"bridge 1 and 2 failed", "12", "", "", {9, 1, 2, 3, 11, 12, 13, 14}},
        {"bridge 3 failed", "3", "", "", {9, 4, 5, 7, 6, 1, 2, 3, 11, 12, 13, 14}},
        {"shuttle 1 failed", "", "1", "", {9, 4, 5, 7, 6, 8, 11, 12, 13, 14}},
        {"shuttle only 2 failed", "", "2", "", {9, 4, 5, 7, 6, 8, 1, 2, 3, 11, 12, 13, 14}},
        {"shuttle 5 failed", "", "5", "", {9, 4, 5, 7, 6, 8, 1, 2, 11, 12, 13, 14}},
        {"shuttle 3 failed", "", "3", "", {9, 4, 5, 7, 6, 2, 3, 11, 12, 13, 14}},
        {"plant 1 failed", "", "", "1", {9, 4, 5, 7, 6, 1, 2, 3, 15}},
        {"plant 2..5 failed", "", "", "2345", {9, 4, 5, 7, 6, 1, 2, 3, 11, 12, 13, 14}},
        {"column B3: 1, 3, 5 failed", "135", "135", "135", {9, 7, 8, 15}},
        {"all fifteen failed", "12345", "12345", "12345", {9, 8, 15}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(started(failed(c.bridge), failed(c.shuttle), failed(c.plant)), c.tracks) << c.what;
}

TEST(StructureEvaluation, BridgeConditionsAgreeWithTheWrittenOutForm) {
    // Every one of the 32 bridge states against the conditions written out element by element.
    for (int bits = 0; bits < 32; ++bits) {
        Snapshot b;
        // Bit e - 1 stands for element e. For example, bits = 5 means elements 1 and 3 work:
        // Timer6 starts, since it needs 1 and any other, while Timer4 (1 and 4), Timer5 (2 and 5)
        // and Timer7 (2 and any other) do not.
        for (int e = 1; e <= 5; ++e) b.w[e] = bits & (1 << (e - 1));
        const auto& w = b.w;
        // The other two schemes are held fully working, so the result varies with the bridge
        // alone.
        const Snapshot all;
        EXPECT_EQ(tracks::startsTrack(4, b.working(), all.working(), all.working()), w[1] && w[4]) << bits;
        EXPECT_EQ(tracks::startsTrack(5, b.working(), all.working(), all.working()), w[2] && w[5]) << bits;
        EXPECT_EQ(tracks::startsTrack(6, b.working(), all.working(), all.working()), w[1] && (w[2] || w[3] || w[4] || w[5])) << bits;
        EXPECT_EQ(tracks::startsTrack(7, b.working(), all.working(), all.working()), w[2] && (w[1] || w[3] || w[4] || w[5])) << bits;
        // Holds even for bits = 0, with the whole bridge failed.
        EXPECT_TRUE(tracks::startsTrack(9, b.working(), all.working(), all.working()));
    }
}

// ---- whole tracks: the tick each ends or stops on, its last line end, its timer ----

struct Ending {
    int timer;
    const char* failedElements;
    int ticks;
    QPoint lastEnd;
    // False when the track ran to its end and switched its timer off, true when a failed element
    // stopped it on the way.
    bool timerLeftEnabled;
};
// GoogleTest finds this by argument-dependent lookup and uses it to describe a failing parameter,
// so it has to stay in the same namespace as Ending.
void PrintTo(const Ending& e, std::ostream* os) {
    *os << "Timer" << e.timer << " failed {" << e.failedElements << "}";
}

class TrackEnding : public Engine, public ::testing::WithParamInterface<Ending> {};

TEST_P(TrackEnding, EndsOnItsTickAtItsPoint) {
    const Ending& c = GetParam();
    setSnapshot(c.timer, failed(c.failedElements));
    start(c.timer);
    const Trace t = runToEnd(c.timer);
    EXPECT_EQ(int(t.ticks.size()), c.ticks);
    EXPECT_EQ(t.lastEnd(), c.lastEnd);
    EXPECT_EQ(timers[c.timer]->Enabled(), c.timerLeftEnabled);
    // Holds for both outcomes: a stopped track has no active segment either, although its timer
    // may still run.
    EXPECT_TRUE(run.state(c.timer).idle());
    if (c.timerLeftEnabled) {
        // A stopped track keeps ticking: interval and pen only, nothing drawn.
        auto& ops = opsOf(c.timer);
        ops.clear();
        // Differs from the interval in use, so reading 40 back proves that the tick ran although
        // it drew nothing.
        speed = 40;
        EXPECT_EQ(clock.step(), timers[c.timer].get());
        EXPECT_TRUE(ops.empty());
        EXPECT_EQ(timers[c.timer]->Interval(), 40);
    }
}

// The first tick draws a line of zero length and the following ones add 10 px, so Timer9 needs 6
// ticks to reach x 50 (0, 10 ... 50). A step to 60 would pass the anchor at 59. A stop falls at
// the end of a segment: Timer6 with element 3 failed stops on tick 25, where its segment 3 ends.
INSTANTIATE_TEST_SUITE_P(
    Bridge, TrackEnding,
    ::testing::Values(Ending{9, "", 6, {50, 123}, false}, Ending{4, "", 49, {373, 123}, false},
                      Ending{5, "", 49, {373, 123}, false}, Ending{6, "", 58, {373, 123}, false},
                      Ending{7, "", 61, {373, 123}, false}, Ending{6, "3", 25, {189, 59}, true},
                      Ending{6, "5", 37, {191, 179}, true}, Ending{7, "3", 25, {189, 187}, true},
                      Ending{7, "4", 37, {191, 67}, true},
                      // Timer4 and Timer5 read no element while they run.
                      Ending{4, "235", 49, {373, 123}, false}));

// Timer1 has a single segment and is stopped inside it: with element 2 failed it halts at x 240,
// the last step before the right rail at 246, on tick 25 instead of running on to 370 on tick 38.
INSTANTIATE_TEST_SUITE_P(
    Shuttle, TrackEnding,
    ::testing::Values(Ending{8, "1", 6, {50, 349}, false}, Ending{8, "2", 14, {130, 349}, false},
                      Ending{1, "", 38, {370, 349}, false}, Ending{1, "2", 25, {240, 349}, true},
                      Ending{2, "", 53, {376, 349}, false}, Ending{2, "2", 40, {246, 348}, true},
                      Ending{3, "", 53, {376, 349}, false}, Ending{3, "2", 40, {246, 350}, true}));

// A plant track can stop at two places: on tick 11 in front of its first element (3 or 4) and on
// tick 33 in front of its second (2 or 5). Failures on the other branch do not matter, as with
// Timer13 and element 4.
INSTANTIATE_TEST_SUITE_P(
    Plant, TrackEnding,
    ::testing::Values(Ending{15, "1", 6, {50, 200}, false}, Ending{11, "", 55, {375, 200}, false},
                      Ending{12, "", 55, {375, 201}, false}, Ending{13, "", 55, {375, 201}, false},
                      Ending{14, "", 55, {375, 200}, false}, Ending{11, "3", 11, {100, 200}, true},
                      Ending{13, "34", 11, {100, 200}, true}, Ending{12, "4", 11, {100, 200}, true},
                      Ending{14, "4", 11, {100, 200}, true}, Ending{11, "2", 33, {236, 200}, true},
                      Ending{13, "5", 33, {236, 200}, true}, Ending{12, "5", 33, {236, 201}, true},
                      Ending{14, "25", 33, {236, 201}, true}));

// ---- every segment: start point, the ticks it is active in, its last line end ----

struct SegmentRow {
    int timer;
    int seg;
    QPoint start;
    // Counted from 1, both inclusive. Neighbouring rows share a tick, because a segment's first
    // step is drawn in the tick its predecessor ends.
    int firstTick, lastTick;
    QPoint lastEnd;
};

// From the track tables, all elements working.
const SegmentRow kSegmentRows[] = {
    {9, 1, {0, 123}, 1, 6, {50, 123}},
    {4, 1, {0, 123}, 1, 6, {50, 123}},     {4, 2, {59, 123}, 6, 12, {59, 63}},
    {4, 3, {59, 59}, 12, 38, {319, 59}},   {4, 4, {323, 59}, 38, 44, {323, 119}},
    {4, 5, {323, 123}, 44, 49, {373, 123}},
    {5, 1, {0, 123}, 1, 6, {50, 123}},     {5, 2, {59, 123}, 6, 12, {59, 183}},
    {5, 3, {59, 187}, 12, 38, {319, 187}}, {5, 4, {323, 187}, 38, 44, {323, 127}},
    {5, 5, {323, 123}, 44, 49, {373, 123}},
    {6, 1, {0, 123}, 1, 6, {50, 123}},     {6, 2, {59, 123}, 6, 12, {59, 63}},
    {6, 3, {59, 59}, 12, 25, {189, 59}},   {6, 4, {191, 59}, 25, 37, {191, 179}},
    {6, 5, {191, 187}, 37, 53, {241, 187}},  // redrawn under segment 6; its own end is checked below
    {6, 6, {323, 187}, 50, 53, {323, 127}}, {6, 7, {323, 123}, 53, 58, {373, 123}},
    {7, 1, {0, 123}, 1, 6, {50, 123}},     {7, 2, {59, 123}, 6, 12, {59, 183}},
    {7, 3, {59, 187}, 12, 25, {189, 187}}, {7, 4, {191, 187}, 25, 37, {191, 67}},
    {7, 5, {191, 59}, 37, 50, {321, 59}},  {7, 6, {323, 59}, 50, 56, {323, 119}},
    {7, 7, {323, 123}, 56, 61, {373, 123}},
    {8, 1, {0, 349}, 1, 14, {130, 349}},
    {1, 1, {0, 349}, 1, 38, {370, 349}},
    {2, 1, {0, 349}, 1, 14, {130, 349}},   {2, 2, {137, 349}, 14, 22, {137, 269}},
    {2, 3, {137, 268}, 22, 32, {237, 268}}, {2, 4, {246, 268}, 32, 40, {246, 348}},
    {2, 5, {246, 349}, 40, 53, {376, 349}},
    {3, 1, {0, 349}, 1, 14, {130, 349}},   {3, 2, {137, 349}, 14, 22, {137, 429}},
    {3, 3, {137, 430}, 22, 32, {237, 430}}, {3, 4, {246, 430}, 32, 40, {246, 350}},
    {3, 5, {246, 349}, 40, 53, {376, 349}},
    {15, 1, {0, 200}, 1, 6, {50, 200}},
};

// The plant halves: segments 1 to 5 through element 3 or 4, 6 to 9 through element 2 or 5.
struct PlantRow {
    // The element the segment leads through. Two tracks share each value, so a row gives a number
    // of ticks rather than absolute ones.
    int via;
    int seg;
    QPoint start;
    int ticks;
    QPoint lastEnd;
};
// The order of the rows matters: the test walks them once, carrying the tick forward, so the
// halves through 3 and 4 must come before those through 2 and 5, with segments ascending.
const PlantRow kPlantRows[] = {
    {3, 1, {0, 200}, 11, {100, 200}},   {3, 2, {107, 200}, 6, {107, 150}}, {3, 3, {107, 145}, 11, {207, 145}},
    {3, 4, {216, 145}, 6, {216, 195}},  {3, 5, {216, 200}, 3, {236, 200}},
    {4, 1, {0, 200}, 11, {100, 200}},   {4, 2, {107, 200}, 6, {107, 250}}, {4, 3, {107, 255}, 11, {207, 255}},
    {4, 4, {216, 255}, 6, {216, 205}},  {4, 5, {216, 201}, 3, {236, 201}},
    {2, 6, {246, 200}, 6, {246, 150}},  {2, 7, {246, 145}, 11, {346, 145}}, {2, 8, {355, 145}, 6, {355, 195}},
    {2, 9, {355, 200}, 3, {375, 200}},
    {5, 6, {246, 201}, 6, {246, 251}},  {5, 7, {246, 255}, 11, {346, 255}}, {5, 8, {355, 255}, 6, {355, 205}},
    {5, 9, {355, 201}, 3, {375, 201}},
};

// Ticks (1-based) in which a line started at `start`, and the end of the last such line.
struct SegmentSeen {
    // Zero in first means not seen yet, which works because ticks are counted from 1. The count is
    // of ticks, not of lines.
    int first = 0, last = 0, count = 0;
    QPoint lastEnd;
};
// A segment is recognised by its start point alone, so this relies on the segments of one track
// starting at different points.
SegmentSeen seen(const std::vector<std::vector<CanvasOp>>& ticks, QPoint start) {
    SegmentSeen s;
    for (std::size_t i = 0; i < ticks.size(); ++i)
        for (const CanvasOp& op : ticks[i])
            if (op.from == start) {
                if (!s.first) s.first = int(i) + 1;
                // Compared before last is updated, so a second line from the same point in one
                // tick is not counted twice.
                if (s.last != int(i) + 1) ++s.count;
                s.last = int(i) + 1;
                s.lastEnd = op.to;
            }
    return s;
}

TEST_F(Engine, EverySegmentOfTheBridgeAndShuttleTracks) {
    std::map<int, Trace> traces;
    for (const SegmentRow& r : kSegmentRows) {
        // A track is run once, at its first row, and the trace is kept for its other rows. The
        // runs follow one another on the same clock, which works because a finished track has
        // switched its timer off.
        if (!traces.count(r.timer)) {
            setSnapshot(r.timer, failed(""));
            start(r.timer);
            traces[r.timer] = runToEnd(r.timer);
        }
        const SegmentSeen s = seen(traces[r.timer].ticks, r.start);
        EXPECT_EQ(std::pair(s.first, s.last), std::pair(r.firstTick, r.lastTick)) << "Timer" << r.timer << " seg " << r.seg;
        // Together with the check of the first and last tick this rules out gaps: the segment was
        // drawn in every tick between them.
        EXPECT_EQ(s.count, r.lastTick - r.firstTick + 1) << "Timer" << r.timer << " seg " << r.seg;
        EXPECT_EQ(s.lastEnd, r.lastEnd) << "Timer" << r.timer << " seg " << r.seg;
    }
}

TEST_F(Engine, EverySegmentOfThePlantPaths) {
    // For each timer, the element its first half goes through, then that of its second half.
    const std::map<int, std::pair<int, int>> paths = {{11, {3, 2}}, {12, {4, 5}}, {13, {3, 5}}, {14, {4, 2}}};
    for (auto [timer, via] : paths) {
        setSnapshot(timer, failed(""));
        start(timer);
        const Trace t = runToEnd(timer);
        int tick = 1;  // each segment starts in the tick its predecessor ends
        for (const PlantRow& r : kPlantRows) {
            if (r.via != via.first && r.via != via.second) continue;
            if ((r.seg <= 5) != (r.via == via.first)) continue;
            const SegmentSeen s = seen(t.ticks, r.start);
            EXPECT_EQ(s.first, tick) << "Timer" << timer << " seg " << r.seg;
            EXPECT_EQ(s.count, r.ticks) << "Timer" << timer << " seg " << r.seg;
            EXPECT_EQ(s.lastEnd, r.lastEnd) << "Timer" << timer << " seg " << r.seg;
            // The next segment must first appear in this same tick.
            tick = s.last;
        }
        // The nine segments take 11 + 6 + 11 + 6 + 3 + 6 + 11 + 6 + 3 = 63 ticks, less the 8
        // shared at the hand-overs.
        EXPECT_EQ(tick, 55);
    }
}

// ---- the tick procedure ----

TEST_F(Engine, Timer6SegmentSixGrowsTwentyPixelsATick) {
    setSnapshot(6, failed(""));
    start(6);
    const Trace t = runToEnd(6);
    std::vector<int> ends;
    for (int tick = 50; tick <= 53; ++tick) {
        // Ticks are counted from 1 and the vector from 0, so tick 50 is ticks[49] here and below.
        const auto& ops = t.ticks[tick - 1];
        for (const CanvasOp& op : ops)
            if (op.from == QPoint(323, 187)) ends.push_back(op.to.y());
    }
    EXPECT_EQ(ends, (std::vector<int>{187, 167, 147, 127}));
    // Segment 5 ends on its own in tick 50 at x 321, then is redrawn from its start under segment 6.
    EXPECT_EQ(t.ticks[49][0].to, QPoint(321, 187));
    // In tick 51 segment 5 is 10 px long again while segment 6 is already 20 px; by tick 53 they
    // have reached 50 and 60 px.
    EXPECT_EQ(t.ticks[50][0].to, QPoint(201, 187));
    // Tick 53 draws three lines: segment 5, segment 6 ending, segment 7's zero-length step.
    ASSERT_EQ(t.ticks[52].size(), 3u);
    // The third line starts and ends at the same point: the new segment has become active but has
    // not grown yet.
    EXPECT_EQ(t.ticks[52][2].from, t.ticks[52][2].to);
    EXPECT_EQ(t.ticks[52][2].from, QPoint(323, 123));
}

TEST_F(Engine, HandOverDrawsTheNextSegmentsFirstStepInTheSameTick) {
    setSnapshot(4, failed(""));
    start(4);
    const Trace t = runToEnd(4);
    ASSERT_GE(t.ticks.size(), 6u);
    // Tick 6 is where segment 1 ends and segment 2 begins, hence two lines, the ending one first.
    ASSERT_EQ(t.ticks[5].size(), 2u);
    EXPECT_EQ(t.ticks[5][0].to, QPoint(50, 123));
    EXPECT_EQ(t.ticks[5][1].from, QPoint(59, 123));
    EXPECT_EQ(t.ticks[5][1].to, QPoint(59, 123));
    // Each tick redraws the whole segment from its start.
    EXPECT_EQ(t.ticks[6].size(), 1u);
    EXPECT_EQ(t.ticks[6][0].from, QPoint(59, 123));
    EXPECT_EQ(t.ticks[6][0].to, QPoint(59, 113));
}

TEST_F(Engine, EveryTickSetsIntervalAndPenFromTheSliders) {
    setSnapshot(7, failed(""));
    start(7);
    clock.advance(100);
    EXPECT_EQ(formOps.back().color, QColor(0, 128, 0));
    EXPECT_EQ(formOps.back().width, 15);
    // A new speed is taken at the next tick; the period after it is the new one.
    speed = 250;
    pen = 25;
    formOps.clear();
    // The change alone does not move the tick already scheduled; the slider is read when that tick
    // runs.
    EXPECT_EQ(clock.dueTime(*timers[7]), 200);
    clock.advance(100);
    EXPECT_EQ(timers[7]->Interval(), 250);
    // 200 + 250: the tick at 200 set the new interval, which restarts the period from that moment.
    EXPECT_EQ(clock.dueTime(*timers[7]), 450);
    ASSERT_EQ(formOps.size(), 1u);
    EXPECT_EQ(formOps[0].width, 25);
    // Another surface's pen between ticks does not leak into a track's line.
    form.Pen.Color = Qt::black;
    form.Pen.Width = 2;
    clock.advance(250);
    EXPECT_EQ(formOps.back().color, QColor(0, 128, 0));
    EXPECT_EQ(formOps.back().width, 25);
}

TEST_F(Engine, PlantTracksDrawOnThePaintBoxAndReadTheSquaresAtEveryTick) {
    setSnapshot(11, failed(""));
    setSnapshot(9, failed(""));
    start(11);
    start(9);
    clock.advance(300);
    // Three ticks and one line in each, as both tracks are still in their first segment, which
    // lasts 11 ticks for Timer11 and 6 for Timer9.
    EXPECT_EQ(plantOps.size(), 3u);
    EXPECT_EQ(formOps.size(), 3u);
    for (const CanvasOp& op : plantOps) EXPECT_EQ(op.from, QPoint(0, 200));
    // Moving element 1's square moves the next line drawn.
    plant[1].moveTop(183);
    plantOps.clear();
    clock.advance(100);
    ASSERT_EQ(plantOps.size(), 1u);
    EXPECT_EQ(plantOps[0].from, QPoint(0, 210));
    // Fourth tick, so 3 steps of 10 px. The y value follows the moved square while the progress
    // along x is kept.
    EXPECT_EQ(plantOps[0].to, QPoint(30, 210));
}

TEST_F(Engine, AnIdleTrackTicksWithoutDrawing) {
    // Enabled without run.start, so no segment is active.
    timers[12]->setEnabled(true);  // as Pause switches on a finished track
    speed = 7;
    clock.advance(100);
    EXPECT_TRUE(plantOps.empty());
    // The tick still came at 100, under the old interval, and then took over the new speed.
    EXPECT_EQ(timers[12]->Interval(), 7);
    EXPECT_TRUE(timers[12]->Enabled());
}

TEST_F(Engine, ThePixelsShowTheTrackInGreen) {
    setSnapshot(5, failed(""));
    start(5);
    runToEnd(5);
    EXPECT_EQ(form.pixel(20, 123), QColor(0, 128, 0));
    // On the lower rail, which Timer5 draws from x 59 to 319 in its segment 3; x 200 is well away
    // from the round caps at the ends.
    EXPECT_EQ(form.pixel(200, 187), QColor(0, 128, 0));
    EXPECT_EQ(form.pixel(200, 187 + 7), QColor(0, 128, 0));  // pen 15: 7 px either side
    EXPECT_EQ(form.pixel(200, 187 + 9), QColor(Qt::white));
    EXPECT_EQ(form.pixel(200, 59), QColor(Qt::white));  // the top rail is Timer4's, not Timer5's
}

}  // namespace
