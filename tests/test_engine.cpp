// The exact engine: the decision diagrams against the enumeration of every state on random
// structures, both against closed forms worked by hand, and the three schemes against the
// five-element analysis.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <random>

#include "RandomStructures.h"
#include "analysis/Engine.h"
#include "analysis/Structure.h"
#include "schemes/Schemes.h"

namespace {

using analysis::IntegerPolynomial;
using structure::Block;
using structure::Elements;
using structure::Network;

constexpr std::size_t kEvery = 1u << 20;

std::vector<Block> singles(int from, int to) {
    std::vector<Block> out;
    for (int e = from; e <= to; ++e) out.push_back(Block::of(e));
    return out;
}

// Junctions on a rows x columns lattice, the input at one corner and the output at the other.
Network grid(int rows, int columns) {
    Network n;
    n.junctions = rows * columns;
    n.input = 0;
    n.output = rows * columns - 1;
    int e = 0;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            const int j = r * columns + c;
            if (c + 1 < columns) n.wires.push_back({j, j + 1, ++e});
            if (r + 1 < rows) n.wires.push_back({j, j + columns, ++e});
        }
    return n;
}

Network bridge() {
    // 1: in-a, 2: in-b, 3: a-b, 4: a-out, 5: b-out.
    return Network{4, 0, 3, {{0, 1, 1}, {0, 2, 2}, {1, 2, 3}, {1, 3, 4}, {2, 3, 5}}};
}

// ---- random structures ----

using Random = cases::RandomStructures;

void expectSame(const analysis::SetList& a, const analysis::SetList& b) {
    EXPECT_EQ(a.count, b.count);
    EXPECT_EQ(a.first, b.first);
}

void expectSameEngines(const Block& logic, std::mt19937& gen) {
    const auto oracle = analysis::enumeration(logic);
    const auto engine = analysis::diagrams(logic);
    const int n = oracle->elements();
    ASSERT_EQ(engine->elements(), n);
    for (std::uint64_t s = 0; s < (std::uint64_t(1) << n); ++s)
        ASSERT_EQ(engine->conducts(Elements::fromMask(s)), oracle->conducts(Elements::fromMask(s))) << s;
    expectSame(engine->minimalPaths(kEvery), oracle->minimalPaths(kEvery));
    expectSame(engine->minimalCuts(kEvery), oracle->minimalCuts(kEvery));
    expectSame(engine->minimalPaths(3), oracle->minimalPaths(3));
    expectSame(engine->minimalCuts(2), oracle->minimalCuts(2));
    std::uniform_real_distribution<double> unit(0, 1);
    for (int round = 0; round < 4; ++round) {
        const Elements working = Elements::fromMask(gen() & ((std::uint64_t(1) << n) - 1));
        expectSame(engine->wholePaths(working, kEvery), oracle->wholePaths(working, kEvery));
        expectSame(engine->completeCuts(working, 2), oracle->completeCuts(working, 2));
        std::vector<double> p(n);
        for (double& x : p) x = unit(gen);
        EXPECT_NEAR(engine->reliability(p), oracle->reliability(p), 1e-12);
        const auto bi = engine->birnbaum(p), bo = oracle->birnbaum(p);
        for (int e = 0; e < n; ++e) EXPECT_NEAR(bi[e], bo[e], 1e-12) << "element " << e + 1;
    }
    // Several points in one call (more than one walk's worth) give each point's own R.
    std::vector<std::vector<double>> points(11, std::vector<double>(n));
    for (auto& p : points)
        for (double& x : p) x = unit(gen);
    const std::vector<double> together = engine->reliabilities(points);
    ASSERT_EQ(together.size(), points.size());
    for (std::size_t i = 0; i < points.size(); ++i) EXPECT_NEAR(together[i], oracle->reliability(points[i]), 1e-12) << "point " << i;
    EXPECT_EQ(engine->polynomial(), oracle->polynomial());
}

