#pragma once
// Random structures for property tests: block trees of every kind with networks inside, sparse
// networks with their terminals anywhere, elements repeated at will, from a fixed seed so a
// failure comes back on the next run.
#include <random>

#include "structure/Lesson.h"

namespace cases {

struct RandomStructures {
    std::mt19937 gen{20261215};
    int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(gen); }

    structure::Network network(int elements) {
        structure::Network n;
        n.junctions = pick(2, 6);
        n.input = 0;
        n.output = n.junctions - 1;
        const int wires = pick(1, 12);
        for (int w = 0; w < wires; ++w) n.wires.push_back({pick(0, n.junctions - 1), pick(0, n.junctions - 1), pick(1, elements)});
        return n;
    }
    structure::Network sparse(int elements) {
        structure::Network n;
        n.junctions = pick(2, 14);
        n.input = pick(0, n.junctions - 1);
        n.output = pick(0, n.junctions - 1);
        if (n.output == n.input) n.output = (n.input + 1) % n.junctions;
        const int wires = pick(1, 20);
        for (int w = 0; w < wires; ++w) n.wires.push_back({pick(0, n.junctions - 1), pick(0, n.junctions - 1), pick(1, elements)});
        return n;
    }
    structure::Block tree(int elements, int depth, bool negations) {
        using structure::Block;
        const int kind = depth == 0 ? 0 : pick(0, negations ? 5 : 4);
        switch (kind) {
        case 0: return Block::of(pick(1, elements));
        case 4: return Block::net(network(elements));
        case 5: return Block::negation(tree(elements, depth - 1, negations));
        default: {
            std::vector<Block> parts;
            const int m = pick(1, 4);
            for (int i = 0; i < m; ++i) parts.push_back(tree(elements, depth - 1, negations));
            if (kind == 1) return Block::series(parts);
            if (kind == 2) return Block::parallel(parts);
            return Block::vote(pick(1, m), parts);
        }
        }
    }
};

}  // namespace cases
