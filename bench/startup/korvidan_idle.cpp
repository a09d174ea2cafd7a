// The program after a run, left alone on the real clock: title window, "Далее", the speed slider
// at its fastest, one stored combination applied; once the controls are back and no track draws
// any more (and, if asked, after Pause), it measures what the idle program costs for a while.
//   KORVIDAN_IDLE_COLUMN   stored combination B0..B5 to apply (default 4)
//   KORVIDAN_IDLE_PAUSE    1: press Pause once the run is over
//   KORVIDAN_IDLE_SECONDS  how long to measure (default 10)
//   KORVIDAN_IDLE_AWAKE    1: keep every enabled timer armed, as classic timers do (for comparison)
// Prints "idle cpu_us=… wall_us=… wakeups=… timer_events=… armed=…"; the timer events are the
// program's, the measurement's own end left out.
#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <sys/resource.h>

#include "app/Forms.h"
#include "toolkit/Form.h"
#include "toolkit/Timer.h"
#include "windows/Unit1.h"
#include "windows/Unit3.h"

namespace {

constexpr int kPollMs = 20;
// Lets the last ticks of the run find nothing left to do; the end-of-run watcher ticks once a second.
constexpr int kSettleMs = 1500;
constexpr long long kGiveUpMs = 120'000;

int envInt(const char* name, int fallback) {
    const QByteArray v = qgetenv(name);
    return v.isEmpty() ? fallback : v.toInt();
}

struct Usage {
    long long cpuUs;
    long long wakeups;  // voluntary context switches: the process slept and something woke it
};
Usage usage() {
    rusage r{};
    getrusage(RUSAGE_SELF, &r);
    const auto us = [](const timeval& t) { return (long long)t.tv_sec * 1'000'000 + t.tv_usec; };
    return {us(r.ru_utime) + us(r.ru_stime), r.ru_nvcsw};
}
long long wallUs() {
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

bool runOver() {
    if (!Form1->Button4->isEnabled()) return false;
    for (int n : tracks::kTrackTimers)
        if (Form1->Timer(n).Enabled() && !Form1->run.state(n).idle()) return false;
    return true;
}

// Counts the timer events the whole program receives.
class TimerEvents : public QObject {
public:
    long long count = 0;
    const QObject* ignored = nullptr;  // the measurement's own timer

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Timer && o != ignored) ++count;
        return false;
    }
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("KORVIDAN"));
    if (envInt("KORVIDAN_IDLE_AWAKE", 0)) toolkit::Clock::current().setTimersMaySleep(false);
    const int column = envInt("KORVIDAN_IDLE_COLUMN", 4);
    const bool pause = envInt("KORVIDAN_IDLE_PAUSE", 0) != 0;
    const int seconds = envInt("KORVIDAN_IDLE_SECONDS", 10);
    app::createForms();

    TimerEvents events;
    Usage before{};
    long long wallBefore = 0;
    const long long started = wallUs();
    QTimer poll, stopwatch;
    stopwatch.setSingleShot(true);
    stopwatch.setTimerType(Qt::PreciseTimer);
    events.ignored = &stopwatch;
    auto measure = [&] {
        before = usage();
        wallBefore = wallUs();
        app.installEventFilter(&events);
        stopwatch.start(seconds * 1000);
    };
    QObject::connect(&stopwatch, &QTimer::timeout, [&] {
        const Usage after = usage();
        const long long wall = wallUs() - wallBefore;
        auto* clock = dynamic_cast<toolkit::QtClock*>(&toolkit::Clock::current());
        std::printf("idle cpu_us=%lld wall_us=%lld wakeups=%lld timer_events=%lld armed=%d\n",
                    after.cpuUs - before.cpuUs, wall, after.wakeups - before.wakeups, events.count,
                    clock ? clock->armedCount() : -1);
        std::fflush(stdout);
        QCoreApplication::exit(0);
    });
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if ((wallUs() - started) / 1000 > kGiveUpMs) {
            std::printf("idle timeout\n");
            QCoreApplication::exit(1);
        }
        if (!runOver()) return;
        poll.stop();
        if (pause) Form1->Button1->performClick();
        QTimer::singleShot(kSettleMs, measure);
    });
    QTimer::singleShot(0, [&] {
        Form3->Button1Click();
        Form1->TrackBar1->setValue(Form1->TrackBar1->minimum());
        Form1->applyButton(column)->performClick();
        poll.start(kPollMs);
    });
    return toolkit::Application::Run();
}