TEST(Engine, DiagramsAgreeWithEveryStateOnRandomStructures) {
    Random r;
    struct Family {
        const char* name;
        int count;
        std::function<Block()> make;
    };
    const std::vector<Family> families = {
        {"network with repeated elements", 100, [&] { return Block::net(r.network(r.pick(1, 10))); }},
        {"block tree", 80, [&] { return r.tree(r.pick(1, 14), 3, false); }},
        {"k-out-of-n", 30,
         [&] {
             const int n = r.pick(1, 16);
             return Block::vote(r.pick(1, n), singles(1, n));
         }},
        {"mixed, with negations", 80, [&] { return r.tree(r.pick(1, 16), 3, true); }},
        {"grid", 4, [&] { return Block::net(grid(r.pick(2, 3), 3)); }},
        {"sparse network, terminals anywhere", 80, [&] { return Block::net(r.sparse(r.pick(4, 16))); }},
    };
    for (const auto& family : families)
        for (int i = 0; i < family.count; ++i) {
            const Block logic = family.make();
            if (structure::elementsOf(logic).last() > 16) continue;
            SCOPED_TRACE(std::string(family.name) + " #" + std::to_string(i));
            expectSameEngines(logic, r.gen);
            if (HasFailure()) return;
        }
}

// Networks whose shape the frontier walk must not trip on, each against every state.
TEST(Engine, NetworksOfAwkwardShapeAgreeWithEveryState) {
    auto star = [](int spokes) {
        // The input wired to every spoke, each spoke to the output: the input has many wires.
        Network n{spokes + 2, 0, 1, {}};
        for (int s = 0; s < spokes; ++s) {
            n.wires.push_back({0, s + 2, 2 * s + 1});
            n.wires.push_back({s + 2, 1, 2 * s + 2});
        }
        return n;
    };
    Network reversed = grid(3, 3);
    std::reverse(reversed.wires.begin(), reversed.wires.end());
    Network shuffled = grid(3, 4);
    std::shuffle(shuffled.wires.begin(), shuffled.wires.end(), std::mt19937(7));
    for (auto& w : shuffled.wires) std::swap(w.from, w.to);
    // One element on the first and the last wire of a long chain with a bypass: its value is held
    // across the whole walk.
    Network held{6, 0, 5, {{0, 1, 1}, {1, 2, 2}, {2, 3, 3}, {3, 4, 4}, {4, 5, 1}, {0, 5, 5}, {1, 4, 6}}};
    struct Case {
        const char* name;
        Network network;
    };
    const std::vector<Case> cases = {
        {"wires given output first", reversed},
        {"wires shuffled and turned around", shuffled},
        {"input with many wires", star(7)},
        {"input with many wires, terminals last", Network{9, 8, 7, {{8, 0, 1}, {8, 1, 2}, {8, 2, 3}, {8, 3, 4}, {0, 7, 5}, {1, 7, 6}, {2, 7, 7}, {3, 7, 8}, {0, 1, 9}}}},
        {"junctions no wire touches", Network{8, 3, 6, {{3, 5, 1}, {5, 6, 2}, {3, 6, 3}}}},
        {"an untouched input", Network{4, 0, 3, {{1, 2, 1}, {2, 3, 2}}}},
        {"an untouched output", Network{4, 0, 3, {{0, 1, 1}, {1, 2, 2}}}},
        {"no wires", Network{2, 0, 1, {}}},
        {"input and output the same junction", Network{3, 1, 1, {{0, 2, 1}}}},
        {"loops and twin wires", Network{3, 0, 2, {{0, 0, 1}, {0, 1, 2}, {0, 1, 2}, {1, 1, 3}, {1, 2, 4}, {1, 2, 3}}}},
        {"an element held across the walk", held},
        {"one element on every wire of a bridge", Network{4, 0, 3, {{0, 1, 1}, {0, 2, 1}, {1, 2, 1}, {1, 3, 1}, {2, 3, 1}}}},
        {"a bridge whose crossing repeats an arm", Network{4, 0, 3, {{0, 1, 1}, {0, 2, 2}, {1, 2, 1}, {1, 3, 3}, {2, 3, 2}}}},
    };
    std::mt19937 gen(11);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        expectSameEngines(Block::net(c.network), gen);
    }
}

