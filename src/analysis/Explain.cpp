/*
 * Accounts for one state of a scheme by intersecting each minimal path with the failed elements
 * and each minimal cut with the working ones, so an empty remainder marks a whole path or a
 * complete cut.
 */
#include "analysis/Explain.h"

namespace analysis {

const Analysis& analysisOf(Scheme s) {
    // Built on the first call and shared afterwards. The entries must stand in the order
    // schemes::indexOf counts, or a scheme would be given another's analysis.
    static const std::array<Analysis, 3> all = {analyse(graphOf(Scheme::Bridge)), analyse(graphOf(Scheme::Shuttle)),
                                                analyse(graphOf(Scheme::Plant))};
    return all[schemes::indexOf(s)];
}

std::vector<ElementSet> Explanation::wholePaths() const {
    std::vector<ElementSet> out;
    for (const PathState& p : paths)
        if (p.whole()) out.push_back(p.elements);
    return out;
}

std::vector<ElementSet> Explanation::completeCuts() const {
    std::vector<ElementSet> out;
    for (const CutState& c : cuts)
        if (c.complete()) out.push_back(c.elements);
    return out;
}

Explanation explain(Scheme s, ElementSet working, const Reliabilities& p) {
    const Analysis& a = analysisOf(s);
    Explanation x{};
    x.scheme = s;
    // Bits outside the elements are dropped first, because the failed set and the table lookup
    // both start from this one.
    x.working = ElementSet(working & kAllElements);
    x.failed = schemes::complement(x.working);
    x.conducts = conducts(a.table, x.working);
    for (ElementSet path : a.paths) x.paths.push_back({path, ElementSet(path & x.failed)});
    for (ElementSet cut : a.cuts) x.cuts.push_back({cut, ElementSet(cut & x.working)});
    x.p = p;
    x.reliability = reliability(a.table, p);
    for (int e = 1; e <= kElements; ++e) x.importance[e - 1] = birnbaum(a.table, p, e);
    x.row = tableRowOf(x.working);
    return x;
}

int tableRowOf(ElementSet working) {
    int row = 0;
    // Element 1 takes the highest bit: of five elements, 1 failed alone gives row 16, 5 alone row
    // 1.
    for (int e = 1; e <= kElements; ++e)
        if (!contains(working, e)) row |= 1 << (kElements - e);
    return row;
}

ElementSet workingOfRow(int row) {
    // Undoes tableRowOf: row 17 is 16 + 1, so elements 1 and 5 are cleared.
    ElementSet working = kAllElements;
    for (int e = 1; e <= kElements; ++e)
        if (row & (1 << (kElements - e))) working &= ElementSet(~bit(e));
    return working;
}

}  // namespace analysis
