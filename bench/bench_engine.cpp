// How the exact engine's cost grows with size: grids, chains of bridges, k out of n. Each row
// builds the diagram and takes R and every Birnbaum importance at one p; prints the elements,
// the median time and the diagram's nodes. Never judges them.
#include <cmath>
#include <cstdio>

#include "analysis/Engine.h"
#include "stats.h"

namespace {

using structure::Block;
using structure::Network;

Network grid(int side) {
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

Network bridges(int count) {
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

Block vote(int k, int n) {
    std::vector<Block> parts;
    for (int e = 1; e <= n; ++e) parts.push_back(Block::of(e));
    return Block::vote(k, parts);
}

void row(const char* name, const Block& logic, int runs) {
    double r = 0, sum = 0;
    std::size_t nodes = 0;
    int n = 0;
    char what[96];
    std::snprintf(what, sizeof what, "%s: build, R and every importance", name);
    const double ms = measure(what, runs, [&] {
        const auto engine = analysis::diagrams(logic);
        n = engine->elements();
        const std::vector<double> p(n, 0.9);
        r = engine->reliability(p);
        sum = 0;
        for (double b : engine->birnbaum(p)) sum += b;
        nodes = engine->diagramNodes();
    }, Unit::Milli, 1);
    std::printf("  %-20s elements %4d   %10.3f ms   nodes %9zu   R(0.9) %.12f   sum of importances %.9f\n", name, n, ms, nodes, r, sum);
}

}  // namespace

int main() {
    std::printf("Grids, corner to corner\n");
    for (int side = 4; side <= 12; ++side) {
        char name[32];
        std::snprintf(name, sizeof name, "grid %dx%d", side, side);
        row(name, Block::net(grid(side)), side <= 9 ? 9 : 3);
    }
    std::printf("Chains of bridges\n");
    for (int count : {1, 2, 5, 10, 20, 30}) {
        char name[32];
        std::snprintf(name, sizeof name, "%d bridges", count);
        row(name, Block::net(bridges(count)), 21);
    }
    std::printf("k out of n\n");
    for (auto [k, n] : {std::pair{2, 16}, std::pair{2, 32}, std::pair{2, 64}, std::pair{16, 32}, std::pair{32, 64}}) {
        char name[32];
        std::snprintf(name, sizeof name, "%d out of %d", k, n);
        row(name, vote(k, n), 21);
    }
    // The polynomial and the set counts, for the largest of each kind.
    std::printf("Exact figures\n");
    for (const auto& [name, logic] : {std::pair{"grid 6x6", Block::net(grid(6))}, std::pair{"30 bridges", Block::net(bridges(30))},
                                      std::pair{"2 out of 64", vote(2, 64)}}) {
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