// A network alone answers R, its importances and its states from its walk, without its diagram;
// the same network inside a block tree answers them from the diagram. Beyond the oracle's reach
// the two ways must agree element by element, with elements on several wires (held in the walk's
// states) and a frontier too wide for one word.
TEST(Engine, ANetworkAnswersFromItsWalkAsFromItsDiagram) {
    // Every element on two wires of a grid: the first half of the wires again, in order.
    Network twice = grid(5, 6);
    const int half = int(twice.wires.size()) / 2;
    for (int w = half; w < int(twice.wires.size()); ++w) twice.wires[std::size_t(w)].element = w - half + 1;
    // A lattice wider than a frontier of one word holds.
    const Network wide = grid(3, 20);
    Random r;
    Network shared = r.sparse(40);
    for (int w = 0; w < 40; ++w) shared.wires.push_back({r.pick(0, shared.junctions - 1), r.pick(0, shared.junctions - 1), r.pick(1, 30)});
    struct Case {
        const char* name;
        Network network;
    };
    const std::vector<Case> cases = {
        {"grid 7x7", grid(7, 7)},
        {"grid, every element on two wires", twice},
        {"a wide lattice", wide},
        {"sparse, elements shared by many wires", shared},
        // Elements 1, 4 and 9 only: the others are on no wire and matter nothing.
        {"elements no wire carries", Network{3, 0, 2, {{0, 1, 1}, {1, 2, 9}, {0, 2, 4}}}},
    };
    std::uniform_real_distribution<double> unit(0, 1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto walked = analysis::diagrams(Block::net(c.network));
        const auto built = analysis::diagrams(Block::series({Block::net(c.network)}));
        const int n = walked->elements();
        ASSERT_EQ(built->elements(), n);
        for (int round = 0; round < 3; ++round) {
            std::vector<double> p(static_cast<std::size_t>(n));
            for (double& x : p) x = unit(r.gen);
            EXPECT_NEAR(walked->reliability(p), built->reliability(p), 1e-12);
            const auto a = walked->birnbaum(p), b = built->birnbaum(p);
            ASSERT_EQ(a.size(), b.size());
            for (int e = 0; e < n; ++e) EXPECT_NEAR(a[std::size_t(e)], b[std::size_t(e)], 1e-12) << "element " << e + 1;
            Elements working;
            for (int e = 1; e <= n; ++e)
                if (r.gen() % 4 != 0) working.insert(e);
            EXPECT_EQ(walked->conducts(working), built->conducts(working));
        }
        // Put together later, the walked network's diagram is the built one.
        EXPECT_EQ(walked->diagramNodes(), built->diagramNodes());
        EXPECT_EQ(walked->minimalCuts(0).count, built->minimalCuts(0).count);
        const std::vector<double> even(static_cast<std::size_t>(n), 0.5);
        EXPECT_NEAR(walked->reliability(even), built->reliability(even), 1e-12);
    }
    // The elements no wire carries have no importance; the other three theirs by hand, from
    // R = p1 p9 + p4 - p1 p9 p4 at p1 = 0.6, p4 = 0.5, p9 = 0.3.
    const auto engine = analysis::diagrams(Block::net(cases.back().network));
    std::vector<double> p(9, 0.5);
    p[0] = 0.6;
    p[8] = 0.3;
    const auto importance = engine->birnbaum(p);
    const std::vector<double> byHand = {0.3 * 0.5, 0, 0, 1 - 0.6 * 0.3, 0, 0, 0, 0, 0.6 * 0.5};
    ASSERT_EQ(importance.size(), byHand.size());
    for (std::size_t e = 0; e < byHand.size(); ++e) EXPECT_NEAR(importance[e], byHand[e], 1e-12) << "element " << e + 1;
}

// k out of n over elements is made node by node; over elements in any order, repeated, or met
// earlier in the tree it must still count right.
TEST(Engine, VotesOverElementsAgreeWithEveryState) {
    struct Case {
        const char* name;
        Block logic;
    };
    const std::vector<Case> cases = {
        {"elements listed backwards", Block::vote(3, {Block::of(6), Block::of(4), Block::of(5), Block::of(2), Block::of(1)})},
        {"an element twice", Block::vote(2, {Block::of(1), Block::of(2), Block::of(1), Block::of(3)})},
        {"elements met earlier", Block::parallel({Block::series(singles(3, 5)), Block::vote(2, {Block::of(5), Block::of(1), Block::of(3)})})},
        {"more needed than there are", Block::vote(4, singles(1, 3))},
        {"all of them", Block::vote(6, singles(1, 6))},
    };
    std::mt19937 gen(3);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        expectSameEngines(c.logic, gen);
    }
}

