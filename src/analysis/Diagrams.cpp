// The engine on decision diagrams: the structure function as a reduced ordered binary decision
// diagram, the minimal path and cut sets as zero-suppressed diagrams.
//
// Our own compact node tables rather than a packaged library: the figures must be exact (set
// counts beyond 64 bits, polynomials with integer coefficients, minimal sets listed in display
// order), which needs walks over the nodes themselves; zero-suppressed diagrams live in the same
// table; and there is no global state, so two structures can be analysed side by side. The
// benchmark (bench_engine) prints what it costs.
//
// Variable order: elements in the order they first appear in a depth-first walk of the block tree,
// a network's wires in the order of its frontier walk (Frontier.h). A block tree is built by its
// rules (series = and, parallel = or, vote = threshold, not = negation); a network from its walk's
// states, bottom up. A structure that is one network alone keeps its walk, answers R, the
// importances and its states from it, and builds its diagram only for what needs one.
#include <algorithm>
#include <climits>
#include <limits>
#include <cstdint>
#include <functional>
#include <optional>

#include "analysis/Engine.h"
#include "analysis/Frontier.h"

namespace analysis {

using structure::Block;
using structure::Elements;
using structure::Network;

namespace {

constexpr int kFalse = 0, kTrue = 1;  // in a zero-suppressed table: the empty family, {{}}
constexpr int kLeaf = INT_MAX;        // the level of both terminals: below every variable

// One node table with its unique table; binary or zero-suppressed by its reduction rule.
class Nodes {
public:
    explicit Nodes(bool zeroSuppressed) : zero_(zeroSuppressed) {
        nodes_.push_back({kLeaf, 0, 0});
        nodes_.push_back({kLeaf, 1, 1});
        slots_.assign(1 << 10, -1);
    }
    int level(int u) const { return nodes_[u].level; }
    int lo(int u) const { return nodes_[u].lo; }
    int hi(int u) const { return nodes_[u].hi; }
    int size() const { return int(nodes_.size()); }
    std::size_t limit = std::numeric_limits<std::size_t>::max();  // nodes; past it, TooLarge

