// Figures for the signal-flow animation: the cost of one tick, a whole run replayed on the
// virtual clock through the main window, and how closely the real timers keep time.
// Prints medians and ratios; never judges them.
#include <sys/resource.h>

#include <QApplication>
#include <QEventLoop>
#include <QThread>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include "app/Forms.h"
#include "windows/Unit1.h"
#include "toolkit/Canvas.h"
#include "toolkit/Form.h"
#include "toolkit/Timer.h"
#include "tracks/Tracks.h"

#include "stats.h"

namespace {

using Clock = std::chrono::steady_clock;

double us(Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }
double cpuSeconds() {
    rusage r{};
    getrusage(RUSAGE_SELF, &r);
    return double(r.ru_utime.tv_sec + r.ru_stime.tv_sec) + double(r.ru_utime.tv_usec + r.ru_stime.tv_usec) / 1e6;
}

tracks::SquareRects squares(std::array<QPoint, 5> topLeft) {
    tracks::SquareRects r;
    for (int e = 1; e <= 5; ++e) r[e] = QRect(topLeft[e - 1], QSize(55, 55));
    return r;
}

// (a) One tick of the engine, drawing into a retained canvas with the widest pen.
void benchTick(bool withImage) {
    toolkit::VirtualClock clock;
    toolkit::Clock::setCurrent(&clock);
    toolkit::Canvas form, plantBox;
    if (withImage) {
        form.resize({1000, 615});
        plantBox.resize({369, 433});
    }
    std::array<std::unique_ptr<toolkit::Timer>, 16> timers;
    for (int n : tracks::kTrackTimers) timers[n] = std::make_unique<toolkit::Timer>(100);
    const auto plant = squares({{{25, 173}, {273, 118}, {134, 118}, {134, 228}, {273, 228}}});
    tracks::Run run(tracks::RunContext{&form, &plantBox, [&](int n) -> toolkit::Timer& { return *timers[n]; },
                                       [] { return 100; }, [] { return 25; }, [&] { return plant; }});
    run.bridgeAnchors = tracks::computeBridgeAnchors(
        squares({{{32, 32}, {32, 160}, {164, 96}, {296, 32}, {296, 160}}}));
    run.shuttleAnchors = tracks::computeShuttleAnchors(
        squares({{{32, 322}, {296, 322}, {164, 322}, {164, 241}, {164, 403}}}));

    std::printf("(a) one tick, pen 25, %s:\n", withImage ? "engine + drawing into the retained image" : "engine only (no image)");
    for (int timer : {7, 2, 11}) {
        std::vector<double> samples;
        for (int rep = 0; rep < 400; ++rep) {
            run.resetAll();
            run.start(timer);
            timers[timer]->setEnabled(true);
            while (!run.state(timer).idle()) {
                const auto t = Clock::now();
                run.tick(timer);
                samples.push_back(us(Clock::now() - t));
            }
        }
        std::printf("    Timer%-2d median %6.2f us   p90 %6.2f us   (%zu ticks; target < 10 us)\n", timer,
                    median(samples), percentile(samples, 0.9), samples.size());
    }
    for (auto& t : timers) t.reset();
    toolkit::Clock::setCurrent(nullptr);
}

// Waits for the coalesced repaints (one display frame) so the next measurement starts clean.
void settle() {
    QThread::msleep(20);
    QCoreApplication::processEvents();
}

// (b) A whole all-working run of the three schemes, replayed on the virtual clock.
void benchReplay() {
    toolkit::VirtualClock clock;
    toolkit::Clock::setCurrent(&clock);
    app::createForms();
    Form1->Show();
    Form1->PaintBox1->Repaint();  // give the hidden plant surface its image, so plant lines cost too
    std::vector<double> samples, builds, lines;
    std::vector<toolkit::CanvasOp> ops;
    constexpr int kFullRunMs = 61 * 100;  // Timer7, the longest track, at the starting speed
    for (int rep = 0; rep < 40; ++rep) {
        settle();
        const auto t = Clock::now();
        Form1->Button4->performClick();
        const auto built = Clock::now();
        clock.advance(kFullRunMs);
        const auto done = Clock::now();
        samples.push_back(us(done - t) / 1000.0);
        builds.push_back(us(built - t) / 1000.0);
        if (rep == 0) {  // count what one run draws (recording is not part of the timed runs)
            Form1->Canvas().setRecorder(&ops);
            Form1->PaintBox1->canvas().setRecorder(&ops);
            Form1->Button4->performClick();
            clock.advance(kFullRunMs);
            Form1->Canvas().setRecorder(nullptr);
            Form1->PaintBox1->canvas().setRecorder(nullptr);
        }
    }
    std::printf("(b) whole all-working run of the three schemes on the virtual clock, through Form1:\n"
                "    median %.3f ms   p90 %.3f ms   (%zu runs; target < 2 ms)\n"
                "    of which Build itself (erase, wiring, start): median %.3f ms; one run draws %zu canvas operations\n",
                median(samples), percentile(samples, 0.9), samples.size(), median(builds), ops.size());
    app::destroyForms();
    toolkit::Clock::setCurrent(nullptr);
}

// (c) Timer fidelity on the real clock: a full Timer7 run against 61 intervals.
struct Fidelity {
    double ratio;
    double cpuPercent;
};
Fidelity timer7Run(int position) {
    Form1->TrackBar1->setValue(position);
    toolkit::Timer& t7 = Form1->Timer(7);
    QEventLoop loop;
    auto original = t7.OnTimer;
    // The first tick after Build comes after the interval kept from the last tick: prime it.
    t7.OnTimer = [&] {
        original();
        loop.quit();
    };
    Form1->Button4->performClick();
    loop.exec();
    Form1->Button5->performClick();
    settle();

    Clock::time_point end;
    t7.OnTimer = [&] {
        original();
        if (!t7.Enabled()) {
            end = Clock::now();
            loop.quit();
        }
    };
    const double cpu0 = cpuSeconds();
    const auto start = Clock::now();
    Form1->Button4->performClick();
    loop.exec();
    const double cpu = cpuSeconds() - cpu0;
    t7.OnTimer = original;
    const double wallMs = us(end - start) / 1000.0;
    return {wallMs / (61.0 * position), 100.0 * cpu / (wallMs / 1000.0)};
}

void benchFidelity() {
    app::createForms();  // on the Qt clock: no virtual clock installed
    Form1->Show();
    Form1->PaintBox1->Repaint();
    std::printf("(c) timer fidelity on the real clock (QtClock), offscreen, full Timer7 run vs 61 intervals:\n");
    struct Row {
        int position;
        int reps;
        double target;
    };
    for (Row r : {Row{100, 1, 1.02}, Row{10, 5, 1.05}, Row{1, 9, 1.5}}) {
        std::vector<double> ratios, cpu;
        for (int i = 0; i < r.reps; ++i) {
            const Fidelity f = timer7Run(r.position);
            ratios.push_back(f.ratio);
            cpu.push_back(f.cpuPercent);
        }
        std::printf("    position %3d: ratio %.3f (median of %d; target <= %.2f)   CPU %.1f %% of one core%s\n",
                    r.position, median(ratios), r.reps, r.target, median(cpu),
                    r.position == 1 ? " (target < 40 %)" : "");
    }
    app::destroyForms();
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    toolkit::setModalRunner([](toolkit::Form&) {});
    benchTick(true);
    benchTick(false);
    benchReplay();
    benchFidelity();
    return 0;
}
