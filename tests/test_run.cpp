// A run through the real main window: Build, the tracks on their timers, the two watchers,
// Pause, Clear and the sliders, all on the virtual clock.
#include <QDir>
#include <QImage>
#include <algorithm>
#include <map>
#include <set>
#include <string>

#include "Cases.h"
#include "Fixture.h"

namespace {

constexpr int kTickMs = 100;  // every track timer's interval before the first run

const QColor kGreen(0, 128, 0);

class RunTest : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        goToMain();
    }

    // Colours the squares of the three schemes: all working except the listed elements.
    void setFailed(const std::string& bridge, const std::string& shuttle, const std::string& plant) {
        const std::pair<schemes::Scheme, const std::string*> failedIn[] = {
            {schemes::Scheme::Bridge, &bridge}, {schemes::Scheme::Shuttle, &shuttle}, {schemes::Scheme::Plant, &plant}};
        for (auto [scheme, failed] : failedIn) {
            schemes::ElementSet working = 0;
            for (int e = 1; e <= 5; ++e)
                if (failed->find(char('0' + e)) == std::string::npos) working |= schemes::bit(e);
            setWorking(scheme, working);
        }
    }
    void build() {
        ASSERT_TRUE(Form1->Button4->isEnabled());
        Form1->Button4->click();
        t0 = clock.now();
    }
    // Advances the virtual clock to ms after the last Build.
    void at(qint64 ms) {
        ASSERT_GE(t0 + ms, clock.now());
        advance(t0 + ms - clock.now());
    }
    std::set<int> enabledTracks() {
        std::set<int> on;
        for (int n : tracks::kTrackTimers)
            if (Form1->Timer(n).Enabled()) on.insert(n);
        return on;
    }
    // Enabled states of the locked controls in their order.
    std::vector<bool> locked() { return lockedStates(); }
    const std::vector<bool> allOn = std::vector<bool>(9, true);
    const std::vector<bool> allOff = std::vector<bool>(9, false);

    static bool anyGreen(const QImage& img) {
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (QColor(img.pixel(x, y)) == kGreen) return true;
        return false;
    }
    const tracks::TrackState& state(int n) { return Form1->run.state(n); }

    qint64 t0 = 0;
};

// ---- Build: which tracks start ----

TEST_F(RunTest, BuildStartsTheTracksTheElementStatesCallFor) {
    struct Case {
        const char* what;
        std::string bridge, shuttle, plant;
        std::set<int> tracks;
    };
    const Case cases[] = {
        {"all working", "", "", "", {9, 4, 5, 6, 7, 1, 2, 3, 11, 12, 13, 14}},
        {"all fifteen failed", "12345", "12345", "12345", {9, 8, 15}},
        {"bridge only element 1 working", "2345", "", "", {9, 1, 2, 3, 11, 12, 13, 14}},
        {"bridge 4 and 5 failed", "45", "", "", {9, 6, 7, 1, 2, 3, 11, 12, 13, 14}},
        {"bridge 1 and 2 failed", "12", "12345", "", {9, 8, 11, 12, 13, 14}},
        {"bridge 1, 2, 3 failed", "123", "1", "1", {9, 8, 15}},
        {"shuttle 1 failed", "", "1", "", {9, 4, 5, 6, 7, 8, 11, 12, 13, 14}},
        {"shuttle only 2 failed", "", "2", "", {9, 4, 5, 6, 7, 8, 1, 2, 3, 11, 12, 13, 14}},
        {"plant 1 failed", "", "", "1", {9, 4, 5, 6, 7, 1, 2, 3, 15}},
        {"all working again", "", "", "", {9, 4, 5, 6, 7, 1, 2, 3, 11, 12, 13, 14}},
    };
    // One Build after another, each once the controls are back: earlier runs must not carry over.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(clock.advanceUntil([] { return Form1->Button4->isEnabled(); }, 60'000));
        setFailed(c.bridge, c.shuttle, c.plant);
        build();
        EXPECT_EQ(enabledTracks(), c.tracks);
        for (int n : tracks::kTrackTimers) {
            const tracks::TrackState& s = state(n);
            EXPECT_EQ(s.SegmentActive[0], c.tracks.count(n) == 1) << "Timer" << n;
            EXPECT_EQ(std::count(s.SegmentActive.begin(), s.SegmentActive.end(), true), int(c.tracks.count(n)));
            EXPECT_EQ(s.Progress, 0);
        }
        EXPECT_EQ(locked(), allOff);
        EXPECT_TRUE(Form1->Button1->isEnabled());
        EXPECT_EQ(Form1->Button1->text(), QStringLiteral("Пауза"));
        EXPECT_TRUE(Form1->Timer(10).Enabled());
        EXPECT_TRUE(Form1->Timer(16).Enabled());
    }
}