    int make(int level, int lo, int hi) {
        if (zero_ ? hi == kFalse : lo == hi) return lo;
        if (indexed_ < nodes_.size()) indexRest();
        std::size_t h = slot(level, lo, hi);
        for (;; h = (h + 1) & (slots_.size() - 1)) {
            const int u = slots_[h];
            if (u < 0) break;
            const Node& n = nodes_[u];
            if (n.level == level && n.lo == lo && n.hi == hi) return u;
        }
        const int u = add(level, lo, hi);
        slots_[h] = u;
        indexed_ = nodes_.size();
        if (nodes_.size() * 2 > slots_.size()) grow(slots_.size() * 2);
        return u;
    }
    // Whether no node has this level yet: a batch of distinct nodes for it can then be appended
    // without looking each up.
    bool fresh(int level) const { return std::size_t(level) >= used_.size() || !used_[std::size_t(level)]; }
    // A node the caller knows is new (its level was fresh before the batch, the batch holds no
    // pair twice, lo != hi): taken into the unique table only when a lookup next needs it.
    int append(int level, int lo, int hi) { return add(level, lo, hi); }
    void reserve(std::size_t more) { nodes_.reserve(nodes_.size() + more); }

private:
    struct Node {
        int level, lo, hi;
    };
    std::size_t slot(int level, int lo, int hi) const {
        std::uint64_t k = std::uint64_t(std::uint32_t(lo)) * 0x9E3779B97F4A7C15ull;
        k ^= std::uint64_t(std::uint32_t(hi)) * 0xC2B2AE3D27D4EB4Full + std::uint64_t(level);
        k ^= k >> 29;
        k *= 0xBF58476D1CE4E5B9ull;
        k ^= k >> 32;
        return std::size_t(k) & (slots_.size() - 1);
    }
    int add(int level, int lo, int hi) {
        if (nodes_.size() >= limit) throw TooLarge("the set diagrams outgrew their limit");
        if (std::size_t(level) >= used_.size()) used_.resize(std::size_t(level) + 1);
        used_[std::size_t(level)] = 1;
        nodes_.push_back({level, lo, hi});
        return int(nodes_.size()) - 1;
    }
    void insert(int u) {
        std::size_t h = slot(nodes_[u].level, nodes_[u].lo, nodes_[u].hi);
        while (slots_[h] >= 0) h = (h + 1) & (slots_.size() - 1);
        slots_[h] = u;
    }
    void grow(std::size_t room) {
        slots_.assign(room, -1);
        for (int u = 2; u < int(nodes_.size()); ++u) insert(u);
        indexed_ = nodes_.size();
    }
    void indexRest() {
        std::size_t room = slots_.size();
        while (nodes_.size() * 2 > room) room *= 2;
        if (room > slots_.size()) return grow(room);
        for (std::size_t u = indexed_; u < nodes_.size(); ++u) insert(int(u));
        indexed_ = nodes_.size();
    }
    bool zero_;
    std::vector<Node> nodes_;
    std::vector<int> slots_;
    std::size_t indexed_ = 2;  // nodes below this are in slots_
    std::vector<char> used_;   // per level: some node has it
};

// What an operation gave on a pair of nodes: one flat table for every operation, a place per
// hash, a newer answer taking an older one's place. It grows with use up to a bound, so what is
// lost is only recomputed; small tables touch few fresh pages, which matters more than the lost
// answers.
class Cache {
public:
    enum Op : int { And, Or, Without, Split };
    bool find(Op op, int a, int b, int& out) const {
        const Entry& e = entries_[slot(op, a, b)];
        if (e.op != op || e.a != a || e.b != b) return false;
        out = e.r;
        return true;
    }
    int put(Op op, int a, int b, int r) {
        entries_[slot(op, a, b)] = {a, b, op, r};
        return r;
    }
    // As many places as the diagrams have nodes, within bounds: called as they grow.
    void fit(std::size_t nodes) {
        while (entries_.size() * 2 < nodes && entries_.size() < kMost) grow();
    }

private:
    struct Entry {
        int a, b, op, r;
    };
    static constexpr std::size_t kMost = std::size_t(1) << 23;  // 128 MiB
    std::size_t slot(int op, int a, int b) const {
        std::uint64_t k = (std::uint64_t(std::uint32_t(a)) << 32 | std::uint32_t(b)) * 0x9E3779B97F4A7C15ull;
        k ^= (k >> 29) + std::uint64_t(op) * 0xC2B2AE3D27D4EB4Full;
        k *= 0xBF58476D1CE4E5B9ull;
        return std::size_t(k >> 32) & (entries_.size() - 1);
    }
    void grow() {
        std::vector<Entry> old(entries_.size() * 2, Entry{0, 0, -1, 0});
        old.swap(entries_);
        for (const Entry& e : old)
            if (e.op >= 0) entries_[slot(e.op, e.a, e.b)] = e;
    }
    std::vector<Entry> entries_ = std::vector<Entry>(std::size_t(1) << 10, Entry{0, 0, -1, 0});
};

// What an operation on one node gave, by the node's number: exact, as these walks rely on
// visiting each node once.
class NodeMemo {
public:
    bool find(int u, int& out) const {
        if (std::size_t(u) >= done_.size() || done_[std::size_t(u)] < 0) return false;
        out = done_[std::size_t(u)];
        return true;
    }
    int put(int u, int r) {
        if (std::size_t(u) >= done_.size()) done_.resize(std::max(std::size_t(u) + 1, done_.size() * 2), -1);
        return done_[std::size_t(u)] = r;
    }

private:
    std::vector<int> done_;
};

std::uint64_t key(int a, int b) { return (std::uint64_t(std::uint32_t(a)) << 32) | std::uint32_t(b); }

// The operations on binary diagrams the construction and the sets need.
class Logic {
public:
    Nodes b{false};