// The walk's order is its own: a large network gives the same figures however its wires and
// junctions are listed, and a wide star stays cheap.
TEST(Engine, LargeNetworksDoNotDependOnHowTheyAreListed) {
    const Network plain = grid(6, 6);
    Network listed = plain;
    std::mt19937 gen(5);
    std::vector<int> rename(std::size_t(plain.junctions));
    std::iota(rename.begin(), rename.end(), 0);
    std::shuffle(rename.begin(), rename.end(), gen);
    for (auto& w : listed.wires) w = {rename[std::size_t(w.to)], rename[std::size_t(w.from)], w.element};
    listed.input = rename[std::size_t(plain.input)];
    listed.output = rename[std::size_t(plain.output)];
    std::shuffle(listed.wires.begin(), listed.wires.end(), gen);
    const auto a = analysis::diagrams(Block::net(plain)), b = analysis::diagrams(Block::net(listed));
    EXPECT_EQ(a->polynomial(), b->polynomial());
    std::vector<double> p(std::size_t(a->elements()));
    std::uniform_real_distribution<double> unit(0.5, 1);
    for (double& x : p) x = unit(gen);
    EXPECT_NEAR(a->reliability(p), b->reliability(p), 1e-12);
    const auto ia = a->birnbaum(p), ib = b->birnbaum(p);
    for (std::size_t e = 0; e < ia.size(); ++e) EXPECT_NEAR(ia[e], ib[e], 1e-12) << "element " << e + 1;
    EXPECT_EQ(a->minimalPaths(0).count, b->minimalPaths(0).count);
    EXPECT_EQ(a->minimalCuts(5).first, b->minimalCuts(5).first);

    // 60 spokes from the input, each a chain of two to the output: 1 - (1 - p^2)^60, 60 paths and
    // 2^60 cuts.
    const int spokes = 60;
    Network star{spokes + 2, 0, 1, {}};
    for (int s = 0; s < spokes; ++s) star.wires.push_back({0, s + 2, 2 * s + 1});
    for (int s = 0; s < spokes; ++s) star.wires.push_back({s + 2, 1, 2 * s + 2});
    const auto engine = analysis::diagrams(Block::net(star));
    EXPECT_NEAR(engine->reliability(std::vector<double>(2 * spokes, 0.3)), 1 - std::pow(1 - 0.09, spokes), 1e-12);
    EXPECT_EQ(engine->minimalPaths(0).count, spokes);
    EXPECT_EQ(engine->minimalCuts(0).count, mpz_class(1) << spokes);
}

// ---- closed forms ----

IntegerPolynomial ints(std::vector<long> c) { return IntegerPolynomial(c.begin(), c.end()); }
mpz_class binomial(unsigned long n, unsigned long k) {
    mpz_class c;
    mpz_bin_uiui(c.get_mpz_t(), n, k);
    return c;
}

