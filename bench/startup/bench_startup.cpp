// Start-up and peak memory of the program against two yardsticks, measured in the same run:
// a window with one label and one button (the smallest Qt Widgets program that shows text: every
// program with a caption pays for fonts) and a bare window without text. Offscreen, then under
// Xvfb when it is installed. Prints medians and ratios side by side; never fails.
//   start-up: from spawning the process to the first paint of its first window, wall time and
//             the CPU time of all its threads
//   memory:   peak resident set (VmHWM) at first paint; the program's also after a full run
// The program builds the windows it does not show yet after its first paint; its line "every
// window built" measures to the end of that work.
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <optional>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "Spawn.h"

namespace {

constexpr int kRuns = 15;         // measured runs per program and platform
constexpr int kWarmUps = 1;       // first runs only fill the file cache
constexpr int kWarmUpAttempts = 5; // a fresh display server may refuse the very first client
constexpr int kFullRuns = 5;      // full runs are slower; peak memory varies little
// Goals against the label-and-button window.
constexpr double kStartupTarget = 1.15;
constexpr double kMemoryTarget = 1.10;

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t m = v.size() / 2;
    return v.size() % 2 ? v[m] : (v[m - 1] + v[m]) / 2;
}

struct Figures {
    std::vector<double> wallMs, cpuMs, peakKb;
};

// What a start-up is measured to: the first paint of the first window, or (the program only)
// the moment every window is built.
enum class Until { FirstPaint, Ready };

struct Program {
    const char* name;
    const char* path;
    Until until;
    Figures figures;
};

// One start-up: spawn with the probe on, take the child's time stamp, CPU time and peak memory.
bool measureStartup(const Program& p, const std::map<std::string, std::string>& env, Figures& f,
                    bool complain = true) {
    auto e = env;
    e["KORVIDAN_REPORT_FIRST_PAINT"] = p.until == Until::Ready ? "ready" : "1";
    const std::string line = p.until == Until::Ready ? "ready" : "first-paint";
    long long spawned = 0;
    const spawn::Outcome o = spawn::runProgram(p.path, e, &spawned);
    const auto at = o.err.find(line + " mono_ns=");
    if (o.status != 0 || at == std::string::npos) {
        if (complain)
            std::fprintf(stderr, "  %s did not report (exit %d): %s\n", p.path, o.status, o.err.c_str());
        return false;
    }
    const std::string report = o.err.substr(at, o.err.find('\n', at) - at);
    f.wallMs.push_back(double(spawn::field(report, "mono_ns").value_or(0) - spawned) / 1e6);
    f.cpuMs.push_back(double(spawn::field(report, "cpu_ns").value_or(0)) / 1e6);
    f.peakKb.push_back(double(spawn::field(report, "vmhwm_kb").value_or(0)));
    return true;
}

void printRow(const char* name, double value, double label, double bare, const char* unit) {
    std::printf("  %-34s %7.1f %-3s  %5.2f  %5.2f\n", name, value, unit, value / label, value / bare);
}

void measurePlatform(const char* platform, const std::map<std::string, std::string>& env) {
    std::printf("\n== %s ==\n", platform);
    Program programs[] = {{"korvidan", KORVIDAN_PROGRAM, Until::FirstPaint, {}},
                          {"label and button", LABEL_WINDOW_PROGRAM, Until::FirstPaint, {}},
                          {"bare window", BARE_WINDOW_PROGRAM, Until::FirstPaint, {}},
                          {"korvidan, every window built", KORVIDAN_PROGRAM, Until::Ready, {}}};
    const Program& korvidan = programs[0];
    const Figures& label = programs[1].figures;
    const Figures& bare = programs[2].figures;
    for (int attempt = 0;; ++attempt) {
        // Warm-ups fill the file cache and wait out a display server that is still coming up.
        Figures scratch;
        bool ok = true;
        for (const Program& p : programs) ok = ok && measureStartup(p, env, scratch, attempt + 1 == kWarmUpAttempts);
        if (ok) break;
        if (attempt + 1 == kWarmUpAttempts) return;
    }
    for (int i = 1; i < kWarmUps; ++i) {
        Figures scratch;
        for (const Program& p : programs) measureStartup(p, env, scratch);
    }
    for (int i = 0; i < kRuns; ++i)
        // Round robin, so drift in machine load falls on all alike.
        for (Program& p : programs)
            if (!measureStartup(p, env, p.figures)) return;
    std::vector<double> fullRunKb;
    for (int i = 0; i < kFullRuns; ++i) {
        const spawn::Outcome o = spawn::runProgram(FULLRUN_PROGRAM, env);
        const auto kb = spawn::field(o.out, "full-run vmhwm_kb");
        if (o.status != 0 || !kb) {
            std::fprintf(stderr, "  full run failed (exit %d): %s%s\n", o.status, o.out.c_str(), o.err.c_str());
            return;
        }
        fullRunKb.push_back(double(*kb));
    }

    const auto section = [&](const char* title, std::vector<double> Figures::*of, double scale, const char* unit) {
        std::printf("%-36s %-10s / label+button  / bare\n", title, "median");
        const double l = median(label.*of) * scale, b = median(bare.*of) * scale;
        for (const Program& p : programs) printRow(p.name, median(p.figures.*of) * scale, l, b, unit);
        return median(korvidan.figures.*of) * scale / l;
    };
    std::printf("medians of %d runs each, round robin\n", kRuns);
    const double wall = section("start-up, spawn to first paint", &Figures::wallMs, 1, "ms");
    std::printf("  (korvidan's spawn to first paint, min..max: %.1f..%.1f ms)\n",
                *std::min_element(korvidan.figures.wallMs.begin(), korvidan.figures.wallMs.end()),
                *std::max_element(korvidan.figures.wallMs.begin(), korvidan.figures.wallMs.end()));
    section("CPU time of all threads to then", &Figures::cpuMs, 1, "ms");
    const double memory = section("peak resident memory (VmHWM) then", &Figures::peakKb, 1.0 / 1024, "MiB");
    printRow("korvidan after a full run", median(fullRunKb) / 1024, median(label.peakKb) / 1024,
             median(bare.peakKb) / 1024, "MiB");
    std::printf("goals against the label-and-button window, at first paint:\n");
    std::printf("  start-up %.2f (<= %.2f: %s)   peak memory %.2f (<= %.2f: %s)\n", wall, kStartupTarget,
                wall <= kStartupTarget ? "met" : "NOT MET", memory, kMemoryTarget,
                memory <= kMemoryTarget ? "met" : "NOT MET");
}

}  // namespace

int main() {
    std::printf("korvidan start-up and memory against a label-and-button window and a bare window (%d runs each, "
                "after %d warm-up)\n",
                kRuns, kWarmUps);
    measurePlatform("offscreen", {{"QT_QPA_PLATFORM", "offscreen"}});
    if (auto x = spawn::startXvfb()) {
        measurePlatform(("Xvfb " + x->second).c_str(), {{"QT_QPA_PLATFORM", "xcb"}, {"DISPLAY", x->second}});
        spawn::stopXvfb(x->first);
    } else {
        std::printf("\n(Xvfb not found: only offscreen measured)\n");
    }
    return 0;
}
