// The toolkit's own semantics: timers on the virtual clock, the canvas pen, surfaces, performed
// clicks. The windows rely on these exactly.
#include <QApplication>
#include <QTest>

#include "Fixture.h"
#include "toolkit/Canvas.h"
#include "toolkit/Timer.h"
#include "toolkit/Widgets.h"

namespace {

class Timers : public ::testing::Test {
protected:
    void SetUp() override { toolkit::Clock::setCurrent(&clock); }
    void TearDown() override { toolkit::Clock::setCurrent(nullptr); }
    toolkit::VirtualClock clock;
    std::vector<std::string> fired;
    std::unique_ptr<toolkit::Timer> make(const char* name, int interval) {
        auto t = std::make_unique<toolkit::Timer>(interval);
        t->OnTimer = [this, n = std::string(name)] { fired.push_back(n + "@" + std::to_string(clock.now())); };
        return t;
    }
};

TEST_F(Timers, TicksComeInTimeOrderTiesInEnablingOrder) {
    auto a = make("a", 100), b = make("b", 100), c = make("c", 30);
    b->setEnabled(true);
    a->setEnabled(true);
    c->setEnabled(true);
    clock.advance(100);
    EXPECT_EQ(fired, (std::vector<std::string>{"c@30", "c@60", "c@90", "b@100", "a@100"}));
}

TEST_F(Timers, IntervalAndEnabledFollowTheClassicRules) {
    auto t = make("t", 100);
    t->setEnabled(true);
    clock.advance(60);
    t->setInterval(100);  // the same value: the period is not restarted
    t->setEnabled(true);  // enabled already: keeps its rhythm
    clock.advance(40);
    ASSERT_EQ(fired, (std::vector<std::string>{"t@100"}));
    clock.advance(30);
    t->setInterval(50);  // a new value restarts the period from now (130)
    clock.advance(49);
    EXPECT_EQ(fired.size(), 1u);
    clock.advance(1);
    EXPECT_EQ(fired.back(), "t@180");
    t->setEnabled(false);
    clock.advance(1000);
    EXPECT_EQ(fired.size(), 2u);
    t->setInterval(10);  // while disabled: stored, nothing scheduled
    EXPECT_FALSE(clock.pending(*t));
    t->setEnabled(true);
    clock.advance(10);
    EXPECT_EQ(fired.back(), "t@1190");
}

TEST_F(Timers, AHandlerMayDisableOrRetimeItself) {
    auto t = std::make_unique<toolkit::Timer>(100);
    int ticks = 0;
    t->OnTimer = [&] {
        ++ticks;
        if (ticks == 2) t->setInterval(300);
        if (ticks == 3) t->setEnabled(false);
    };
    t->setEnabled(true);
    clock.advance(100 + 100 + 300);
    EXPECT_EQ(ticks, 3);
    EXPECT_FALSE(t->Enabled());
    EXPECT_TRUE(clock.advanceUntil([&] { return ticks == 3; }, 0));
    EXPECT_FALSE(clock.advanceUntil([&] { return ticks == 4; }, 10000));
}

// ---- sleeping timers ----

TEST_F(Timers, AQuietTimerSleepsEnabledAndWakesInItsRhythm) {
    bool quiet = true;
    auto t = make("t", 100);
    t->Quiet = [&] { return quiet; };
    t->setEnabled(true);
    clock.advance(1150);
    EXPECT_EQ(fired, (std::vector<std::string>{"t@100"}));
    EXPECT_TRUE(t->Enabled());
    EXPECT_TRUE(t->sleeping());
    EXPECT_EQ(clock.armedCount(), 0);
    EXPECT_EQ(t->sleptTicks(), 10);  // 200 ... 1100
    t->wake();  // nothing it reads has changed
    EXPECT_EQ(clock.armedCount(), 0);
    quiet = false;
    t->wake();
    EXPECT_EQ(clock.dueTime(*t), 1200);
    clock.advance(100);
    EXPECT_EQ(fired.back(), "t@1200");
    EXPECT_EQ(clock.dueTime(*t), 1300);
    EXPECT_EQ(t->sleptTicks(), 10);
}

// What arms a sleeping timer (asleep since its tick at 100, now 250), and when it ticks next.
TEST_F(Timers, WhatWakesASleepingTimer) {
    struct Case {
        const char* what;
        bool quietAfter;  // Quiet() once the change is made
        std::function<void(toolkit::Timer&)> change;
        qint64 due;  // -1: still asleep
    };
    const Case cases[] = {
        {"wake, Quiet no longer holds", false, [](toolkit::Timer& t) { t.wake(); }, 300},
        {"wake, Quiet still holds", true, [](toolkit::Timer& t) { t.wake(); }, -1},
        {"enabled again, Quiet no longer holds", false, [](toolkit::Timer& t) { t.setEnabled(true); }, 300},
        {"enabled again, Quiet still holds", true, [](toolkit::Timer& t) { t.setEnabled(true); }, -1},
        {"a new interval restarts the period", true, [](toolkit::Timer& t) { t.setInterval(40); }, 290},
        {"the same interval", false, [](toolkit::Timer& t) { t.setInterval(100); }, -1},
        {"disabled and enabled: a fresh period", true,
         [](toolkit::Timer& t) {
             t.setEnabled(false);
             t.setEnabled(true);
         },
         350},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bool quiet = true;
        auto t = make("t", 100);
        t->Quiet = [&] { return quiet; };
        t->setEnabled(true);
        const qint64 t0 = clock.now();
        clock.advance(250);
        ASSERT_TRUE(t->sleeping());
        quiet = c.quietAfter;
        c.change(*t);
        EXPECT_TRUE(t->Enabled());
        EXPECT_EQ(clock.dueTime(*t), c.due < 0 ? -1 : t0 + c.due);
    }
}

TEST_F(Timers, AWokenTimerKeepsItsPlaceAmongTies) {
    bool quiet = true;
    auto a = make("a", 100), b = make("b", 100);
    a->Quiet = [&] { return quiet; };
    a->setEnabled(true);
    b->setEnabled(true);
    clock.advance(150);
    quiet = false;
    a->wake();
    clock.advance(50);
    EXPECT_EQ(fired, (std::vector<std::string>{"a@100", "b@100", "a@200", "b@200"}));
}

TEST_F(Timers, ATickCountCountsTheTicksSleptThrough) {
    toolkit::TickCount count;
    auto t = std::make_unique<toolkit::Timer>(100);
    count.countFor(t.get());
    t->OnTimer = [&] { ++count; };
    t->Quiet = [&] { return count >= 3; };
    t->setEnabled(true);
    clock.advance(1050);
    EXPECT_TRUE(t->sleeping());
    EXPECT_EQ(count, 10);
    t->setInterval(300);  // ticks once more, at 1350, then sleeps again
    clock.advance(300 + 3 * 300 - 1);
    EXPECT_EQ(count, 13);
    clock.advance(1);
    EXPECT_EQ(count, 14);
    // Set while asleep: counts on from the value set; past the largest value it wraps.
    count = std::numeric_limits<qint32>::max() - 1;
    clock.advance(3 * 300);
    EXPECT_EQ(count, std::numeric_limits<qint32>::min() + 1);
    t->setEnabled(false);
    clock.advance(1000);
    EXPECT_EQ(count, std::numeric_limits<qint32>::min() + 1);
}

TEST_F(Timers, NoTimerSleepsWhereTheClockForbidsIt) {
    clock.setTimersMaySleep(false);
    auto t = make("t", 100);
    t->Quiet = [] { return true; };
    t->setEnabled(true);
    clock.advance(300);
    EXPECT_EQ(fired.size(), 3u);
    EXPECT_FALSE(t->sleeping());
    EXPECT_EQ(clock.armedCount(), 1);
}

// On the program's clock a sleeping timer holds no running QTimer. The clock's delivery is
// stood in for by fire(), so nothing waits.
TEST(QtClockSleep, ASleepingTimerHoldsNoQtTimer) {
    toolkit::QtClock qt;
    toolkit::Clock::setCurrent(&qt);
    {
        bool quiet = true;
        toolkit::Timer t(50);
        t.Quiet = [&] { return quiet; };
        t.setEnabled(true);
        EXPECT_EQ(qt.armedCount(), 1);
        t.fire();
        EXPECT_TRUE(t.sleeping());
        EXPECT_EQ(qt.armedCount(), 0);
        quiet = false;
        t.wake();
        EXPECT_EQ(qt.armedCount(), 1);
        t.setEnabled(false);
        EXPECT_EQ(qt.armedCount(), 0);
    }
    toolkit::Clock::setCurrent(nullptr);
}

// ---- canvas ----

TEST(CanvasPen, AxisLinesCoverExactlyThePenWidthAndThickOnesHaveRoundCaps) {
    struct Case {
        qreal dpr;
        int width;
    };
    for (const Case c : {Case{1, 1}, Case{1, 2}, Case{1, 15}, Case{1, 25}, Case{2, 2}, Case{2, 15}}) {
        SCOPED_TRACE(QString("dpr %1 width %2").arg(c.dpr).arg(c.width).toStdString());
        toolkit::Canvas canvas;
        canvas.resize(QSize(200, 100), c.dpr);
        canvas.Pen.Color = Qt::green;
        canvas.Pen.Width = c.width;
        canvas.MoveTo(40, 50);
        canvas.LineTo(140, 50);
        const QImage& img = canvas.image();
        ASSERT_EQ(img.size(), QSize(200, 100) * c.dpr);
        // Across the middle of the line: exactly width × dpr device pixels are painted.
        int painted = 0;
        for (int y = 0; y < img.height(); ++y) painted += QColor(img.pixel(int(90 * c.dpr), y)) == QColor(Qt::green);
        EXPECT_EQ(painted, int(c.width * c.dpr));
        const int y = int(50 * c.dpr);
        if (c.width <= 2) {
            // Thin pens show no cap: the line covers exactly the pixels from its start up to its end.
            EXPECT_NE(QColor(img.pixel(int(40 * c.dpr) - 1, y)), QColor(Qt::green));
            EXPECT_EQ(QColor(img.pixel(int(40 * c.dpr), y)), QColor(Qt::green));
            EXPECT_EQ(QColor(img.pixel(int(140 * c.dpr) - 1, y)), QColor(Qt::green));
            EXPECT_NE(QColor(img.pixel(int(140 * c.dpr) + (c.width == 1 ? int(c.dpr) : 0), y)), QColor(Qt::green));
        } else {
            // Round caps: the line reaches about half the width beyond its ends, not a square corner.
            const int r = int(c.width * c.dpr / 2);
            EXPECT_EQ(QColor(img.pixel(int(140 * c.dpr) + r - 1, y)), QColor(Qt::green));
            EXPECT_NE(QColor(img.pixel(int(140 * c.dpr) + r + 1, y)), QColor(Qt::green));
            if (c.width >= 15) {
                EXPECT_NE(QColor(img.pixel(int(140 * c.dpr) + r - 1, y - r + 1)), QColor(Qt::green));
            }
        }
        // Vertical lines are the same shape turned.
        toolkit::Canvas turned;
        turned.resize(QSize(100, 200), c.dpr);
        turned.Pen = canvas.Pen;
        turned.MoveTo(50, 140);
        turned.LineTo(50, 40);
        for (int yy = 0; yy < 100 * c.dpr; ++yy)
            for (int xx = 0; xx < 100 * c.dpr; ++xx)
                ASSERT_EQ(img.pixel(xx + int(0), yy), turned.image().pixel(int(yy), int(xx)))
                    << xx << "," << yy;
    }
}

TEST(CanvasPen, ClipAndBoundsConfineTheDrawing) {
    toolkit::Canvas canvas;
    canvas.resize(QSize(100, 100));
    canvas.Pen.Color = Qt::red;
    canvas.Pen.Width = 10;
    canvas.setClip(QRect(0, 0, 50, 100));
    canvas.MoveTo(-30, 20);
    canvas.LineTo(300, 20);  // far outside the image on both sides
    canvas.clearClip();
    EXPECT_EQ(canvas.pixel(10, 20), QColor(Qt::red));
    EXPECT_EQ(canvas.pixel(49, 20), QColor(Qt::red));
    EXPECT_EQ(canvas.pixel(50, 20), QColor(Qt::white));
    // Drawing on a surface that has no image yet (never shown) records but paints nothing.
    toolkit::Canvas unshown;
    std::vector<toolkit::CanvasOp> ops;
    unshown.setRecorder(&ops);
    unshown.MoveTo(0, 0);
    unshown.LineTo(10, 10);
    unshown.Rectangle(-1, -1, 20, 20);
    ASSERT_EQ(ops.size(), 2u);
    EXPECT_EQ(ops[0], (toolkit::CanvasOp{toolkit::CanvasOp::Line, {0, 0}, {10, 10}, Qt::black, 1}));
}

TEST(CanvasPen, EraseRectangleFillsWithTheWhiteBrush) {
    toolkit::Canvas canvas;
    canvas.resize(QSize(50, 40));
    canvas.fill(QRect(0, 0, 50, 40), Qt::blue);
    canvas.Pen.Color = Qt::white;
    canvas.Pen.Width = 1;
    canvas.Rectangle(-1, -1, 1000, 1000);
    for (QPoint p : {QPoint(0, 0), QPoint(49, 39), QPoint(25, 20)}) EXPECT_EQ(canvas.pixel(p.x(), p.y()), QColor(Qt::white));
}

// ---- surfaces and clicks ----

TEST(SurfaceRepaint, FillsOnlyTheGivenAreaAndRunsThePaintHandler) {
    toolkit::Surface s(nullptr, Qt::white);
    s.resize(100, 80);
    s.Repaint();
    int painted = 0;
    s.OnPaint = [&] {
        ++painted;
        s.canvas().Pen.Color = Qt::black;
        s.canvas().Pen.Width = 2;
        s.canvas().MoveTo(0, 40);
        s.canvas().LineTo(100, 40);
    };
    s.canvas().fill(QRect(0, 0, 100, 80), Qt::green);
    s.Repaint(QRect(0, 0, 50, 80));
    EXPECT_EQ(painted, 1);
    EXPECT_EQ(s.canvas().pixel(10, 10), QColor(Qt::white));   // refilled
    EXPECT_EQ(s.canvas().pixel(60, 10), QColor(Qt::green));   // outside the area: kept
    EXPECT_EQ(s.canvas().pixel(10, 40), QColor(Qt::black));   // wiring redrawn inside
    EXPECT_EQ(s.canvas().pixel(60, 40), QColor(Qt::green));   // but clipped to the area
}

TEST(PerformedClick, RunsTheHandlerEvenWhenDisabled) {
    toolkit::Button b(nullptr, QStringLiteral("x"));
    int clicks = 0;
    b.OnClick = [&] { ++clicks; };
    b.setEnabled(false);
    b.click();  // a user's click on a disabled button does nothing
    EXPECT_EQ(clicks, 0);
    b.performClick();  // a click performed by the program does
    EXPECT_EQ(clicks, 1);
    toolkit::Panel p(nullptr, QStringLiteral("1"));
    p.OnClick = [&] { ++clicks; };
    p.setEnabled(false);
    QTest::mouseClick(&p, Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
    p.setEnabled(true);
    QTest::mouseClick(&p, Qt::LeftButton);
    EXPECT_EQ(clicks, 2);
}

}  // namespace
