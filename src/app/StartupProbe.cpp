#include "app/StartupProbe.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <unistd.h>

namespace app {

namespace {

long long clockNs(clockid_t id) {
    timespec ts{};
    clock_gettime(id, &ts);
    return static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

// Milliseconds since the kernel started this process, or -1. Field 22 of /proc/self/stat counts
// clock ticks since boot, the same origin as CLOCK_BOOTTIME.
double sinceStartMs() {
    std::FILE* f = std::fopen("/proc/self/stat", "r");
    if (!f) return -1;
    char buf[1024];
    const size_t n = std::fread(buf, 1, sizeof buf - 1, f);
    std::fclose(f);
    buf[n] = '\0';
    const char* p = std::strrchr(buf, ')');  // the command name may hold spaces
    if (!p) return -1;
    // After ") " comes field 3; starttime is field 22.
    unsigned long long start = 0;
    int field = 2;
    for (const char* q = p + 1; *q && field < 22; ++q)
        if (*q == ' ' && ++field == 22) start = std::strtoull(q + 1, nullptr, 10);
    if (field != 22) return -1;
    const double startNs = double(start) * 1e9 / double(sysconf(_SC_CLK_TCK));
    return (double(clockNs(CLOCK_BOOTTIME)) - startNs) / 1e6;
}

// What the probe waits for, and what it has reported.
struct Probe {
    bool waitForReady = false;
    bool painted = false;
    bool ready = false;
};
Probe* g_probe = nullptr;

// The figures are taken; tearing the windows down would only cost time.
void exitOnceDone() {
    if (g_probe->painted && (!g_probe->waitForReady || g_probe->ready)) std::_Exit(0);
}

class FirstPaintFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (!fired_ && e->type() == QEvent::Paint && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->isWindow()) {
            fired_ = true;
            // Queued: runs once this paint pass has finished and been flushed to the screen.
            QMetaObject::invokeMethod(this, [] { report(); }, Qt::QueuedConnection);
        }
        return false;
    }

private:
    static void report() {
        const long long mono = monotonicNs();
        std::fprintf(stderr, "first-paint mono_ns=%lld since_start_ms=%.1f cpu_ns=%lld vmhwm_kb=%lld\n", mono,
                     sinceStartMs(), clockNs(CLOCK_PROCESS_CPUTIME_ID), peakResidentKb());
        std::fflush(stderr);
        g_probe->painted = true;
        exitOnceDone();
    }
    bool fired_ = false;
};

}  // namespace

long long monotonicNs() { return clockNs(CLOCK_MONOTONIC); }

long long peakResidentKb() {
    std::FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return 0;
    char line[256];
    long long kb = 0;
    while (std::fgets(line, sizeof line, f))
        if (std::sscanf(line, "VmHWM: %lld kB", &kb) == 1) break;
    std::fclose(f);
    return kb;
}

void installStartupProbe() {
    const char* mode = std::getenv("KORVIDAN_REPORT_FIRST_PAINT");
    if (!mode || !QCoreApplication::instance()) return;
    g_probe = new Probe{std::strcmp(mode, "ready") == 0};
    auto* filter = new FirstPaintFilter(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(filter);
}

void reportStartupComplete() {
    if (!g_probe || !g_probe->waitForReady || g_probe->ready) return;
    std::fprintf(stderr, "ready mono_ns=%lld cpu_ns=%lld vmhwm_kb=%lld\n", monotonicNs(),
                 clockNs(CLOCK_PROCESS_CPUTIME_ID), peakResidentKb());
    std::fflush(stderr);
    g_probe->ready = true;
    exitOnceDone();
}

}  // namespace app
