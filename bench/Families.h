#pragma once
// The structures the exact engine is measured on (grids corner to corner, chains of bridges, k out
// of n), and a way to measure a piece of work in a child process: its own peak memory, and a
// time limit after which it is stopped instead of holding the benchmark up.
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <cstdio>
#include <functional>
#include <type_traits>
#include <vector>

#include "analysis/Engine.h"
#include "stats.h"
#include "structure/Lesson.h"

namespace families {

using structure::Block;
using structure::Network;

inline Network grid(int side) {
    Network n;
    n.junctions = side * side;
    n.output = side * side - 1;
    int e = 0;
    for (int r = 0; r < side; ++r)
        for (int c = 0; c < side; ++c) {
            const int j = r * side + c;
            if (c + 1 < side) n.wires.push_back({j, j + 1, ++e});
            if (r + 1 < side) n.wires.push_back({j, j + side, ++e});
        }
    return n;
}

inline Network bridges(int count) {
    Network n;
    n.junctions = 1;
    for (int b = 0; b < count; ++b) {
        const int in = n.junctions - 1, e = 5 * b;
        n.junctions += 3;
        n.wires.insert(n.wires.end(), {{in, in + 1, e + 1}, {in, in + 2, e + 2}, {in + 1, in + 2, e + 3},
                                       {in + 1, in + 3, e + 4}, {in + 2, in + 3, e + 5}});
    }
    n.output = n.junctions - 1;
    return n;
}

inline Block vote(int k, int n) {
    std::vector<Block> parts;
    for (int e = 1; e <= n; ++e) parts.push_back(Block::of(e));
    return Block::vote(k, parts);
}

// Runs once, then again until about a second is spent (at most 15 times): the medians in ms of
// the time passed and of the processor time taken (the two part where the machine is shared).
struct Timing {
    double ms = 0, cpuMs = 0;
    int runs = 0;
};
inline double processorMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}
inline Timing timed(const std::function<void()>& once) {
    std::vector<double> times, cpu;
    double spent = 0;
    while (times.size() < 15 && (times.empty() || spent < 1000)) {
        const auto start = std::chrono::steady_clock::now();
        const double cpuStart = processorMs();
        once();
        cpu.push_back(processorMs() - cpuStart);
        const std::chrono::duration<double, std::milli> ms = std::chrono::steady_clock::now() - start;
        times.push_back(ms.count());
        spent += ms.count();
    }
    return {median(times), median(cpu), int(times.size())};
}

inline double peakMiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

// R and every Birnbaum importance at one p for every element, timed two ways: with the engine's
// whole diagram (analyse), or as the engine answers them from the structure, a network without its
// diagram, which is then put together once and apart (answer).
struct Figures {
    Timing time;
    int elements = 0;
    double r = 0, sum = 0;  // R, and the importances summed
    std::size_t nodes = 0;
    double peakMiB = 0;    // answer: peak memory of R and the importances, before any diagram
    double diagramMs = 0;  // answer: the engine made again and its diagram put together
};
inline void importances(const analysis::Engine& engine, double p, Figures& f) {
    f.elements = engine.elements();
    const std::vector<double> ps(std::size_t(f.elements), p);
    f.r = engine.reliability(ps);
    f.sum = 0;
    for (double b : engine.birnbaum(ps)) f.sum += b;
}
inline Figures analyse(const Block& logic, double p) {
    Figures f;
    f.time = timed([&] {
        const auto engine = analysis::diagrams(logic);
        f.nodes = engine->diagramNodes();
        importances(*engine, p, f);
    });
    return f;
}
inline Figures answer(const Block& logic, double p) {
    Figures f;
    f.time = timed([&] { importances(*analysis::diagrams(logic), p, f); });
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    f.peakMiB = double(usage.ru_maxrss) / 1024.0;
    const double start = processorMs();
    f.nodes = analysis::diagrams(logic)->diagramNodes();
    f.diagramMs = processorMs() - start;
    return f;
}

// What a child gives back: its figures if it finished within the limit, and its peak resident
// memory either way.
template <class Figures>
struct Outcome {
    bool finished = false;
    Figures figures{};
    double peakMiB = 0;
};

// Runs work in a child process; stops it after `seconds`.
template <class Figures>
Outcome<Figures> inChild(double seconds, const std::function<Figures()>& work) {
    static_assert(std::is_trivially_copyable_v<Figures>);
    Outcome<Figures> out;
    int fds[2];
    if (pipe(fds) != 0) return out;
    std::fflush(stdout);
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        const Figures f = work();
        const auto* bytes = reinterpret_cast<const char*>(&f);
        for (std::size_t done = 0; done < sizeof f;) {
            const ssize_t n = write(fds[1], bytes + done, sizeof f - done);
            if (n <= 0) break;
            done += std::size_t(n);
        }
        _exit(0);
    }
    close(fds[1]);
    auto* bytes = reinterpret_cast<char*>(&out.figures);
    std::size_t got = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (got < sizeof(Figures)) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
        pollfd p{fds[0], POLLIN, 0};
        if (left <= 0 || poll(&p, 1, int(left)) <= 0) break;
        const ssize_t n = read(fds[0], bytes + got, sizeof(Figures) - got);
        if (n <= 0) break;
        got += std::size_t(n);
    }
    out.finished = got == sizeof(Figures);
    if (!out.finished) kill(pid, SIGKILL);
    close(fds[0]);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    out.peakMiB = double(usage.ru_maxrss) / 1024.0;
    return out;
}

}  // namespace families
