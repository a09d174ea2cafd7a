// The network the structure editor draws: what keeps an unfinished one from being a structure, in
// plain words naming the square, and every network structure of the shipped lessons opening as a
// sketch and coming back the same.
#include <gtest/gtest.h>

#include "ShippedLessons.h"
#include "structure/Layout.h"
#include "structure/LessonFile.h"
#include "structure/Sketch.h"

namespace {

using structure::Sketch;
using structure::SketchProblem;
using Kind = SketchProblem::Kind;

TEST(Sketch, EveryShippedNetworkOpensAsASketchAndComesBackTheSame) {
    int networks = 0;
    for (const structure::Lesson& l : cases::shippedLessons())
        for (const structure::Structure& s : l.structures) {
            SCOPED_TRACE(s.id.toStdString());
            const std::optional<Sketch> sketch = structure::sketchOf(s);
            ASSERT_EQ(sketch.has_value(), s.logic.kind == structure::Block::Kind::Network);
            if (!sketch) continue;
            ++networks;
            EXPECT_TRUE(structure::check(*sketch, int(l.elements.size())).empty());
            const std::optional<structure::Structure> back = structure::structureOf(*sketch, int(l.elements.size()));
            ASSERT_TRUE(back);
            EXPECT_EQ(back->logic, s.logic);
            EXPECT_EQ(*back->drawing, structure::drawingOf(s));
        }
    EXPECT_GE(networks, 5) << "the bridge, the shuttle, the plant and the example networks";
}

// Input 0 and output 1 with a square between them: each change leaves exactly its problem.
TEST(Sketch, AnUnfinishedSketchSaysWhatIsMissingAndWhere) {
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
             s.squares[0].to = 2;
             s.squares.push_back({2, QPointF(150, 120), 2, 1});
         }, {}},
        {"an element the lesson does not have", [](Sketch& s) { s.squares[0].element = 4; }, {{Kind::UnknownElement, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Sketch s = good;
        c.change(s);
        EXPECT_EQ(structure::check(s, 3), c.problems);
        EXPECT_EQ(structure::structureOf(s, 3).has_value(), c.problems.empty());
    }
}

TEST(Sketch, ProblemsAreWordedWithTheElementsNumberAndName) {
    structure::Lesson lesson;
    lesson.elements.resize(2);
    lesson.elements[0].nameRu = QStringLiteral("Насос");
    lesson.elements[0].nameEn = QStringLiteral("Pump");
    Sketch s;
    s.junctions = {QPointF(0, 0), QPointF(100, 0)};
    s.input = 0;
    s.output = 1;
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
}

}  // namespace
