/*
 * Turns minimal path and cut sets into Boolean formulas as text, and turns cut sets into a fault
 * tree that can be evaluated and laid out for drawing. The formulas share small helpers that write
 * a variable, a product and a sum. The tree holds the cuts themselves as its gates, so evaluation
 * and layout both walk the same list, and their per-gate results match by index.
 */
#include "analysis/Logic.h"

#include <algorithm>
#include <array>
#include <bit>

namespace analysis {

namespace {

const QString kOr = QStringLiteral(" ∨ ");
const QString kNot = QStringLiteral("¬");

QString variable(int element, bool failed) {
    return (failed ? kNot : QString()) + QLatin1Char('x') + QString::number(element);
}

QString product(ElementSet s, bool failed) {
    QString out;
    for (int e : members(s)) out += variable(e, failed);
    return out.isEmpty() ? QStringLiteral("1") : out;
}

QString sum(const std::vector<QString>& terms) {
    if (terms.empty()) return QStringLiteral("0");
    QString out = terms.front();
    for (std::size_t i = 1; i < terms.size(); ++i) out += kOr + terms[i];
    return out;
}

// Disjunction of products, one per set.
QString sumOfProducts(const std::vector<ElementSet>& sets, bool failed) {
    std::vector<QString> terms;
    for (ElementSet s : sets) terms.push_back(product(s, failed));
    return sum(terms);
}

}  // namespace

QString pathForm(const std::vector<ElementSet>& paths) { return sumOfProducts(paths, false); }

QString failureForm(const std::vector<ElementSet>& cuts) { return sumOfProducts(cuts, true); }

// Each cut becomes a sum in factors, kept at the same index as its cut, because the bracket test
// below counts the elements of cuts[i] to decide about factors[i]. Cuts {1, 2} and {3} give "(x1 ∨
// x2)x3".
QString cutForm(const std::vector<ElementSet>& cuts) {
    std::vector<QString> factors;
    for (ElementSet cut : cuts) {
        std::vector<QString> terms;
        for (int e : members(cut)) terms.push_back(variable(e, false));
        factors.push_back(sum(terms));
    }
    if (factors.empty()) return QStringLiteral("1");
    // A lone factor needs no brackets; in a product every sum of two or more terms does.
    if (factors.size() == 1) return factors.front();
    QString out;
    for (std::size_t i = 0; i < factors.size(); ++i)
        out += std::popcount(unsigned(cuts[i])) > 1 ? QLatin1Char('(') + factors[i] + QLatin1Char(')') : factors[i];
    return out;
}

QString formula(const Analysis& a, Formula f) {
    switch (f) {
    case Formula::Paths: return pathForm(a.paths);
    case Formula::Cuts: return cutForm(a.cuts);
    case Formula::Failure: return failureForm(a.cuts);
    }
    return {};
}

QString formulaLine(const Analysis& a, Formula f, language::Language lang) {
    const bool ru = lang == language::Russian;
    const char* caption = "";
    switch (f) {
    case Formula::Paths: caption = ru ? "Сигнал есть (по путям)" : "Signal (by paths)"; break;
    case Formula::Cuts: caption = ru ? "Сигнал есть (по сечениям)" : "Signal (by cuts)"; break;
    case Formula::Failure: caption = ru ? "Сигнала нет" : "No signal"; break;
    }
    const QString left = f == Formula::Failure ? kNot + QLatin1Char('F') : QStringLiteral("F");
    return QString::fromUtf8(caption) + QStringLiteral(": ") + left + QStringLiteral(" = ") + formula(a, f);
}

FaultTree faultTree(const std::vector<ElementSet>& cuts) { return {cuts}; }

FaultState evaluate(const FaultTree& tree, ElementSet working) {
    // The complement also sets bits above the last element; the mask with kAllElements clears
    // them, so failed holds real elements only.
    FaultState s{ElementSet(kAllElements & ~working), {}, false};
    for (ElementSet gate : tree.gates) {
        // A gate fires when no input is left after the failed ones are removed: cut {1, 2} with
        // {1, 3} failed leaves 2 and stays quiet.
        const bool fires = (gate & ~s.failed) == 0;
        s.firing.push_back(fires);
        s.top = s.top || fires;
    }
    return s;
}

FaultTreeLayout layOut(const FaultTree& tree, double width, double height) {
    // One slot more than there are elements, so element numbers index it directly. The counts must
    // be complete before any leaf is made, since a leaf's repeated flag depends on later gates
    // too.
    std::array<int, kElements + 1> uses{};
    int columns = 0;
    for (ElementSet gate : tree.gates) {
        for (int e : members(gate)) ++uses[std::size_t(e)];
        columns += std::max(1, int(members(gate).size()));
    }
    // Two rows of a box over a gate, then the leaves' lower row; every leaf an equal share of the width.
    constexpr double kLeafRow = 0.6;  // of the others' height: a circle and a line of words
    FaultTreeLayout l;
    // A height of 260 gives rows of 100 and leaf cells of 60, with centres at 50, 150 and 230.
    l.rowHeight = height / (2 + kLeafRow);
    // The lower bound of one column avoids dividing by zero when the tree has no gates.
    l.cellWidth = width / std::max(1, columns);
    l.cellHeight = l.rowHeight * kLeafRow;
    const double rowY[3] = {l.rowHeight / 2, l.rowHeight * 1.5, l.rowHeight * 2 + l.cellHeight / 2};
    l.top = {width / 2, rowY[0]};
    double left = 0;
    for (std::size_t g = 0; g < tree.gates.size(); ++g) {
        const std::vector<int> inputs = members(tree.gates[g]);
        // Uses the same minimum of one cell as the column count, so the spans add up to the full
        // width. For cuts {1, 2} and {3} in a width of 300, the gates stand at 100 and 250, the
        // leaves at 50, 150 and 250.
        const double span = l.cellWidth * std::max<std::size_t>(1, inputs.size());
        l.gates.push_back({left + span / 2, rowY[1]});
        l.gateWidths.push_back(span);
        for (std::size_t i = 0; i < inputs.size(); ++i)
            l.leaves.push_back({inputs[i], g, uses[std::size_t(inputs[i])] > 1, {left + l.cellWidth * (double(i) + 0.5), rowY[2]}});
        left += span;
    }
    return l;
}

std::vector<FaultTreeLayout::Segment> FaultTreeLayout::wires() const {
    std::vector<Segment> out;
    for (const Point& g : gates) out.push_back({g, top});
    for (const Leaf& leaf : leaves) out.push_back({leaf.at, gates[leaf.gate]});
    return out;
}

}  // namespace analysis