TEST(Engine, ClosedFormsWorkedByHand) {
    struct Case {
        const char* name;
        Block logic;
        IntegerPolynomial polynomial;  // R(p), by hand
        long paths, cuts;
        std::vector<Elements> firstPaths;
    };
    const std::vector<Case> cases = {
        {"series of 4", Block::series(singles(1, 4)), ints({0, 0, 0, 0, 1}), 1, 4, {Elements::of({1, 2, 3, 4})}},
        // 1 - (1 - p)^3
        {"parallel of 3", Block::parallel(singles(1, 3)), ints({0, 3, -3, 1}), 3, 1, {Elements::of({1}), Elements::of({2})}},
        // 3p^2 - 2p^3
        {"2 out of 3", Block::vote(2, singles(1, 3)), ints({0, 0, 3, -2}), 3, 3, {Elements::of({1, 2}), Elements::of({1, 3})}},
        // Paths 14, 25, 135, 234; by inclusion and exclusion.
        {"bridge", Block::net(bridge()), ints({0, 0, 2, 2, -5, 2}), 4, 4, {Elements::of({1, 4}), Elements::of({2, 5})}},
        // 1 and 2 in series with the pair 3, 4: p^2 (2p - p^2).
        {"series-parallel", Block::series({Block::of(1), Block::of(2), Block::parallel(singles(3, 4))}), ints({0, 0, 0, 2, -1}), 2, 3,
         {Elements::of({1, 2, 3}), Elements::of({1, 2, 4})}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& engine : {analysis::diagrams(c.logic), analysis::enumeration(c.logic)}) {
            EXPECT_EQ(engine->polynomial(), c.polynomial);
            const auto paths = engine->minimalPaths(c.firstPaths.size());
            EXPECT_EQ(paths.count, c.paths);
            EXPECT_EQ(paths.first, c.firstPaths);
            EXPECT_EQ(engine->minimalCuts(0).count, c.cuts);
        }
    }
    // k out of n at a size no enumeration reaches: C(n, k) paths, C(n, n - k + 1) cuts, and
    // R = sum over j >= k of C(n, j) p^j (1 - p)^(n - j).
    for (auto [k, n] : {std::pair{2, 64}, std::pair{7, 30}, std::pair{30, 30}}) {
        const auto engine = analysis::diagrams(Block::vote(k, singles(1, n)));
        EXPECT_EQ(engine->minimalPaths(0).count, binomial(n, k));
        EXPECT_EQ(engine->minimalCuts(0).count, binomial(n, n - k + 1));
        const double p = 0.37;
        double r = 0;
        for (int j = k; j <= n; ++j) r += binomial(n, j).get_d() * std::pow(p, j) * std::pow(1 - p, n - j);
        EXPECT_NEAR(engine->reliability(std::vector<double>(n, p)), r, 1e-12) << k << " of " << n;
    }
}

TEST(Engine, GridsAndBridgeChainsBeyondTheOracle) {
    // Corner to corner on a grid has no closed form; the figures must agree with one another: R
    // from the exact polynomial equals R at the same p, the importances sum to dR/dp, and a grid
    // one row high is a series chain.
    for (auto [rows, columns] : {std::pair{1, 9}, std::pair{5, 5}, std::pair{8, 8}}) {
        const auto engine = analysis::diagrams(Block::net(grid(rows, columns)));
        const int n = engine->elements();
        const double p = 0.8;
        const auto poly = engine->polynomial();
        // In exact rationals: the coefficients are large and alternate in sign.
        const mpq_class exactP(4, 5);
        mpq_class exactR = 0, exactSlope = 0;
        for (std::size_t k = poly.size(); k-- > 0;) exactR = exactR * exactP + poly[k];
        for (std::size_t k = poly.size(); k-- > 1;) exactSlope = exactSlope * exactP + poly[k] * int(k);
        const double r = exactR.get_d(), slope = exactSlope.get_d();
        const std::vector<double> ps(n, p);
        EXPECT_NEAR(engine->reliability(ps), r, 1e-9) << rows << "x" << columns;
        double sum = 0;
        for (double b : engine->birnbaum(ps)) sum += b;
        EXPECT_NEAR(sum, slope, 1e-8) << rows << "x" << columns;
        if (rows == 1) {
            EXPECT_NEAR(r, std::pow(p, columns - 1), 1e-12);
        }
    }
    // A chain of bridges: R is the bridge's R to the power of the chain's length.
    Network chain;
    chain.junctions = 1;
    for (int b = 0; b < 30; ++b) {
        const int in = chain.junctions - 1, a = in + 1, c = in + 2, out = in + 3, e = 5 * b;
        chain.junctions += 3;
        chain.wires.insert(chain.wires.end(), {{in, a, e + 1}, {in, c, e + 2}, {a, c, e + 3}, {a, out, e + 4}, {c, out, e + 5}});
    }
    chain.output = chain.junctions - 1;
    const auto engine = analysis::diagrams(Block::net(chain));
    const double p = 0.9, one = 2 * p * p + 2 * std::pow(p, 3) - 5 * std::pow(p, 4) + 2 * std::pow(p, 5);
    EXPECT_NEAR(engine->reliability(std::vector<double>(150, p)), std::pow(one, 30), 1e-12);
    EXPECT_EQ(engine->minimalPaths(0).count, mpz_class(1) << 60);  // 4^30
    EXPECT_EQ(engine->minimalCuts(0).count, 120);
}

