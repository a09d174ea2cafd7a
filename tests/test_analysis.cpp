// Structure analysis of the three schemes against sets and formulas worked out by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>
#include <string>

#include "Cases.h"
#include "analysis/Structure.h"
#include "analysis/Text.h"

using namespace analysis;

using cases::name;
using cases::set;
using cases::sets;

namespace {

// One scheme's expected results, each worked out apart from the code under test. The fields also
// check one another: at p = 0.5 all 32 combinations are equally likely, so R is (32 - failing) /
// 32. For the shuttle that is 7 / 32 = 0.21875, which its polynomial gives too: 3/8 - 3/16 + 1/32.
struct SchemeCase {
    Scheme scheme;
    std::vector<ElementSet> paths, cuts;
    int failing;                         // combinations of 32 that cut every path
    std::array<long, 6> polynomial;      // coefficients of p^0..p^5
    std::function<double(double)> reliability;
};

double q(double p) { return 1.0 - p; }

// Built once, on the first call, and shared by the tests. The sets are listed in the order the
// analysis must return them, smaller sets first, so reordering an entry breaks the comparison.
const std::vector<SchemeCase>& schemeCases() {
    static const std::vector<SchemeCase> cases = {
        {Scheme::Bridge, sets({{1, 4}, {2, 5}, {1, 3, 5}, {2, 3, 4}}),
         sets({{1, 2}, {4, 5}, {1, 3, 5}, {2, 3, 4}}), 16, {0, 0, 2, 2, -5, 2},
         [](double p) { return 2 * p * p + 2 * std::pow(p, 3) - 5 * std::pow(p, 4) + 2 * std::pow(p, 5); }},
        {Scheme::Shuttle, sets({{1, 2, 3}, {1, 2, 4}, {1, 2, 5}}), sets({{1}, {2}, {3, 4, 5}}), 25,
         {0, 0, 0, 3, -3, 1}, [](double p) { return p * p * (1 - std::pow(q(p), 3)); }},
        {Scheme::Plant, sets({{1, 2, 3}, {1, 2, 4}, {1, 3, 5}, {1, 4, 5}}), sets({{1}, {2, 5}, {3, 4}}), 23,
         {0, 0, 0, 4, -4, 1}, [](double p) { return p * std::pow(1 - q(p) * q(p), 2); }},
    };
    return cases;
}

// Sets become text such as {14}{25}, so a failed comparison prints element numbers instead of bit
// masks, and a difference in order shows as well.
std::string show(const std::vector<ElementSet>& v) {
    std::string s;
    for (ElementSet e : v) {
        s += "{";
        for (int m : members(e)) s += std::to_string(m);
        s += "}";
    }
    return s;
}

}  // namespace

TEST(Structure, EveryGraphWiresEachElementOnce) {
    for (Scheme s : kSchemes) {
        // A multiset keeps repeats, so an element wired twice fails the comparison where a plain
        // set would hide it.
        std::multiset<int> elements;
        for (const Edge& e : graphOf(s).edges) elements.insert(e.element);
        EXPECT_EQ(elements, (std::multiset<int>{1, 2, 3, 4, 5})) << name(s);
    }
}

TEST(Structure, MinimalPathAndCutSetsMatchTheHandWorkedSets) {
    for (const SchemeCase& c : schemeCases()) {
        const Analysis a = analyse(graphOf(c.scheme));
        // Ordered by size, then by elements: the order the window lists them in.
        EXPECT_EQ(show(a.paths), show(c.paths)) << name(c.scheme);
        EXPECT_EQ(show(a.cuts), show(c.cuts)) << name(c.scheme);
        EXPECT_EQ(a.failing, c.failing) << name(c.scheme);
    }
}

TEST(Structure, EveryMinimalCutMeetsEveryMinimalPath) {
    for (Scheme s : kSchemes) {
        const Analysis a = analyse(graphOf(s));
        // A cut that shared no element with some path would leave that path whole when all of the
        // cut failed, and so would not stop the signal.
        for (ElementSet path : a.paths)
            for (ElementSet cut : a.cuts) EXPECT_NE(path & cut, 0) << name(s);
    }
}

