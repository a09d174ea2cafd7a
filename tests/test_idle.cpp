// Once a run has nothing left to draw, no timer stays armed on the clock, and yet everything the
// user can see or the program can read is the same as with every enabled timer ticking: each
// case runs twice, with timers allowed to sleep and with every timer kept armed, and the two
// traces are compared millisecond by millisecond.
#include <QTest>
#include <cstdio>
#include <functional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "Cases.h"
#include "Fixture.h"

namespace {

constexpr int kFastest = 1;  // speed slider position: a tick every millisecond

// What the program shows or reads at one moment. The pen of a canvas is left out: every drawing
// sets its own pen before it draws, so the pen an idle tick leaves behind is never seen.
struct Observation {
    qint64 at = 0;
    std::uint32_t enabled = 0;  // bit n: Timer n
    std::array<int, 17> interval{};
    std::array<std::uint16_t, 16> flags{};  // a track's segment flags, bit k-1: segment k
    std::array<int, 16> progress{};
    qint32 counter = 0;
    std::uint32_t controls = 0;  // the locked controls, then Pause
    QString pauseCaption;
    std::size_t formOps = 0, boxOps = 0;  // drawing operations so far
    bool operator==(const Observation&) const = default;
};

std::string describe(const Observation& o) {
    std::ostringstream s;
    s << "at " << o.at << " ms: counter " << o.counter << ", controls " << std::hex << o.controls
      << ", enabled timers " << o.enabled << std::dec << ", drawn " << o.formOps << "+" << o.boxOps << ", "
      << o.pauseCaption.toStdString();
    for (int n = 1; n <= 16; ++n) s << "\n  Timer" << n << " every " << o.interval[n] << " ms";
    for (int n : tracks::kTrackTimers) s << "\n  track " << n << " flags " << o.flags[n] << " progress " << o.progress[n];
    return s.str();
}

// Clicks the squares of a scheme's elements, turning them red.
void fail(schemes::Scheme scheme, std::initializer_list<int> elements) {
    for (int e : elements) Form1->Panel(cases::squaresOf(scheme)[e])->click();
}

struct Trace {
    std::vector<Observation> observations;
    std::vector<toolkit::CanvasOp> formOps, boxOps;
};

class Idle : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        goToMain();
    }
    void TearDown() override {
        detachRecorders();
        AppFixture::TearDown();
    }

    // A fresh program start, with timers allowed to sleep or all kept armed.
    void restart(bool timersMaySleep) {
        detachRecorders();
        app::destroyForms();
        clock.setTimersMaySleep(timersMaySleep);
        app::createForms();
        goToMain();
        trace = Trace{};
        start = clock.now();
        Form1->Canvas().setRecorder(&trace.formOps);
        Form1->PaintBox1->canvas().setRecorder(&trace.boxOps);
    }
    void detachRecorders() {
        if (!Form1) return;
        Form1->Canvas().setRecorder(nullptr);
        Form1->PaintBox1->canvas().setRecorder(nullptr);
    }

    void observe() {
        Observation o;
        o.at = clock.now() - start;
        for (int n = 1; n <= 16; ++n) {
            o.enabled |= Form1->Timer(n).Enabled() ? 1u << n : 0;
            o.interval[n] = Form1->Timer(n).Interval();
        }
        for (int n : tracks::kTrackTimers) {
            const tracks::TrackState& st = Form1->run.state(n);
            for (std::size_t k = 0; k < st.SegmentActive.size(); ++k)
                if (st.SegmentActive[k]) o.flags[n] |= std::uint16_t(1u << k);
            o.progress[n] = st.Progress;
        }
        o.counter = Form1->RunTickCounter;
        for (std::size_t i = 0; i < locked().size(); ++i) o.controls |= locked()[i] ? 1u << i : 0;
        o.controls |= Form1->Button1->isEnabled() ? 1u << locked().size() : 0;
        o.pauseCaption = Form1->Button1->text();
        o.formOps = trace.formOps.size();
        o.boxOps = trace.boxOps.size();
        trace.observations.push_back(o);
    }
    // Advances ms milliseconds, observing after each one.
    void run(qint64 ms) {
        for (qint64 i = 0; i < ms; ++i) {
            advance(1);
            observe();
        }
    }

    // Enabled states of the locked controls in their order, p1 last.
    static std::vector<bool> locked() { return lockedStates(); }
    static std::set<int> enabledTracks() {
        std::set<int> on;
        for (int n : tracks::kTrackTimers)
            if (Form1->Timer(n).Enabled()) on.insert(n);
        return on;
    }

    // The first moment two traces differ, or an empty string.
    static std::string firstDifference(const Trace& sleeping, const Trace& awake) {
        const auto& a = sleeping.observations;
        const auto& b = awake.observations;
        for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i)
            if (!(a[i] == b[i])) return "sleeping " + describe(a[i]) + "\nawake " + describe(b[i]);
        if (a.size() != b.size()) return "traces of different length";
        if (sleeping.formOps != awake.formOps) return "the window's canvas drew differently";
        if (sleeping.boxOps != awake.boxOps) return "the plant canvas drew differently";
        return {};
    }

    Trace trace;
    qint64 start = 0;
};

