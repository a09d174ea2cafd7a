/*
 * Keeps a lesson as one value and turns each edit into an undo step. An edit copies the current
 * contents, changes the copy and hands it to apply, or to moveItem for a drag; these push a Step,
 * and the push itself runs redo, which puts the copy in place through restore and signals the
 * change. An edit that throws on the way therefore leaves the document as it was. Structures and
 * sketches are two lists sharing one index, and elements are numbered from 1. While editing, a
 * drawn structure's truth is its sketch; logic and drawing are worked out again when a lesson is
 * handed out.
 */
#include "editor/LessonDocument.h"

#include <QUndoCommand>
#include <stdexcept>
#include <utility>

#include "structure/Layout.h"

namespace editor {

using structure::Sketch;

// One edit: the contents before and after it. A move merges with the move of the same item just
// before it, so a drag is one step.
class Step : public QUndoCommand {
public:
    Step(LessonDocument& d, const QString& text, Contents before, Contents after, int mergeId, std::pair<int, int> item)
        : QUndoCommand(text), d_(d), before_(std::move(before)), after_(std::move(after)), mergeId_(mergeId), item_(item) {}
    // Both directions put back whole contents rather than reversing the edit, so an edit needs no
    // inverse of its own.
    void undo() override { d_.restore(before_); }
    void redo() override { d_.restore(after_); }
    // QUndoStack offers a step for merging only when its id equals that of the step below it and
    // is not -1.
    int id() const override { return mergeId_; }
    // By now the newer step's redo has already run, so only the end state has to be taken over. A
    // drag from x 0 to 10 and then to 20 keeps before_ at 0 and ends with after_ at 20, so one
    // undo returns to 0. The cast holds because equal ids come only from steps pushed by moveItem.
    bool mergeWith(const QUndoCommand* other) override {
        const auto* o = static_cast<const Step*>(other);
        if (o->item_ != item_) return false;
        after_ = o->after_;
        return true;
    }

private:
    // The stack that owns the steps is a member of this document, so the reference does not
    // outlive it.
    LessonDocument& d_;
    Contents before_, after_;
    int mergeId_;
    // Structure and index of the item moved. Without it, dragging one junction right after another
    // would melt into a single step.
    std::pair<int, int> item_;
};

namespace {

// One id for each kind of item: junction 2 and square 2 of a structure have the same item pair,
// and only the id keeps their moves apart.
enum MergeIds { kMoveJunction = 1, kMoveSquare = 2, kMoveGroup = 3 };
// Squares are stored by their top left corner; taking this off both coordinates of a centre gives
// that corner.
constexpr double kHalf = structure::kLayoutSquare / 2;
constexpr double kPitch = structure::kLayoutSquare + structure::kLayoutGap;  // squares stacked

// A new structure's sketch: the input on the left, the output on the right.
Sketch emptySketch() {
    Sketch s;
    // The order matters: input and output below are indexes into this list.
    s.junctions = {QPointF(0, 100), QPointF(400, 100)};
    s.input = 0;
    s.output = 1;
    return s;
}

}  // namespace

LessonDocument::LessonDocument(QObject* parent) : QObject(parent) {
    structure::Structure s;
    s.id = QStringLiteral("s1");
    // An empty network stands in for the logic, which finishedLesson makes from the sketch.
    s.logic = structure::Block::net(structure::Network{});
    // Structure and sketch are added together, since every lookup uses one index for both lists.
    now_.lesson.structures.push_back(s);
    now_.sketches.push_back(emptySketch());
    stack_.setClean();
}

// The lists are filled directly rather than through the stack, so opening a file leaves nothing to
// undo.
LessonDocument::LessonDocument(const structure::Lesson& lesson, QObject* parent) : QObject(parent) {
    now_.lesson = lesson;
    // The sketches hold the drawing from here on; the lesson keeps the rest.
    now_.lesson.draft = false;
    for (structure::Structure& s : now_.lesson.structures) {
        // Taken before the resets below, which clear parts of the structure it is given. A block
        // tree gives an empty entry, which keeps the indexes in step.
        now_.sketches.push_back(structure::sketchOf(s));
        // Left in place, this would be a second copy of the drawing that edits do not reach.
        s.sketch.reset();
        // A drawn structure's logic is its sketch's, made when it is finished.
        if (now_.sketches.back()) {
            s.logic = structure::Block::net(structure::Network{});
            s.drawing.reset();
        }
    }
    stack_.setClean();
}

std::vector<structure::SketchProblem> LessonDocument::problems(int structure) const {
    const auto& s = sketch(structure);
    // The element count goes along because squares and groups name elements by number, from 1 up
    // to that count.
    return s ? structure::check(*s, int(now_.lesson.elements.size())) : std::vector<structure::SketchProblem>{};
}

bool LessonDocument::finished() const {
    for (int i = 0; i < structureCount(); ++i)
        if (!problems(i).empty()) return false;
    return true;
}

// Works on a copy. Only logic, drawing and sketch come from the converted sketch; ids and names
// stay those of the lesson, and block trees pass through unchanged. One sketch that cannot be
// converted gives up the whole lesson.
std::optional<structure::Lesson> LessonDocument::finishedLesson() const {
    structure::Lesson out = now_.lesson;
    for (std::size_t i = 0; i < out.structures.size(); ++i) {
        if (!now_.sketches[i]) continue;
        const std::optional<structure::Structure> s = structure::structureOf(*now_.sketches[i], int(out.elements.size()));
        if (!s) return std::nullopt;
        out.structures[i].logic = s->logic;
        out.structures[i].drawing = s->drawing;
        out.structures[i].sketch = s->sketch;
    }
    return out;
}

// Unlike finishedLesson, this does not give up at an unfinished structure. With three drawn
// structures of which the second is unfinished, the first and third are saved with logic and
// drawing, the second with an empty network and its raw sketch, and the lesson is marked a draft.
structure::Lesson LessonDocument::savedLesson() const {
    if (std::optional<structure::Lesson> finished = finishedLesson()) return *finished;
    structure::Lesson out = now_.lesson;
    out.draft = true;
    for (std::size_t i = 0; i < out.structures.size(); ++i) {
        if (!now_.sketches[i]) continue;
        structure::Structure& st = out.structures[i];
        if (const std::optional<structure::Structure> s = structure::structureOf(*now_.sketches[i], int(out.elements.size()))) {
            st.logic = s->logic;
            st.drawing = s->drawing;
            st.sketch = s->sketch;
        } else {
            st.logic = structure::Block::net(structure::Network{});
            st.drawing.reset();
            // The sketch is what the constructor reads back, so work can go on from here after
            // loading.
            st.sketch = now_.sketches[i];
        }
    }
    return out;
}

void LessonDocument::apply(const QString& text, Contents after) {
    // An edit that changes nothing leaves no step, so it neither marks the lesson modified nor
    // discards the steps that could be redone.
    if (after == now_) return;
    // push runs redo at once, so now_ already holds the new contents when apply returns. The id -1
    // keeps the step from merging.
    stack_.push(new Step(*this, text, now_, std::move(after), -1, {-1, -1}));
}

// After construction this is the one place where now_ changes. The signal follows the assignment,
// so listeners read the new contents.
void LessonDocument::restore(const Contents& c) {
    now_ = c;
    emit changed();
}

// Gives the sketch inside the caller's copy, not the one in now_. A structure index out of range
// throws as well, from at().
Sketch& LessonDocument::draft(Contents& c, int structure) const {
    std::optional<Sketch>& s = c.sketches.at(std::size_t(structure));
    if (!s) throw std::invalid_argument("a block tree is not drawn as a network");
    return *s;
}

// Returns the element's number, which is its place counted from 1 and can differ from its id. With
// ids 1 and 3 present, n starts at 3, is taken, and becomes 4: the new element has id 4 and number
// 3.
int LessonDocument::newElement(Contents& c) {
    structure::Element e;
    int n = int(c.lesson.elements.size()) + 1;
    // Ids stay unique even after renames: the next free number.
    auto taken = [&](const QString& id) {
        for (const structure::Element& x : c.lesson.elements)
            if (x.id == id) return true;
        return false;
    };
    while (taken(QString::number(n))) ++n;
    e.id = QString::number(n);
    c.lesson.elements.push_back(e);
    return int(c.lesson.elements.size());
}

int LessonDocument::addJunction(int structure, QPointF at) {
    Contents c = now_;
    draft(c, structure).junctions.push_back(at);
    const int made = int(draft(c, structure).junctions.size()) - 1;
    apply(QStringLiteral("Add junction"), std::move(c));
    return made;
}

int LessonDocument::addSquare(int structure, QPointF at, int element) {
    Contents c = now_;
    // The new element is made in the copy, so undoing the step takes away the square and its
    // element together.
    if (element == 0) element = newElement(c);
    if (element < 1 || element > int(c.lesson.elements.size())) throw std::invalid_argument("no such element");
    // Both sides start free; join connects them later.
    draft(c, structure).squares.push_back({element, at, Sketch::kNone, Sketch::kNone});
    const int made = int(draft(c, structure).squares.size()) - 1;
    apply(QStringLiteral("Add element"), std::move(c));
    return made;
}

void LessonDocument::moveJunction(int structure, int junction, QPointF to) {
    moveItem(structure, kMoveJunction, junction, QStringLiteral("Move junction"), [&](Sketch& s) -> QPointF& { return s.junctions.at(std::size_t(junction)); }, to);
}

void LessonDocument::moveSquare(int structure, int square, QPointF to) {
    moveItem(structure, kMoveSquare, square, QStringLiteral("Move element"), [&](Sketch& s) -> QPointF& { return s.squares.at(std::size_t(square)).at; }, to);
}

void LessonDocument::join(int structure, int square, Side side, int junction) {
    joinItem(structure, junction, [&](Sketch& s) -> int& {
        Sketch::Square& q = s.squares.at(std::size_t(square));
        return side == Side::From ? q.from : q.to;
    });
}

// Pushes its step itself instead of calling apply, because it needs a merge id and an item; hence
// its own test for a move that changes nothing. place picks the point inside the copied sketch,
// which lets junctions, squares and groups share this code.
void LessonDocument::moveItem(int structure, int mergeId, int index, const QString& text, const std::function<QPointF&(Sketch&)>& place, QPointF to) {
    Contents c = now_;
    place(draft(c, structure)) = to;
    if (c == now_) return;
    stack_.push(new Step(*this, text, now_, std::move(c), mergeId, {structure, index}));
}

void LessonDocument::joinItem(int structure, int junction, const std::function<int&(Sketch&)>& end) {
    Contents c = now_;
    Sketch& s = draft(c, structure);
    // Checked before the side is written. kNone is let through because freeing a side takes the
    // same path as joining it.
    if (junction != Sketch::kNone && (junction < 0 || junction >= int(s.junctions.size()))) throw std::invalid_argument("no such junction");
    end(s) = junction;
    apply(junction == Sketch::kNone ? QStringLiteral("Disconnect") : QStringLiteral("Connect"), std::move(c));
}

void LessonDocument::setInput(int structure, int junction) {
    Contents c = now_;
    draft(c, structure).input = junction;
    apply(QStringLiteral("Set input"), std::move(c));
}

void LessonDocument::setOutput(int structure, int junction) {
    Contents c = now_;
    draft(c, structure).output = junction;
    apply(QStringLiteral("Set output"), std::move(c));
}

void LessonDocument::removeJunction(int structure, int junction) {
    Contents c = now_;
    Sketch& s = draft(c, structure);
    s.junctions.erase(s.junctions.begin() + junction);
    // References are indexes, so each one has to follow the erase. Deleting junction 2 turns a
    // reference to 2 into kNone, 3 into 2 and 4 into 3, while 0 and 1 stay.
    auto renumber = [&](int& j) {
        if (j == junction) j = Sketch::kNone;
        else if (j > junction) --j;
    };
    for (Sketch::Square& q : s.squares) {
        renumber(q.from);
        renumber(q.to);
    }
    for (Sketch::Group& g : s.groups) {
        renumber(g.from);
        renumber(g.to);
    }
    // Input and output are references too: deleting the input junction leaves the structure
    // without an input until setInput is called.
    renumber(s.input);
    renumber(s.output);
    apply(QStringLiteral("Delete junction"), std::move(c));
}

void LessonDocument::removeSquare(int structure, int square) {
    Contents c = now_;
    Sketch& s = draft(c, structure);
    // Only this place goes. The element stays in the lesson, so the numbers held by other squares
    // and groups remain right.
    s.squares.erase(s.squares.begin() + square);
    apply(QStringLiteral("Delete element"), std::move(c));
}

void LessonDocument::renameElement(int element, const QString& ru, const QString& en) {
    Contents c = now_;
    // Numbers start at 1. A number of 0 wraps to a huge index, which at() refuses.
    structure::Element& e = c.lesson.elements.at(std::size_t(element - 1));
    e.nameRu = ru;
    e.nameEn = en;
    apply(QStringLiteral("Rename element"), std::move(c));
}

void LessonDocument::addSeries(int structure, int from, int to, int count) {
    Contents c = now_;
    Sketch& s = draft(c, structure);
    // Copied by value: adding junctions below may move the list in memory, and references into it
    // would dangle.
    const QPointF a = s.junctions.at(std::size_t(from)), b = s.junctions.at(std::size_t(to));
    int previous = from;
    for (int i = 0; i < count; ++i) {
        // Squares evenly along the line from a to b, a new junction after each but the last.
        const QPointF centre = a + (b - a) * ((i + 0.5) / count);
        // The index the next junction will get is the list's size before it is added; the last
        // square joins the existing end. For two squares between x 0 and 400, the centres lie at
        // 100 and 300 and one new junction at 200.
        const int next = i + 1 < count ? int(s.junctions.size()) : to;
        if (i + 1 < count) s.junctions.push_back(a + (b - a) * (double(i + 1) / count));
        // newElement grows the lesson's elements, not the sketches, so s stays valid throughout
        // the loop.
        s.squares.push_back({newElement(c), centre - QPointF(kHalf, kHalf), previous, next});
        previous = next;
    }
    apply(QStringLiteral("Add elements in series"), std::move(c));
}

void LessonDocument::addParallel(int structure, int from, int to, int count) {
    Contents c = now_;
    Sketch& s = draft(c, structure);
    const QPointF a = s.junctions.at(std::size_t(from)), b = s.junctions.at(std::size_t(to));
    const QPointF middle = (a + b) / 2;
    // Each square joins the same two junctions. Three squares lie at -1, 0 and 1 pitch from the
    // middle, two at -0.5 and 0.5.
    for (int i = 0; i < count; ++i) {
        // Stacked one above the other around the middle, a square and a gap apart.
        const QPointF centre = middle + QPointF(0, (i - (count - 1) / 2.0) * kPitch);
        s.squares.push_back({newElement(c), centre - QPointF(kHalf, kHalf), from, to});
    }
    apply(QStringLiteral("Add elements in parallel"), std::move(c));
}

int LessonDocument::addGroup(int structure, int from, int to, int k, int count) {
    Contents c = now_;
    Sketch& s = draft(c, structure);
    const QPointF a = s.junctions.at(std::size_t(from)), b = s.junctions.at(std::size_t(to));
    Sketch::Group g;
    g.k = k;
    // The members come before the position, since groupSize depends on how many there are.
    for (int i = 0; i < count; ++i) g.elements.push_back(newElement(c));
    g.at = (a + b) / 2 - QPointF(groupSize(g).width(), groupSize(g).height()) / 2;
    g.from = from;
    g.to = to;
    s.groups.push_back(std::move(g));
    const int made = int(s.groups.size()) - 1;
    apply(QStringLiteral("Add k-out-of-n group"), std::move(c));
    return made;
}

// Width is 14 units a member plus 12, counting at least two members and never less than a square:
// five members ask for 82, one or two for 40.
QSizeF LessonDocument::groupSize(const Sketch::Group& g) {
    // The vote over a row of member numbers, a square's height.
    return {std::max(structure::kLayoutSquare, 14.0 * double(std::max<std::size_t>(g.elements.size(), 2)) + 12),
            structure::kLayoutSquare};
}

void LessonDocument::moveGroup(int structure, int group, QPointF to) {
    moveItem(structure, kMoveGroup, group, QStringLiteral("Move group"), [&](Sketch& s) -> QPointF& { return s.groups.at(std::size_t(group)).at; }, to);
}

void LessonDocument::joinGroup(int structure, int group, Side side, int junction) {
    joinItem(structure, junction, [&](Sketch& s) -> int& {
        Sketch::Group& g = s.groups.at(std::size_t(group));
        return side == Side::From ? g.from : g.to;
    });
}

void LessonDocument::setGroupVote(int structure, int group, int k) {
    Contents c = now_;
    draft(c, structure).groups.at(std::size_t(group)).k = k;
    apply(QStringLiteral("Change k"), std::move(c));
}

void LessonDocument::removeGroup(int structure, int group) {
    Contents c = now_;
    Sketch& s = draft(c, structure);
    // The group's elements stay in the lesson, as with removeSquare.
    s.groups.erase(s.groups.begin() + group);
    apply(QStringLiteral("Delete group"), std::move(c));
}

int LessonDocument::addCombination(const structure::Combination& combination) {
    Contents c = now_;
    c.lesson.combinations.push_back(combination);
    apply(QStringLiteral("Add combination"), std::move(c));
    // Read from now_, which already holds the addition because apply has run the step.
    return int(now_.lesson.combinations.size()) - 1;
}

void LessonDocument::setCombination(int index, const structure::Combination& combination) {
    Contents c = now_;
    c.lesson.combinations.at(std::size_t(index)) = combination;
    apply(QStringLiteral("Change combination"), std::move(c));
}

void LessonDocument::removeCombination(int index) {
    Contents c = now_;
    c.lesson.combinations.erase(c.lesson.combinations.begin() + index);
    apply(QStringLiteral("Delete combination"), std::move(c));
}

}  // namespace editor
