// Curves for the reliability charts against forms and roots worked out by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <random>
#include <string>

#include "Cases.h"
#include "analysis/Curves.h"

using namespace analysis;

using cases::name;
using cases::set;
using cases::sets;

namespace {

Table tableOf(Scheme s) { return structureTable(graphOf(s)); }

Table tableWhere(const std::function<bool(ElementSet)>& conducting) {
    Table t = 0;
    for (int w = 0; w < kStates; ++w)
        if (conducting(ElementSet(w))) t |= Table(1) << w;
    return t;
}

// Multiplies out lead * (p - r1)(p - r2)...
Polynomial fromRoots(double lead, std::initializer_list<double> roots) {
    Polynomial c{lead};
    for (double r : roots) {
        Polynomial next(c.size() + 1, 0.0);
        for (std::size_t k = 0; k < c.size(); ++k) {
            next[k + 1] += c[k];
            next[k] -= r * c[k];
        }
        c = next;
    }
    return c;
}

Overrides fix(std::initializer_list<std::pair<int, double>> values) {
    Overrides o;
    for (auto [element, p] : values) o[element - 1] = p;
    return o;
}

std::string show(const Polynomial& p) {
    std::string s;
    for (double c : p) s += std::to_string(c) + " ";
    return s;
}

const double kRoot5 = std::sqrt(5.0);

}  // namespace

// ---------------------------------------------------------------------------------------------
// Multilinear form

