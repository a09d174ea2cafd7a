/*
 * Builds logic blocks and evaluates them. The factories fill only the fields their kind uses and
 * leave the rest at their defaults, so two blocks built alike compare equal. conducts() recurses
 * through the tree by each block's rule and hands a network to networkConducts(), which searches
 * it along the wires whose elements work. elementsOf() walks the same tree to collect element
 * numbers.
 */
#include "structure/Lesson.h"

#include <algorithm>

namespace structure {

Block Block::of(int element) {
    Block b;
    b.kind = Kind::Element;
    b.element = element;
    return b;
}

Block Block::series(std::vector<Block> parts) {
    Block b;
    b.kind = Kind::Series;
    b.parts = std::move(parts);
    return b;
}

Block Block::parallel(std::vector<Block> parts) {
    Block b;
    b.kind = Kind::Parallel;
    b.parts = std::move(parts);
    return b;
}

Block Block::vote(int k, std::vector<Block> parts) {
    Block b;
    b.kind = Kind::Vote;
    b.k = k;
    b.parts = std::move(parts);
    return b;
}

Block Block::net(Network n) {
    Block b;
    b.kind = Kind::Network;
    b.network = std::move(n);
    return b;
}

Block Block::negation(Block part) {
    Block b;
    b.kind = Kind::Not;
    b.parts.push_back(std::move(part));
    return b;
}

Elements elementsOf(const Block& b) {
    Elements s;
    switch (b.kind) {
    case Block::Kind::Element: s.insert(b.element); break;
    case Block::Kind::Network:
        for (const Wire& w : b.network.wires) s.insert(w.element);
        break;
    default:
        for (const Block& p : b.parts) s |= elementsOf(p);
    }
    return s;
}

namespace {

bool networkConducts(const Network& n, const Elements& working) {
    if (n.input == n.output) return true;
    std::vector<char> reached(std::size_t(std::max(n.junctions, 0)), 0);
    if (n.input < 0 || n.input >= n.junctions) return false;
    std::vector<int> todo{n.input};
    reached[std::size_t(n.input)] = 1;
    while (!todo.empty()) {
        const int j = todo.back();
        todo.pop_back();
        for (const Wire& w : n.wires) {
            if (!working.contains(w.element)) continue;
            // A wire carries the signal either way. One that does not touch j gives -1 and is
            // skipped; one from j to itself is skipped as already reached.
            const int other = w.from == j ? w.to : w.to == j ? w.from : -1;
            if (other < 0 || other >= n.junctions || reached[std::size_t(other)]) continue;
            if (other == n.output) return true;
            reached[std::size_t(other)] = 1;
            todo.push_back(other);
        }
    }
    return false;
}

}  // namespace

bool conducts(const Block& b, const Elements& working) {
    switch (b.kind) {
    case Block::Kind::Element: return working.contains(b.element);
    case Block::Kind::Series:
        // An empty series conducts and an empty parallel group does not, as all_of and any_of
        // answer for an empty range.
        return std::all_of(b.parts.begin(), b.parts.end(), [&](const Block& p) { return conducts(p, working); });
    case Block::Kind::Parallel:
        return std::any_of(b.parts.begin(), b.parts.end(), [&](const Block& p) { return conducts(p, working); });
    case Block::Kind::Vote: {
        int up = 0;
        for (const Block& p : b.parts) up += conducts(p, working) ? 1 : 0;
        return up >= b.k;
    }
    case Block::Kind::Network: return networkConducts(b.network, working);
    case Block::Kind::Not: return !b.parts.empty() && !conducts(b.parts.front(), working);
    }
    return false;
}

}  // namespace structure