TEST(Structure, TheBridgeCarriesTheSignalThroughElement3BothWays) {
    const Graph& g = graphOf(Scheme::Bridge);
    EXPECT_TRUE(conducts(g, set({1, 3, 5})));  // down through 3
    EXPECT_TRUE(conducts(g, set({2, 3, 4})));  // up through 3
    // Element 3 only joins the two branches. With 1 and 3 alone the signal has no way out, and
    // with 3, 4 and 5 it has no way in.
    EXPECT_FALSE(conducts(g, set({1, 3})));
    EXPECT_FALSE(conducts(g, set({3, 4, 5})));
    EXPECT_FALSE(conducts(g, 0));
    EXPECT_TRUE(conducts(g, kAllElements));
}

// The six stored combinations of the combination table, failed elements per column.
TEST(Structure, VerdictForTheStoredCombinations) {
    struct Case {
        const char* column;
        bool bridge, shuttle, plant;
    };
    const Case stored[] = {
        {"B0", true, true, true},   {"B1", true, false, false},  {"B2", true, false, false},
        {"B3", false, false, false}, {"B4", false, false, false}, {"B5", true, false, false},
    };
    for (int i = 0; i < 6; ++i) {
        const Case& c = stored[i];
        // The stored lists name the failed elements while conducts takes the working ones, hence
        // the conversion.
        const ElementSet working = cases::workingOf(cases::kStoredFailed[i]);
        EXPECT_EQ(conducts(graphOf(Scheme::Bridge), working), c.bridge) << c.column;
        EXPECT_EQ(conducts(graphOf(Scheme::Shuttle), working), c.shuttle) << c.column;
        EXPECT_EQ(conducts(graphOf(Scheme::Plant), working), c.plant) << c.column;
        // The table and the graph agree.
        EXPECT_EQ(conducts(structureTable(graphOf(Scheme::Bridge)), working), c.bridge) << c.column;
    }
}

TEST(Reliability, EqualPMatchesTheClosedForms) {
    const double ps[] = {0.0, 0.1, 0.5, 0.73, 0.9, 0.99, 1.0};
    for (const SchemeCase& c : schemeCases()) {
        const Analysis a = analyse(graphOf(c.scheme));
        EXPECT_EQ(a.polynomial, c.polynomial) << name(c.scheme);
        for (double p : ps) {
            EXPECT_NEAR(reliability(a.table, uniform(p)), c.reliability(p), 1e-12) << name(c.scheme) << " p=" << p;
            double poly = 0;
            // Horner's scheme from the highest power down: each step multiplies by p and adds the
            // next coefficient, so the constant term comes last.
            for (int k = 5; k >= 0; --k) poly = poly * p + double(a.polynomial[k]);
            EXPECT_NEAR(poly, c.reliability(p), 1e-12) << name(c.scheme) << " p=" << p;
        }
    }
}

TEST(Reliability, PerElementValuesCount) {
    // With element 3 sure to work the bridge is two parallel pairs in series; sure to fail, two
    // series pairs in parallel.
    const Table bridge = structureTable(graphOf(Scheme::Bridge));
    // Four different values, so that mixing up two elements changes the result. They give bridged
    // = 0.98 * 0.88 = 0.8624 and open = 1 - 0.37 * 0.52 = 0.8076.
    const double p1 = 0.9, p2 = 0.8, p4 = 0.7, p5 = 0.6;
    const double bridged = (1 - (1 - p1) * (1 - p2)) * (1 - (1 - p4) * (1 - p5));
    const double open = 1 - (1 - p1 * p4) * (1 - p2 * p5);
    EXPECT_NEAR(reliability(bridge, {p1, p2, 1.0, p4, p5}), bridged, 1e-12);
    EXPECT_NEAR(reliability(bridge, {p1, p2, 0.0, p4, p5}), open, 1e-12);
    // Reliability is linear in each element's p, so at p3 = 0.5 it lies halfway between the two,
    // at 0.835. The importance of element 3 is their difference, 0.0548, whatever p3 is.
    EXPECT_NEAR(reliability(bridge, {p1, p2, 0.5, p4, p5}), (bridged + open) / 2, 1e-12);
    EXPECT_NEAR(birnbaum(bridge, {p1, p2, 0.5, p4, p5}, 3), bridged - open, 1e-12);

    const Table shuttle = structureTable(graphOf(Scheme::Shuttle));
    // Elements 1 and 2 must both work and at least one of the other three: 0.4 * (1 - 0.504) =
    // 0.1984.
    EXPECT_NEAR(reliability(shuttle, {0.5, 0.8, 0.1, 0.2, 0.3}), 0.5 * 0.8 * (1 - 0.9 * 0.8 * 0.7), 1e-12);
}

