// Start-up and peak memory of the program against a bare Qt window, measured in the same run:
// offscreen, then under Xvfb when it is installed. Prints medians and ratios; never fails.
//   start-up: from spawning the process to the first paint of its first window
//   memory:   peak resident set (VmHWM) of the program after a full run, of the bare window after
//             its first paint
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
constexpr double kTarget = 1.3;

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

void measurePlatform(const char* label, const std::map<std::string, std::string>& env) {
    std::printf("\n== %s ==\n", label);
    Figures program, bare;
    for (int i = 0; i < kWarmUps + kRuns; ++i) {
        // Alternate, so drift in machine load falls on both alike.
        if (i < kWarmUps) {
            // Warm-ups also wait out a display server that is still coming up.
            Figures scratch;
            bool ok = false;
            for (int attempt = 0; attempt < kWarmUpAttempts && !ok; ++attempt)
                ok = measureStartup(KORVIDAN_PROGRAM, env, scratch, attempt + 1 == kWarmUpAttempts) &&
                     measureStartup(BARE_WINDOW_PROGRAM, env, scratch, true);
            if (!ok) return;
            continue;
        }
        if (!measureStartup(KORVIDAN_PROGRAM, env, program) || !measureStartup(BARE_WINDOW_PROGRAM, env, bare))
            return;
    }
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
    const double ps = median(program.startupMs), bs = median(bare.startupMs);
    const double pf = median(program.firstPaintKb), bf = median(bare.firstPaintKb);
    const double pm = median(fullRunKb);
    const auto verdict = [](double r) { return r <= kTarget ? "within" : "OVER"; };
    std::printf("start-up to first paint, median of %d (min..max):\n", kRuns);
    std::printf("  korvidan     %8.1f ms  (%.1f..%.1f)\n", ps,
                *std::min_element(program.startupMs.begin(), program.startupMs.end()),
                *std::max_element(program.startupMs.begin(), program.startupMs.end()));
    std::printf("  bare window  %8.1f ms  (%.1f..%.1f)\n", bs,
                *std::min_element(bare.startupMs.begin(), bare.startupMs.end()),
                *std::max_element(bare.startupMs.begin(), bare.startupMs.end()));
    std::printf("  ratio        %8.2f     (target <= %.1f: %s)\n", ps / bs, kTarget, verdict(ps / bs));
    std::printf("peak resident memory (VmHWM), median:\n");
    std::printf("  korvidan after a full run (%d runs)   %8.0f kB\n", kFullRuns, pm);
    std::printf("  korvidan at first paint               %8.0f kB\n", pf);
    std::printf("  bare window at first paint            %8.0f kB\n", bf);
    std::printf("  ratio full run / bare                 %8.2f  (target < %.1f: %s)\n", pm / bf, kTarget,
                pm / bf < kTarget ? "within" : "OVER");
}

}  // namespace

int main() {
    std::printf("korvidan start-up and memory against a bare Qt window (%d runs each, after %d warm-up)\n",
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
