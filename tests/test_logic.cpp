// Formulas and fault trees of the three schemes against sets and texts written out by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "Cases.h"
#include "PlaneChecks.h"
#include "analysis/Logic.h"

using namespace analysis;

using cases::name;
using cases::set;
using cases::sets;

namespace {

std::string text(const QString& s) { return s.toStdString(); }

}  // namespace

TEST(Formulas, EachSchemeFromItsPathsAndCuts) {
    // The texts are compared whole, so the order of the terms counts as well as their content:
    // shorter cuts come first, as 12 and 45 before 135 and 234 in the bridge. The failure text is
    // the cuts once more, each written as a product of negations: the plant's 25 becomes ¬x2¬x5.
    struct Case {
        Scheme scheme;
        const char *paths, *cuts, *failure;
    };
    // Paths: bridge 14 25 135 234, shuttle 123 124 125, plant 123 124 135 145.
    // Cuts: bridge 12 45 135 234, shuttle 1 2 345, plant 1 25 34.
    const Case cases[] = {
        {Scheme::Bridge, "x1x4 ∨ x2x5 ∨ x1x3x5 ∨ x2x3x4", "(x1 ∨ x2)(x4 ∨ x5)(x1 ∨ x3 ∨ x5)(x2 ∨ x3 ∨ x4)",
         "¬x1¬x2 ∨ ¬x4¬x5 ∨ ¬x1¬x3¬x5 ∨ ¬x2¬x3¬x4"},
        {Scheme::Shuttle, "x1x2x3 ∨ x1x2x4 ∨ x1x2x5", "x1x2(x3 ∨ x4 ∨ x5)", "¬x1 ∨ ¬x2 ∨ ¬x3¬x4¬x5"},
        {Scheme::Plant, "x1x2x3 ∨ x1x2x4 ∨ x1x3x5 ∨ x1x4x5", "x1(x2 ∨ x5)(x3 ∨ x4)", "¬x1 ∨ ¬x2¬x5 ∨ ¬x3¬x4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(name(c.scheme));
        const Analysis a = analyse(graphOf(c.scheme));
        EXPECT_EQ(text(formula(a, Formula::Paths)), c.paths);
        EXPECT_EQ(text(formula(a, Formula::Cuts)), c.cuts);
        EXPECT_EQ(text(formula(a, Formula::Failure)), c.failure);
    }
}

// Empty sums and products, and a lone sum that needs no brackets.
TEST(Formulas, DegenerateSets) {
    struct Case {
        const char* name;
        std::vector<ElementSet> sets;
        const char *asPaths, *asCuts, *asFailure;
    };
    // A sum of nothing is 0 and a product of nothing is 1. With no sets the outer operation is the
    // empty one: the path sum is 0, the product of cut sums 1, the failure sum 0. With one empty
    // set it is the inner one: the path product is 1, the cut sum 0, the failure product 1.
    const Case cases[] = {
        {"none", {}, "0", "1", "0"},
        {"the empty set", sets({{}}), "1", "0", "1"},
        {"one set of one", sets({{3}}), "x3", "x3", "¬x3"},
        {"one set of three", sets({{2, 4, 5}}), "x2x4x5", "x2 ∨ x4 ∨ x5", "¬x2¬x4¬x5"},
        {"singles", sets({{1}, {2}}), "x1 ∨ x2", "x1x2", "¬x1 ∨ ¬x2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(text(pathForm(c.sets)), c.asPaths);
        EXPECT_EQ(text(cutForm(c.sets)), c.asCuts);
        EXPECT_EQ(text(failureForm(c.sets)), c.asFailure);
    }
}

TEST(Formulas, LinesCarryTheCaptionOfTheLanguage) {
    // Only the caption depends on the language; the formula after the equals sign is the same text
    // in both. The failure line is headed ¬F because its right side is true when the signal is
    // lost.
    const Analysis a = analyse(graphOf(Scheme::Shuttle));
    struct Case {
        Formula formula;
        language::Language lang;
        const char* line;
    };
    const Case cases[] = {
        {Formula::Paths, language::English, "Signal (by paths): F = x1x2x3 ∨ x1x2x4 ∨ x1x2x5"},
        {Formula::Cuts, language::English, "Signal (by cuts): F = x1x2(x3 ∨ x4 ∨ x5)"},
        {Formula::Failure, language::English, "No signal: ¬F = ¬x1 ∨ ¬x2 ∨ ¬x3¬x4¬x5"},
        {Formula::Paths, language::Russian, "Сигнал есть (по путям): F = x1x2x3 ∨ x1x2x4 ∨ x1x2x5"},
        {Formula::Cuts, language::Russian, "Сигнал есть (по сечениям): F = x1x2(x3 ∨ x4 ∨ x5)"},
        {Formula::Failure, language::Russian, "Сигнала нет: ¬F = ¬x1 ∨ ¬x2 ∨ ¬x3¬x4¬x5"},
    };
    for (const Case& c : cases) EXPECT_EQ(text(formulaLine(a, c.formula, c.lang)), c.line);
}

TEST(FaultTree, OneAndGatePerHandWorkedCut) {
    const std::pair<Scheme, std::vector<ElementSet>> cases[] = {
        {Scheme::Bridge, sets({{1, 2}, {4, 5}, {1, 3, 5}, {2, 3, 4}})},
        {Scheme::Shuttle, sets({{1}, {2}, {3, 4, 5}})},
        {Scheme::Plant, sets({{1}, {2, 5}, {3, 4}})},
    };
    // Vectors of sets are compared, so the gates must also come in this order; the firing lists of
    // the next test rely on it.
    for (const auto& [scheme, cuts] : cases)
        EXPECT_EQ(faultTree(analyse(graphOf(scheme))).gates, cuts) << name(scheme);
}

TEST(FaultTree, GatesThatFireForFailedElements) {
    struct Case {
        Scheme scheme;
        ElementSet failed;
        std::vector<bool> firing;  // per gate, gates in the order of the cuts above
    };
    // A gate is an AND over the failures in its cut. With 1, 2, 4 and 5 of the bridge failed, cuts
    // 12 and 45 are complete and fire; 135 and 234 both wait for 3, which still works.
    const Case cases[] = {
        {Scheme::Bridge, set({}), {false, false, false, false}},
        {Scheme::Bridge, set({1, 2}), {true, false, false, false}},
        {Scheme::Bridge, set({1, 5}), {false, false, false, false}},  // 2, 3, 4 still lead through
        {Scheme::Bridge, set({1, 3, 5}), {false, false, true, false}},
        {Scheme::Bridge, set({1, 2, 4, 5}), {true, true, false, false}},
        {Scheme::Bridge, set({1, 2, 3, 4, 5}), {true, true, true, true}},
        {Scheme::Shuttle, set({1}), {true, false, false}},
        {Scheme::Shuttle, set({3, 4}), {false, false, false}},  // 5 alone carries the middle
        {Scheme::Shuttle, set({3, 4, 5}), {false, false, true}},
        {Scheme::Shuttle, set({2, 3, 4, 5}), {false, true, true}},
        {Scheme::Plant, set({5}), {false, false, false}},
        {Scheme::Plant, set({2, 3}), {false, false, false}},  // 1, 4, 5 lead through
        {Scheme::Plant, set({2, 5}), {false, true, false}},
        {Scheme::Plant, set({1, 3, 4}), {true, false, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(name(c.scheme)) + " failed mask " + std::to_string(c.failed));
        // evaluate takes the working elements, while the table lists the failed ones. The mask
        // with kAllElements clears the high bits that ~ sets, which stand for no element; s.failed
        // then has to come back as the set the case began with.
        const FaultState s = evaluate(faultTree(analyse(graphOf(c.scheme))), ElementSet(kAllElements & ~c.failed));
        EXPECT_EQ(s.failed, c.failed);
        EXPECT_EQ(s.firing, c.firing);
        EXPECT_EQ(s.top, std::find(c.firing.begin(), c.firing.end(), true) != c.firing.end());
    }
}

// The top event is the loss of the signal, whichever way the wiring is walked.
TEST(FaultTree, TopFiresExactlyWhenTheWiringCarriesNoSignal) {
    for (Scheme s : kSchemes) {
        const Graph& g = graphOf(s);
        const FaultTree tree = faultTree(analyse(g));
        // w runs through every mask below kStates as a set of working elements, so the answer
        // drawn from the cuts is held against the graph in each state, not just in the hand-picked
        // ones.
        for (int w = 0; w < kStates; ++w)
            EXPECT_EQ(evaluate(tree, ElementSet(w)).top, !conducts(g, ElementSet(w))) << name(s) << " working " << w;
    }
}

TEST(FaultTree, WithoutCutsOrWithAnEmptyCut) {
    // The answer may not depend on what works, so none, all and a part are tried. A tree with no
    // gates is an OR of nothing and stays false; a gate over an empty cut is an AND of nothing and
    // fires even with all elements working.
    for (int w : {0, int(kAllElements), int(set({2, 3}))}) {
        EXPECT_FALSE(evaluate(faultTree(std::vector<ElementSet>{}), ElementSet(w)).top) << w;
        const FaultState broken = evaluate(faultTree(sets({{}})), ElementSet(w));
        EXPECT_TRUE(broken.top) << w;
        EXPECT_EQ(broken.firing, std::vector<bool>{true});
    }
}

// Each gate stands over its own leaves, one per element of its cut; an element of several cuts
// stands under each and is marked repeated: in the bridge every element, in the others none.
TEST(FaultTree, LayoutGivesEveryGateItsOwnLeavesAndKeepsCellsApart) {
    struct Case {
        Scheme scheme;
        std::vector<int> leaves;  // gate by gate
        bool repeated;
    };
    const Case cases[] = {
        {Scheme::Bridge, {1, 2, 4, 5, 1, 3, 5, 2, 3, 4}, true},
        {Scheme::Shuttle, {1, 2, 3, 4, 5}, false},
        {Scheme::Plant, {1, 2, 5, 3, 4}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(name(c.scheme));
        const double width = 600, height = 240;
        const FaultTree tree = faultTree(analyse(graphOf(c.scheme)));
        const FaultTreeLayout l = layOut(tree, width, height);
        ASSERT_EQ(l.gates.size(), tree.gates.size());
        ASSERT_EQ(l.leaves.size(), c.leaves.size());
        EXPECT_DOUBLE_EQ(l.top.x, width / 2);
        // The width is shared out evenly among the leaves: 600 / 10 = 60 for the bridge, 600 / 5 =
        // 120 for the others. As whole cells must fit in the box with centres at least one cell
        // apart, the bridge's leaves can only stand at 30, 90, 150 and so on.
        EXPECT_DOUBLE_EQ(l.cellWidth, width / double(c.leaves.size()));
        for (std::size_t i = 0; i < l.leaves.size(); ++i) {
            const FaultTreeLayout::Leaf& leaf = l.leaves[i];
            SCOPED_TRACE(i);
            EXPECT_EQ(leaf.element, c.leaves[i]);
            EXPECT_TRUE(contains(tree.gates[leaf.gate], leaf.element));
            EXPECT_EQ(leaf.repeated, c.repeated);
            // Inside the box with its whole cell, left to right without overlapping.
            EXPECT_GE(leaf.at.x - l.cellWidth / 2, -1e-9);
            EXPECT_LE(leaf.at.x + l.cellWidth / 2, width + 1e-9);
            EXPECT_LE(leaf.at.y + l.cellHeight / 2, height + 1e-9);
            if (i > 0) {
                EXPECT_GE(leaf.at.x - l.leaves[i - 1].at.x, l.cellWidth - 1e-9);
                // The gate index may not fall from left to right, so the leaves of one gate stand
                // together and the groups do not interleave.
                EXPECT_GE(leaf.gate, l.leaves[i - 1].gate);
            }
            EXPECT_GE(leaf.at.y - l.gates[leaf.gate].y, l.cellHeight);
        }
        // A gate over the middle of its leaves, below the top.
        for (std::size_t g = 0; g < l.gates.size(); ++g) {
            // The mean of evenly spaced leaves is their middle: the bridge's first gate has leaves
            // at 30 and 90 and so stands at 60. n is above zero because each cut here has at least
            // one element.
            double sum = 0;
            int n = 0;
            for (const auto& leaf : l.leaves)
                if (leaf.gate == g) {
                    sum += leaf.at.x;
                    ++n;
                }
            EXPECT_DOUBLE_EQ(l.gates[g].x, sum / n) << g;
            EXPECT_GE(l.gates[g].y - l.top.y, l.cellHeight);
        }
    }
}

// Drawn from centre to centre, no two wires of any scheme's tree cross, whatever the box.
TEST(FaultTree, NoTwoWiresOfTheLayoutCross) {
    std::vector<FaultTree> trees;
    for (Scheme s : kSchemes) trees.push_back(faultTree(analyse(graphOf(s))));
    // Seven cuts over five elements, 13 leaves in all: a wider tree than the bridge's, which has
    // four gates and ten leaves.
    trees.push_back(faultTree(sets({{1}, {2}, {3, 4}, {3, 5}, {4, 5}, {1, 5}, {2, 3, 4}})));
    // The check itself: crossing wires are seen, wires that only share a gate are not.
    ASSERT_TRUE(geometry::cross(QLineF(0, 0, 10, 10), QLineF(0, 10, 10, 0)));
    ASSERT_FALSE(geometry::cross(QLineF(0, 0, 10, 10), QLineF(10, 10, 20, 0)));
    // Two wires lying on each other count as crossing even though they share an end: the second
    // runs back from (10, 10) along the first. So a wire hidden under another is caught as well.
    ASSERT_TRUE(geometry::cross(QLineF(0, 0, 10, 10), QLineF(10, 10, 5, 5)));
    for (const FaultTree& tree : trees)
        for (auto [w, h] : {std::pair{960.0, 340.0}, {480.0, 240.0}, {300.0, 600.0}}) {
            const std::vector<FaultTreeLayout::Segment> wires = layOut(tree, w, h).wires();
            const auto line = [](const FaultTreeLayout::Segment& s) { return QLineF(s.from.x, s.from.y, s.to.x, s.to.y); };
            for (std::size_t i = 0; i < wires.size(); ++i)
                for (std::size_t j = 0; j < i; ++j)
                    EXPECT_FALSE(geometry::cross(line(wires[i]), line(wires[j]))) << w << "x" << h << " wires " << i << ", " << j;
        }
}