TEST(Reliability, BirnbaumImportanceMatchesTheHandWorkedForms) {
    const auto sq = [](double x) { return x * x; };
    // Importance is the scheme's reliability with the element sure to work minus that with it sure
    // to fail. For shuttle element 4 this leaves the case where 1 and 2 work while 3 and 5 fail,
    // p²(1 - p)², or 0.0625 at p = 0.5.
    struct Case {
        Scheme scheme;
        int element;
        std::function<double(double)> importance;
    };
    // Some lambdas hold sq by reference, so this table must not outlive the test body.
    const Case cases[] = {
        {Scheme::Shuttle, 1, [](double p) { return p * (1 - std::pow(1 - p, 3)); }},
        {Scheme::Shuttle, 2, [](double p) { return p * (1 - std::pow(1 - p, 3)); }},
        {Scheme::Shuttle, 4, [&](double p) { return p * p * sq(1 - p); }},
        {Scheme::Plant, 1, [&](double p) { return sq(2 * p - p * p); }},
        {Scheme::Plant, 3, [&](double p) { return p * (1 - p) * (2 * p - p * p); }},
        {Scheme::Plant, 5, [&](double p) { return p * (1 - p) * (2 * p - p * p); }},
        {Scheme::Bridge, 3, [&](double p) { return sq(2 * p - p * p) - (2 * p * p - std::pow(p, 4)); }},
        {Scheme::Bridge, 1, [&](double p) {
             // Element 1 sure: on 3, then 4 or 5; off 3, then 4 or 2 with 5.
             const double r1 = p * (1 - sq(1 - p)) + (1 - p) * (1 - (1 - p) * (1 - p * p));
             // Element 1 failed: 2, then 5 or 3 with 4.
             const double r0 = p * (1 - (1 - p) * (1 - p * p));
             // At p = 0.5 this is 0.6875 - 0.3125 = 0.375. The mean of the two is 0.5, the
             // bridge's own reliability there.
             return r1 - r0;
         }},
    };
    for (const Case& c : cases) {
        const Table t = structureTable(graphOf(c.scheme));
        for (double p : {0.0, 0.3, 0.5, 0.9, 1.0})
            EXPECT_NEAR(birnbaum(t, uniform(p), c.element), c.importance(p), 1e-12)
                << name(c.scheme) << " element " << c.element << " p=" << p;
    }
}

// Every window, the report and the exercise print element sets through one function: an empty
// set is whatever the caller asks for, and nothing else changes with it.
TEST(ElementText, ListsAndBracesReadTheSameWithOrWithoutAWordForNone) {
    struct Case {
        ElementSet s;
        const char16_t* none;
        const char16_t* list;
        const char16_t* braced;
    };
    // The word for none appears only in the plain list; braces around an empty set stay {}. The
    // set given as 5, 1, 2 shows that elements are printed in ascending order, not in the order
    // they were named.
    const Case cases[] = {
        {set({}), u"", u"", u"{}"},
        {set({}), kNoElementCell, u"—", u"{}"},
        {set({3}), kNoElementCell, u"3", u"{3}"},
        {set({1, 3}), u"", u"1, 3", u"{1, 3}"},
        {set({5, 1, 2}), kNoElementCell, u"1, 2, 5", u"{1, 2, 5}"},
        {kAllElements, u"", u"1, 2, 3, 4, 5", u"{1, 2, 3, 4, 5}"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(elementList(c.s, QStringView(c.none)), QString::fromUtf16(c.list)) << int(c.s);
        EXPECT_EQ(braced(c.s), QString::fromUtf16(c.braced)) << int(c.s);
    }
    // Called without a word for none, the list of a set that has elements reads the same.
    EXPECT_EQ(elementList(set({2, 4})), QStringLiteral("2, 4"));
    EXPECT_EQ(bracedAll({set({1, 4}), set({2, 5})}), QStringLiteral("{1, 4}, {2, 5}"));
}