// Longer than any other walk here (300 wires, one level each): every importance by hand. The
// chain fails when any bridge does, so an element's importance is the other bridges' R times its
// own bridge's slope in it: p + p^2 - 4p^3 + 2p^4 for the four outer wires, 2p^2 - 4p^3 + 2p^4
// for the middle one. Each bridge's elements at their own p, so that a level mixed up with
// another shows.
TEST(Engine, ALongChainOfBridgesByHand) {
    constexpr int kBridges = 60;
    Network chain;
    chain.junctions = 1;
    for (int b = 0; b < kBridges; ++b) {
        const int in = chain.junctions - 1, a = in + 1, c = in + 2, out = in + 3, e = 5 * b;
        chain.junctions += 3;
        chain.wires.insert(chain.wires.end(), {{in, a, e + 1}, {in, c, e + 2}, {a, c, e + 3}, {a, out, e + 4}, {c, out, e + 5}});
    }
    chain.output = chain.junctions - 1;
    const auto engine = analysis::diagrams(Block::net(chain));
    const auto pOf = [](int b) { return 0.9 + 0.09 * double(b % 7) / 6; };
    std::vector<double> p;
    std::vector<double> bridge(kBridges), outer(kBridges), middle(kBridges);
    double all = 1;
    for (int b = 0; b < kBridges; ++b) {
        const double x = pOf(b);
        p.insert(p.end(), 5, x);
        bridge[std::size_t(b)] = 2 * x * x + 2 * std::pow(x, 3) - 5 * std::pow(x, 4) + 2 * std::pow(x, 5);
        outer[std::size_t(b)] = x + x * x - 4 * std::pow(x, 3) + 2 * std::pow(x, 4);
        middle[std::size_t(b)] = 2 * x * x - 4 * std::pow(x, 3) + 2 * std::pow(x, 4);
        all *= bridge[std::size_t(b)];
    }
    for (int round = 0; round < 2; ++round) {  // a second time through the same walk
        EXPECT_NEAR(engine->reliability(p), all, 1e-12);
        const std::vector<double> importance = engine->birnbaum(p);
        ASSERT_EQ(importance.size(), p.size());
        for (int b = 0; b < kBridges; ++b)
            for (int k = 0; k < 5; ++k) {
                const double own = k == 2 ? middle[std::size_t(b)] : outer[std::size_t(b)];
                EXPECT_NEAR(importance[std::size_t(5 * b + k)], all / bridge[std::size_t(b)] * own, 1e-12) << "bridge " << b << " wire " << k;
            }
    }
    // Every bridge but the last joined through its middle wire; the last broken at its input.
    Elements working;
    for (int b = 0; b < kBridges; ++b)
        for (int k : {1, 3, 5}) working.insert(5 * b + k);
    EXPECT_TRUE(engine->conducts(working));
    EXPECT_FALSE(engine->conducts(working - Elements::of({5 * kBridges - 4})));
    EXPECT_FALSE(engine->conducts(working - Elements::of({3})));
}