TEST(Multilinear, CoefficientsMatchInclusionExclusionByHand) {
    struct Case {
        const char* name;
        Table table;
        std::map<ElementSet, int> form;  // every other coefficient is zero
    };
    const Case cases[] = {
        // Paths 14, 25, 135, 234; the pairs' unions subtract, the four triples add 12345 back
        // and the quadruple takes one away: +2 on 12345.
        {"bridge", tableOf(Scheme::Bridge),
         {{set({1, 4}), 1}, {set({2, 5}), 1}, {set({1, 3, 5}), 1}, {set({2, 3, 4}), 1},
          {set({1, 2, 4, 5}), -1}, {set({1, 3, 4, 5}), -1}, {set({1, 2, 3, 4}), -1},
          {set({1, 2, 3, 5}), -1}, {set({2, 3, 4, 5}), -1}, {set({1, 2, 3, 4, 5}), 2}}},
        // p1 p2 (p3 + p4 + p5 - p3p4 - p3p5 - p4p5 + p3p4p5)
        {"shuttle", tableOf(Scheme::Shuttle),
         {{set({1, 2, 3}), 1}, {set({1, 2, 4}), 1}, {set({1, 2, 5}), 1}, {set({1, 2, 3, 4}), -1},
          {set({1, 2, 3, 5}), -1}, {set({1, 2, 4, 5}), -1}, {set({1, 2, 3, 4, 5}), 1}}},
        // p1 (p3 + p4 - p3p4)(p2 + p5 - p2p5)
        {"plant", tableOf(Scheme::Plant),
         {{set({1, 2, 3}), 1}, {set({1, 3, 5}), 1}, {set({1, 2, 4}), 1}, {set({1, 4, 5}), 1},
          {set({1, 2, 3, 5}), -1}, {set({1, 2, 4, 5}), -1}, {set({1, 2, 3, 4}), -1},
          {set({1, 3, 4, 5}), -1}, {set({1, 2, 3, 4, 5}), 1}}},
        {"never", 0, {}},
        {"always", ~Table(0), {{0, 1}}},
        {"element 3 alone", tableWhere([](ElementSet w) { return contains(w, 3); }), {{set({3}), 1}}},
        // Not monotone: p1 + p2 - 2 p1 p2.
        {"1 xor 2", tableWhere([](ElementSet w) { return contains(w, 1) != contains(w, 2); }),
         {{set({1}), 1}, {set({2}), 1}, {set({1, 2}), -2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Multilinear form = multilinearForm(c.table);
        for (int s = 0; s < kStates; ++s) {
            const auto it = c.form.find(ElementSet(s));
            EXPECT_EQ(form[s], it == c.form.end() ? 0 : it->second) << "subset mask " << s;
        }
    }
}

TEST(Multilinear, EvaluatesToTheReliabilityOfTheTable) {
    const Reliabilities ps[] = {{0.9, 0.8, 0.7, 0.6, 0.5}, {0.1, 0.95, 0.5, 0.3, 0.99}, {1, 0, 1, 0, 0.5}};
    for (Scheme s : kSchemes) {
        const Table t = tableOf(s);
        for (const Reliabilities& p : ps) EXPECT_NEAR(evaluate(multilinearForm(t), p), reliability(t, p), 1e-14);
    }
}

// ---------------------------------------------------------------------------------------------
// Reliability against a common p

TEST(AgainstP, WithoutOverridesTheCoefficientsAreTheHandWorkedIntegers) {
    const std::pair<Scheme, Polynomial> cases[] = {
        {Scheme::Bridge, {0, 0, 2, 2, -5, 2}},   // 2p² + 2p³ - 5p⁴ + 2p⁵
        {Scheme::Shuttle, {0, 0, 0, 3, -3, 1}},  // p²(1 - (1 - p)³)
        {Scheme::Plant, {0, 0, 0, 4, -4, 1}},    // p(1 - (1 - p)²)²
    };
    for (const auto& [scheme, poly] : cases) EXPECT_EQ(reliabilityAgainstP(tableOf(scheme)), poly) << show(poly);
}

TEST(AgainstP, OverridesGiveTheHandWorkedCurves) {
    struct Case {
        const char* name;
        Scheme scheme;
        Overrides fixed;
        Polynomial expected;
    };
    const Case cases[] = {
        // Element 3 failed: two series pairs in parallel, 1 - (1 - p²)².
        {"bridge, 3 failed", Scheme::Bridge, fix({{3, 0.0}}), {0, 0, 2, 0, -1, 0}},
        // Element 3 sure: two parallel pairs in series, (2p - p²)².
        {"bridge, 3 sure", Scheme::Bridge, fix({{3, 1.0}}), {0, 0, 4, -4, 1, 0}},
        // Halfway between the two: the p⁴ terms cancel.
        {"bridge, 3 at 0.5", Scheme::Bridge, fix({{3, 0.5}}), {0, 0, 3, -2, 0, 0}},
        // 0.1 (4p² - 4p³ + p⁴) + 0.9 (2p² - p⁴)
        {"bridge, 3 at 0.1", Scheme::Bridge, fix({{3, 0.1}}), {0, 0, 2.2, -0.4, -0.8, 0}},
        // p1 p²(2 - p)²
        {"plant, 1 at 0.5", Scheme::Plant, fix({{1, 0.5}}), {0, 0, 2, -2, 0.5, 0}},
        // p²(1 - 0.5³)
        {"shuttle, 3 4 5 at 0.5", Scheme::Shuttle, fix({{3, 0.5}, {4, 0.5}, {5, 0.5}}), {0, 0, 0.875, 0, 0, 0}},
        // 1 - (1 - p)³
        {"shuttle, 1 2 sure", Scheme::Shuttle, fix({{1, 1.0}, {2, 1.0}}), {0, 3, -3, 1, 0, 0}},
        // Nothing left to vary: the bridge at p = 1/2 is 1/2 + 1/4 - 5/16 + 1/16.
        {"bridge, all at 0.5", Scheme::Bridge, fix({{1, .5}, {2, .5}, {3, .5}, {4, .5}, {5, .5}}), {0.5, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Polynomial got = reliabilityAgainstP(tableOf(c.scheme), c.fixed);
        ASSERT_EQ(got.size(), c.expected.size());
        for (std::size_t k = 0; k < got.size(); ++k) EXPECT_NEAR(got[k], c.expected[k], 1e-14) << "p^" << k;
    }
}

// Fixing element k moves the curve exactly as putting that value in place of p_k would.
TEST(AgainstP, AnOverrideActsAsSubstitutingThatElement) {
    for (Scheme s : kSchemes) {
        const Table t = tableOf(s);
        for (int k = 1; k <= kElements; ++k) {
            for (double x : {0.0, 0.35, 1.0}) {
                const Polynomial poly = reliabilityAgainstP(t, fix({{k, x}}));
                for (double p : {0.2, 0.6, 0.95}) {
                    Reliabilities ps = uniform(p);
                    ps[k - 1] = x;
                    EXPECT_NEAR(evaluate(poly, p), reliability(t, ps), 1e-14)
                        << "scheme " << int(s) << " element " << k << " at " << x << ", p=" << p;
                }
            }
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Meetings of two curves

TEST(Meetings, RootsOfTheDifferenceInsideTheOpenInterval) {
    struct Point {
        double p;
        bool touching;
    };
    struct Case {
        const char* name;
        Polynomial difference;
        std::vector<Point> expected;
        double tolerance = 1e-12;
    };
    const Case cases[] = {
        {"simple", fromRoots(1, {0.5}), {{0.5, false}}},
        {"double touches", fromRoots(1, {0.3, 0.3}), {{0.3, true}}},
        {"triple crosses", fromRoots(-2, {0.3, 0.3, 0.3}), {{0.3, false}}},
        {"quadruple touches", fromRoots(1, {0.5, 0.5, 0.5, 0.5}), {{0.5, true}}},
        {"quintuple crosses", fromRoots(1, {0.5, 0.5, 0.5, 0.5, 0.5}), {{0.5, false}}},
        {"double then simple", fromRoots(3, {0.25, 0.25, 0.75}), {{0.25, true}, {0.75, false}}},
        {"two doubles", fromRoots(1, {0.2, 0.2, 0.6, 0.6}), {{0.2, true}, {0.6, true}}},
        {"five simple", fromRoots(1, {0.1, 0.3, 0.5, 0.7, 0.9}),
         {{0.1, false}, {0.3, false}, {0.5, false}, {0.7, false}, {0.9, false}}},
        {"close pair", fromRoots(1, {0.5, 0.5001}), {{0.5, false}, {0.5001, false}}, 1e-10},
        // A real gap of 1e-10 at the turning point is no touch; a real dip below is two crossings.
        {"near miss", {0.09 + 1e-10, -0.6, 1}, {}},
        {"shallow dip", {0.09 - 1e-10, -0.6, 1}, {{0.3 - 1e-5, false}, {0.3 + 1e-5, false}}, 1e-11},
        {"near the ends", fromRoots(1, {1e-6, 1 - 1e-6}), {{1e-6, false}, {1 - 1e-6, false}}},
        {"roots outside", fromRoots(1, {-0.5, 1.5, 0.4}), {{0.4, false}}},
        {"ends only", fromRoots(1, {0, 1}), {}},
        {"triple at 0, simple at 1", fromRoots(-1, {0, 0, 0, 1}), {}},  // plant minus shuttle
        {"double at 1, simple inside", fromRoots(1, {1, 1, 0.5}), {{0.5, false}}},
        {"constant", {1}, {}},
        {"no real roots", {1, 0, 1}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Split the difference into two curves, so that the comparison itself is exercised.
        Polynomial b{0.25, -1, 0.5};
        Polynomial a = c.difference;
        a.resize(std::max(a.size(), b.size()), 0.0);
        for (std::size_t k = 0; k < b.size(); ++k) a[k] += b[k];
        const Meetings m = meetings(a, b);
        EXPECT_FALSE(m.identical);
        ASSERT_EQ(m.points.size(), c.expected.size()) << show(c.difference);
        for (std::size_t i = 0; i < m.points.size(); ++i) {
            EXPECT_NEAR(m.points[i].at, c.expected[i].p, c.tolerance) << "point " << i;
            EXPECT_EQ(m.points[i].touching, c.expected[i].touching) << "point " << i;
        }
    }
}

TEST(Meetings, IdenticalCurvesHaveNoPoints) {
    const Polynomial bridge = reliabilityAgainstP(tableOf(Scheme::Bridge));
    const std::pair<Polynomial, Polynomial> cases[] = {
        {bridge, bridge},
        {{1, 2}, {1, 2, 0, 0}},   // trailing zeros do not count
        {{0.1 + 0.2}, {0.3}},     // equal but for rounding
        {{}, {0, 0}},
    };
    for (const auto& [a, b] : cases) {
        const Meetings m = meetings(a, b);
        EXPECT_TRUE(m.identical) << show(a) << "| " << show(b);
        EXPECT_TRUE(m.points.empty());
        EXPECT_TRUE(whereAbove(a, b).empty());
    }
}

TEST(Meetings, CurvesOfTheSchemes) {
    const Table bridge = tableOf(Scheme::Bridge), shuttle = tableOf(Scheme::Shuttle), plant = tableOf(Scheme::Plant);
    struct Case {
        const char* name;
        Polynomial a, b;
        std::vector<double> crossings;
    };
    const Case cases[] = {
        // p(2p - 1)(p - 1)(p² - p - 1): only 1/2 inside.
        {"bridge vs element", reliabilityAgainstP(bridge), singleElement(), {0.5}},
        // p(p - 1)(p³ - 2p² + p + 1) and the cubic is p(p - 1)² + 1 > 0.
        {"shuttle vs element", reliabilityAgainstP(shuttle), singleElement(), {}},
        // p((2p - p²)² - 1) < 0 below 1.
        {"plant vs element", reliabilityAgainstP(plant), singleElement(), {}},
        // Differences p²(p - 2)(p - 1)(p + 1), p²(p - 1)(p² - 2), p³(1 - p).
        {"bridge vs shuttle", reliabilityAgainstP(bridge), reliabilityAgainstP(shuttle), {}},
        {"bridge vs plant", reliabilityAgainstP(bridge), reliabilityAgainstP(plant), {}},
        {"plant vs shuttle", reliabilityAgainstP(plant), reliabilityAgainstP(shuttle), {}},
        // 2p² - p⁴ = p: (p - 1)(p² + p - 1) = 0.
        {"bridge with 3 failed vs element", reliabilityAgainstP(bridge, fix({{3, 0.0}})), singleElement(),
         {(kRoot5 - 1) / 2}},
        // (2p - p²)² = p: (p - 1)(p² - 3p + 1) = 0. The plant with 1 sure is the same curve.
        {"bridge with 3 sure vs element", reliabilityAgainstP(bridge, fix({{3, 1.0}})), singleElement(),
         {(3 - kRoot5) / 2}},
        {"plant with 1 sure vs element", reliabilityAgainstP(plant, fix({{1, 1.0}})), singleElement(),
         {(3 - kRoot5) / 2}},
        // Shuttle with 1 sure: 3p² - 3p³ + p⁴. The difference is p²(p - 1)(2p² - 4p + 1).
        {"bridge vs shuttle with 1 sure", reliabilityAgainstP(bridge), reliabilityAgainstP(shuttle, fix({{1, 1.0}})),
         {1 - std::sqrt(0.5)}},
        // 0.8 p(2 - p)² peaks at 0.8 * 32/27 < 1 at p = 2/3.
        {"plant with 1 at 0.8 vs element", reliabilityAgainstP(plant, fix({{1, 0.8}})), singleElement(), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const Meetings& m : {meetings(c.a, c.b), meetings(c.b, c.a)}) {
            EXPECT_FALSE(m.identical);
            ASSERT_EQ(m.points.size(), c.crossings.size());
            for (std::size_t i = 0; i < m.points.size(); ++i) {
                EXPECT_NEAR(m.points[i].at, c.crossings[i], 1e-12);
                EXPECT_FALSE(m.points[i].touching);
            }
        }
    }
}

// p1 p(2 - p)² = 1 with p1 = 27/32 meets the peak 32/27 of p(2 - p)² at p = 2/3 exactly: the
// plant's curve touches the element's line there. A little more and it crosses twice.
TEST(Meetings, ThePlantTouchesTheElementLineAtOneValueOfElement1) {
    const Table plant = tableOf(Scheme::Plant);
    const Meetings touch = meetings(reliabilityAgainstP(plant, fix({{1, 27.0 / 32}})), singleElement());
    ASSERT_EQ(touch.points.size(), 1u);
    EXPECT_NEAR(touch.points[0].at, 2.0 / 3, 1e-12);
    EXPECT_TRUE(touch.points[0].touching);

    const Meetings cross = meetings(reliabilityAgainstP(plant, fix({{1, 0.9}})), singleElement());
    ASSERT_EQ(cross.points.size(), 2u);
    for (const Meeting& m : cross.points) {
        EXPECT_FALSE(m.touching);
        EXPECT_NEAR(0.9 * m.at * (2 - m.at) * (2 - m.at), 1.0, 1e-13) << m.at;
    }
    EXPECT_LT(cross.points[0].at, 2.0 / 3);
    EXPECT_GT(cross.points[1].at, 2.0 / 3);
}

TEST(Meetings, WhereOneCurveIsAbove) {
    const Table bridge = tableOf(Scheme::Bridge), plant = tableOf(Scheme::Plant);
    const Polynomial plantTouching = reliabilityAgainstP(plant, fix({{1, 27.0 / 32}}));
    const Polynomial shuttleSure1 = reliabilityAgainstP(tableOf(Scheme::Shuttle), fix({{1, 1.0}}));
    const double a = 1 - std::sqrt(0.5);
    struct Case {
        const char* name;
        Polynomial upper, lower;
        std::vector<Interval> expected;
    };
    const Case cases[] = {
        {"bridge over element", reliabilityAgainstP(bridge), singleElement(), {{0.5, 1}}},
        {"element over bridge", singleElement(), reliabilityAgainstP(bridge), {{0, 0.5}}},
        {"shuttle over element", reliabilityAgainstP(tableOf(Scheme::Shuttle)), singleElement(), {}},
        {"plant over element", reliabilityAgainstP(plant), singleElement(), {}},
        {"element over plant", singleElement(), reliabilityAgainstP(plant), {{0, 1}}},
        {"bridge with 3 failed over element", reliabilityAgainstP(bridge, fix({{3, 0.0}})), singleElement(),
         {{(kRoot5 - 1) / 2, 1}}},
        {"plant with 1 sure over element", reliabilityAgainstP(plant, fix({{1, 1.0}})), singleElement(),
         {{(3 - kRoot5) / 2, 1}}},
        // Touching from below: never better. From above: better on both sides, not at the point.
        {"touching plant over element", plantTouching, singleElement(), {}},
        {"element over touching plant", singleElement(), plantTouching, {{0, 2.0 / 3}, {2.0 / 3, 1}}},
        {"bridge over shuttle with 1 sure", reliabilityAgainstP(bridge), shuttleSure1, {{a, 1}}},
        {"shuttle with 1 sure over bridge", shuttleSure1, reliabilityAgainstP(bridge), {{0, a}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<Interval> got = whereAbove(c.upper, c.lower);
        ASSERT_EQ(got.size(), c.expected.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_NEAR(got[i].from, c.expected[i].from, 1e-12);
            EXPECT_NEAR(got[i].to, c.expected[i].to, 1e-12);
        }
    }
    const std::vector<Interval> better = betterThanSingleElement(reliabilityAgainstP(bridge));
    ASSERT_EQ(better.size(), 1u);
    EXPECT_NEAR(better[0].from, 0.5, 1e-12);
    EXPECT_EQ(better[0].to, 1.0);
}

// ---------------------------------------------------------------------------------------------
// Reliability over time

TEST(OverTime, EqualRatesFollowTheClosedForms) {
    const double lambda = 0.7;
    // With x = exp(-lambda t) every element works with probability x.
    const std::pair<Scheme, std::function<double(double)>> cases[] = {
        {Scheme::Bridge, [](double x) { return 2 * x * x + 2 * std::pow(x, 3) - 5 * std::pow(x, 4) + 2 * std::pow(x, 5); }},
        {Scheme::Shuttle, [](double x) { return x * x * (1 - std::pow(1 - x, 3)); }},
        {Scheme::Plant, [](double x) { return x * std::pow(1 - (1 - x) * (1 - x), 2); }},
    };
    for (const auto& [scheme, closed] : cases) {
        for (double t : {0.0, 0.1, 1.0, 2.5, 10.0}) {
            EXPECT_NEAR(reliabilityAt(tableOf(scheme), {lambda, lambda, lambda, lambda, lambda}, t),
                        closed(std::exp(-lambda * t)), 1e-14)
                << "scheme " << int(scheme) << " t=" << t;
        }
    }
}

TEST(OverTime, UnequalRatesInTheShuttle) {
    const Rates rate{0.1, 0.2, 1.0, 2.0, 3.0};
    for (double t : {0.0, 0.3, 1.0, 4.0}) {
        const auto e = [&](int element) { return std::exp(-rate[element - 1] * t); };
        const double closed = e(1) * e(2) * (1 - (1 - e(3)) * (1 - e(4)) * (1 - e(5)));
        EXPECT_NEAR(reliabilityAt(tableOf(Scheme::Shuttle), rate, t), closed, 1e-14) << "t=" << t;
    }
}

TEST(OverTime, MeanTimeToFailureIntegratedByHand) {
    const double inf = std::numeric_limits<double>::infinity();
    const double l = 0.4;
    const Rates equal{l, l, l, l, l};
    // Shuttle with rates 1..5: e^-(1+2)t times the sum over non-empty T of {3, 4, 5} of
    // (-1)^(|T|+1) e^-(rates of T)t.
    const double shuttle12345 =
        1.0 / 6 + 1.0 / 7 + 1.0 / 8 - 1.0 / 10 - 1.0 / 11 - 1.0 / 12 + 1.0 / 15;
    struct Case {
        const char* name;
        Table table;
        Rates rate;
        double expected;
    };
    const Case cases[] = {
        // Integrals of 2x² + 2x³ - 5x⁴ + 2x⁵ etc. with x = e^-lt: each x^k gives 1/(kl).
        {"bridge", tableOf(Scheme::Bridge), equal, (1 + 2.0 / 3 - 5.0 / 4 + 2.0 / 5) / l},  // 49/60l
        {"shuttle", tableOf(Scheme::Shuttle), equal, (1 - 3.0 / 4 + 1.0 / 5) / l},          // 9/20l
        {"plant", tableOf(Scheme::Plant), equal, (4.0 / 3 - 1 + 1.0 / 5) / l},              // 8/15l
        {"shuttle, rates 1..5", tableOf(Scheme::Shuttle), {1, 2, 3, 4, 5}, shuttle12345},
        // Elements 1 and 4 never fail: a path that lasts for ever.
        {"bridge, 1 and 4 ageless", tableOf(Scheme::Bridge), {0, l, l, 0, l}, inf},
        // 1 and 2 never fail, so both rails stay fed: 4 or 5 in parallel, 1/l + 1/l - 1/2l.
        {"bridge, 1 and 2 ageless", tableOf(Scheme::Bridge), {0, 0, l, l, l}, 1.5 / l},
        {"plant, all ageless", tableOf(Scheme::Plant), {0, 0, 0, 0, 0}, inf},
        {"element 2 alone", tableWhere([](ElementSet w) { return contains(w, 2); }), {5, l, 3, 0, 0}, 1 / l},
        {"never conducts", 0, equal, 0},
        {"always conducts", ~Table(0), equal, inf},
        // p1 + p2 - 2p1p2: with both ageless the terms cancel to R = 0 for every t.
        {"1 xor 2, both ageless", tableWhere([](ElementSet w) { return contains(w, 1) != contains(w, 2); }),
         {0, 0, l, l, l}, 0},
        // With only 1 ageless, R tends to 1.
        {"1 xor 2, 1 ageless", tableWhere([](ElementSet w) { return contains(w, 1) != contains(w, 2); }),
         {0, l, l, l, l}, inf},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const double got = meanTimeToFailure(c.table, c.rate);
        if (std::isinf(c.expected)) {
            EXPECT_EQ(got, inf);
        } else {
            EXPECT_NEAR(got, c.expected, 1e-13 * std::max(1.0, c.expected));
        }
    }
}

TEST(OverTime, SingleElementAndBadRates) {
    EXPECT_DOUBLE_EQ(meanTimeToFailure(0.25), 4.0);
    EXPECT_EQ(meanTimeToFailure(0.0), std::numeric_limits<double>::infinity());
    const double bad[] = {-0.1, std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()};
    for (double r : bad) {
        EXPECT_TRUE(std::isnan(meanTimeToFailure(r))) << r;
        EXPECT_TRUE(std::isnan(meanTimeToFailure(tableOf(Scheme::Bridge), {1, 1, r, 1, 1}))) << r;
    }
}

// ---------------------------------------------------------------------------------------------
// Reliability over time as a sum of exponentials, and where two such curves meet

TEST(OverTimeTerms, TermsWorkedOutByHand) {
    const double l = 0.3;
    struct Case {
        const char* name;
        Table table;
        Rates rate;
        Exponentials expected;
    };
    const Case cases[] = {
        // 2x² + 2x³ - 5x⁴ + 2x⁵ with x = e^-lt.
        {"bridge, equal rates", tableOf(Scheme::Bridge), {l, l, l, l, l}, {{2, 2 * l}, {2, 3 * l}, {-5, 4 * l}, {2, 5 * l}}},
        // Element 3 at rate 2 among rates 1: e^-2t (x3 + 2x - 2 x3 x - x² + x3 x²) with x = e^-t,
        // x3 = e^-2t, which is 2e^-3t - 2e^-5t + e^-6t: the two e^-4t terms cancel.
        {"shuttle, element 3 faster", tableOf(Scheme::Shuttle), {1, 1, 2, 1, 1}, {{2, 3}, {-2, 5}, {1, 6}}},
        // Elements 1 and 4 ageless: the path 14 holds, so the rest adds nothing: R = 1.
        {"bridge, 1 and 4 ageless", tableOf(Scheme::Bridge), {0, l, l, 0, l}, {{1, 0}}},
        {"never conducts", 0, {l, l, l, l, l}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Exponentials got = reliabilityOverTime(c.table, c.rate);
        ASSERT_EQ(got.size(), c.expected.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_NEAR(got[i].weight, c.expected[i].weight, 1e-14) << i;
            EXPECT_NEAR(got[i].rate, c.expected[i].rate, 1e-15) << i;
        }
        for (double t : {0.0, 0.4, 3.0})
            EXPECT_NEAR(evaluate(got, t), reliabilityAt(c.table, c.rate, t), 1e-14) << "t=" << t;
    }
    EXPECT_DOUBLE_EQ(evaluate(singleElementOverTime(l), 2.0), std::exp(-2 * l));
}

TEST(OverTimeTerms, WhereTwoCurvesMeet) {
    const double ln2 = std::log(2.0);
    const double golden = (1 + kRoot5) / 2;
    const Table bridge = tableOf(Scheme::Bridge), shuttle = tableOf(Scheme::Shuttle);
    struct Point {
        double t;
        bool touching;
    };
    struct Case {
        const char* name;
        Exponentials a, b;
        std::vector<Point> expected;
    };
    std::vector<Case> cases;
    // The bridge meets one element where x = e^-lt = 1/2 (its p curve meets p at 1/2): t = ln 2 / l.
    for (double l : {1e-3, 1.0, 7.0})
        cases.push_back({"bridge vs element", reliabilityOverTime(bridge, {l, l, l, l, l}), singleElementOverTime(l), {{ln2 / l, false}}});
    cases.push_back({"shuttle vs element", reliabilityOverTime(shuttle, {1, 1, 1, 1, 1}), singleElementOverTime(1), {}});
    // Element 3 ageless: (2x - x²)² = x where x² - 3x + 1 = 0, x = 1/φ², so t = 2 ln φ / l.
    cases.push_back({"bridge with 3 ageless vs element", reliabilityOverTime(bridge, {0.5, 0.5, 0, 0.5, 0.5}),
                     singleElementOverTime(0.5), {{2 * std::log(golden) / 0.5, false}}});
    // (e^-t - 1/2)² = e^-2t - e^-t + 1/4 touches zero at ln 2; its cube crosses there.
    cases.push_back({"a touch", {{0.25, 0}, {1, 2}}, {{1, 1}}, {{ln2, true}}});
    cases.push_back({"a triple crossing", {{0.75, 1}, {1, 3}}, {{0.125, 0}, {1.5, 2}}, {{ln2, false}}});
    // e^-t = 1e-6 long after the start.
    cases.push_back({"late", {{1, 1}}, {{1e-6, 0}}, {{std::log(1e6), false}}});
    // e^-t against (e^-t + e^-2t) / 2 - ...: two crossings, at x = 1/3 and x = 2/3 of
    // 3x² - x³ ... written as x(x - 1/3)(x - 2/3) = x³ - x² + 2x/9.
    cases.push_back({"two crossings", {{1, 3}, {2.0 / 9, 1}}, {{1, 2}}, {{std::log(1.5), false}, {std::log(3.0), false}}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const Meetings& m : {meetings(c.a, c.b), meetings(c.b, c.a)}) {
            EXPECT_FALSE(m.identical);
            ASSERT_EQ(m.points.size(), c.expected.size());
            for (std::size_t i = 0; i < m.points.size(); ++i) {
                EXPECT_NEAR(m.points[i].at, c.expected[i].t, 1e-12 * c.expected[i].t) << i;
                EXPECT_EQ(m.points[i].touching, c.expected[i].touching) << i;
            }
        }
    }
}

TEST(OverTimeTerms, IdenticalCurvesHaveNoPoints) {
    const Table bridge = tableOf(Scheme::Bridge);
    const std::pair<Exponentials, Exponentials> cases[] = {
        {reliabilityOverTime(bridge, {1, 2, 3, 4, 5}), reliabilityOverTime(bridge, {1, 2, 3, 4, 5})},
        // Every element ageless: every scheme that conducts with all working stays at 1.
        {reliabilityOverTime(bridge, {0, 0, 0, 0, 0}), singleElementOverTime(0)},
        {{{0.5, 0.1 + 0.2}, {0.5, 0.3}}, {{1, 0.3}}},  // rates equal but for rounding are one term
        {{}, {}},
    };
    for (const auto& [a, b] : cases) {
        const Meetings m = meetings(a, b);
        EXPECT_TRUE(m.identical);
        EXPECT_TRUE(m.points.empty());
    }
}

// Rates of every element drawn at random: every change of sign of a difference of two curves seen
// on a fine grid has a crossing reported inside it, and every crossing reported changes the sign.
TEST(OverTimeTerms, CrossingsAgreeWithSignChangesForRandomRates) {
    std::mt19937 random(20240917);
    std::uniform_real_distribution<double> rateOf(0.05, 3.0);
    const Table tables[] = {tableOf(Scheme::Bridge), tableOf(Scheme::Shuttle), tableOf(Scheme::Plant)};
    int crossings = 0;
    for (int round = 0; round < 40; ++round) {
        Rates rate;
        for (double& r : rate) r = rateOf(random);
        std::vector<Exponentials> curves;
        for (Table t : tables) curves.push_back(reliabilityOverTime(t, rate));
        curves.push_back(singleElementOverTime(rateOf(random)));
        for (std::size_t a = 0; a < curves.size(); ++a)
            for (std::size_t b = a + 1; b < curves.size(); ++b) {
                SCOPED_TRACE(::testing::Message() << "round " << round << " curves " << a << ", " << b);
                const Meetings m = meetings(curves[a], curves[b]);
                std::vector<double> crossingsAt;
                for (const Meeting& point : m.points)
                    if (!point.touching) crossingsAt.push_back(point.at);
                crossings += int(crossingsAt.size());
                const auto diff = [&](double t) { return evaluate(curves[a], t) - evaluate(curves[b], t); };
                // Past 40 / 0.05 every curve is below e^-40: no sign there is worth reading.
                constexpr int kSteps = 20000;
                constexpr double kEnd = 40 / 0.05;
                double last = 0;
                double lastT = 0;
                for (int i = 1; i <= kSteps; ++i) {
                    const double t = kEnd * i / kSteps, v = diff(t);
                    if (std::abs(v) < 1e-12) continue;
                    if (last != 0 && (v > 0) != (last > 0))
                        EXPECT_TRUE(std::any_of(crossingsAt.begin(), crossingsAt.end(), [&](double x) { return lastT <= x && x <= t; }))
                            << "a sign change between " << lastT << " and " << t;
                    last = v;
                    lastT = t;
                }
                for (double x : crossingsAt) {
                    const double h = 1e-6 * std::max(1.0, x);
                    EXPECT_LT(diff(x - h) * diff(x + h), 0) << "no sign change at " << x;
                }
            }
    }
    EXPECT_GT(crossings, 0);
}
