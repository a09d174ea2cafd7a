// The program's state without a window: each command of the session and the signals it sends,
// the notifications merged per event-loop turn, and a run played without a window that reaches
// each scheme's output exactly when the analysis says the scheme conducts.
#include <QApplication>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include <algorithm>

#include "analysis/Structure.h"
#include "schemes/Geometry.h"
#include "session/Playback.h"
#include "session/Session.h"
#include "toolkit/Timer.h"

namespace {

using schemes::Scheme;
using session::Session;

constexpr schemes::ElementSet kAll = schemes::kAllElements;

// Every aspect's own signal, counted.
struct Spies {
    explicit Spies(Session& s)
        : states(&s, &Session::statesChanged), applied(&s, &Session::appliedChanged), run(&s, &Session::runStatesChanged),
          built(&s, &Session::runBuiltFor), p(&s, &Session::pChanged), time(&s, &Session::timeChanged),
          lang(&s, &Session::languageChanged), lock(&s, &Session::tableLockChanged), exercise(&s, &Session::exerciseChanged),
          open(&s, &Session::seriesOpenChanged) {}
    QSignalSpy states, applied, run, built, p, time, lang, lock, exercise, open;
};

TEST(Session, ElementCommandsChangeTheStatesAndSayWhat) {
    Session s;
    Spies spy(s);
    EXPECT_EQ(s.working(), schemes::kAllWorking);
    EXPECT_EQ(s.storedFailed(5), schemes::storedFailed()[5]);

    s.toggle(Scheme::Shuttle, 3);
    ASSERT_EQ(spy.states.count(), 1);
    EXPECT_EQ(s.working(Scheme::Shuttle), schemes::complement(schemes::bit(3)));
    EXPECT_EQ(s.working(Scheme::Bridge), kAll);
    s.toggle(Scheme::Shuttle, 3);
    EXPECT_EQ(s.working(Scheme::Shuttle), kAll);

    // A table square changes its column, not the schemes.
    s.toggleStored(0, 2);
    EXPECT_EQ(s.storedFailed(0), schemes::bit(2));
    EXPECT_EQ(s.working(), schemes::kAllWorking);

    // Applying takes the column as it stands now, onto all three schemes.
    s.apply(0);
    EXPECT_EQ(spy.applied.count(), 1);
    ASSERT_TRUE(s.applied());
    EXPECT_EQ(*s.applied(), (schemes::Applied{0, schemes::bit(2)}));
    for (schemes::ElementSet w : s.working()) EXPECT_EQ(w, schemes::complement(schemes::bit(2)));
    EXPECT_TRUE(s.appliedStillShown());
    s.toggle(Scheme::Plant, 5);
    EXPECT_TRUE(s.applied()) << "a changed square keeps the record of what was applied";
    EXPECT_FALSE(s.appliedStillShown());

    // A combination from elsewhere is no stored column, and wipes the run first.
    s.build(session::Reason::Learner);
    ASSERT_TRUE(s.runStates());
    s.put(schemes::setOf({1, 4}));
    EXPECT_FALSE(s.applied());
    EXPECT_FALSE(s.runStates());
    for (schemes::ElementSet w : s.working()) EXPECT_EQ(w, schemes::complement(schemes::setOf({1, 4})));
    EXPECT_EQ(spy.applied.count(), 2);
    EXPECT_TRUE(spy.p.isEmpty() && spy.lang.isEmpty() && spy.lock.isEmpty() && spy.time.isEmpty());
}

TEST(Session, BuildAndClearRecordTheRunAndWhy) {
    Session s;
    Spies spy(s);
    s.clear();
    EXPECT_EQ(spy.run.count(), 0) << "nothing shown, nothing wiped";
    s.toggle(Scheme::Bridge, 1);
    s.build(session::Reason::Check);
    ASSERT_EQ(spy.built.count(), 1);
    EXPECT_EQ(spy.built[0][0].value<session::Reason>(), session::Reason::Check);
    EXPECT_EQ(s.buildReason(), session::Reason::Check);
    EXPECT_EQ(s.runStates(), s.working());
    // The states move on; the run keeps what it was built from.
    s.toggle(Scheme::Bridge, 2);
    EXPECT_NE(s.runStates(), s.working());
    s.build(session::Reason::Learner);
    EXPECT_EQ(spy.built.last()[0].value<session::Reason>(), session::Reason::Learner);
    s.clear();
    EXPECT_FALSE(s.runStates());
    ASSERT_EQ(spy.run.count(), 3);
    EXPECT_FALSE(spy.run.last()[0].value<std::optional<schemes::States>>().has_value());
}

TEST(Session, SettingsSignalOnlyWhenTheyChange) {
    Session s;
    Spies spy(s);
    struct Case {
        const char* what;
        std::function<void()> set;
        QSignalSpy* spy;
        int expected;
    };
    session::TimeSetting longer;
    longer.mission = 800;
    const Case cases[] = {
        {"same p", [&] { s.setP(0.9); }, &spy.p, 0},
        {"new p", [&] { s.setP(0.75); }, &spy.p, 1},
        {"own p", [&] { s.setOwnP(3, 0.5); }, &spy.p, 2},
        {"own p again", [&] { s.setOwnP(3, 0.5); }, &spy.p, 2},
        {"own p dropped", [&] { s.setOwnP(3, std::nullopt); }, &spy.p, 3},
        {"same time", [&] { s.setTime(session::TimeSetting{}); }, &spy.time, 0},
        {"mission", [&] { s.setTime(longer); }, &spy.time, 1},
        {"same language", [&] { s.setLanguage(language::Russian); }, &spy.lang, 0},
        {"English", [&] { s.setLanguage(language::English); }, &spy.lang, 1},
        {"locked already", [&] { s.setTableLocked(true); }, &spy.lock, 0},
        {"unlocked", [&] { s.setTableLocked(false); }, &spy.lock, 1},
    };
    for (const Case& c : cases) {
        c.set();
        EXPECT_EQ(c.spy->count(), c.expected) << c.what;
    }
    EXPECT_EQ(s.p().p, 0.75);
    EXPECT_FALSE(s.p().own[2].has_value());
    EXPECT_EQ(s.p().each()[0], 0.75);
    EXPECT_EQ(s.time().mission, 800);
    EXPECT_FALSE(s.tableLocked());

    // The series: every change of answers is told, the open state only when it turns.
    exercise::Results r;
    s.setExercise(r, true);
    s.setExercise(r, true);
    s.setExercise(r, false);
    EXPECT_EQ(spy.exercise.count(), 3);
    ASSERT_EQ(spy.open.count(), 2);
    EXPECT_FALSE(spy.open.last()[0].toBool());
    EXPECT_TRUE(s.exercise().has_value());
}

TEST(Session, ManyChangesInOneTurnAreOneNotification) {
    Session s;
    QSignalSpy changed(&s, &Session::changed);
    s.apply(3);
    s.toggle(Scheme::Plant, 1);
    s.setP(0.5);
    s.setLanguage(language::English);
    EXPECT_EQ(changed.count(), 0) << "told at the end of the turn, not during it";
    QCoreApplication::processEvents();
    ASSERT_EQ(changed.count(), 1);
    const auto what = changed[0][0].value<Session::Changes>();
    EXPECT_EQ(what, Session::Changes(Session::States | Session::Applied | Session::P | Session::Language));
    QCoreApplication::processEvents();
    EXPECT_EQ(changed.count(), 1) << "nothing new, nothing told";
    s.setTableLocked(false);
    QCoreApplication::processEvents();
    ASSERT_EQ(changed.count(), 2);
    EXPECT_EQ(changed[1][0].value<Session::Changes>(), Session::Changes(Session::TableLock));
    EXPECT_TRUE(QApplication::topLevelWidgets().isEmpty()) << "a session makes no window";
}

// ---- the run without a window ----

class Played : public ::testing::Test {
protected:
    void SetUp() override { toolkit::Clock::setCurrent(&clock); }
    void TearDown() override { toolkit::Clock::setCurrent(nullptr); }
    toolkit::VirtualClock clock;
};

// Where a scheme's output begins: the right stub of the last square before it (the bridge's
// element 4 and the shuttle's element 2), and on the plant the nearer of the two output leads
// (behind elements 2 and 5). A track that reaches its output ends there; a tick draws its line
// before it steps on, so the last step is left undrawn.
int outputX(Scheme scheme) {
    const schemes::SquareRects r = schemes::rectsOf(scheme);
    switch (scheme) {
    case Scheme::Bridge: return tracks::computeBridgeAnchors(r).OutX;
    case Scheme::Shuttle: return tracks::computeShuttleAnchors(r).OutX;
    case Scheme::Plant: return std::min(schemes::geom::outputX(r[2]), schemes::geom::outputX(r[5]));
    }
    return 0;
}

TEST_F(Played, TheSignalReachesTheOutputExactlyWhenTheSchemeConducts) {
    for (schemes::ElementSet working = 0; working < schemes::kStates; ++working) {
        SCOPED_TRACE(int(working));
        Session s;
        session::Playback playback(s);
        for (Scheme scheme : schemes::kSchemes)
            for (int e = 1; e <= schemes::kElements; ++e)
                if (!schemes::contains(working, e)) s.toggle(scheme, e);
        s.build(session::Reason::Learner);
        ASSERT_TRUE(clock.advanceUntil([&] { return !playback.drawing(); }, 10 * 60 * 1000)) << "the run never ends";
        for (Scheme scheme : schemes::kSchemes) {
            int reached = -1;
            for (const tracks::DrawnLine& d : s.run().drawn())
                if (d.scheme == scheme) reached = std::max({reached, d.line.x1(), d.line.x2()});
            EXPECT_EQ(reached + tracks::kStepPx >= outputX(scheme), analysis::conducts(analysis::graphOf(scheme), working))
                << "scheme " << schemes::indexOf(scheme) << " reached x " << reached << " of " << outputX(scheme);
        }
    }
}

TEST_F(Played, ClearStopsTheRunAndForgetsItsLines) {
    Session s;
    session::Playback playback(s);
    s.build(session::Reason::Learner);
    clock.advance(500);
    ASSERT_TRUE(playback.drawing());
    ASSERT_FALSE(s.run().drawn().empty());
    s.clear();
    EXPECT_FALSE(playback.drawing());
    EXPECT_TRUE(s.run().drawn().empty());
    EXPECT_FALSE(s.runStates());
    clock.advance(5000);
    EXPECT_TRUE(s.run().drawn().empty()) << "no timer draws after Clear";
}

}  // namespace
