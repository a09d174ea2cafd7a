// Structures as data: element sets of any size, and the reference evaluation of block trees and
// networks, checked against the three schemes' own wiring graphs and closed rules; the lines of a
// drawing and how far a signal reaches along them.
#include <gtest/gtest.h>

#include "analysis/Structure.h"
#include "schemes/Schemes.h"
#include "RandomStructures.h"
#include "structure/Flow.h"
#include "structure/Layout.h"
#include "structure/Lesson.h"
#include "structure/Routes.h"

namespace {

using structure::Block;
using structure::Elements;

TEST(Elements, SetsOfAnySizeKeepTheirElements) {
    Elements s = Elements::of({1, 64, 65, 256});
    EXPECT_EQ(s.count(), 4);
    EXPECT_EQ(s.members(), (std::vector<int>{1, 64, 65, 256}));
    EXPECT_EQ(s.last(), 256);
    EXPECT_TRUE(s.contains(65));
    EXPECT_FALSE(s.contains(66));
    EXPECT_FALSE(s.contains(0));
    EXPECT_FALSE(s.contains(100000));
    s.erase(256);
    s.erase(65);
    // Equal sets are equal, whatever room they once had.
    EXPECT_EQ(s, Elements::of({1, 64}));
    EXPECT_EQ(s.hash(), Elements::of({64, 1}).hash());
    EXPECT_EQ(Elements::all(130).count(), 130);
    EXPECT_EQ(Elements::all(128).last(), 128);
    EXPECT_TRUE(Elements::all(0).empty());
    EXPECT_EQ(Elements::fromMask(0b10110).members(), (std::vector<int>{2, 3, 5}));
}

TEST(Elements, SetOperationsAcrossWords) {
    const Elements a = Elements::of({2, 70, 200}), b = Elements::of({70, 300});
    EXPECT_EQ(a | b, Elements::of({2, 70, 200, 300}));
    EXPECT_EQ(a & b, Elements::of({70}));
    EXPECT_EQ(a - b, Elements::of({2, 200}));
    EXPECT_EQ(b - Elements::of({300}), Elements::of({70}));
    EXPECT_TRUE(Elements::of({70}).isSubsetOf(a));
    EXPECT_FALSE(b.isSubsetOf(a));
    EXPECT_TRUE(a.intersects(b));
    EXPECT_FALSE(Elements::of({1}).intersects(b));
    // Lists read smaller sets first, then by their elements.
    EXPECT_LT(Elements::of({9}), Elements::of({1, 2}));
    EXPECT_LT(Elements::of({1, 3}), Elements::of({2, 3}));
    EXPECT_FALSE(Elements::of({2, 3}) < Elements::of({2, 3}));
}

// Each scheme's wiring graph as a network conducts exactly when the scheme does.
TEST(StructureConducts, NetworksAgreeWithTheSchemesWiring) {
    for (schemes::Scheme scheme : schemes::kSchemes) {
        const schemes::Graph& g = schemes::graphOf(scheme);
        structure::Network n{g.nodes, g.input, g.output, {}};
        for (const schemes::Edge& e : g.edges) n.wires.push_back({e.a, e.b, e.element});
        const Block b = Block::net(n);
        EXPECT_EQ(structure::elementsOf(b), Elements::all(5));
        for (int w = 0; w < schemes::kStates; ++w)
            EXPECT_EQ(structure::conducts(b, Elements::fromMask(std::uint64_t(w))), analysis::conducts(g, schemes::ElementSet(w)))
                << "scheme " << schemes::indexOf(scheme) << " state " << w;
    }
}

TEST(StructureConducts, BlocksFollowTheirRules) {
    const Block two = Block::vote(2, {Block::of(1), Block::of(2), Block::of(3)});
    // Mixed: element 4 in series with a network that is a parallel pair of 5 and 1 (1 appears twice).
    const Block mixed = Block::series(
        {Block::of(4), Block::net(structure::Network{2, 0, 1, {{0, 1, 5}, {1, 0, 1}}}), Block::parallel({two, Block::of(6)})});
    struct Case {
        std::initializer_list<int> working;
        bool two, mixed;
    };
    const Case cases[] = {
        {{}, false, false},         {{1}, false, false},       {{1, 2}, true, false},     {{2, 3}, true, false},
        {{1, 2, 4}, true, true},    {{4, 5, 6}, false, true},  {{4, 6}, false, false},    {{1, 3, 4}, true, true},
        {{2, 3, 4, 5}, true, true}, {{2, 3, 4}, true, false},
    };
    for (const Case& c : cases) {
        const Elements w = Elements::of(c.working);
        EXPECT_EQ(structure::conducts(two, w), c.two) << w.mask();
        EXPECT_EQ(structure::conducts(mixed, w), c.mixed) << w.mask();
    }
    EXPECT_EQ(structure::elementsOf(mixed), Elements::of({1, 2, 3, 4, 5, 6}));
    // A network whose input is its output always conducts; one with no wires never does.
    EXPECT_TRUE(structure::conducts(Block::net(structure::Network{1, 0, 0, {}}), Elements()));
    EXPECT_FALSE(structure::conducts(Block::net(structure::Network{2, 0, 1, {}}), Elements::all(3)));
    const Block notTwo = Block::negation(two);
    EXPECT_TRUE(structure::conducts(notTwo, Elements::of({3})));
    EXPECT_FALSE(structure::conducts(notTwo, Elements::of({1, 3})));
}

// Three hundred random block trees of up to eight elements, networks, votes and negations among
// their parts, each with its route.
template <class Check>
void overRandomStructures(Check check) {
    cases::RandomStructures random;
    for (int i = 0; i < 300 && !::testing::Test::HasFailure(); ++i) {
        const int elements = random.pick(1, 8);
        structure::Structure s;
        s.logic = random.tree(elements, random.pick(0, 3), true);
        SCOPED_TRACE("structure " + std::to_string(i));
        check(s, structure::routeOf(s), elements, random);
    }
}

// The picture may never contradict the verdict: the output lead is reached exactly when the
// structure conducts, votes and negations included, and every line has its state.
TEST(Routes, TheSignalReachesTheOutputExactlyWhenTheStructureConducts) {
    overRandomStructures([](const structure::Structure& s, const structure::Route& route, int elements, cases::RandomStructures&) {
        ASSERT_EQ(int(route.squares.size()), structure::placeCount(s.logic).squares);
        for (int w = 0; w < (1 << elements); ++w) {
            const Elements working = Elements::fromMask(std::uint64_t(w));
            const structure::Lit lit = structure::light(s, working);
            ASSERT_EQ(lit.lines.size(), route.lines.size());
            ASSERT_EQ(lit.output, structure::conducts(s.logic, working)) << "working " << w;
            EXPECT_TRUE(lit.lines[route.lines.size() - 2]) << "the input lead always carries the signal";
        }
    });
}

// The run that shows the signal ends on the picture light() gives, every lit line reached by
// travel from the input, growing only, and leaves by the output exactly when the structure
// conducts.
TEST(Flow, TheRunEndsOnTheVerdictsPictureOverRandomStructures) {
    overRandomStructures([](const structure::Structure& s, const structure::Route& route, int elements, cases::RandomStructures& random) {
        for (int round = 0; round < 6; ++round) {
            const Elements working = Elements::fromMask(std::uint64_t(random.pick(0, (1 << elements) - 1)));
            SCOPED_TRACE("working " + std::to_string(working.mask()));
            const structure::Lit lit = structure::light(s, working);
            const structure::Flow flow = structure::flowOf(s, route, working);
            ASSERT_EQ(flow.lines.size(), route.lines.size());
            EXPECT_EQ(flow.unreached, 0);
            EXPECT_EQ(flow.output != structure::kNever, structure::conducts(s.logic, working));
            if (flow.output != structure::kNever) {
                EXPECT_LE(flow.output, flow.total);
                EXPECT_FALSE(flow.whole(route.lines.size() - 1, flow.output - 1e-6)) << "not out before its time";
            }
            for (std::size_t l = 0; l < route.lines.size(); ++l) {
                EXPECT_EQ(flow.whole(l, flow.total), bool(lit.lines[l])) << "line " << l;
                double shown = 0;
                for (double t = 0; t <= flow.total + 1; t += std::max(flow.total / 7, 1.0)) {
                    double now = 0;
                    for (const QLineF& piece : flow.reached(route, l, t)) now += piece.length();
                    EXPECT_GE(now, shown - 1e-9) << "line " << l << " shrank at " << t;
                    EXPECT_LE(now, route.lines[l].length() + 1e-9);
                    shown = now;
                }
            }
            if (::testing::Test::HasFailure()) return;
        }
    });
}

// Worked through: the signal crosses a working square as a line of its width; a vote's rail
// passes it on at the k-th part's arrival, so a slow part holds it back only when it is needed;
// a negation starts it when the group is reached and does not deliver.
TEST(Flow, SquaresVotesAndNegationsTimeTheSignalAsWorkedThrough) {
    structure::Structure two;
    two.logic = Block::series({Block::of(1), Block::of(2)});
    const structure::Route r = structure::routeOf(two);
    double along = 0;
    for (const QLineF& l : r.lines) along += l.length();
    const double square = r.squares[0].rect.width();
    EXPECT_DOUBLE_EQ(structure::flowOf(two, r, Elements::of({1, 2})).output, along + 2 * square);
    EXPECT_EQ(structure::flowOf(two, r, Elements::of({1})).output, structure::kNever);

    // Four single parts, drawn so that the second and third are nearest the rails' middle: the
    // rail passes the signal on at the second arrival.
    structure::Structure vote;
    vote.logic = Block::vote(2, {Block::of(1), Block::of(2), Block::of(3), Block::of(4)});
    vote.drawing = structure::Drawing{{QPointF(0, 0), QPointF(0, 90), QPointF(0, 100), QPointF(0, 300)}, {}};
    const structure::Route v = structure::routeOf(vote);
    auto outputWith = [&](std::initializer_list<int> working) { return structure::flowOf(vote, v, Elements::of(working)).output; };
    const double fast = outputWith({1, 2, 3, 4}), slow = outputWith({1, 3, 4});
    EXPECT_LT(slow, structure::kNever);
    EXPECT_GT(slow, fast) << "without 2 the rail waits for a part far from its middle";
    EXPECT_DOUBLE_EQ(outputWith({2, 3}), fast);
    EXPECT_DOUBLE_EQ(outputWith({1, 4}), slow);
    EXPECT_EQ(outputWith({1}), structure::kNever) << "one part of two needed";

    structure::Structure negation;
    negation.logic = Block::negation(Block::of(1));
    const structure::Route n = structure::routeOf(negation);
    EXPECT_LT(structure::flowOf(negation, n, Elements()).output, structure::kNever);
    EXPECT_EQ(structure::flowOf(negation, n, Elements::of({1})).output, structure::kNever);
}

// Which lines are lit in small cases: up to a failed square and no further, and a vote's rail
// gathering what its parts deliver without passing it on below k.
TEST(Routes, LinesAreLitUpToTheFirstFailedSquare) {
    structure::Structure chain;  // in - 1 - a - 2 - out
    chain.logic = Block::net({3, 0, 2, {{0, 1, 1}, {1, 2, 2}}});
    struct Case {
        const char* what;
        structure::Structure s;
        Elements working;
        std::vector<bool> lines;
    };
    structure::Structure vote;
    vote.logic = Block::vote(2, {Block::of(1), Block::of(2), Block::of(3)});
    const Case cases[] = {
        // wire 1: from junction 0, from junction 1; wire 2 likewise; then the two leads.
        {"all working", chain, Elements::of({1, 2}), {true, true, true, true, true, true}},
        {"1 failed", chain, Elements::of({2}), {true, false, false, false, true, false}},
        {"2 failed", chain, Elements::of({1}), {true, true, true, false, true, false}},
        // Feeding three parts (rail and stub each), gathering three (stub and rail each), leads.
        {"vote, one delivers", vote, Elements::of({2}),
         {true, true, true, true, true, true, false, false, true, true, false, false, true, false}},
        {"vote, two deliver", vote, Elements::of({1, 3}),
         {true, true, true, true, true, true, true, true, false, false, true, true, true, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(structure::light(c.s, c.working).lines, c.lines);
    }
}

// A drawing that does not fit the logic (squares or junctions missing) gives way to the layout.
TEST(Routes, ADrawingThatDoesNotFitGivesWayToTheLayout) {
    structure::Structure s;
    s.logic = Block::series({Block::of(1), Block::parallel({Block::of(2), Block::of(3)})});
    s.drawing = structure::Drawing{{QPointF(500, 500)}, {}};
    const structure::Route route = structure::routeOf(s);
    const structure::Drawing laid = structure::layout(s);
    ASSERT_EQ(route.squares.size(), laid.squares.size());
    for (std::size_t i = 0; i < laid.squares.size(); ++i) EXPECT_EQ(route.squares[i].rect.topLeft(), laid.squares[i]);
    s.drawing = laid;
    s.drawing->squares[0] = QPointF(500, 500);
    EXPECT_EQ(structure::routeOf(s).squares[0].rect.topLeft(), QPointF(500, 500)) << "a drawing that fits is kept";
}

}  // namespace
