#pragma once
// Exercises on any lesson: a series dealt from a seed on the lesson's states (one state for all
// its structures, since its elements are the lesson's), marked and explained against each
// structure as the built-in schemes are, and results that name the lesson they were given on.
#include <QString>
#include <memory>
#include <optional>
#include <vector>

#include "analysis/Engine.h"
#include "exercise/Exercise.h"
#include "structure/Lesson.h"

namespace exercise {

using structure::Elements;

// Which lesson a series was given on: its title as shown, and a SHA-256 of its content, so that
// a teacher sees that a class answered one lesson and results are never scored against another.
struct LessonIdentity {
    QString title;
    QString hash;  // 64 lowercase hex digits
    bool operator==(const LessonIdentity&) const = default;
};
// The hash covers the lesson file's canonical bytes without what only draws it (squares' and
// junctions' places, the editor's sketches) and without the draft mark: moving a square leaves
// the lesson the same one, renaming an element or changing a structure does not.
LessonIdentity identityOf(const structure::Lesson& lesson);
// The first digits of a hash, enough for a person to compare two of them.
QString shortHash(const QString& hash);

// Lessons of up to this many elements deal their states uniformly and never one twice, as the
// built-in series does (a five-element lesson deals exactly its series). Larger ones are steered.
constexpr int kUniformElements = 8;
// The most elements of the complete cut a task asks for on a large lesson: the learner ticks them.
constexpr int kMostCutAsked = 6;
// At most this many failures that change no verdict are added to a task of a large lesson.
constexpr int kMostHarmless = 3;
constexpr int kMaxLessonTasks = 64;

// What the learner says of one structure; `cut` is read only when said to fail.
struct LessonAnswer {
    bool conducts = true;
    Elements cut;
    bool operator==(const LessonAnswer&) const = default;
};
// One answer per structure, in the lesson's order.
using LessonTaskAnswer = std::vector<LessonAnswer>;
LessonAnswer normalised(LessonAnswer answer);

struct LessonTaskRecord {
    Elements failed;
    std::optional<LessonTaskAnswer> answer;  // none until checked
    bool seen = false;                       // the answer was seen before it was given
    bool operator==(const LessonTaskRecord&) const = default;
};

struct LessonResults {
    LessonIdentity lesson;
    Seed seed = 0;
    QDateTime date;
    QString learner, group;
    std::vector<LessonTaskRecord> tasks;
    bool exam = false;  // taken with the analysis window locked throughout
    bool operator==(const LessonResults&) const = default;
};

struct LessonScore {
    std::vector<Tally> structures;  // in the lesson's order
    Tally overall;
    bool operator==(const LessonScore&) const = default;
};

// A lesson ready for exercises: its engines are made once, every task is marked against them.
class LessonExercise {
public:
    // The lesson must be finished (no draft): every structure has its logic.
    explicit LessonExercise(structure::Lesson lesson);
    ~LessonExercise();

    const structure::Lesson& lesson() const { return lesson_; }
    const LessonIdentity& identity() const { return identity_; }
    int elements() const { return int(lesson_.elements.size()); }
    std::size_t structures() const { return engines_.size(); }
    const analysis::Engine& engine(std::size_t structure) const { return *engines_[structure]; }
    // The elements a structure uses: its answer box offers only these of the failed ones.
    const Elements& uses(std::size_t structure) const { return uses_[structure]; }
    // The longest series: kMaxLessonTasks, or every state of a small lesson once.
    int maxTasks() const { return maxTasksFor(elements()); }
    static int maxTasksFor(int elements);
    bool large() const { return elements() > kUniformElements; }

    // Failed elements of each task, in order; nothing when length is outside 1..maxTasks().
    // Small lessons: a Fisher–Yates shuffle of every state (bit e-1 of a state's number is element e
    // failed). Large lessons: in each pair of tasks every structure is meant to conduct in one and
    // fail in the other (which one a coin says), a failing one through a minimal cut of it of at
    // most kMostCutAsked elements (found at random and among the elements that matter most) that
    // leaves the structures meant to conduct conducting; a few failures that change no verdict are
    // added. What cannot be met so (a structure has no such cut, or none spares the others) is dealt
    // as it falls.
    // Every failing structure has a complete cut of at most kMostCutAsked elements.
    std::optional<std::vector<Elements>> deal(Seed seed, int length) const;

    bool conducts(std::size_t structure, const Elements& failed) const;
    // A complete minimal cut of a failing task with the fewest elements (then the lowest); empty if
    // it conducts. Where the failed elements are too many to try their sets, a complete minimal
    // cut among them.
    Elements smallestCompleteCut(std::size_t structure, const Elements& failed) const;
    // As for the built-in schemes. Minimal here is checked element by element, which is exact for
    // the coherent structures lessons are made of.
    CutFault cutFault(std::size_t structure, const Elements& failed, const Elements& picked) const;
    Mark mark(std::size_t structure, const Elements& failed, const LessonAnswer& answer) const;
    QString explain(std::size_t structure, const Elements& failed, const LessonAnswer& answer,
                    language::Language lang) const;

    LessonResults resultsFor(const std::vector<Elements>& tasks, Seed seed, const QDateTime& date) const;
    LessonScore score(const LessonResults& results) const;

private:
    Elements all() const { return Elements::all(elements()); }
    // A whole minimal path of these working elements: each given up, lowest first, while it conducts.
    Elements firstWholePath(std::size_t structure, const Elements& working) const;
    // The first set of at most `most` of these elements that breaks the structure, fewest first,
    // then lowest; none when there is none or too many sets would have to be tried.
    std::optional<Elements> firstCut(std::size_t structure, const Elements& within, int most) const;
    // A minimal cut within a set that breaks the structure: each element given back, lowest first.
    Elements minimalCutWithin(std::size_t structure, const Elements& broken) const;

    structure::Lesson lesson_;
    LessonIdentity identity_;
    std::vector<std::unique_ptr<analysis::Engine>> engines_;
    std::vector<Elements> uses_;
    // Per structure: minimal cuts of at most kMostCutAsked elements a task may fail it with.
    std::vector<std::vector<Elements>> smallCuts_;
};

// A series given on a lesson, with the lesson's exercise it is marked against.
struct GivenSeries {
    LessonResults results;
    std::shared_ptr<const LessonExercise> on;
};

// A set of a lesson's elements as the explanations write it: "{3, 17}".
QString bracedElements(const Elements& s);
// A list of elements with their names where they have one: "3 (Насос), 17".
QString namedElements(const structure::Lesson& lesson, const Elements& s, language::Language lang);

}  // namespace exercise
