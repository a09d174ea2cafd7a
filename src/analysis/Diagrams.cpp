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
#include <cstdint>
#include <functional>
#include <optional>
#include <unordered_map>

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

struct PairHash {
    std::size_t operator()(std::uint64_t k) const { return std::size_t((k ^ (k >> 31)) * 0x9E3779B97F4A7C15ull); }
};
using Memo = std::unordered_map<std::uint64_t, int, PairHash>;
std::uint64_t key(int a, int b) { return (std::uint64_t(std::uint32_t(a)) << 32) | std::uint32_t(b); }

// The operations on binary diagrams the construction and the sets need.
class Logic {
public:
    Nodes b{false};

    int var(int level) { return b.make(level, kFalse, kTrue); }
    int negate(int f) {
        if (f <= kTrue) return 1 - f;
        if (auto it = not_.find(f); it != not_.end()) return it->second;
        const int r = b.make(b.level(f), negate(b.lo(f)), negate(b.hi(f)));
        return not_[f] = r;
    }
    int conj(int f, int g) {
        if (f == kFalse || g == kFalse) return kFalse;
        if (f == kTrue) return g;
        if (g == kTrue || f == g) return f;
        if (f > g) std::swap(f, g);
        if (auto it = and_.find(key(f, g)); it != and_.end()) return it->second;
        const int lf = b.level(f), lg = b.level(g), l = std::min(lf, lg);
        const int r = b.make(l, conj(lf == l ? b.lo(f) : f, lg == l ? b.lo(g) : g),
                             conj(lf == l ? b.hi(f) : f, lg == l ? b.hi(g) : g));
        return and_[key(f, g)] = r;
    }
    // Directly rather than through negations, which would copy both operands whole.
    int disj(int f, int g) {
        if (f == kTrue || g == kTrue) return kTrue;
        if (f == kFalse) return g;
        if (g == kFalse || f == g) return f;
        if (f > g) std::swap(f, g);
        if (auto it = or_.find(key(f, g)); it != or_.end()) return it->second;
        const int lf = b.level(f), lg = b.level(g), l = std::min(lf, lg);
        const int r = b.make(l, disj(lf == l ? b.lo(f) : f, lg == l ? b.lo(g) : g),
                             disj(lf == l ? b.hi(f) : f, lg == l ? b.hi(g) : g));
        return or_[key(f, g)] = r;
    }
    // x ? hi : lo for a variable at this level; at once where the level is above both.
    int choose(int level, int lo, int hi) {
        if (level < b.level(lo) && level < b.level(hi)) return b.make(level, lo, hi);
        const int x = var(level);
        return disj(conj(x, hi), conj(negate(x), lo));
    }

private:
    Memo and_, or_;
    std::unordered_map<int, int> not_;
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
    explicit Diagrams(const Block& logic) : n_(structure::elementsOf(logic).last()), order_(n_) {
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
        return upward(p)[top];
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
        const std::vector<double> r = upward(p);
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
    Polynomial polynomial() const override {
        const int top = root();
        std::vector<Polynomial> r(f().size());
        r[kFalse] = {0};
        r[kTrue] = {1};
        for (int u : reachable_) {
            const Polynomial &lo = r[f().lo(u)], &hi = r[f().hi(u)];
            Polynomial out(std::max(lo.size(), hi.size()) + 1);
            for (std::size_t k = 0; k < lo.size(); ++k) {
                out[k] += lo[k];
                out[k + 1] -= lo[k];
            }
            for (std::size_t k = 0; k < hi.size(); ++k) out[k + 1] += hi[k];
            while (out.size() > 1 && out.back() == 0) out.pop_back();
            r[u] = std::move(out);
        }
        Polynomial out = r[top];
        out.resize(n_ + 1);
        return out;
    }

    SetList minimalPaths(std::size_t cap) const override { return list(paths(), cap); }
    SetList minimalCuts(std::size_t cap) const override { return list(cuts(), cap); }
    SetList wholePaths(const Elements& working, std::size_t cap) const override {
        std::unordered_map<int, int> memo;
        return list(within(paths(), working, true, memo), cap);
    }
    SetList completeCuts(const Elements& working, std::size_t cap) const override {
        std::unordered_map<int, int> memo;
        return list(within(cuts(), working, false, memo), cap);
    }

    std::size_t diagramNodes() const override {
        root();
        return reachable_.size();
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
        case Block::Kind::Series: {
            int r = kTrue;
            for (const Block& part : b.parts) r = logic_.conj(r, build(part));
            return r;
        }
        case Block::Kind::Parallel: {
            int r = kFalse;
            for (const Block& part : b.parts) r = logic_.disj(r, build(part));
            return r;
        }
        case Block::Kind::Vote: {
            // at[j]: at least j of the parts from here on work; parts taken last to first.
            const int k = b.k, m = int(b.parts.size());
            std::vector<int> at(k + 1, kFalse);
            at[0] = kTrue;
            if (std::vector<int> levels = elementLevels(b.parts); !levels.empty()) {
                // Parts that are distinct elements: the nodes at once, lowest variable first. The
                // count is the same in any order.
                for (auto it = levels.rbegin(); it != levels.rend(); ++it)
                    for (int j = k; j >= 1; --j) at[j] = logic_.b.make(*it, at[j], at[j - 1]);
                return at[k];
            }
            for (int i = m - 1; i >= 0; --i) {
                const int x = build(b.parts[i]);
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
    void collect() const {
        std::vector<char> under(std::size_t(std::max(root_ + 1, 2)));
        under[std::size_t(root_)] = 1;
        for (int u = root_; u > kTrue; --u)
            if (under[std::size_t(u)]) {
                reachable_.push_back(u);
                under[std::size_t(f().lo(u))] = under[std::size_t(f().hi(u))] = 1;
            }
        std::reverse(reachable_.begin(), reachable_.end());
    }

    std::vector<double> upward(const std::vector<double>& p) const {
        std::vector<double> r(f().size());
        r[kTrue] = 1;
        for (int u : reachable_) {
            const double pe = p[element(u) - 1];
            r[u] = r[f().lo(u)] + pe * (r[f().hi(u)] - r[f().lo(u)]);
        }
        return r;
    }

    // ---- the minimal sets ----
    // Each family on first need, apart: a fault tree's cut sets are often asked for alone, and
    // its path sets may be far more numerous.
    int paths() const {
        if (!paths_) paths_ = minimal(root(), minMemo_, withoutMemo_, upMemo_);
        return *paths_;
    }
    int cuts() const {
        if (!cuts_) {
            Memo dualMemo;
            cuts_ = minimal(dualOf(root(), dualMemo), minMemo_, withoutMemo_, upMemo_);
        }
        return *cuts_;
    }
    // The dual g(F) = not f(complement of F): its minimal true sets are the minimal cut sets.
    int dualOf(int u, Memo& memo) const {
        if (u <= kTrue) return 1 - u;
        if (auto it = memo.find(u); it != memo.end()) return it->second;
        const int lo = dualOf(f().lo(u), memo), hi = dualOf(f().hi(u), memo);
        return memo[u] = logic_.b.make(f().level(u), hi, lo);
    }
    // The upward closure: true on a set when true on one of its subsets (f itself when coherent).
    int upward(int u, Memo& memo) const {
        if (u <= kTrue) return u;
        if (auto it = memo.find(u); it != memo.end()) return it->second;
        const int lo = upward(f().lo(u), memo);
        const int hi = logic_.disj(lo, upward(f().hi(u), memo));
        return memo[u] = logic_.b.make(f().level(u), lo, hi);
    }
    // The minimal true sets of f, as a zero-suppressed diagram: those without x are the minimal
    // sets of f0; those with x add x to a minimal set of f1 none of whose subsets makes f0 true.
    int minimal(int u, Memo& memo, Memo& withoutMemo, Memo& upMemo) const {
        if (u <= kTrue) return u;
        if (auto it = memo.find(u); it != memo.end()) return it->second;
        const int lo = minimal(f().lo(u), memo, withoutMemo, upMemo);
        const int hi = without(minimal(f().hi(u), memo, withoutMemo, upMemo), upward(f().lo(u), upMemo), withoutMemo);
        return memo[u] = z_.make(f().level(u), lo, hi);
    }
    // The sets of family z on which the binary diagram g is false.
    int without(int z, int g, Memo& memo) const {
        if (z == kFalse || g == kTrue) return kFalse;
        if (g == kFalse) return z;
        if (z == kTrue) {
            while (g > kTrue) g = f().lo(g);
            return g == kTrue ? kFalse : kTrue;
        }
        if (auto it = memo.find(key(z, g)); it != memo.end()) return it->second;
        const int lz = z_.level(z), lg = f().level(g);
        int r;
        if (lg < lz) {
            r = without(z, f().lo(g), memo);
        } else if (lz < lg) {
            r = z_.make(lz, without(z_.lo(z), g, memo), without(z_.hi(z), g, memo));
        } else {
            r = z_.make(lz, without(z_.lo(z), f().lo(g), memo), without(z_.hi(z), f().hi(g), memo));
        }
        return memo[key(z, g)] = r;
    }
    // The sets of z inside the working elements (inside) or outside them.
    int within(int z, const Elements& working, bool inside, std::unordered_map<int, int>& memo) const {
        if (z <= kTrue) return z;
        if (auto it = memo.find(z); it != memo.end()) return it->second;
        const int e = order_.elementAt()[z_.level(z)];
        const int lo = within(z_.lo(z), working, inside, memo);
        const int r = working.contains(e) == inside ? z_.make(z_.level(z), lo, within(z_.hi(z), working, inside, memo)) : lo;
        return memo[z] = r;
    }

    // Sizes present in family z, as a bit set.
    const std::vector<std::uint64_t>& sizes(int z) const {
        const std::size_t words = std::size_t(n_) / 64 + 1;
        if (int(sizes_.size()) <= z) sizes_.resize(z_.size());
        auto& s = sizes_[z];
        if (!s.empty()) return s;
        std::vector<std::uint64_t> out(words);
        if (z == kTrue) {
            out[0] = 1;
        } else if (z != kFalse) {
            const auto lo = sizes(z_.lo(z));
            const auto hi = sizes(z_.hi(z));
            for (std::size_t w = 0; w < words; ++w)
                out[w] = lo[w] | (hi[w] << 1) | (w ? hi[w - 1] >> 63 : 0);
        }
        if (int(sizes_.size()) <= z) sizes_.resize(z + 1);
        return sizes_[z] = std::move(out);
    }
    bool hasSize(int z, int k) const { return (sizes(z)[std::size_t(k) / 64] >> (k % 64)) & 1u; }
    mpz_class count(int z, std::unordered_map<int, mpz_class>& memo) const {
        if (z <= kTrue) return z;
        if (auto it = memo.find(z); it != memo.end()) return it->second;
        mpz_class c = count(z_.lo(z), memo) + count(z_.hi(z), memo);
        return memo[z] = c;
    }
    // The sets of z holding (with it removed) or not holding the element at this level.
    int split(int z, int level, bool holding, Memo& memo) const {
        if (z <= kTrue || z_.level(z) > level) return holding ? kFalse : z;
        if (z_.level(z) == level) return holding ? z_.hi(z) : z_.lo(z);
        if (auto it = memo.find(key(z, level * 2 + holding)); it != memo.end()) return it->second;
        const int r = z_.make(z_.level(z), split(z_.lo(z), level, holding, memo), split(z_.hi(z), level, holding, memo));
        return memo[key(z, level * 2 + holding)] = r;
    }

    // The count, and the first sets in display order: size by size, and within a size the
    // smallest element first, taking an element where some set of the right size still can.
    SetList list(int z, std::size_t cap) const {
        SetList out;
        std::unordered_map<int, mpz_class> memo;
        out.count = count(z, memo);
        Memo splits;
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
                const int with = split(zz, level, true, splits);
                if (hasSize(with, k - 1)) {
                    members.push_back(e);
                    walk(with, e + 1, k - 1);
                    members.pop_back();
                }
                zz = split(zz, level, false, splits);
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

    int n_;
    Order order_;
    mutable Logic logic_;
    mutable Nodes z_{true};
    std::optional<frontier::Walk> walk_;
    mutable bool built_ = false;
    mutable int root_ = kFalse;
    mutable std::vector<int> reachable_;
    mutable std::optional<int> paths_, cuts_;
    // Shared by both families: the dual's diagram shares nodes with the structure's.
    mutable Memo minMemo_, withoutMemo_, upMemo_;
    mutable std::vector<std::vector<std::uint64_t>> sizes_;
};

}  // namespace

std::unique_ptr<Engine> diagrams(const Block& logic) { return std::make_unique<Diagrams>(logic); }

}  // namespace analysis