// ---- every track in the window: the tick it ends or stops on, its timer afterwards ----

TEST_F(RunTest, EachTrackEndsOnItsTick) {
    struct Row {
        int timer;
        int ticks;
        bool timerLeftEnabled;
    };
    struct Case {
        std::string bridge, shuttle, plant;
        std::vector<Row> rows;
    };
    const Case cases[] = {
        {"", "", "",
         {{9, 6, false}, {4, 49, false}, {5, 49, false}, {6, 58, false}, {7, 61, false}, {1, 38, false},
          {2, 53, false}, {3, 53, false}, {11, 55, false}, {12, 55, false}, {13, 55, false}, {14, 55, false}}},
        {"3", "2", "3",
         {{4, 49, false}, {5, 49, false}, {6, 25, true}, {7, 25, true}, {8, 14, false}, {1, 25, true},
          {2, 40, true}, {3, 40, true}, {11, 11, true}, {13, 11, true}, {12, 55, false}, {14, 55, false}}},
        {"5", "1", "25", {{6, 37, true}, {7, 61, false}, {8, 6, false}, {11, 33, true}, {12, 33, true},
                          {13, 33, true}, {14, 33, true}}},
        {"4", "12345", "1", {{6, 58, false}, {7, 37, true}, {8, 6, false}, {15, 6, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("failed bridge {" + c.bridge + "} shuttle {" + c.shuttle + "} plant {" + c.plant + "}");
        ASSERT_TRUE(clock.advanceUntil([] { return Form1->Button4->isEnabled(); }, 60'000));
        setFailed(c.bridge, c.shuttle, c.plant);
        build();
        std::map<int, std::vector<Row>> byTick;
        for (const Row& r : c.rows) byTick[r.ticks].push_back(r);
        for (const auto& [ticks, rows] : byTick) {
            at(ticks * kTickMs - 1);
            for (const Row& r : rows) EXPECT_FALSE(state(r.timer).idle()) << "Timer" << r.timer << " before tick " << ticks;
            at(ticks * kTickMs);
            for (const Row& r : rows) {
                EXPECT_TRUE(state(r.timer).idle()) << "Timer" << r.timer << " after tick " << ticks;
                EXPECT_EQ(Form1->Timer(r.timer).Enabled(), r.timerLeftEnabled) << "Timer" << r.timer;
            }
        }
    }
}

TEST_F(RunTest, AllWorkingRunLeavesEveryPathGreen) {
    build();
    at(61 * kTickMs);
    const toolkit::Canvas& c = Form1->Canvas();
    const QPoint green[] = {{20, 123}, {200, 59}, {200, 187}, {191, 120}, {360, 123},  // bridge
                            {100, 349}, {369, 349}, {200, 268}, {200, 430}, {246, 300}};  // shuttle
    for (QPoint p : green) EXPECT_EQ(c.pixel(p.x(), p.y()), kGreen) << p.x() << "," << p.y();
    // The output lead's last line ends at x 373; the round pen reaches a little beyond.
    EXPECT_EQ(c.pixel(373 + 3, 123), kGreen);
    EXPECT_NE(c.pixel(373 + 11, 123), kGreen);
    // Look at it.
    Form1->grab().save(QDir::temp().filePath(QStringLiteral("korvidan-run-all-working.png")));
}

// ---- the watchers ----

TEST_F(RunTest, EndOfRunWatcherWaitsForTheNineWatchedTimersOnly) {
    // Column B3: elements 1, 3 and 5 failed everywhere; Timer7 (unwatched) is still drawing.
    setFailed("135", "135", "135");
    build();
    EXPECT_EQ(Form1->Timer(10).Interval(), 1000);
    at(999);
    EXPECT_EQ(locked(), allOff);
    at(1000);
    EXPECT_EQ(locked(), allOn);
    EXPECT_FALSE(Form1->Timer(10).Enabled());
    EXPECT_TRUE(Form1->Timer(7).Enabled());
    EXPECT_FALSE(state(7).idle());
}

TEST_F(RunTest, TickCountWatcherGivesTheControlsBackFromItsFiftyEighthTick) {
    setFailed("", "2", "");  // Timer1 stops with its timer on: the end-of-run watcher never fires
    build();
    at(5799);
    EXPECT_EQ(locked(), allOff);
    at(5800);
    EXPECT_EQ(locked(), allOn);
    EXPECT_EQ(Form1->RunTickCounter, 59);
    EXPECT_TRUE(Form1->Timer(10).Enabled());
    // Every later tick enables them again.
    Form1->Button4->setEnabled(false);
    Form1->p1->setEnabled(false);
    at(5899);
    EXPECT_FALSE(Form1->Button4->isEnabled());
    at(5900);
    EXPECT_EQ(locked(), allOn);
    at(20'000);
    EXPECT_TRUE(Form1->Timer(10).Enabled());
}

TEST_F(RunTest, TickCountWatcherFollowsTheSpeedSliderOnlyWhenItMoves) {
    EXPECT_EQ(Form1->Timer(16).Interval(), 100);
    setFailed("", "2", "");
    Form1->TrackBar1->setValue(50);
    EXPECT_EQ(Form1->Timer(16).Interval(), 50);
    EXPECT_EQ(Form1->Timer(4).Interval(), 100);  // not running: not following
    build();
    // The tracks' first tick comes after the interval they kept, then at the slider's.
    EXPECT_EQ(clock.dueTime(Form1->Timer(4)), t0 + 100);
    at(100);
    EXPECT_EQ(Form1->Timer(4).Interval(), 50);
    EXPECT_EQ(clock.dueTime(Form1->Timer(4)), t0 + 150);
    EXPECT_EQ(Form1->Timer(10).Interval(), 1000);
    at(58 * 50 - 1);
    EXPECT_EQ(locked(), allOff);
    at(58 * 50);
    EXPECT_EQ(locked(), allOn);
}

TEST_F(RunTest, SpeedSliderDuringARunSlowsTracksAtTheirNextTick) {
    setFailed("", "2", "");
    build();
    at(250);
    Form1->TrackBar1->setValue(300);
    EXPECT_EQ(Form1->Timer(16).Interval(), 300);  // the watcher follows at once
    EXPECT_EQ(Form1->Timer(4).Interval(), 100);   // the tracks at their next tick
    EXPECT_EQ(clock.dueTime(Form1->Timer(4)), t0 + 300);
    at(300);
    EXPECT_EQ(Form1->Timer(4).Interval(), 300);
    EXPECT_EQ(clock.dueTime(Form1->Timer(4)), t0 + 600);
    // Timer16: ticks at 100 and 200, restarted at 250, then every 300 ms: its 58th at 250 + 56 * 300.
    at(250 + 56 * 300 - 1);
    EXPECT_EQ(locked(), allOff);
    at(250 + 56 * 300);
    EXPECT_EQ(locked(), allOn);
}

TEST_F(RunTest, LineWidthSliderWidensTheWholeCurrentSegmentAtTheNextTick) {
    build();
    at(1950);  // Timer4 is in segment 3 (the top rail, ticks 12 to 38)
    std::vector<toolkit::CanvasOp> ops;
    Form1->Canvas().setRecorder(&ops);
    Form1->TrackBar2->setValue(25);
    at(2000);
    Form1->Canvas().setRecorder(nullptr);
    ASSERT_FALSE(ops.empty());
    for (const auto& op : ops) {
        EXPECT_EQ(op.width, 25);
        EXPECT_EQ(op.color, kGreen);
    }
    const bool topRailWhole = std::any_of(ops.begin(), ops.end(), [](const toolkit::CanvasOp& op) {
        return op.from == QPoint(59, 59) && op.to == QPoint(59 + 80, 59);
    });
    EXPECT_TRUE(topRailWhole);
    const toolkit::Canvas& c = Form1->Canvas();
    EXPECT_EQ(c.pixel(100, 59 + 10), kGreen);   // the current segment, 25 px wide
    EXPECT_EQ(c.pixel(59 + 5, 100), kGreen);    // segment 2 keeps its 15 px
    EXPECT_EQ(c.pixel(59 + 10, 100), QColor(Qt::white));
}

// ---- Pause ----

TEST_F(RunTest, PauseTwiceRestoresEveryTimerAndResumesWhereItStood) {
    struct Case {
        bool english;
        QString running, paused;
    };
    const Case cases[] = {{false, QStringLiteral("Пауза"), QStringLiteral("Старт")},
                          {true, QStringLiteral("Pause"), QStringLiteral("Start")}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.running.toStdString());
        ASSERT_TRUE(clock.advanceUntil([] { return Form1->Button4->isEnabled(); }, 60'000));
        (c.english ? Form4->RadioButton4 : Form4->RadioButton3)->setChecked(true);
        setFailed("", "", "");
        build();
        EXPECT_EQ(Form1->Button1->text(), c.running);
        at(1250);
        const std::set<int> before = enabledTracks();
        std::map<int, tracks::TrackState> states;
        for (int n : tracks::kTrackTimers) states[n] = state(n);

        Form1->Button1->click();
        EXPECT_EQ(Form1->Button1->text(), c.paused);
        std::set<int> inverted;
        for (int n : tracks::kTrackTimers)
            if (!before.count(n)) inverted.insert(n);
        EXPECT_EQ(enabledTracks(), inverted);
        EXPECT_EQ(inverted, (std::set<int>{8, 9, 15}));  // Timer9 had finished; 8 and 15 never started
        EXPECT_TRUE(Form1->Timer(10).Enabled());
        EXPECT_TRUE(Form1->Timer(16).Enabled());

        // Paused: nothing drawn, no state moves; the tick-count watcher still gives the controls back.
        std::vector<toolkit::CanvasOp> form, box;
        Form1->Canvas().setRecorder(&form);
        Form1->PaintBox1->canvas().setRecorder(&box);
        at(6250);
        Form1->Canvas().setRecorder(nullptr);
        Form1->PaintBox1->canvas().setRecorder(nullptr);
        EXPECT_TRUE(form.empty());
        EXPECT_TRUE(box.empty());
        for (int n : tracks::kTrackTimers) {
            EXPECT_EQ(state(n).SegmentActive, states[n].SegmentActive) << "Timer" << n;
            EXPECT_EQ(state(n).Progress, states[n].Progress) << "Timer" << n;
        }
        EXPECT_EQ(locked(), allOn);
        EXPECT_TRUE(Form1->Timer(10).Enabled());  // Timer15 is on while paused

        Form1->Button1->click();
        EXPECT_EQ(Form1->Button1->text(), c.running);
        EXPECT_EQ(enabledTracks(), before);
        // Timer7 stood after its 12th tick; its 13th comes one interval after the resume.
        const qint64 resumed = clock.now() - t0;
        at(resumed + (61 - 12) * kTickMs - 1);
        EXPECT_TRUE(Form1->Timer(7).Enabled());
        at(resumed + (61 - 12) * kTickMs);
        EXPECT_FALSE(Form1->Timer(7).Enabled());
        EXPECT_TRUE(state(7).idle());
    }
}

TEST_F(RunTest, PauseAfterTheRunMakesFinishedTracksTickWithoutDrawing) {
    build();
    at(6100);
    ASSERT_TRUE(enabledTracks().empty());
    const QImage before = Form1->Canvas().image().copy();
    Form1->Button1->click();
    EXPECT_EQ(enabledTracks().size(), 14u);
    at(7000);
    EXPECT_EQ(Form1->Canvas().image(), before);
    for (int n : tracks::kTrackTimers) EXPECT_TRUE(state(n).idle());
    Form1->Button1->click();
    EXPECT_TRUE(enabledTracks().empty());
}

// ---- Clear ----

TEST_F(RunTest, ClearStopsEverythingAndLeavesOnlyTheWiring) {
    setFailed("3", "2", "");
    build();
    at(5800);  // controls back; Timer1, Timer2, Timer3, Timer6, Timer7 stopped with timers on
    ASSERT_TRUE(Form1->Button5->isEnabled());
    ASSERT_TRUE(anyGreen(Form1->Canvas().image()));
    Form1->Button5->click();
    EXPECT_TRUE(enabledTracks().empty());
    for (int n : tracks::kTrackTimers) EXPECT_TRUE(state(n).idle()) << "Timer" << n;
    EXPECT_FALSE(Form1->Button1->isEnabled());
    EXPECT_EQ(Form1->Button1->text(), QStringLiteral("Пауза"));
    EXPECT_FALSE(anyGreen(Form1->Canvas().image()));
    EXPECT_EQ(Form1->Canvas().pixel(20, 123), QColor(Qt::black));
    EXPECT_EQ(Form1->Canvas().pixel(200, 187), QColor(Qt::black));
    EXPECT_EQ(Form1->Panel(3)->Color(), clRed);
    EXPECT_EQ(Form1->Panel(42)->Color(), clRed);
    // The end-of-run watcher was still on: its next tick finds every watched timer off.
    EXPECT_TRUE(Form1->Timer(10).Enabled());
    at(6000);
    EXPECT_FALSE(Form1->Timer(10).Enabled());
    EXPECT_EQ(locked(), allOn);
    EXPECT_TRUE(Form1->Timer(16).Enabled());
}

// ---- disturbances during a run ----

TEST_F(RunTest, ClickingASquareDuringARunChangesNothingInTheRun) {
    build();
    at(1000);
    for (int n : {3, 42, 38}) Form1->Panel(n)->click();  // bridge 3, shuttle 2, plant 3
    EXPECT_EQ(Form1->Panel(3)->Color(), clRed);
    EXPECT_TRUE(Form1->run.bridge.w[3]);
    at(61 * kTickMs);
    EXPECT_TRUE(enabledTracks().empty());  // every track completed, none stopped
    EXPECT_EQ(Form1->Canvas().pixel(360, 123), kGreen);
    EXPECT_EQ(Form1->Canvas().pixel(369, 349), kGreen);
}

TEST_F(RunTest, BuildWhileARunDrawsRestartsEveryTrack) {
    build();
    at(5900);  // the tick-count watcher has given Build back; Timer6 and Timer7 still draw
    ASSERT_FALSE(state(7).idle());
    ASSERT_TRUE(Form1->Button4->isEnabled());
    build();
    EXPECT_FALSE(anyGreen(Form1->Canvas().image()));
    EXPECT_EQ(Form1->Canvas().pixel(200, 59), QColor(Qt::black));
    for (int n : {9, 4, 5, 6, 7, 1, 2, 3, 11, 12, 13, 14}) {
        EXPECT_TRUE(state(n).SegmentActive[0]) << "Timer" << n;
        EXPECT_EQ(state(n).Progress, 0);
    }
    EXPECT_EQ(std::count(state(7).SegmentActive.begin(), state(7).SegmentActive.end(), true), 1);
    EXPECT_EQ(locked(), allOff);
    at(61 * kTickMs - 1);
    EXPECT_TRUE(Form1->Timer(7).Enabled());
    at(61 * kTickMs);
    EXPECT_FALSE(Form1->Timer(7).Enabled());
}

TEST_F(RunTest, BuildWithTheOverlayShownDrawsTheSchemesUnderIt) {
    Form1->p1->trigger();
    ASSERT_TRUE(Form1->Panel36->isVisible());
    build();
    at(61 * kTickMs);
    // Bridge and shuttle tracks ran on the window's canvas, hidden by the overlay.
    EXPECT_EQ(Form1->Canvas().pixel(20, 123), kGreen);
    EXPECT_EQ(Form1->PaintBox1->canvas().pixel(10, 200), kGreen);
    EXPECT_EQ(Form1->PaintBox1->canvas().pixel(300, 145), kGreen);
    const QImage shown = Form1->grab().toImage();
    const QPoint client = Form1->Client->pos();
    const QPoint box = Form1->PaintBox1->mapTo(Form1, QPoint(0, 0));
    EXPECT_NE(QColor(shown.pixel(client + QPoint(200, 187))), kGreen);
    EXPECT_EQ(QColor(shown.pixel(box + QPoint(10, 200))), kGreen);
    shown.save(QDir::temp().filePath(QStringLiteral("korvidan-run-overlay.png")));
    // Hiding the overlay repaints the two schemes: black wiring, no green.
    ASSERT_TRUE(Form1->p1->isEnabled());
    Form1->p1->trigger();
    EXPECT_FALSE(Form1->Panel36->isVisible());
    EXPECT_EQ(Form1->Canvas().pixel(20, 123), QColor(Qt::black));
    EXPECT_FALSE(anyGreen(Form1->Canvas().image()));
}

}  // namespace
