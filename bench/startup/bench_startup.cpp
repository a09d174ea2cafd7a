// Start-up and peak memory of the program against two yardsticks, measured in the same run:
// a window with one label and one button (the smallest Qt Widgets program that shows text: every
// program with a caption pays for fonts) and a bare window without text. Offscreen, then under
// Xvfb when it is installed. Prints medians and ratios side by side; never fails.
//   start-up: from spawning the process to the first paint of its first window
//   memory:   peak resident set (VmHWM) at first paint; the program's also after a full run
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
    std::vector<double> startupMs;
    std::vector<double> firstPaintKb;
};

// One start-up: spawn with the probe on, take the child's first-paint time stamp.
bool measureStartup(const std::string& program, const std::map<std::string, std::string>& env, Figures& f,
                    bool complain = true) {
    auto e = env;
    e["KORVIDAN_REPORT_FIRST_PAINT"] = "1";
    long long spawned = 0;
    const spawn::Outcome o = spawn::runProgram(program, e, &spawned);
    const auto mono = spawn::field(o.err, "first-paint mono_ns");
    if (o.status != 0 || !mono) {
        if (complain)
            std::fprintf(stderr, "  %s did not report its first paint (exit %d): %s\n", program.c_str(),
                         o.status, o.err.c_str());
        return false;
    }
    f.startupMs.push_back(double(*mono - spawned) / 1e6);
    f.firstPaintKb.push_back(double(spawn::field(o.err, "vmhwm_kb").value_or(0)));
    return true;
}

struct Program {
    const char* name;
    const char* path;
    Figures figures;
};

void printRatios(double value, double label, double bare) {
    std::printf("  %5.2f  %5.2f", value / label, value / bare);
}

void measurePlatform(const char* platform, const std::map<std::string, std::string>& env) {
    std::printf("\n== %s ==\n", platform);
    Program programs[] = {{"korvidan", KORVIDAN_PROGRAM, {}},
                          {"label and button", LABEL_WINDOW_PROGRAM, {}},
                          {"bare window", BARE_WINDOW_PROGRAM, {}}};
    for (int attempt = 0;; ++attempt) {
        // Warm-ups fill the file cache and wait out a display server that is still coming up.
        Figures scratch;
        bool ok = true;
        for (const Program& p : programs) ok = ok && measureStartup(p.path, env, scratch, attempt + 1 == kWarmUpAttempts);
        if (ok) break;
        if (attempt + 1 == kWarmUpAttempts) return;
    }
    for (int i = 1; i < kWarmUps; ++i) {
        Figures scratch;
        for (const Program& p : programs) measureStartup(p.path, env, scratch);
    }
    for (int i = 0; i < kRuns; ++i)
        // Round robin, so drift in machine load falls on all alike.
        for (Program& p : programs)
            if (!measureStartup(p.path, env, p.figures)) return;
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

    const auto& label = programs[1].figures;
    const auto& bare = programs[2].figures;
    const double labelMs = median(label.startupMs), bareMs = median(bare.startupMs);
    const double labelKb = median(label.firstPaintKb), bareKb = median(bare.firstPaintKb);
    std::printf("start-up to first paint, median of %d    ms   (min..max)       / label+button  / bare\n", kRuns);
    for (const Program& p : programs) {
        const auto& v = p.figures.startupMs;
        std::printf("  %-30s %7.1f  (%5.1f..%5.1f)  ", p.name, median(v), *std::min_element(v.begin(), v.end()),
                    *std::max_element(v.begin(), v.end()));
        printRatios(median(v), labelMs, bareMs);
        std::printf("\n");
    }
    const double startupRatio = median(programs[0].figures.startupMs) / labelMs;
    std::printf("  korvidan / label+button %.2f (goal <= %.2f: %s)\n", startupRatio, kStartupTarget,
                startupRatio <= kStartupTarget ? "met" : "NOT MET");

    std::printf("peak resident memory (VmHWM), median           MiB                    / label+button  / bare\n");
    const auto mib = [](double kb) { return kb / 1024; };
    for (const Program& p : programs) {
        const double kb = median(p.figures.firstPaintKb);
        std::printf("  %-30s %7.1f                    ", (std::string(p.name) + " at first paint").c_str(), mib(kb));
        printRatios(kb, labelKb, bareKb);
        std::printf("\n");
    }
    const double fullKb = median(fullRunKb);
    std::printf("  %-30s %7.1f                    ", "korvidan after a full run", mib(fullKb));
    printRatios(fullKb, labelKb, bareKb);
    std::printf("\n");
    const double memoryRatio = median(programs[0].figures.firstPaintKb) / labelKb;
    std::printf("  korvidan / label+button at first paint %.2f (goal <= %.2f: %s)\n", memoryRatio, kMemoryTarget,
                memoryRatio <= kMemoryTarget ? "met" : "NOT MET");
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
