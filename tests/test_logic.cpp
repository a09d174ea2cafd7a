// Formulas and fault trees of the three schemes against sets and texts written out by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "Cases.h"
#include "analysis/Logic.h"

using namespace analysis;

using cases::name;
using cases::set;
using cases::sets;

namespace {

std::string text(const QString& s) { return s.toStdString(); }

}  // namespace

TEST(Formulas, EachSchemeFromItsPathsAndCuts) {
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
    for (const auto& [scheme, cuts] : cases)
        EXPECT_EQ(faultTree(analyse(graphOf(scheme))).gates, cuts) << name(scheme);
}

TEST(FaultTree, GatesThatFireForFailedElements) {
    struct Case {
        Scheme scheme;
        ElementSet failed;
        std::vector<bool> firing;  // per gate, gates in the order of the cuts above
    };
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
        for (int w = 0; w < kStates; ++w)
            EXPECT_EQ(evaluate(tree, ElementSet(w)).top, !conducts(g, ElementSet(w))) << name(s) << " working " << w;
    }
}

TEST(FaultTree, WithoutCutsOrWithAnEmptyCut) {
    for (int w : {0, int(kAllElements), int(set({2, 3}))}) {
        EXPECT_FALSE(evaluate(faultTree(std::vector<ElementSet>{}), ElementSet(w)).top) << w;
        const FaultState broken = evaluate(faultTree(sets({{}})), ElementSet(w));
        EXPECT_TRUE(broken.top) << w;
        EXPECT_EQ(broken.firing, std::vector<bool>{true});
    }
}

TEST(FaultTree, LayoutKeepsRowsApartAndCellsFromOverlapping) {
    for (Scheme s : kSchemes) {
        SCOPED_TRACE(name(s));
        const double width = 600, height = 240;
        const FaultTree tree = faultTree(analyse(graphOf(s)));
        const FaultTreeLayout l = layOut(tree, width, height);
        ASSERT_EQ(l.gates.size(), tree.gates.size());

        std::vector<std::vector<Point>> rows{{l.top}, l.gates, {l.events.begin(), l.events.end()}};
        EXPECT_DOUBLE_EQ(l.top.x, width / 2);
        for (std::size_t r = 0; r < rows.size(); ++r) {
            for (std::size_t i = 0; i < rows[r].size(); ++i) {
                const Point p = rows[r][i];
                // Inside the box with its whole cell, on one line per row, rows in order downwards.
                EXPECT_GE(p.x - l.cellWidth / 2, 0.0);
                EXPECT_LE(p.x + l.cellWidth / 2, width);
                EXPECT_GE(p.y - l.cellHeight / 2, 0.0);
                EXPECT_LE(p.y + l.cellHeight / 2, height);
                EXPECT_DOUBLE_EQ(p.y, rows[r][0].y);
                if (r > 0) {
                    EXPECT_GE(p.y - rows[r - 1][0].y, l.cellHeight);
                }
                if (i > 0) {
                    EXPECT_GE(p.x - rows[r][i - 1].x, l.cellWidth - 1e-9);
                }
            }
        }
        EXPECT_GT(l.cellWidth, 0.0);
        EXPECT_GT(l.cellHeight, 0.0);
    }
}
