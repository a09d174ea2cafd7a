// What the program costs left alone after a run at the fastest speed, on the real clock: CPU
// share and wakeups over KORVIDAN_IDLE_SECONDS (default 10), with timers that sleep (the program)
// side by side with every enabled timer kept armed (classic timers). Offscreen, then under Xvfb
// when it is installed. Prints figures; never fails.
//   cpu %     CPU time of all the program's threads over wall time, in percent of one core
//   wakeups   voluntary context switches: times the process slept and was woken (the end of the
//             measurement is one of them)
//   timer ev  timer events the program received
//   armed     toolkit timers with a tick on the Qt clock at the end
#include <cstdio>
#include <cstdlib>
#include <string>

#include "Spawn.h"

namespace {

struct Scenario {
    const char* what;
    int column;
    bool pause;
};
const Scenario kScenarios[] = {
    {"B0, every track completes", 0, false},
    {"B4, elements 1-3 failed", 4, false},
    {"B5, a stop in every scheme", 5, false},
    {"B5, then Pause left on", 5, true},
};

struct Idle {
    bool ok = false;
    double cpuShare = 0;  // percent of one core
    long long wakeups = 0;
    long long timerEvents = 0;
    long long armed = 0;
};

Idle measure(const std::map<std::string, std::string>& platform, const Scenario& s, bool awake) {
    auto env = platform;
    env["KORVIDAN_IDLE_COLUMN"] = std::to_string(s.column);
    env["KORVIDAN_IDLE_PAUSE"] = s.pause ? "1" : "0";
    env["KORVIDAN_IDLE_AWAKE"] = awake ? "1" : "0";
    const spawn::Outcome o = spawn::runProgram(IDLE_PROGRAM, env);
    const auto cpu = spawn::field(o.out, "cpu_us"), wall = spawn::field(o.out, "wall_us");
    if (o.status != 0 || !cpu || !wall || *wall <= 0) {
        std::fprintf(stderr, "  idle run failed (exit %d): %s%s\n", o.status, o.out.c_str(), o.err.c_str());
        return {};
    }
    Idle r;
    r.ok = true;
    r.cpuShare = 100.0 * double(*cpu) / double(*wall);
    r.wakeups = spawn::field(o.out, "wakeups").value_or(0);
    r.timerEvents = spawn::field(o.out, "timer_events").value_or(0);
    r.armed = spawn::field(o.out, "armed").value_or(0);
    return r;
}

void measurePlatform(const char* label, const std::map<std::string, std::string>& env) {
    std::printf("\n== %s ==\n", label);
    std::printf("%-28s | %-34s | %s\n", "", "timers sleep (the program)", "every enabled timer armed");
    std::printf("%-28s | %7s %8s %9s %6s | %7s %8s %9s %6s\n", "after the run", "cpu %", "wakeups", "timer ev",
                "armed", "cpu %", "wakeups", "timer ev", "armed");
    for (const Scenario& s : kScenarios) {
        const Idle sleeping = measure(env, s, false);
        const Idle awake = measure(env, s, true);
        if (!sleeping.ok || !awake.ok) return;
        std::printf("%-28s | %7.2f %8lld %9lld %6lld | %7.2f %8lld %9lld %6lld\n", s.what, sleeping.cpuShare,
                    sleeping.wakeups, sleeping.timerEvents, sleeping.armed, awake.cpuShare, awake.wakeups,
                    awake.timerEvents, awake.armed);
    }
}

}  // namespace

int main() {
    const char* seconds = std::getenv("KORVIDAN_IDLE_SECONDS");
    std::printf("korvidan idle after a run at speed 1, over %s s each (target: 0.0 %% CPU, no timer events)\n",
                seconds ? seconds : "10");
    measurePlatform("offscreen", {{"QT_QPA_PLATFORM", "offscreen"}});
    if (auto x = spawn::startXvfb()) {
        measurePlatform(("Xvfb " + x->second).c_str(), {{"QT_QPA_PLATFORM", "xcb"}, {"DISPLAY", x->second}});
        spawn::stopXvfb(x->first);
    } else {
        std::printf("\n(Xvfb not found: only offscreen measured)\n");
    }
    return 0;
}
