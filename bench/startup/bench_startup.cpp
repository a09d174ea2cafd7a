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

#include "app/StartupProbe.h"

extern char** environ;

namespace {

constexpr int kRuns = 15;         // measured runs per program and platform
constexpr int kWarmUps = 1;       // first runs only fill the file cache
constexpr int kWarmUpAttempts = 5; // a fresh display server may refuse the very first client
constexpr int kFullRuns = 5;      // full runs are slower; peak memory varies little
constexpr double kTarget = 1.3;

struct Outcome {
    int status = -1;
    std::string err;
    std::string out;
};

// Runs argv with extra environment variables, collecting stdout and stderr until it exits.
Outcome runProgram(const std::string& path, const std::map<std::string, std::string>& env,
                   long long* spawnedNs = nullptr) {
    std::vector<std::string> envStore;
    for (char** e = environ; *e; ++e) {
        const std::string kv = *e;
        const std::string key = kv.substr(0, kv.find('='));
        if (!env.count(key)) envStore.push_back(kv);
    }
    for (const auto& [k, v] : env)
        if (!v.empty()) envStore.push_back(k + "=" + v);
    std::vector<char*> envp;
    for (auto& s : envStore) envp.push_back(s.data());
    envp.push_back(nullptr);

    int outPipe[2], errPipe[2];
    if (pipe(outPipe) != 0 || pipe(errPipe) != 0) return {};
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, outPipe[1], 1);
    posix_spawn_file_actions_adddup2(&fa, errPipe[1], 2);
    posix_spawn_file_actions_addclose(&fa, outPipe[0]);
    posix_spawn_file_actions_addclose(&fa, errPipe[0]);
    std::string arg0 = path;
    char* argv[] = {arg0.data(), nullptr};
    pid_t pid = 0;
    if (spawnedNs) *spawnedNs = app::monotonicNs();
    const int rc = posix_spawn(&pid, path.c_str(), &fa, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&fa);
    close(outPipe[1]);
    close(errPipe[1]);
    Outcome o;
    if (rc == 0) {
        // Small outputs: drain stdout, then stderr (neither can fill its pipe meanwhile).
        char buf[4096];
        ssize_t n;
        while ((n = read(outPipe[0], buf, sizeof buf)) > 0) o.out.append(buf, size_t(n));
        while ((n = read(errPipe[0], buf, sizeof buf)) > 0) o.err.append(buf, size_t(n));
        int st = 0;
        waitpid(pid, &st, 0);
        o.status = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
    } else {
        o.err = std::strerror(rc);
    }
    close(outPipe[0]);
    close(errPipe[0]);
    return o;
}

std::optional<long long> field(const std::string& text, const std::string& key) {
    const auto at = text.find(key + "=");
    if (at == std::string::npos) return std::nullopt;
    return std::atoll(text.c_str() + at + key.size() + 1);
}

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
    const Outcome o = runProgram(program, e, &spawned);
    const auto mono = field(o.err, "first-paint mono_ns");
    if (o.status != 0 || !mono) {
        if (complain)
            std::fprintf(stderr, "  %s did not report its first paint (exit %d): %s\n", program.c_str(),
                         o.status, o.err.c_str());
        return false;
    }
    f.startupMs.push_back(double(*mono - spawned) / 1e6);
    f.firstPaintKb.push_back(double(field(o.err, "vmhwm_kb").value_or(0)));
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
        const Outcome o = runProgram(FULLRUN_PROGRAM, env);
        const auto kb = field(o.out, "full-run vmhwm_kb");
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

// Starts Xvfb on a display it picks itself (-displayfd) and returns its pid and display.
std::optional<std::pair<pid_t, std::string>> startXvfb() {
    const char* candidates[] = {"/usr/bin/Xvfb", "/usr/local/bin/Xvfb"};
    const char* xvfb = nullptr;
    for (const char* c : candidates)
        if (access(c, X_OK) == 0) xvfb = c;
    if (!xvfb) return std::nullopt;
    int fd[2];
    if (pipe(fd) != 0) return std::nullopt;
    const std::string fdArg = std::to_string(fd[1]);
    char* argv[] = {const_cast<char*>(xvfb),         const_cast<char*>("-displayfd"),
                    const_cast<char*>(fdArg.c_str()), const_cast<char*>("-screen"),
                    const_cast<char*>("0"),           const_cast<char*>("1280x1024x24"),
                    const_cast<char*>("-nolisten"),   const_cast<char*>("tcp"),
                    nullptr};
    pid_t pid = 0;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addclose(&fa, fd[0]);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    const int rc = posix_spawn(&pid, xvfb, &fa, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&fa);
    close(fd[1]);
    if (rc != 0) {
        close(fd[0]);
        return std::nullopt;
    }
    // Xvfb writes the display number once it accepts connections.
    std::string display;
    char c;
    while (read(fd[0], &c, 1) == 1 && c != '\n') display += c;
    close(fd[0]);
    if (display.empty()) {
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
        return std::nullopt;
    }
    return std::make_pair(pid, ":" + display);
}

}  // namespace

int main() {
    std::printf("korvidan start-up and memory against a bare Qt window (%d runs each, after %d warm-up)\n",
                kRuns, kWarmUps);
    measurePlatform("offscreen", {{"QT_QPA_PLATFORM", "offscreen"}});
    if (auto x = startXvfb()) {
        measurePlatform(("Xvfb " + x->second).c_str(), {{"QT_QPA_PLATFORM", "xcb"}, {"DISPLAY", x->second}});
        kill(x->first, SIGTERM);
        waitpid(x->first, nullptr, 0);
    } else {
        std::printf("\n(Xvfb not found: only offscreen measured)\n");
    }
    return 0;
}
