// The network the structure editor draws: what keeps an unfinished one from being a structure, in
// plain words naming the square, and every network structure of the shipped lessons opening as a
// sketch and coming back the same.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "ShippedLessons.h"
#include "structure/Layout.h"
#include "structure/LessonFile.h"
#include "structure/Sketch.h"

namespace {

using structure::Sketch;
using structure::SketchProblem;
using Kind = SketchProblem::Kind;

// Each structure of each shipped lesson goes through sketchOf, check and structureOf in turn. The
// lesson's element count is passed along because check and structureOf judge element numbers
// against it.
TEST(Sketch, EveryShippedNetworkOpensAsASketchAndComesBackTheSame) {
    int networks = 0;
    for (const structure::Lesson& l : cases::shippedLessons())
        for (const structure::Structure& s : l.structures) {
            SCOPED_TRACE(s.id.toStdString());
            const std::optional<Sketch> sketch = structure::sketchOf(s);
            // A sketch must exist exactly when the logic is a Network block. The other kinds have
            // to give an empty optional, and the loop then moves on to the next structure.
            ASSERT_EQ(sketch.has_value(), s.logic.kind == structure::Block::Kind::Network);
            if (!sketch) continue;
            ++networks;
            EXPECT_TRUE(structure::check(*sketch, int(l.elements.size())).empty());
            const std::optional<structure::Structure> back = structure::structureOf(*sketch, int(l.elements.size()));
            ASSERT_TRUE(back);
            // Logic and drawing are compared separately: a round trip could keep the connections
            // and still move the squares or wires on the canvas.
            EXPECT_EQ(back->logic, s.logic);
            EXPECT_EQ(*back->drawing, structure::drawingOf(s));
        }
    // Without this floor the test would also pass if no lesson were loaded or sketchOf never
    // returned a sketch.
    EXPECT_GE(networks, 5) << "the bridge, the shuttle, the plant and the example networks";
}

// Input 0 and output 1 with a square between them: each change leaves exactly its problem.
TEST(Sketch, AnUnfinishedSketchSaysWhatIsMissingAndWhere) {
    // Junction 2 starts with nothing attached. That alone is no problem, as the "finished" case
    // shows, and later cases use it as a side junction or as the middle of a detour.
    Sketch good;
    good.junctions = {QPointF(0, 50), QPointF(200, 50), QPointF(100, 150)};
    good.input = 0;
    good.output = 1;
    good.squares = {{1, QPointF(70, 20), 0, 1}};
    struct Case {
        const char* what;
        std::function<void(Sketch&)> change;
        std::vector<SketchProblem> problems;
    };
    // The second field of an expected problem is the index of a square and the third the index of
    // a group, both from zero, with kNone filling the square's place for a group. The lists are
    // compared as whole vectors, so the order in which check reports matters too. An input or
    // output counts as missing when it is kNone and also when it points past the junctions, like
    // output 7 with three of them.
    const Case cases[] = {
        {"finished", [](Sketch&) {}, {}},
        {"no input", [](Sketch& s) { s.input = Sketch::kNone; }, {{Kind::NoInput}}},
        {"no output", [](Sketch& s) { s.output = 7; }, {{Kind::NoOutput}}},
        {"neither", [](Sketch& s) { s.input = s.output = Sketch::kNone; }, {{Kind::NoInput}, {Kind::NoOutput}}},
        {"input is output", [](Sketch& s) { s.output = 0; }, {{Kind::SameEnds}}},
        {"a square never connected", [](Sketch& s) { s.squares.push_back({2, QPointF(300, 0), Sketch::kNone, Sketch::kNone}); },
         {{Kind::Unconnected, 1}}},
        {"a wire in the air, and so no path", [](Sketch& s) { s.squares[0].to = Sketch::kNone; },
         {{Kind::Dangling, 0}, {Kind::NoPath}}},
        {"no path: the square joins the input to a side junction", [](Sketch& s) { s.squares[0].to = 2; }, {{Kind::NoPath}}},
        {"a path around the broken one", [](Sketch& s) {
             // Square 0 now runs from 0 to 2 and the new square from 2 to 1, so the path goes 0,
             // 2, 1 and nothing is reported.
             s.squares[0].to = 2;
             s.squares.push_back({2, QPointF(150, 120), 2, 1});
         }, {}},
        {"an element the lesson does not have", [](Sketch& s) { s.squares[0].element = 4; }, {{Kind::UnknownElement, 0}}},
        {"a group in parallel", [](Sketch& s) { s.groups.push_back({2, {1, 2, 3}, QPointF(70, 90), 0, 1}); }, {}},
        {"a group in series through a junction of its own", [](Sketch& s) {
             s.squares[0].to = 2;
             s.groups.push_back({1, {2, 3}, QPointF(150, 90), 2, 1});
         }, {}},
        {"k larger than its group", [](Sketch& s) { s.groups.push_back({4, {1, 2, 3}, QPointF(70, 90), 0, 1}); },
         {{Kind::BadVote, Sketch::kNone, 0}}},
        {"k of none", [](Sketch& s) { s.groups.push_back({1, {}, QPointF(70, 90), 0, 1}); }, {{Kind::BadVote, Sketch::kNone, 0}}},
        {"a group never connected", [](Sketch& s) { s.groups.push_back({1, {2}, QPointF(70, 90), Sketch::kNone, Sketch::kNone}); },
         {{Kind::GroupUnconnected, Sketch::kNone, 0}}},
        {"a group's wire in the air", [](Sketch& s) { s.groups.push_back({1, {2}, QPointF(70, 90), Sketch::kNone, 1}); },
         {{Kind::GroupDangling, Sketch::kNone, 0}}},
        {"a group of an element the lesson does not have", [](Sketch& s) { s.groups.push_back({1, {2, 9}, QPointF(70, 90), 0, 1}); },
         {{Kind::UnknownElement, Sketch::kNone, 0}}},
        {"a group across a bridge", [](Sketch& s) {
             // The new junction gets index 3. The squares join 0-2, 0-3, 2-1 and 3-1, and group 1
             // is the crossbar 2-3, so the whole cannot be reduced by series and parallel steps.
             // Group 0 is reported as well, although it runs straight from input to output beside
             // the bridge. Element 1 standing in two squares is no problem.
             s.junctions.push_back(QPointF(100, -50));
             s.squares = {{1, {}, 0, 2}, {2, {}, 0, 3}, {3, {}, 2, 1}, {1, {}, 3, 1}};
             s.groups = {{1, {2}, {}, 0, 1}, {1, {3}, {}, 2, 3}};
         }, {{Kind::GroupInBridge, Sketch::kNone, 0}, {Kind::GroupInBridge, Sketch::kNone, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case changes its own copy, so no change leaks into the next one.
        Sketch s = good;
        c.change(s);
        // The lesson is taken to have three elements, which is what makes elements 4 and 9 unknown
        // in the cases above.
        EXPECT_EQ(structure::check(s, 3), c.problems);
        // structureOf must refuse a sketch exactly when check finds something.
        EXPECT_EQ(structure::structureOf(s, 3).has_value(), c.problems.empty());
    }
}

// A sketch as it conducts, read straight off the drawing: a square passes when its element works,
// a group when k of its elements do, and the signal spreads from the input through what passes.
bool sketchConducts(const Sketch& s, const structure::Elements& working) {
    // The pairs of junctions joined by whatever passes in this state. Input, output and every wire
    // end are used as indices below without a test, so the sketch must already have come through
    // check with no problems.
    std::vector<std::pair<int, int>> passing;
    for (const Sketch::Square& q : s.squares)
        if (working.contains(q.element)) passing.emplace_back(q.from, q.to);
    // Entries are counted, not distinct elements: with k = 2 and the list {3, 3}, element 3
    // working alone is enough.
    for (const Sketch::Group& g : s.groups)
        if (std::count_if(g.elements.begin(), g.elements.end(), [&](int e) { return working.contains(e); }) >= g.k)
            passing.emplace_back(g.from, g.to);
    std::vector<bool> reached(s.junctions.size());
    reached[std::size_t(s.input)] = true;
    // Sweeps repeat until one adds nothing, because a pair may stand before the one that reaches
    // it. With (2,1) then (0,2) and input 0, the first sweep marks only 2, the second marks 1 and
    // the third ends the loop. A pair passes the signal either way, whichever end was drawn first.
    for (bool grew = true; grew;) {
        grew = false;
        for (auto [a, b] : passing)
            if (reached[std::size_t(a)] != reached[std::size_t(b)]) grew = reached[std::size_t(a)] = reached[std::size_t(b)] = true;
    }
    return reached[std::size_t(s.output)];
}

// Random series-parallel wiring between two junctions, squares and groups drawn from elements
// 1..n (an element may come back), with now and then a loop hanging off a junction, which the
// signal never needs.
void grow(Sketch& s, std::mt19937& rng, int from, int to, int depth, int n) {
    // Gives 0 to below - 1, so below must be positive. The remainder of the raw engine output is
    // used because the standard distributions may give different numbers from one library to
    // another.
    auto pick = [&](int below) { return int(rng() % unsigned(below)); };
    // From depth 3 on only a square or a group can be chosen, which ends the recursion. Above
    // that, series wiring has two chances in five, and a square, a group and parallel wiring one
    // each.
    const int what = depth >= 3 ? pick(2) : pick(5);
    if (what == 0) {
        s.squares.push_back({1 + pick(n), {}, from, to});
    } else if (what == 1) {
        Sketch::Group g;
        for (int m = 1 + pick(4); m > 0; --m) g.elements.push_back(1 + pick(n));
        // Keeping k between 1 and the size of the list means a generated group never raises
        // BadVote.
        g.k = 1 + pick(int(g.elements.size()));
        g.from = from;
        g.to = to;
        s.groups.push_back(g);
    } else if (what == 2 || what == 3) {
        // The index is read before the junction is added, so it is the new junction's own.
        const int middle = int(s.junctions.size());
        s.junctions.emplace_back();
        grow(s, rng, from, middle, depth + 1, n);
        grow(s, rng, middle, to, depth + 1, n);
        // The loop goes from the middle to a fresh junction and back through two squares. The
        // signal can only return to where it left, so the answer stays the same, yet check and the
        // folding have to cope with it.
        if (pick(4) == 0) {
            s.junctions.emplace_back();
            s.squares.push_back({1 + pick(n), {}, middle, int(s.junctions.size()) - 1});
            s.squares.push_back({1 + pick(n), {}, int(s.junctions.size()) - 1, middle});
        }
    } else {
        // The second branch is grown from the far end back, so some wires are drawn against the
        // signal's way and the result must not depend on their direction.
        grow(s, rng, from, to, depth + 1, n);
        grow(s, rng, to, from, depth + 1, n);
    }
}

TEST(Sketch, ANetworkWithGroupsFoldsIntoABlockTreeThatConductsExactlyAsDrawn) {
    // A fixed seed makes every run build the same 300 sketches, so a failing round number can be
    // reproduced.
    std::mt19937 rng(20261215);
    constexpr int kElements = 7;
    int withGroups = 0;
    for (int round = 0; round < 300; ++round) {
        SCOPED_TRACE(round);
        Sketch s;
        s.junctions = {QPointF(), QPointF()};
        s.input = 0;
        s.output = 1;
        grow(s, rng, 0, 1, 0, kElements);
        ASSERT_EQ(structure::check(s, kElements), std::vector<SketchProblem>{});
        const std::optional<structure::Structure> st = structure::structureOf(s, kElements);
        ASSERT_TRUE(st);
        // With no groups the logic stays a plain Network, and the comparison state by state is
        // left to the sketches that have to be folded.
        if (s.groups.empty()) {
            EXPECT_EQ(st->logic.kind, structure::Block::Kind::Network);
            continue;
        }
        ++withGroups;
        EXPECT_EQ(st->sketch, s) << "the sketch goes with it, so the editor opens it as drawn";
        // All 128 states of seven elements are tried. Bit e - 1 stands for element e, so state 5
        // means that elements 1 and 3 work.
        for (unsigned state = 0; state < 1u << kElements; ++state) {
            structure::Elements working;
            for (int e = 1; e <= kElements; ++e)
                if (state & (1u << (e - 1))) working.insert(e);
            ASSERT_EQ(structure::conducts(st->logic, working), sketchConducts(s, working)) << "state " << state;
        }
    }
    // Guards the comparison above from running on too few sketches if the generator changes.
    EXPECT_GT(withGroups, 100);
}

TEST(Sketch, ProblemsAreWordedWithTheElementsNumberAndName) {
    structure::Lesson lesson;
    // The second element is left without a name, so its message must give the number alone, with
    // no brackets.
    lesson.elements.resize(2);
    lesson.elements[0].nameRu = QStringLiteral("Насос");
    lesson.elements[0].nameEn = QStringLiteral("Pump");
    Sketch s;
    s.junctions = {QPointF(0, 0), QPointF(100, 0)};
    s.input = 0;
    s.output = 1;
    // Square 0 has one loose end and square 1 two, which gives Dangling and Unconnected. Nothing
    // then joins junction 0 to junction 1, so NoPath comes third.
    s.squares = {{1, QPointF(20, 0), 0, Sketch::kNone}, {2, QPointF(60, 0), Sketch::kNone, Sketch::kNone}};
    const std::vector<SketchProblem> problems = structure::check(s, 2);
    ASSERT_EQ(problems.size(), 3u);
    EXPECT_EQ(structure::describe(problems[0], s, lesson, language::English),
              QStringLiteral("A wire of element 1 (Pump) ends in the air: join its other side to a junction."));
    EXPECT_EQ(structure::describe(problems[0], s, lesson, language::Russian),
              QStringLiteral("Провод элемента 1 (Насос) обрывается в воздухе: соедините его вторую сторону с узлом."));
    EXPECT_EQ(structure::describe(problems[1], s, lesson, language::English), QStringLiteral("Element 2 is placed but never connected."));
    EXPECT_EQ(structure::describe(problems[2], s, lesson, language::English),
              QStringLiteral("There is no path from the input to the output, even with every element working."));

    s.groups = {{3, {1, 2}, QPointF(), 0, 1}};
    const SketchProblem vote{Kind::BadVote, Sketch::kNone, 0};
    // The broken squares are still in the sketch and bring problems of their own, so the vote is
    // searched for instead of being expected at a fixed place.
    const std::vector<SketchProblem> now = structure::check(s, 2);
    EXPECT_NE(std::find(now.begin(), now.end(), vote), now.end());
    EXPECT_EQ(structure::describe(vote, s, lesson, language::English),
              QStringLiteral("In the group \"3 out of 2\" (elements 1, 2), k is larger than its group or smaller than one."));
    EXPECT_EQ(structure::describe(vote, s, lesson, language::Russian),
              QStringLiteral("В группе «3 из 2» (элементы 1, 2) k больше числа её элементов или меньше единицы."));
}

}  // namespace