// ---- every kind of run ending ----

// How a run is set up and ended; then run until well past its end.
struct Ending {
    const char* what;
    std::function<void()> setUp;  // element states and speed, before the run
    std::function<void()> begin;       // Build, or an apply button
    qint64 pauseAt;                    // -1: no pause
    qint64 runFor;
    std::set<int> enabledAfter;  // track timers left on, as a classic timer would leave them
    bool endOfRunWatcherOn;
};

const Ending kEndings[] = {
    {"all working", [] {}, [] { Form1->Button4->click(); }, -1, 8'000, {}, false},
    {"B4 at the fastest speed", [] { Form1->TrackBar1->setValue(kFastest); },
     [] { Form1->applyButton(4)->click(); }, -1, 2'000, {}, false},
    {"bridge stops at element 3", [] { fail(schemes::Scheme::Bridge, {3}); },
     [] { Form1->Button4->click(); }, -1, 8'000, {6, 7}, false},
    {"shuttle stops at element 2: the controls come back at the watcher's 58th tick",
     [] { fail(schemes::Scheme::Shuttle, {2}); }, [] { Form1->Button4->click(); }, -1, 8'000,
     {1, 2, 3}, true},
    {"plant stops at element 3", [] { fail(schemes::Scheme::Plant, {3}); },
     [] { Form1->Button4->click(); }, -1, 8'000, {11, 13}, true},
    {"plant stops at elements 2 and 5", [] { fail(schemes::Scheme::Plant, {2, 5}); },
     [] { Form1->Button4->click(); }, -1, 8'000, {11, 12, 13, 14}, true},
    {"B5 at the slowest speed: every scheme stops somewhere",
     [] { Form1->TrackBar1->setValue(Form1->TrackBar1->maximum()); }, [] { Form1->applyButton(5)->click(); },
     -1, 25'000, {6, 1, 2, 11, 12, 13, 14}, true},
    {"paused during the run and left so", [] {}, [] { Form1->Button4->click(); }, 1'250, 8'000,
     {8, 9, 15}, true},
    {"paused after the run", [] {}, [] { Form1->Button4->click(); }, 7'000, 9'000,
     {1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 13, 14, 15}, false},
};

TEST_F(Idle, EveryRunEndingLeavesNoTimerArmedAndPauseAsBefore) {
    for (const Ending& e : kEndings) {
        SCOPED_TRACE(e.what);
        restart(true);
        e.setUp();
        e.begin();
        ASSERT_GT(clock.armedCount(), 0);
        if (e.pauseAt >= 0) {
            advance(e.pauseAt);
            Form1->Button1->click();
            advance(e.runFor - e.pauseAt);
        } else {
            advance(e.runFor);
        }
        EXPECT_EQ(clock.armedCount(), 0);
        EXPECT_EQ(enabledTracks(), e.enabledAfter);
        EXPECT_EQ(Form1->Timer(10).Enabled(), e.endOfRunWatcherOn);
        EXPECT_TRUE(Form1->Timer(16).Enabled());
        EXPECT_EQ(locked(), std::vector<bool>(9, true));

        // Pause still inverts the track timers; those it switches on tick, find nothing to draw and
        // sleep again, and a paused run resumed goes on to its end.
        for (int press = 1; press <= 2; ++press) {
            SCOPED_TRACE(press);
            const std::set<int> before = enabledTracks();
            Form1->Button1->click();
            for (int n : tracks::kTrackTimers) EXPECT_NE(Form1->Timer(n).Enabled(), before.count(n) == 1);
            advance(e.runFor);
            EXPECT_EQ(clock.armedCount(), 0);
        }
    }
}

// The tick-count watcher sleeps once the controls are back, yet one disabled from elsewhere is
// enabled again at the watcher's next tick, in the rhythm it kept, and the count goes on.
TEST_F(Idle, ALockedControlDisabledLaterComesBackAtTheWatchersNextTick) {
    const std::pair<const char*, std::function<void(bool)>> controls[] = {
        {"Button4", [](bool on) { Form1->Button4->setEnabled(on); }},
        {"Button5", [](bool on) { Form1->Button5->setEnabled(on); }},
        {"Button3", [](bool on) { Form1->Button3->setEnabled(on); }},
        {"Button6", [](bool on) { Form1->Button6->setEnabled(on); }},
        {"Button7", [](bool on) { Form1->Button7->setEnabled(on); }},
        {"Button8", [](bool on) { Form1->Button8->setEnabled(on); }},
        {"Button9", [](bool on) { Form1->Button9->setEnabled(on); }},
        {"Button10", [](bool on) { Form1->Button10->setEnabled(on); }},
        {"p1", [](bool on) { Form1->p1->setEnabled(on); }},
    };
    for (const auto& [name, setEnabled] : controls) {
        SCOPED_TRACE(name);
        restart(true);
        fail(schemes::Scheme::Shuttle, {2});  // the end-of-run watcher never fires
        Form1->Button4->click();
        advance(7'050);  // the controls came back at the 58th tick, 5,800 ms
        ASSERT_EQ(clock.armedCount(), 0);
        setEnabled(false);
        EXPECT_EQ(clock.armedCount(), 1);
        advance(49);
        EXPECT_NE(locked(), std::vector<bool>(9, true));
        advance(1);
        EXPECT_EQ(locked(), std::vector<bool>(9, true));
        EXPECT_EQ(Form1->RunTickCounter, 72);  // 1 at Build, then 71 ticks by 7,100 ms
        EXPECT_EQ(clock.armedCount(), 0);
    }
}

// ---- the same as classic timers ----

// After the run: a pause and a resume, the speed slider moved twice, the line width, Clear and
// another Build, each a while after the last.
void afterTheEnd(const std::function<void(qint64)>& run) {
    run(500);
    Form1->Button1->click();
    run(700);
    Form1->TrackBar1->setValue(37);
    run(300);
    Form1->Button1->click();
    run(450);
    Form1->TrackBar1->setValue(3);
    Form1->TrackBar2->setValue(25);
    run(900);
    if (Form1->Button5->isEnabled()) Form1->Button5->click();
    run(1'100);
    Form1->TrackBar1->setValue(100);
    Form1->Button4->click();
    run(7'000);
}

TEST_F(Idle, SleepingTimersChangeNothingTheProgramShows) {
    for (const Ending& e : kEndings) {
        SCOPED_TRACE(e.what);
        Trace traces[2];
        for (bool sleep : {true, false}) {
            restart(sleep);
            e.setUp();
            e.begin();
            if (e.pauseAt >= 0) {
                run(e.pauseAt);
                Form1->Button1->click();
                run(e.runFor - e.pauseAt);
            } else {
                run(e.runFor);
            }
            afterTheEnd([this](qint64 ms) { run(ms); });
            traces[sleep ? 0 : 1] = trace;
            detachRecorders();
        }
        EXPECT_EQ(firstDifference(traces[0], traces[1]), "");
    }
}

// Random user actions at random moments, the same sequence sleeping and awake. Prints its seed;
// KORVIDAN_IDLE_SEED replays one.
TEST_F(Idle, RandomActionsLookTheSameSleepingOrAwake) {
    const QByteArray seedEnv = qgetenv("KORVIDAN_IDLE_SEED");
    const unsigned seed = seedEnv.isEmpty() ? std::random_device{}() : seedEnv.toUInt();
    std::printf("idle seed %u (replay with KORVIDAN_IDLE_SEED=%u)\n", seed, seed);
    constexpr int kActions = 150;
    Trace traces[2];
    for (bool sleep : {true, false}) {
        restart(sleep);
        std::mt19937 rng(seed);
        const auto pick = [&rng](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
        for (int i = 0; i < kActions; ++i) {
            switch (pick(9)) {
            case 0: {
                static const int squares[] = {1, 2, 3, 4, 5, 41, 42, 43, 44, 45, 37, 38, 39, 40, 46};
                Form1->Panel(squares[pick(15)])->click();
                break;
            }
            case 1: Form1->Button4->click(); break;
            case 2: Form1->Button1->click(); break;
            case 3: Form1->Button5->click(); break;
            case 4: Form1->applyButton(pick(6))->click(); break;
            case 5: Form1->TrackBar1->setValue(pick(3) == 0 ? 1 + pick(300) : 1 + pick(5)); break;
            case 6: Form1->TrackBar2->setValue(10 + pick(16)); break;
            case 7: Form1->p1->trigger(); break;
            case 8: break;
            }
            run(pick(5) == 0 ? pick(3'000) : pick(200));
        }
        traces[sleep ? 0 : 1] = trace;
        detachRecorders();
    }
    EXPECT_EQ(firstDifference(traces[0], traces[1]), "") << "seed " << seed;
}

}  // namespace
