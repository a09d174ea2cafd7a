// Our decision diagrams against a packaged library's (BuDDy), side by side in one run, on the
// structures of the engine's benchmark and with the same variable order. The library is given the
// structure two ways: by its own operations (a network as the fixpoint of "junction reached",
// k out of n by the threshold recursion), and fed the states of our frontier walk, so that its
// node table alone is compared with ours. Every row runs in a child process: its peak memory is
// its own, and a construction that does not finish in time is stopped and said so.
#include <bdd.h>

#include <cstdio>
#include <unordered_map>

#include "Families.h"
#include "analysis/Frontier.h"

namespace {

using families::Figures;
using structure::Block;
using structure::Network;

constexpr double kLimitSeconds = 60;

// The elements in the engine's variable order: a network's in the order of its walk, a vote's
// by number.
struct Order {
    std::vector<int> varOf;      // [element]
    std::vector<int> elementAt;  // [variable]
    explicit Order(int elements) : varOf(std::size_t(elements) + 1, -1) {}
    int of(int e) {
        if (varOf[std::size_t(e)] < 0) {
            varOf[std::size_t(e)] = int(elementAt.size());
            elementAt.push_back(e);
        }
        return varOf[std::size_t(e)];
    }
};

void quiet(int, bddGbcStat*) {}

// The library started once per row (its start-up is not timed: a program would pay it once),
// with room to grow quickly and no messages.
struct Session {
    explicit Session(int variables) {
        bdd_init(1 << 16, 1 << 14);
        bdd_setmaxincrease(1 << 24);
        bdd_gbc_hook(quiet);
        bdd_setvarnum(variables);
    }
    ~Session() { bdd_done(); }
};


// R and every Birnbaum importance by a walk over the library's nodes, as our engine does over its own.
// The library's values hold their nodes alive; its ids name them.
void figures(const bdd& root, const Order& order, double p, Figures& f) {
    std::unordered_map<int, int> index;
    std::vector<bdd> nodes;  // children before parents
    std::vector<std::pair<bdd, bool>> stack{{root, false}};
    while (!stack.empty()) {
        auto [u, expanded] = stack.back();
        stack.pop_back();
        if (u == bddtrue || u == bddfalse || (!expanded && index.count(u.id()))) continue;
        if (expanded) {
            if (index.emplace(u.id(), int(nodes.size())).second) nodes.push_back(u);
            continue;
        }
        stack.push_back({u, true});
        stack.push_back({bdd_low(u), false});
        stack.push_back({bdd_high(u), false});
    }
    const std::size_t n = nodes.size();
    auto at = [&](const bdd& u) -> long { return u == bddfalse ? -1 : u == bddtrue ? -2 : index.at(u.id()); };
    std::vector<double> r(n), reach(n);
    auto rOf = [&](long i) { return i == -1 ? 0.0 : i == -2 ? 1.0 : r[std::size_t(i)]; };
    for (std::size_t i = 0; i < n; ++i) {
        const double lo = rOf(at(bdd_low(nodes[i]))), hi = rOf(at(bdd_high(nodes[i])));
        r[i] = lo + p * (hi - lo);
    }
    std::vector<double> importance(order.varOf.size());
    if (n) reach[n - 1] = 1;
    for (std::size_t i = n; i-- > 0;) {
        const long lo = at(bdd_low(nodes[i])), hi = at(bdd_high(nodes[i]));
        if (lo >= 0) reach[std::size_t(lo)] += reach[i] * (1 - p);
        if (hi >= 0) reach[std::size_t(hi)] += reach[i] * p;
        importance[std::size_t(order.elementAt[std::size_t(bdd_var(nodes[i]))])] += reach[i] * (rOf(hi) - rOf(lo));
    }
    f.r = root == bddtrue ? 1 : root == bddfalse ? 0 : r[n - 1];
    f.sum = 0;
    for (double b : importance) f.sum += b;
    f.nodes = std::size_t(bdd_nodecount(root));
}

int elementCount(const Block& logic) { return structure::elementsOf(logic).last(); }

Order orderOf(const Block& logic) {
    Order order(elementCount(logic));
    if (logic.kind == Block::Kind::Network) {
        for (const auto& w : analysis::frontier::wireOrder(logic.network)) order.of(w.element);
    }
    for (int e = 1; e <= elementCount(logic); ++e) order.of(e);
    return order;
}

// The library's own operations: a junction is reached when a wire joins it to a reached one,
// repeated over every wire until nothing changes; k out of n as at-least-j of the parts from here on.
bdd byOperations(const Block& logic, Order& order) {
    if (logic.kind == Block::Kind::Vote) {
        const int k = logic.k, m = int(logic.parts.size());
        std::vector<bdd> at(std::size_t(k) + 1, bddfalse);
        at[0] = bddtrue;
        for (int i = m - 1; i >= 0; --i) {
            const bdd x = bdd_ithvar(order.of(logic.parts[std::size_t(i)].element));
            for (int j = k; j >= 1; --j) at[std::size_t(j)] = bdd_ite(x, at[std::size_t(j) - 1], at[std::size_t(j)]);
        }
        return at[std::size_t(k)];
    }
    const Network& net = logic.network;
    std::vector<bdd> reached(std::size_t(net.junctions), bddfalse);
    reached[std::size_t(net.input)] = bddtrue;
    const auto wires = analysis::frontier::wireOrder(net);
    for (bool changed = true; changed;) {
        changed = false;
        for (const auto& w : wires) {
            const bdd x = bdd_ithvar(order.of(w.element));
            for (auto [a, b] : {std::pair{w.from, w.to}, std::pair{w.to, w.from}}) {
                const bdd now = reached[std::size_t(a)] | (reached[std::size_t(b)] & x);
                if (now != reached[std::size_t(a)]) {
                    reached[std::size_t(a)] = now;
                    changed = true;
                }
            }
        }
    }
    return reached[std::size_t(net.output)];
}

// Our frontier walk's states, each made a node of the library's, bottom up.
bdd byWalk(const Network& net, Order& order) {
    if (net.input == net.output) return bddtrue;
    const auto walk = analysis::frontier::walk(net);
    std::vector<bdd> below, here;
    auto node = [&](int s) {
        return s == analysis::frontier::kBroken ? bddfalse : s == analysis::frontier::kJoined ? bddtrue : below[std::size_t(s)];
    };
    for (std::size_t w = walk.levels.size(); w-- > 0;) {
        const auto& steps = walk.levels[w];
        const bdd x = bdd_ithvar(order.of(walk.wires[w].element));
        here.assign(steps.size(), bddfalse);
        for (std::size_t s = 0; s < steps.size(); ++s)
            here[s] = walk.decided[w] ? node(steps[s].lo) : bdd_ite(x, node(steps[s].hi), node(steps[s].lo));
        below.swap(here);
    }
    return below.empty() ? bddfalse : below[0];
}

Figures withLibrary(const Block& logic, bool walk, double p) {
    Figures f;
    f.elements = elementCount(logic);
    Session session(f.elements);
    f.time = families::timed([&] {
        Order order = orderOf(logic);
        {
            const bdd root = walk ? byWalk(logic.network, order) : byOperations(logic, order);
            figures(root, order, p, f);
        }  // released before the library is stopped
    });
    return f;
}

void cell(const families::Outcome<Figures>& o, double ours) {
    if (!o.finished) {
        std::printf(" | %-56s", ("not finished in " + std::to_string(int(kLimitSeconds)) + " s").c_str());
        return;
    }
    std::printf(" | %10.3f %10.3f %10zu %7.0f %7.2fx", o.figures.time.ms, o.figures.time.cpuMs, o.figures.nodes, o.peakMiB,
                o.figures.time.cpuMs / ours);
}

}  // namespace