    int var(int level) { return b.make(level, kFalse, kTrue); }
    int negate(int f) {
        if (f <= kTrue) return 1 - f;
        if (int r; not_.find(f, r)) return r;
        const int r = b.make(b.level(f), negate(b.lo(f)), negate(b.hi(f)));
        return not_.put(f, r);
    }
    int conj(int f, int g) {
        if (f == kFalse || g == kFalse) return kFalse;
        if (f == kTrue) return g;
        if (g == kTrue || f == g) return f;
        if (f > g) std::swap(f, g);
        if (int r; cache.find(Cache::And, f, g, r)) return r;
        const int lf = b.level(f), lg = b.level(g), l = std::min(lf, lg);
        const int r = b.make(l, conj(lf == l ? b.lo(f) : f, lg == l ? b.lo(g) : g),
                             conj(lf == l ? b.hi(f) : f, lg == l ? b.hi(g) : g));
        cache.fit(std::size_t(b.size()));
        return cache.put(Cache::And, f, g, r);
    }
    // Directly rather than through negations, which would copy both operands whole.
    int disj(int f, int g) {
        if (f == kTrue || g == kTrue) return kTrue;
        if (f == kFalse) return g;
        if (g == kFalse || f == g) return f;
        if (f > g) std::swap(f, g);
        if (int r; cache.find(Cache::Or, f, g, r)) return r;
        const int lf = b.level(f), lg = b.level(g), l = std::min(lf, lg);
        const int r = b.make(l, disj(lf == l ? b.lo(f) : f, lg == l ? b.lo(g) : g),
                             disj(lf == l ? b.hi(f) : f, lg == l ? b.hi(g) : g));
        cache.fit(std::size_t(b.size()));
        return cache.put(Cache::Or, f, g, r);
    }
    // x ? hi : lo for a variable at this level; at once where the level is above both.
    int choose(int level, int lo, int hi) {
        if (level < b.level(lo) && level < b.level(hi)) return b.make(level, lo, hi);
        const int x = var(level);
        return disj(conj(x, hi), conj(negate(x), lo));
    }

    Cache cache;  // also the minimal sets' operations

private:
    NodeMemo not_;
};

// The order of the variables: an element's level is its place of first appearance.
class Order {
public:
    explicit Order(int n) : levelOf_(n + 1, -1) {}
    int levelOf(int e) {
        if (levelOf_[e] < 0) {
            levelOf_[e] = int(elementAt_.size());
            elementAt_.push_back(e);
        }
        return levelOf_[e];
    }
    const std::vector<int>& elementAt() const { return elementAt_; }
    const std::vector<int>& levels() const { return levelOf_; }

private:
    std::vector<int> levelOf_;
    std::vector<int> elementAt_;
};

class Diagrams final : public Engine {
public:
    explicit Diagrams(const Block& logic) : n_(structure::elementsOf(logic).last()), order_(n_), monotone_(monotone(logic)) {
        // Levels are given in the order of first appearance before anything is built.
        assignLevels(logic);
        for (int e = 1; e <= n_; ++e) order_.levelOf(e);  // unused elements last, never tested
        // A network alone answers R, the importances and its states from its walk; its diagram
        // is put together only when something needs it.
        if (logic.kind == Block::Kind::Network && logic.network.input != logic.network.output) {
            walk_ = frontier::walk(logic.network);
            return;
        }
        root_ = build(logic);
        collect();
        built_ = true;
    }

    int elements() const override { return n_; }

    bool conducts(const Elements& working) const override {
        if (walk_) return frontier::conducts(*walk_, working);
        int u = root();
        while (u > kTrue) u = working.contains(element(u)) ? f().hi(u) : f().lo(u);
        return u == kTrue;
    }

    double reliability(const std::vector<double>& p) const override {
        if (walk_) return frontier::reliability(*walk_, p);
        const int top = root();
        return upward(p)[std::size_t(top)];
    }

