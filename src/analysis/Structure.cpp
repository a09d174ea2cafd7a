/*
 * Runs a reachability search once for each combination of working elements and packs the outcomes
 * into one integer, the Table. Paths, cuts, reliability, importance and the polynomial are then
 * read from it without the graph, so structureTable() comes first. Paths look the table up by
 * working set, cuts by the complement of the failed set, and minimalOf() reduces both lists.
 */
#include "analysis/Structure.h"

#include <algorithm>
#include <bit>

namespace analysis {

namespace {

bool isProperSubset(ElementSet sub, ElementSet of) { return sub != of && (sub & ~of) == 0; }

// Keeps the sets that have no proper subset among the given ones.
std::vector<ElementSet> minimalOf(const std::vector<ElementSet>& sets) {
    // The empty set, if present, eliminates every other set; equal sets do not eliminate each
    // other.
    std::vector<ElementSet> out;
    for (ElementSet s : sets)
        if (std::none_of(sets.begin(), sets.end(), [s](ElementSet t) { return isProperSubset(t, s); }))
            out.push_back(s);
    std::sort(out.begin(), out.end(), [](ElementSet a, ElementSet b) {
        if (std::popcount(a) != std::popcount(b)) return std::popcount(a) < std::popcount(b);
        return members(a) < members(b);
    });
    return out;
}

double probabilityOf(ElementSet working, const Reliabilities& p) {
    double prob = 1.0;
    for (int e = 1; e <= kElements; ++e) prob *= contains(working, e) ? p[e - 1] : 1.0 - p[e - 1];
    return prob;
}

long binomial(int n, int k) {
    long r = 1;
    // After step i, r is C(n - k + i, i), so the division is exact: C(5, 2) goes 1, 4, 10.
    for (int i = 1; i <= k; ++i) r = r * (n - k + i) / i;
    return r;
}

}  // namespace

bool conducts(const Graph& g, ElementSet working) {
    std::uint32_t reached = 1u << g.input;
    // A pass can reach a node whose other edges it has already scanned, so passes repeat until one
    // adds nothing.
    for (bool grew = true; grew;) {
        grew = false;
        for (const Edge& e : g.edges) {
            if (!contains(working, e.element)) continue;
            const std::uint32_t ends = (1u << e.a) | (1u << e.b);
            if ((reached & ends) != 0 && (reached & ends) != ends) {
                reached |= ends;
                grew = true;
            }
        }
    }
    return (reached >> g.output) & 1u;
}

Table structureTable(const Graph& g) {
    Table t = 0;
    for (int w = 0; w < kStates; ++w)
        if (conducts(g, ElementSet(w))) t |= Table(1) << w;
    return t;
}

std::vector<ElementSet> minimalPathSets(Table t) {
    std::vector<ElementSet> pathSets;
    for (int w = 0; w < kStates; ++w)
        if (conducts(t, ElementSet(w))) pathSets.push_back(ElementSet(w));
    return minimalOf(pathSets);
}

// A scheme that never conducts is broken with nothing failed, so its only minimal cut is the empty
// set, while minimalPathSets() returns none.
std::vector<ElementSet> minimalCutSets(Table t) {
    std::vector<ElementSet> cutSets;
    for (int failed = 0; failed < kStates; ++failed)
        if (!conducts(t, ElementSet(kAllElements & ~failed))) cutSets.push_back(ElementSet(failed));
    return minimalOf(cutSets);
}

int failingCombinations(Table t) { return kStates - std::popcount(t); }

Reliabilities uniform(double p) {
    Reliabilities r;
    r.fill(p);
    return r;
}

double reliability(Table t, const Reliabilities& p) {
    double r = 0.0;
    for (int w = 0; w < kStates; ++w)
        if (conducts(t, ElementSet(w))) r += probabilityOf(ElementSet(w), p);
    return r;
}

double birnbaum(Table t, const Reliabilities& p, int element) {
    // R is linear in each element's reliability, so the difference is its slope, whatever the
    // element's own p.
    Reliabilities works = p, fails = p;
    works[element - 1] = 1.0;
    fails[element - 1] = 0.0;
    return reliability(t, works) - reliability(t, fails);
}

std::array<long, kElements + 1> reliabilityPolynomial(Table t) {
    // R(p) = sum over conducting combinations of p^k (1 - p)^(5 - k), k working; expand (1 - p)^m.
    std::array<long, kElements + 1> c{};
    for (int w = 0; w < kStates; ++w) {
        if (!conducts(t, ElementSet(w))) continue;
        const int k = std::popcount(unsigned(w));
        // With k = 3 the loop adds 1, -2 and 1 to c[3], c[4] and c[5], from p^3 (1 - p)^2.
        for (int j = 0; j <= kElements - k; ++j)
            c[k + j] += (j % 2 ? -1 : 1) * binomial(kElements - k, j);
    }
    return c;
}

Analysis analyse(const Graph& g) {
    const Table t = structureTable(g);
    return {t, minimalPathSets(t), minimalCutSets(t), failingCombinations(t), reliabilityPolynomial(t)};
}

}  // namespace analysis