int main() {
    const double p = 0.9;
    std::printf("Diagram, R and every Birnbaum importance at p = %.1f: medians in ms (time passed, processor time), nodes, peak MiB,\n"
                "and the library's processor time over ours. ops: by the library's own operations; walk: fed our frontier walk.\n", p);
    std::printf("  %-14s %5s | %10s %10s %10s %7s | %10s %10s %10s %7s %8s | %10s %10s %10s %7s %8s\n", "structure", "elts", "ours ms",
                "cpu ms", "nodes", "MiB", "ops ms", "cpu ms", "nodes", "MiB", "ratio", "walk ms", "cpu ms", "nodes", "MiB", "ratio");
    std::vector<std::pair<std::string, Block>> rows;
    for (int side : {4, 6, 8, 10, 12}) rows.push_back({"grid " + std::to_string(side) + "x" + std::to_string(side), Block::net(families::grid(side))});
    for (int count : {10, 30, 120}) rows.push_back({std::to_string(count) + " bridges", Block::net(families::bridges(count))});
    for (auto [k, n] : {std::pair{2, 64}, std::pair{32, 64}, std::pair{64, 128}})
        rows.push_back({std::to_string(k) + " out of " + std::to_string(n), families::vote(k, n)});
    bool gridsStopped = false;
    for (const auto& [name, logic] : rows) {
        const auto ours = families::inChild<Figures>(kLimitSeconds, [&] { return families::analyse(logic, p); });
        if (!ours.finished) {
            std::printf("  %-14s ours not finished in %.0f s\n", name.c_str(), kLimitSeconds);
            continue;
        }
        std::printf("  %-14s %5d | %10.3f %10.3f %10zu %7.0f", name.c_str(), ours.figures.elements, ours.figures.time.ms,
                    ours.figures.time.cpuMs, ours.figures.nodes, ours.peakMiB);
        families::Outcome<Figures> byWalk, byOps;
        // A grid the library's operations did not finish is not followed by a larger one.
        const bool grid = name.rfind("grid", 0) == 0;
        if (grid && gridsStopped) {
            std::printf(" | %-56s", "not tried: a smaller grid did not finish");
        } else {
            byOps = families::inChild<Figures>(kLimitSeconds, [&] { return withLibrary(logic, false, p); });
            cell(byOps, ours.figures.time.cpuMs);
            gridsStopped = grid && !byOps.finished;
        }
        if (logic.kind == Block::Kind::Network) {
            byWalk = families::inChild<Figures>(kLimitSeconds, [&] { return withLibrary(logic, true, p); });
            cell(byWalk, ours.figures.time.cpuMs);
        } else {
            std::printf(" | %-56s", "(no walk: not a network)");
        }
        std::printf("\n");
        // Every way must give the same figures; a disagreement is printed, not hidden.
        for (const auto* o : {&byOps, &byWalk}) {
            if (o->finished && std::abs(o->figures.r - ours.figures.r) > 1e-9)
                std::printf("    R differs: ours %.12f, the library's %.12f\n", ours.figures.r, o->figures.r);
        }
    }
    return 0;
}