    // A few points per walk of the nodes: each node's values for them lie side by side, so its
    // children are read once for all of them.
    std::vector<double> reliabilities(const std::vector<std::vector<double>>& ps) const override {
        if (walk_) return Engine::reliabilities(ps);
        constexpr std::size_t kAtOnce = 8;
        const int top = root();
        std::vector<double> out, pe;
        std::vector<double>& r = values_;
        for (std::size_t first = 0; first < ps.size(); first += kAtOnce) {
            const std::size_t b = std::min(kAtOnce, ps.size() - first);
            pe.assign(std::size_t(n_ + 1) * b, 0.0);
            for (std::size_t j = 0; j < b; ++j)
                for (int e = 1; e <= n_; ++e) pe[std::size_t(e) * b + j] = ps[first + j][std::size_t(e - 1)];
            // Every node under the root is written before it is read: only the leaves are set.
            if (r.size() < std::size_t(std::max(top + 1, 2)) * b) r.resize(std::size_t(std::max(top + 1, 2)) * b);
            for (std::size_t j = 0; j < b; ++j) {
                r[kFalse * b + j] = 0;
                r[kTrue * b + j] = 1;
            }
            for (int u : reachable_) {
                const double* p = &pe[std::size_t(element(u)) * b];
                const double* lo = &r[std::size_t(f().lo(u)) * b];
                const double* hi = &r[std::size_t(f().hi(u)) * b];
                double* here = &r[std::size_t(u) * b];
                for (std::size_t j = 0; j < b; ++j) here[j] = lo[j] + p[j] * (hi[j] - lo[j]);
            }
            for (std::size_t j = 0; j < b; ++j) out.push_back(r[std::size_t(top) * b + j]);
        }
        return out;
    }

    // One pass down gives the chance of reaching each node, one up its R; a node on element e
    // adds reach * (R(hi) - R(lo)) to e's importance.
    std::vector<double> birnbaum(const std::vector<double>& p) const override {
        std::vector<double> out(n_);
        if (walk_) {
            frontier::reliability(*walk_, p, &out);
            out.resize(std::size_t(n_));
            return out;
        }
        const int top = root();
        const std::vector<double>& r = upward(p);
        std::vector<double> reach(f().size());
        reach[top] = 1;
        for (auto it = reachable_.rbegin(); it != reachable_.rend(); ++it) {
            const int u = *it;
            const int e = element(u);
            reach[f().lo(u)] += reach[u] * (1 - p[e - 1]);
            reach[f().hi(u)] += reach[u] * p[e - 1];
            out[e - 1] += reach[u] * (r[f().hi(u)] - r[f().lo(u)]);
        }
        return out;
    }

    // R(u) = R(lo) + p (R(hi) - R(lo)) at every node: a skipped variable contributes (1 - p) + p.
    // A node's polynomial is let go once its last parent has used it, so only the diagram's
    // current cut through the nodes is held.
    IntegerPolynomial polynomial() const override {
        const int top = root();
        std::vector<int> parents(std::size_t(std::max(top + 1, 2)));
        for (int u : reachable_) {
            ++parents[std::size_t(f().lo(u))];
            ++parents[std::size_t(f().hi(u))];
        }
        std::vector<IntegerPolynomial> r(parents.size());
        r[kFalse] = {0};
        r[kTrue] = {1};
        auto used = [&](int u) {
            if (u > kTrue && --parents[std::size_t(u)] == 0) IntegerPolynomial().swap(r[std::size_t(u)]);
        };
        for (int u : reachable_) {
            const IntegerPolynomial &lo = r[std::size_t(f().lo(u))], &hi = r[std::size_t(f().hi(u))];
            IntegerPolynomial out(std::max(lo.size(), hi.size()) + 1);
            for (std::size_t k = 0; k < lo.size(); ++k) {
                out[k] += lo[k];
                out[k + 1] -= lo[k];
            }
            for (std::size_t k = 0; k < hi.size(); ++k) out[k + 1] += hi[k];
            while (out.size() > 1 && out.back() == 0) out.pop_back();
            r[std::size_t(u)] = std::move(out);
            used(f().lo(u));
            used(f().hi(u));
        }
        IntegerPolynomial out = r[std::size_t(top)];
        out.resize(std::size_t(n_) + 1);
        return out;
    }

    void limitSetDiagrams(std::size_t nodes) override { z_.limit = std::size_t(z_.size()) + nodes; }
    SetList minimalPaths(std::size_t cap) const override { return list(paths(), cap); }
    SetList minimalCuts(std::size_t cap) const override { return list(cuts(), cap); }
    SetList wholePaths(const Elements& working, std::size_t cap) const override {
        NodeMemo memo;
        return list(within(paths(), working, true, memo), cap);
    }
    SetList completeCuts(const Elements& working, std::size_t cap) const override {
        NodeMemo memo;
        return list(within(cuts(), working, false, memo), cap);
    }

