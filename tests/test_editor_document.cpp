// The structure editor's document without its window: every shipped network built by commands
// comes out as the lesson has it, undo goes back to the empty lesson and redo to the same file byte
// for byte, a drag is one step, and the shortcuts make what they say.
#include <QRectF>
#include <bit>
#include <gtest/gtest.h>

#include "ShippedLessons.h"
#include "editor/LessonDocument.h"
#include "structure/Layout.h"
#include "structure/LessonFile.h"

namespace {

using editor::LessonDocument;
using structure::Sketch;

// Draws a network structure into a new document's only structure, command by command.
void draw(LessonDocument& d, const structure::Structure& target, int elements) {
    const structure::Network& net = target.logic.network;
    const structure::Drawing drawing = structure::drawingOf(target);
    // Elements first, so each square can be of its own: a square made and taken away again.
    while (int(d.lesson().elements.size()) < elements) d.removeSquare(0, d.addSquare(0, QPointF()));
    for (int j = 0; j < net.junctions; ++j) {
        if (j < 2)
            d.moveJunction(0, j, drawing.junctions[std::size_t(j)]);
        else
            ASSERT_EQ(d.addJunction(0, drawing.junctions[std::size_t(j)]), j);
    }
    d.setInput(0, net.input);
    d.setOutput(0, net.output);
    for (std::size_t w = 0; w < net.wires.size(); ++w) {
        const int q = d.addSquare(0, drawing.squares[w], net.wires[w].element);
        d.join(0, q, LessonDocument::Side::From, net.wires[w].from);
        d.join(0, q, LessonDocument::Side::To, net.wires[w].to);
    }
}

TEST(EditorDocument, ShippedNetworksBuiltByCommandsUndoToEmptyAndRedoToTheSameFile) {
    int built = 0;
    for (const structure::Lesson& lesson : cases::shippedLessons())
        for (const structure::Structure& target : lesson.structures) {
            if (target.logic.kind != structure::Block::Kind::Network || target.logic.network.junctions < 2) continue;
            SCOPED_TRACE(target.id.toStdString());
            LessonDocument d;
            const editor::Contents empty = d.contents();
            EXPECT_FALSE(d.modified());
            draw(d, target, int(lesson.elements.size()));
            if (HasFailure()) return;
            ASSERT_TRUE(d.problems(0).empty());
            const std::optional<structure::Lesson> done = d.finishedLesson();
            ASSERT_TRUE(done);
            EXPECT_EQ(done->structures[0].logic, target.logic);
            EXPECT_EQ(*done->structures[0].drawing, structure::drawingOf(target));
            EXPECT_TRUE(d.modified());
            const QByteArray file = structure::saveLesson(*done);

            while (d.undoStack().canUndo()) d.undoStack().undo();
            EXPECT_EQ(d.contents(), empty);
            EXPECT_FALSE(d.modified());
            while (d.undoStack().canRedo()) d.undoStack().redo();
            ASSERT_TRUE(d.finishedLesson());
            EXPECT_EQ(structure::saveLesson(*d.finishedLesson()), file);
            ++built;
        }
    EXPECT_GE(built, 5);
}

TEST(EditorDocument, ADragIsOneStepAndEachItemItsOwn) {
    LessonDocument d;
    const int q = d.addSquare(0, QPointF(100, 100));
    const int steps = d.undoStack().count();
    for (int x = 101; x <= 140; ++x) d.moveSquare(0, q, QPointF(x, 100));
    EXPECT_EQ(d.undoStack().count(), steps + 1);
    d.moveJunction(0, 0, QPointF(0, 120));
    d.moveJunction(0, 0, QPointF(0, 140));
    EXPECT_EQ(d.undoStack().count(), steps + 2);
    d.moveSquare(0, q, QPointF(150, 100));
    EXPECT_EQ(d.undoStack().count(), steps + 3) << "a move after another item's is a step of its own";
    d.undoStack().undo();
    d.undoStack().undo();
    d.undoStack().undo();
    EXPECT_EQ(d.sketch(0)->squares[0].at, QPointF(100, 100));
    EXPECT_EQ(d.sketch(0)->junctions[0], QPointF(0, 100));
    const int before = d.undoStack().count();
    d.moveSquare(0, q, QPointF(100, 100));
    EXPECT_EQ(d.undoStack().count(), before) << "a move to where it stands is no step";
}

TEST(EditorDocument, DeletingAJunctionFreesTheSidesJoinedToIt) {
    LessonDocument d;
    const int middle = d.addJunction(0, QPointF(200, 100));
    d.addSeries(0, 0, middle, 1);
    d.addSeries(0, middle, 1, 1);
    EXPECT_TRUE(d.problems(0).empty());
    d.removeJunction(0, 0);
    const Sketch& s = *d.sketch(0);
    EXPECT_EQ(s.input, Sketch::kNone);
    EXPECT_EQ(s.output, 0) << "the output moved down by one";
    EXPECT_EQ(s.squares[0].from, Sketch::kNone);
    EXPECT_EQ(s.squares[0].to, 1);
    using Kind = structure::SketchProblem::Kind;
    EXPECT_EQ(d.problems(0), (std::vector<structure::SketchProblem>{{Kind::NoInput}, {Kind::Dangling, 0}}));
    EXPECT_FALSE(d.finishedLesson());
    d.undoStack().undo();
    EXPECT_TRUE(d.problems(0).empty());
}

// Three in series conduct only together; three side by side, any one of them.
TEST(EditorDocument, SeriesAndParallelShortcutsMakeWhatTheySay) {
    for (bool series : {true, false}) {
        SCOPED_TRACE(series ? "series" : "parallel");
        LessonDocument d;
        if (series)
            d.addSeries(0, 0, 1, 3);
        else
            d.addParallel(0, 0, 1, 3);
        EXPECT_EQ(d.undoStack().count(), 1);
        ASSERT_EQ(d.lesson().elements.size(), 3u);
        const std::optional<structure::Lesson> l = d.finishedLesson();
        ASSERT_TRUE(l);
        for (std::uint64_t w = 0; w < 8; ++w) {
            const bool all = w == 7, any = w != 0;
            EXPECT_EQ(structure::conducts(l->structures[0].logic, structure::Elements::fromMask(w)), series ? all : any) << w;
        }
        // Squares stand apart, as a drawing by hand should.
        const auto& squares = d.sketch(0)->squares;
        for (std::size_t a = 0; a < squares.size(); ++a)
            for (std::size_t b = a + 1; b < squares.size(); ++b)
                EXPECT_FALSE(QRectF(squares[a].at, QSizeF(structure::kLayoutSquare, structure::kLayoutSquare)).intersects(QRectF(squares[b].at, QSizeF(structure::kLayoutSquare, structure::kLayoutSquare))));
    }
}

// A 2-out-of-3 group between the ends conducts by its vote, keeps its ends when a junction before
// them goes, changes k as one step, and every step undoes back to the empty lesson.
TEST(EditorDocument, AGroupVotesAndItsEditsUndo) {
    LessonDocument d;
    const editor::Contents empty = d.contents();
    const int extra = d.addJunction(0, QPointF(200, 300));
    const int g = d.addGroup(0, 0, 1, 2, 3);
    ASSERT_EQ(d.lesson().elements.size(), 3u);
    std::optional<structure::Lesson> l = d.finishedLesson();
    ASSERT_TRUE(l);
    for (std::uint64_t w = 0; w < 8; ++w)
        EXPECT_EQ(structure::conducts(l->structures[0].logic, structure::Elements::fromMask(w)), std::popcount(w) >= 2) << w;
    EXPECT_EQ(l->structures[0].sketch, d.sketch(0)) << "the lesson keeps the group as drawn";

    d.moveGroup(0, g, QPointF(10, 10));
    d.moveGroup(0, g, QPointF(20, 10));
    const int steps = d.undoStack().count();
    d.setGroupVote(0, g, 3);
    EXPECT_EQ(d.undoStack().count(), steps + 1);
    EXPECT_EQ(d.sketch(0)->groups[0].at, QPointF(20, 10));
    d.joinGroup(0, g, LessonDocument::Side::To, extra);
    d.removeJunction(0, 1);  // the output: the group's other end and the junction after it move down
    EXPECT_EQ(d.sketch(0)->groups[0].from, 0);
    EXPECT_EQ(d.sketch(0)->groups[0].to, extra - 1);
    EXPECT_FALSE(d.finished());
    d.removeGroup(0, g);
    EXPECT_TRUE(d.sketch(0)->groups.empty());
    while (d.undoStack().canUndo()) d.undoStack().undo();
    EXPECT_EQ(d.contents(), empty);
}

// Stored combinations are added, changed and removed as steps; an unfinished lesson saves as a
// draft with its sketch, a finished one as a lesson.
TEST(EditorDocument, CombinationsAreStepsAndAnUnfinishedLessonSavesAsADraft) {
    LessonDocument d;
    d.addSquare(0, QPointF(100, 100));
    structure::Combination c{QStringLiteral("Б1"), QStringLiteral("B1"), structure::Elements::of({1})};
    EXPECT_EQ(d.addCombination(c), 0);
    c.nameEn = QStringLiteral("First");
    d.setCombination(0, c);
    EXPECT_EQ(d.lesson().combinations, std::vector<structure::Combination>{c});
    const structure::Lesson draft = d.savedLesson();
    EXPECT_TRUE(draft.draft);
    EXPECT_EQ(draft.structures[0].sketch, d.sketch(0));
    const structure::LessonRead read = structure::loadLesson(structure::saveLesson(draft), structure::Drafts::Open);
    ASSERT_TRUE(read) << read.error.toStdString();
    EXPECT_EQ(LessonDocument(*read.lesson).contents(), d.contents());

    d.join(0, 0, LessonDocument::Side::From, 0);
    d.join(0, 0, LessonDocument::Side::To, 1);
    EXPECT_FALSE(d.savedLesson().draft);
    EXPECT_EQ(d.savedLesson(), *d.finishedLesson());
    d.removeCombination(0);
    EXPECT_TRUE(d.lesson().combinations.empty());
    d.undoStack().undo();
    EXPECT_EQ(d.lesson().combinations.size(), 1u);
}

TEST(EditorDocument, ABlockTreeFromAFileIsKeptAsItIs) {
    for (const structure::Lesson& lesson : cases::shippedLessons()) {
        LessonDocument d(lesson);
        EXPECT_FALSE(d.modified());
        const std::optional<structure::Lesson> back = d.finishedLesson();
        ASSERT_TRUE(back);
        EXPECT_EQ(structure::saveLesson(*back), structure::saveLesson(lesson)) << lesson.title.toStdString();
    }
}

}  // namespace
