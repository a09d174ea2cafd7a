#pragma once
// The lesson the structure editor edits, without a widget: its elements, its structures (a network
// as a sketch the teacher draws; a block tree from a file kept as it is), its stored combinations
// and defaults. Every edit is one step on an undo stack, and each step holds the contents before
// and after, so undoing to the start and redoing give back the same lesson exactly. Moves of one
// item in a row merge into one step, as a drag does.
#include <QObject>
#include <QSizeF>
#include <QString>
#include <QUndoStack>
#include <functional>
#include <optional>
#include <vector>

#include "structure/Lesson.h"
#include "structure/Sketch.h"

namespace editor {

// What the document holds, as one value: what a step restores.
struct Contents {
    structure::Lesson lesson;                          // structures' ids, names, and block trees as read
    std::vector<std::optional<structure::Sketch>> sketches;  // by structure: the network drawn, none for a block tree
    bool operator==(const Contents&) const = default;
};

class LessonDocument : public QObject {
    Q_OBJECT
public:
    enum class Side { From, To };

    // A new lesson: one structure, empty but for its input and output.
    explicit LessonDocument(QObject* parent = nullptr);
    // A lesson read from a file; its networks become sketches.
    explicit LessonDocument(const structure::Lesson& lesson, QObject* parent = nullptr);

    const Contents& contents() const { return now_; }
    const structure::Lesson& lesson() const { return now_.lesson; }
    int structureCount() const { return int(now_.lesson.structures.size()); }
    const std::optional<structure::Sketch>& sketch(int structure) const { return now_.sketches.at(std::size_t(structure)); }
    // What keeps each structure from being finished; none for a block tree read from a file.
    std::vector<structure::SketchProblem> problems(int structure) const;
    bool finished() const;
    // The lesson with every structure as it stands; none while some structure is unfinished.
    std::optional<structure::Lesson> finishedLesson() const;
    // The lesson to save: the finished lesson, or a draft holding each unfinished structure's sketch.
    structure::Lesson savedLesson() const;

    QUndoStack& undoStack() { return stack_; }
    bool modified() const { return !stack_.isClean(); }
    void markSaved() { stack_.setClean(); }

    // ---- edits, one undo step each; they return the new item's index where they make one ----
    int addJunction(int structure, QPointF at);
    // A square of an existing element (one more place for it), or of a new element when 0.
    int addSquare(int structure, QPointF at, int element = 0);
    void moveJunction(int structure, int junction, QPointF to);
    void moveSquare(int structure, int square, QPointF to);
    // Joins a side of a square to a junction, or frees it (Sketch::kNone).
    void join(int structure, int square, Side side, int junction);
    void setInput(int structure, int junction);
    void setOutput(int structure, int junction);
    // Squares joined to it lose that side; the junctions after it move down by one.
    void removeJunction(int structure, int junction);
    void removeSquare(int structure, int square);
    void renameElement(int element, const QString& ru, const QString& en);
    // k-out-of-n groups: one stands between two junctions as a square does.
    void moveGroup(int structure, int group, QPointF to);
    void joinGroup(int structure, int group, Side side, int junction);
    void setGroupVote(int structure, int group, int k);
    void removeGroup(int structure, int group);
    // Stored combinations of failed elements, each with its names.
    int addCombination(const structure::Combination& c);
    void setCombination(int index, const structure::Combination& c);
    void removeCombination(int index);
    // Shortcuts: count new elements between two junctions, one after another through new
    // junctions, or side by side.
    void addSeries(int structure, int from, int to, int count);
    void addParallel(int structure, int from, int to, int count);
    // count new elements of which k must work, as one group between the two junctions.
    int addGroup(int structure, int from, int to, int k, int count);
    // How large a group is drawn, in the drawing's units.
    static QSizeF groupSize(const structure::Sketch::Group& g);

signals:
    // After every edit, undo and redo.
    void changed();

private:
    friend class Step;
    void apply(const QString& text, Contents after);
    void restore(const Contents& c);
    structure::Sketch& draft(Contents& c, int structure) const;
    // A move of one item (merging with the moves of that item just before) and a join of one
    // side of a square or group: the place or the side given by the caller.
    void moveItem(int structure, int mergeId, int index, const QString& text, const std::function<QPointF&(structure::Sketch&)>& place, QPointF to);
    void joinItem(int structure, int junction, const std::function<int&(structure::Sketch&)>& end);
    static int newElement(Contents& c);

    Contents now_;
    QUndoStack stack_;
};

}  // namespace editor