    std::size_t diagramNodes() const override {
        root();
        return reachable_.size();
    }

    std::size_t walkStates() const override {
        std::size_t states = 0;
        if (walk_)
            for (const auto& level : walk_->levels) states += level.size();
        return states;
    }

private:
    const Nodes& f() const { return logic_.b; }
    // The diagram's root, the diagram put together first where it was left for later.
    int root() const {
        if (!built_) {
            root_ = network(*walk_);
            collect();
            built_ = true;
        }
        return root_;
    }
    int element(int u) const { return order_.elementAt()[f().level(u)]; }

    void assignLevels(const Block& b) {
        switch (b.kind) {
        case Block::Kind::Element: order_.levelOf(b.element); break;
        case Block::Kind::Network:
            for (const auto& w : frontier::wireOrder(b.network)) order_.levelOf(w.element);
            break;
        default:
            for (const Block& part : b.parts) assignLevels(part);
        }
    }

    int build(const Block& b) {
        switch (b.kind) {
        case Block::Kind::Element: return logic_.var(order_.levelOf(b.element));
        case Block::Kind::Not: return logic_.negate(build(b.parts.at(0)));
        case Block::Kind::Series:
        case Block::Kind::Parallel: {
            const bool series = b.kind == Block::Kind::Series;
            std::vector<int> built;
            for (const Block& part : b.parts) built.push_back(build(part));
            // Parts whose diagrams start lowest first, then pairwise: each step joins diagrams
            // over nearby variables, which keeps the diagrams made on the way small.
            std::stable_sort(built.begin(), built.end(), [&](int x, int y) { return f().level(x) > f().level(y); });
            while (built.size() > 1) {
                std::vector<int> joined;
                for (std::size_t i = 0; i + 1 < built.size(); i += 2)
                    joined.push_back(series ? logic_.conj(built[i], built[i + 1]) : logic_.disj(built[i], built[i + 1]));
                if (built.size() % 2) joined.push_back(built.back());
                built.swap(joined);
            }
            return built.empty() ? (series ? kTrue : kFalse) : built[0];
        }
        case Block::Kind::Vote: {
            // at[j]: at least j of the parts from here on work; parts taken last to first.
            const int k = b.k;
            std::vector<int> at(k + 1, kFalse);
            at[0] = kTrue;
            if (std::vector<int> levels = elementLevels(b.parts); !levels.empty()) {
                // Parts that are distinct elements: the nodes at once, lowest variable first. The
                // count is the same in any order.
                for (auto it = levels.rbegin(); it != levels.rend(); ++it)
                    for (int j = k; j >= 1; --j) at[j] = logic_.b.make(*it, at[j], at[j - 1]);
                return at[k];
            }
            // Parts whose diagrams start lowest first, as for series and parallel.
            std::vector<int> built;
            for (const Block& part : b.parts) built.push_back(build(part));
            std::stable_sort(built.begin(), built.end(), [&](int x, int y) { return f().level(x) > f().level(y); });
            for (const int x : built) {
                for (int j = k; j >= 1; --j) at[j] = logic_.disj(logic_.conj(x, at[j - 1]), logic_.conj(logic_.negate(x), at[j]));
            }
            return at[k];
        }
        case Block::Kind::Network: return b.network.input == b.network.output ? kTrue : network(frontier::walk(b.network));
        }
        return kFalse;
    }

    // The levels of parts that are all elements, no two alike, ascending; none otherwise.
    std::vector<int> elementLevels(const std::vector<Block>& parts) {
        std::vector<int> levels;
        for (const Block& part : parts) {
            if (part.kind != Block::Kind::Element) return {};
            levels.push_back(order_.levelOf(part.element));
        }
        std::sort(levels.begin(), levels.end());
        if (std::adjacent_find(levels.begin(), levels.end()) != levels.end()) return {};
        return levels;
    }

