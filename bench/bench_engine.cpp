// How the exact engine's cost grows with size: grids, chains of bridges, k out of n. Each row
// takes R and every Birnbaum importance at one p from the structure, then builds the whole diagram
// apart, in a child process of its own so that its peak memory is its own; prints the elements,
// the median time, the peak memory, the diagram's time and nodes. Never judges them.
#include <cmath>
#include <cstdio>

#include "Families.h"

namespace {

using families::Figures;
using structure::Block;

constexpr double kLimitSeconds = 120;

void row(const char* family, const char* size, const Block& logic) {
    const auto out = families::inChild<Figures>(kLimitSeconds, [&] { return families::answer(logic, 0.9); });
    if (!out.finished) {
        std::printf("  %-14s %-8s %8s   not finished in %.0f s (peak %.0f MiB)\n", family, size, "", kLimitSeconds, out.peakMiB);
        return;
    }
    const Figures& f = out.figures;
    std::printf("  %-14s %-8s %8d %12.3f %12.3f %4d %9.1f | %12.3f %12zu %9.1f   %.12f %.9f\n", family, size, f.elements, f.time.ms,
                f.time.cpuMs, f.time.runs, f.peakMiB, f.diagramMs, f.nodes, out.peakMiB, f.r, f.sum);
}

}  // namespace

int main() {
    std::printf("From the structure to R and every Birnbaum importance at p = 0.9 (median ms, cpu ms, runs, peak MiB); then, apart,\n"
                "the whole diagram (cpu ms, nodes, peak MiB with it). Each row in a process of its own\n");
    std::printf("  %-14s %-8s %8s %12s %12s %4s %9s | %12s %12s %9s   %-14s %s\n", "family", "size", "elements", "median ms", "cpu ms",
                "runs", "peak MiB", "diagram ms", "nodes", "peak MiB", "R", "sum of importances");
    char size[32];
    for (int side = 2; side <= 12; ++side) {
        std::snprintf(size, sizeof size, "%dx%d", side, side);
        row("grid", size, Block::net(families::grid(side)));
    }
    for (int count : {1, 2, 5, 10, 20, 30, 60, 120}) {
        std::snprintf(size, sizeof size, "%d", count);
        row("bridge chain", size, Block::net(families::bridges(count)));
    }
    for (auto [k, n] : {std::pair{2, 16}, std::pair{2, 32}, std::pair{2, 64}, std::pair{16, 32}, std::pair{32, 64}, std::pair{2, 128},
                        std::pair{64, 128}, std::pair{128, 256}}) {
        std::snprintf(size, sizeof size, "%d of %d", k, n);
        row("k out of n", size, families::vote(k, n));
    }
    // The polynomial and the set counts, for a large one of each kind.
    std::printf("Exact figures\n");
    for (const auto& [name, logic] : {std::pair{"grid 6x6", Block::net(families::grid(6))},
                                      std::pair{"30 bridges", Block::net(families::bridges(30))}, std::pair{"2 out of 64", families::vote(2, 64)}}) {
        const auto engine = analysis::diagrams(logic);
        char what[96];
        std::snprintf(what, sizeof what, "%s: polynomial and minimal set counts", name);
        measure(what, 3, [&] {
            engine->polynomial();
            engine->minimalPaths(10);
            engine->minimalCuts(10);
        }, Unit::Milli, 1);
        std::printf("  %-20s paths %s   cuts %s\n", name, engine->minimalPaths(0).count.get_str().c_str(),
                    engine->minimalCuts(0).count.get_str().c_str());
    }
    return 0;
}