// Sets asked of a structure whose set diagrams outgrow their limit stop with TooLarge; the engine
// answers everything else as before, and the sets of a small structure are untouched by a limit.
TEST(Engine, SetDiagramsStopAtTheirLimitAndNothingElseDoes) {
    const auto engine = analysis::diagrams(Block::net(grid(8, 8)));
    engine->limitSetDiagrams(20'000);
    EXPECT_THROW(engine->minimalPaths(10), analysis::TooLarge);
    EXPECT_THROW(engine->wholePaths(structure::Elements::all(112), 1), analysis::TooLarge);
    const auto again = analysis::diagrams(Block::net(grid(8, 8)));
    const std::vector<double> ps(112, 0.9);
    EXPECT_EQ(engine->reliability(ps), again->reliability(ps));
    EXPECT_EQ(engine->birnbaum(ps), again->birnbaum(ps));
    for (int e = 1; e <= 112; e += 7) {
        const structure::Elements w = structure::Elements::all(112) - structure::Elements::of({e, 1 + (e * 5) % 112});
        EXPECT_EQ(engine->conducts(w), structure::conducts(Block::net(grid(8, 8)), w)) << e;
    }
    const auto small = analysis::diagrams(Block::net(grid(2, 3)));
    small->limitSetDiagrams(20'000);
    EXPECT_EQ(small->minimalPaths(10).count, analysis::enumeration(Block::net(grid(2, 3)))->minimalPaths(10).count);
}

TEST(Engine, CoefficientsAndCountsBeyondSixtyFourBits) {
    // m chains of two in parallel: R = 1 - (1 - p^2)^m = sum over j >= 1 of -C(m, j) (-p^2)^j;
    // the cuts take one element from each chain: 2^m of them.
    const int m = 70;
    std::vector<Block> chains;
    for (int i = 0; i < m; ++i) chains.push_back(Block::series(singles(2 * i + 1, 2 * i + 2)));
    const auto engine = analysis::diagrams(Block::parallel(chains));
    IntegerPolynomial expected(2 * m + 1);
    for (int j = 1; j <= m; ++j) expected[2 * j] = (j % 2 ? 1 : -1) * binomial(m, j);
    EXPECT_GT(abs(expected[m]), mpz_class("9223372036854775807"));
    EXPECT_EQ(engine->polynomial(), expected);
    EXPECT_EQ(engine->minimalCuts(0).count, mpz_class(1) << m);
    EXPECT_EQ(engine->minimalPaths(0).count, m);
    // The first cuts: one of each chain, the smallest elements first.
    const auto cuts = engine->minimalCuts(2);
    Elements first, second;
    for (int i = 0; i < m; ++i) first.insert(2 * i + 1);
    second = first;
    second.erase(2 * m - 1);
    second.insert(2 * m);
    EXPECT_EQ(cuts.first, (std::vector<Elements>{first, second}));
}

TEST(Engine, TheThreeSchemesGiveTheFiveElementFigures) {
    for (auto s : {schemes::Scheme::Bridge, schemes::Scheme::Shuttle, schemes::Scheme::Plant}) {
        const auto& g = schemes::graphOf(s);
        Network n{g.nodes, g.input, g.output, {}};
        for (const auto& e : g.edges) n.wires.push_back({e.a, e.b, e.element});
        const auto today = analysis::analyse(g);
        const auto engine = analysis::diagrams(Block::net(n));
        for (int w = 0; w < 32; ++w) EXPECT_EQ(engine->conducts(Elements::fromMask(w)), analysis::conducts(today.table, w));
        auto asSets = [](const std::vector<analysis::ElementSet>& v) {
            std::vector<Elements> out;
            for (auto m : v) out.push_back(Elements::fromMask(m));
            return out;
        };
        EXPECT_EQ(engine->minimalPaths(100).first, asSets(today.paths));
        EXPECT_EQ(engine->minimalCuts(100).first, asSets(today.cuts));
        IntegerPolynomial poly(engine->elements() + 1);
        for (int k = 0; k <= engine->elements(); ++k) poly[k] = today.polynomial[k];
        EXPECT_EQ(engine->polynomial(), poly);
    }
}

// ---- crossings and the mean time to failure ----

TEST(Engine, CrossingsAreIsolatedExactly) {
    const auto p = ints({0, 1});
    struct Case {
        const char* name;
        IntegerPolynomial a, b;
        std::vector<double> roots;
    };
    const std::vector<Case> cases = {
        // 2p^2 - p^4 = p where p^2 + p - 1 = 0.
        {"two chains against one element", ints({0, 0, 2, 0, -1}), p, {(std::sqrt(5.0) - 1) / 2}},
        // (2p - 1)^2 touches zero without crossing; still one meeting point.
        {"a double root", ints({1, -4, 4}), ints({0}), {0.5}},
        {"the same curve", ints({0, 0, 3, -2}), ints({0, 0, 3, -2}), {}},
        {"roots at the ends only", ints({0, 1, -1}), ints({0}), {}},
        // (3p - 1)(3p - 2) = 9p^2 - 9p + 2
        {"two rational roots", ints({2, -9, 9}), ints({0}), {1.0 / 3, 2.0 / 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto roots = analysis::crossings(c.a, c.b);
        ASSERT_EQ(roots.size(), c.roots.size());
        for (std::size_t i = 0; i < roots.size(); ++i) EXPECT_NEAR(roots[i], c.roots[i], 1e-12);
    }
    // A majority of 41 crosses a single element at exactly 1/2 by symmetry, degree 41.
    const auto majority = analysis::diagrams(Block::vote(21, singles(1, 41)))->polynomial();
    const auto roots = analysis::crossings(majority, p);
    ASSERT_EQ(roots.size(), 1u);
    EXPECT_NEAR(roots[0], 0.5, 1e-12);
    // 40 chains of three in parallel against two in parallel (degree 120): the root checked by a
    // sign change of the curves' difference a hair either side.
    std::vector<Block> chains;
    for (int i = 0; i < 40; ++i) chains.push_back(Block::series(singles(3 * i + 1, 3 * i + 3)));
    const auto wide = analysis::diagrams(Block::parallel(chains))->polynomial();
    const auto pair = ints({0, 2, -1});
    const auto meet = analysis::crossings(wide, pair);
    ASSERT_EQ(meet.size(), 1u);
    auto diff = [&](double x) { return (1 - std::pow(1 - x * x * x, 40)) - (2 * x - x * x); };
    EXPECT_LT(diff(meet[0] - 1e-9) * diff(meet[0] + 1e-9), 0);
}

TEST(Engine, MeanTimeToFailure) {
    // Equal rates: exact multiples of 1/rate, as worked by hand for the three schemes.
    struct Exact {
        Block logic;
        mpq_class times;
    };
    const std::vector<Exact> exact = {
        {Block::net(bridge()), mpq_class(49, 60)},
        {Block::series(singles(1, 4)), mpq_class(1, 4)},
        {Block::parallel(singles(1, 3)), mpq_class(11, 6)},  // 1 + 1/2 + 1/3
    };
    for (const auto& c : exact) {
        const auto engine = analysis::diagrams(c.logic);
        EXPECT_EQ(analysis::meanTimeToFailureTimesRate(engine->polynomial()), c.times);
        const double rate = 2e-3;
        const auto numeric = analysis::meanTimeToFailure(*engine, std::vector<double>(engine->elements(), rate));
        ASSERT_TRUE(numeric);
        EXPECT_NEAR(*numeric * rate / c.times.get_d(), 1, 1e-9);
    }
    // Each its own rate: series 1 / sum; a pair in parallel 1/a + 1/b - 1/(a + b).
    const std::vector<double> rates = {1e-3, 5e-2, 7e-4};
    const auto series = analysis::diagrams(Block::series(singles(1, 3)));
    EXPECT_NEAR(*analysis::meanTimeToFailure(*series, rates) * (1e-3 + 5e-2 + 7e-4), 1, 1e-9);
    const auto pair = analysis::diagrams(Block::parallel(singles(1, 2)));
    const double a = 1e-3, b = 5e-2;
    EXPECT_NEAR(*analysis::meanTimeToFailure(*pair, rates) / (1 / a + 1 / b - 1 / (a + b)), 1, 1e-9);
    // A structure that conducts with everything failed never fails.
    const auto never = analysis::diagrams(Block::negation(Block::of(1)));
    EXPECT_FALSE(analysis::meanTimeToFailureTimesRate(never->polynomial()));
    EXPECT_FALSE(analysis::meanTimeToFailure(*never, {1e-3}));
}

TEST(Engine, EnumerationRefusesLargeStructures) {
    EXPECT_THROW(analysis::enumeration(Block::series(singles(1, analysis::kMostEnumerated + 1))), std::invalid_argument);
    EXPECT_NO_THROW(analysis::enumeration(Block::series(singles(1, analysis::kMostEnumerated))));
}

}  // namespace