    // Bottom up over the frontier walk's levels: a state's node chooses between its outcomes.
    int network(const frontier::Walk& walk) const {
        std::size_t states = 0;
        for (const auto& steps : walk.levels) states += steps.size();
        logic_.b.reserve(states);
        std::vector<int> below, here;
        auto node = [&](int r) { return r == frontier::kBroken ? kFalse : r == frontier::kJoined ? kTrue : below[std::size_t(r)]; };
        std::vector<std::uint64_t> pairs;
        std::vector<int> made;
        for (std::size_t w = walk.levels.size(); w-- > 0;) {
            const auto& steps = walk.levels[w];
            here.resize(steps.size());
            const int level = order_.levels()[std::size_t(walk.wires[w].element)];
            if (walk.decided[w]) {
                for (std::size_t s = 0; s < steps.size(); ++s) here[s] = node(steps[s].lo);
            } else if (logic_.b.fresh(level) && above(level, below)) {
                // States with the same two outcomes are one node: found in a table of this level's
                // pairs alone, small enough to stay in cache.
                std::size_t room = 16;
                while (room < steps.size() * 2) room *= 2;
                pairs.assign(room, 0);
                made.resize(room);
                for (std::size_t s = 0; s < steps.size(); ++s) {
                    const int lo = node(steps[s].lo), hi = node(steps[s].hi);
                    if (lo == hi) {
                        here[s] = lo;
                        continue;
                    }
                    const std::uint64_t k = key(lo, hi) + 1;  // 0 marks an empty place
                    std::size_t h = std::size_t((k * 0x9E3779B97F4A7C15ull) >> 17) & (room - 1);
                    while (pairs[h] != 0 && pairs[h] != k) h = (h + 1) & (room - 1);
                    if (pairs[h] == 0) {
                        pairs[h] = k;
                        made[h] = logic_.b.append(level, lo, hi);
                    }
                    here[s] = made[h];
                }
            } else {
                for (std::size_t s = 0; s < steps.size(); ++s)
                    here[s] = logic_.choose(level, node(steps[s].lo), node(steps[s].hi));
            }
            below.swap(here);
        }
        return below.empty() ? kFalse : below[0];
    }

    // Whether a level lies above every node of the level below it: the walk's order and the
    // variables' agree there.
    bool above(int level, const std::vector<int>& nodes) const {
        return std::all_of(nodes.begin(), nodes.end(), [&](int u) { return f().level(u) > level; });
    }

    // The nodes under the root, children before parents (a node is made after its children).
    // Where the diagrams made on the way outnumber them, they move to a table of their own and
    // the rest is freed: every later walk then touches only them.
    void collect() const {
        std::vector<char> under(std::size_t(std::max(root_ + 1, 2)));
        under[std::size_t(root_)] = 1;
        for (int u = root_; u > kTrue; --u)
            if (under[std::size_t(u)]) {
                reachable_.push_back(u);
                under[std::size_t(f().lo(u))] = under[std::size_t(f().hi(u))] = 1;
            }
        std::reverse(reachable_.begin(), reachable_.end());
        if (reachable_.size() * 2 < std::size_t(f().size())) compact();
    }
    void compact() const {
        Logic kept;
        kept.b.reserve(reachable_.size());
        std::vector<int> to(std::size_t(std::max(root_ + 1, 2)));
        to[kTrue] = kTrue;
        for (int& u : reachable_) {
            to[std::size_t(u)] = kept.b.append(f().level(u), to[std::size_t(f().lo(u))], to[std::size_t(f().hi(u))]);
            u = to[std::size_t(u)];
        }
        root_ = to[std::size_t(root_)];
        logic_ = std::move(kept);
    }

    // R of every node under the root, in a buffer kept for the next call: fresh memory costs
    // more than the walk on a large diagram.
    const std::vector<double>& upward(const std::vector<double>& p) const {
        std::vector<double>& r = values_;
        if (r.size() < std::size_t(std::max(root_ + 1, 2))) r.resize(std::size_t(std::max(root_ + 1, 2)));
        r[kFalse] = 0;
        r[kTrue] = 1;
        for (int u : reachable_) {
            const double pe = p[std::size_t(element(u) - 1)];
            r[std::size_t(u)] = r[std::size_t(f().lo(u))] + pe * (r[std::size_t(f().hi(u))] - r[std::size_t(f().lo(u))]);
        }
        return r;
    }

    // ---- the minimal sets ----
    // Each family on first need, apart: a fault tree's cut sets are often asked for alone, and
    // its path sets may be far more numerous.
    int paths() const {
        if (!paths_) paths_ = minimal(root());
        return *paths_;
    }
    int cuts() const {
        if (!cuts_) {
            NodeMemo dualMemo;
            cuts_ = minimal(dualOf(root(), dualMemo));
        }
        return *cuts_;
    }
    // The dual g(F) = not f(complement of F): its minimal true sets are the minimal cut sets.
    int dualOf(int u, NodeMemo& memo) const {
        if (u <= kTrue) return 1 - u;
        if (int r; memo.find(u, r)) return r;
        const int lo = dualOf(f().lo(u), memo), hi = dualOf(f().hi(u), memo);
        return memo.put(u, logic_.b.make(f().level(u), hi, lo));
    }
    // The upward closure: true on a set when true on one of its subsets (f itself when coherent,
    // so not built then).
    int upward(int u) const {
        if (u <= kTrue) return u;
        if (int r; upMemo_.find(u, r)) return r;
        const int lo = upward(f().lo(u));
        const int hi = logic_.disj(lo, upward(f().hi(u)));
        return upMemo_.put(u, logic_.b.make(f().level(u), lo, hi));
    }
    // The minimal true sets of f, as a zero-suppressed diagram: those without x are the minimal
    // sets of f0; those with x add x to a minimal set of f1 none of whose subsets makes f0 true.
    int minimal(int u) const {
        if (u <= kTrue) return u;
        if (int r; minMemo_.find(u, r)) return r;
        const int lo = minimal(f().lo(u));
        const int hi = without(minimal(f().hi(u)), monotone_ ? f().lo(u) : upward(f().lo(u)));
        return minMemo_.put(u, z_.make(f().level(u), lo, hi));
    }
    // The sets of family z on which the binary diagram g is false.
    int without(int z, int g) const {
        if (z == kFalse || g == kTrue) return kFalse;
        if (g == kFalse) return z;
        if (z == kTrue) {
            while (g > kTrue) g = f().lo(g);
            return g == kTrue ? kFalse : kTrue;
        }
        if (int r; logic_.cache.find(Cache::Without, z, g, r)) return r;
        const int lz = z_.level(z), lg = f().level(g);
        int r;
        if (lg < lz) {
            r = without(z, f().lo(g));
        } else if (lz < lg) {
            r = z_.make(lz, without(z_.lo(z), g), without(z_.hi(z), g));
        } else {
            r = z_.make(lz, without(z_.lo(z), f().lo(g)), without(z_.hi(z), f().hi(g)));
        }
        logic_.cache.fit(std::size_t(z_.size()));
        return logic_.cache.put(Cache::Without, z, g, r);
    }
    // The sets of z inside the working elements (inside) or outside them.
    int within(int z, const Elements& working, bool inside, NodeMemo& memo) const {
        if (z <= kTrue) return z;
        if (int r; memo.find(z, r)) return r;
        const int e = order_.elementAt()[z_.level(z)];
        const int lo = within(z_.lo(z), working, inside, memo);
        const int r = working.contains(e) == inside ? z_.make(z_.level(z), lo, within(z_.hi(z), working, inside, memo)) : lo;
        return memo.put(z, r);
    }

    // Sizes present in family z, as a bit set of words() words; kept for every node once found.
    std::size_t words() const { return std::size_t(n_) / 64 + 1; }
    const std::uint64_t* sizes(int z) const {
        const std::size_t w = words(), at = std::size_t(z);
        if (sizesKnown_.size() <= at) {
            sizesKnown_.resize(std::max(std::size_t(z_.size()), at + 1));
            sizes_.resize(sizesKnown_.size() * w);
        }
        if (!sizesKnown_[at]) {
            if (z == kTrue) {
                sizes_[at * w] = 1;
            } else if (z != kFalse) {
                sizes(z_.lo(z));
                sizes(z_.hi(z));  // may move the table: read both only now
                const std::uint64_t* lo = &sizes_[std::size_t(z_.lo(z)) * w];
                const std::uint64_t* hi = &sizes_[std::size_t(z_.hi(z)) * w];
                for (std::size_t i = 0; i < w; ++i) sizes_[at * w + i] = lo[i] | (hi[i] << 1) | (i ? hi[i - 1] >> 63 : 0);
            }
            sizesKnown_[at] = 1;
        }
        return &sizes_[at * w];
    }
    bool hasSize(int z, int k) const { return (sizes(z)[std::size_t(k) / 64] >> (k % 64)) & 1u; }
    // How many sets family z holds, with a memo by node for the one count.
    mpz_class count(int z) const {
        std::vector<mpz_class> memo(std::size_t(std::max(z + 1, 2)));
        std::vector<char> known(memo.size());
        memo[kTrue] = 1;
        known[kFalse] = known[kTrue] = 1;
        std::function<const mpz_class&(int)> of = [&](int u) -> const mpz_class& {
            if (!known[std::size_t(u)]) {
                mpz_add(memo[std::size_t(u)].get_mpz_t(), of(z_.lo(u)).get_mpz_t(), of(z_.hi(u)).get_mpz_t());
                known[std::size_t(u)] = 1;
            }
            return memo[std::size_t(u)];
        };
        return of(z);
    }
    // The sets of z holding (with it removed) or not holding the element at this level.
    int split(int z, int level, bool holding) const {
        if (z <= kTrue || z_.level(z) > level) return holding ? kFalse : z;
        if (z_.level(z) == level) return holding ? z_.hi(z) : z_.lo(z);
        if (int r; logic_.cache.find(Cache::Split, z, level * 2 + holding, r)) return r;
        const int r = z_.make(z_.level(z), split(z_.lo(z), level, holding), split(z_.hi(z), level, holding));
        logic_.cache.fit(std::size_t(z_.size()));
        return logic_.cache.put(Cache::Split, z, level * 2 + holding, r);
    }

    // The count, and the first sets in display order: size by size, and within a size the
    // smallest element first, taking an element where some set of the right size still can.
    SetList list(int z, std::size_t cap) const {
        SetList out;
        out.count = count(z);
        std::vector<int> members;
        std::function<void(int, int, int)> walk = [&](int zz, int from, int k) {
            if (out.first.size() >= cap) return;
            if (k == 0) {
                Elements s;
                for (int e : members) s.insert(e);
                out.first.push_back(s);
                return;
            }
            for (int e = from; e <= n_ && out.first.size() < cap; ++e) {
                const int level = order_.levels()[e];
                const int with = split(zz, level, true);
                if (hasSize(with, k - 1)) {
                    members.push_back(e);
                    walk(with, e + 1, k - 1);
                    members.pop_back();
                }
                zz = split(zz, level, false);
                if (!hasSize(zz, k)) return;
            }
        };
        for (int k = 0; k <= n_ && out.first.size() < cap; ++k)
            if (hasSize(z, k)) {
                if (k == 0) {
                    out.first.push_back(Elements());
                } else {
                    walk(z, 1, k);
                }
            }
        return out;
    }

    static bool monotone(const Block& b) {
        return b.kind != Block::Kind::Not && std::all_of(b.parts.begin(), b.parts.end(), monotone);
    }

    int n_;
    Order order_;
    bool monotone_;  // no negation: working more never breaks the structure
    mutable Logic logic_;
    mutable Nodes z_{true};
    std::optional<frontier::Walk> walk_;
    mutable bool built_ = false;
    mutable int root_ = kFalse;
    mutable std::vector<int> reachable_;
    mutable std::optional<int> paths_, cuts_;
    // Shared by both families: the dual's diagram shares nodes with the structure's.
    mutable NodeMemo minMemo_, upMemo_;
    mutable std::vector<std::uint64_t> sizes_;
    mutable std::vector<double> values_;  // R of each node, kept between calls
    mutable std::vector<char> sizesKnown_;
};

}  // namespace

std::unique_ptr<Engine> diagrams(const Block& logic) { return std::make_unique<Diagrams>(logic); }

}  // namespace analysis
