// Exercises on a lesson of the teacher's own: the series a seed deals on the shipped examples and
// on generated lessons of 8, 20, 64 and 264 elements, the marks against a brute-force search of
// the reference evaluation, results that name their lesson and are refused against another, and
// the exercise window driven through a series on such a lesson.
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QStandardPaths>
#include <QTest>
#include <set>
#include <gtest/gtest.h>

#include <functional>

#include "RandomStructures.h"
#include "ShippedLessons.h"
#include "exercise/ExerciseTexts.h"
#include "exercise/LessonSeries.h"
#include "exercise/Results.h"
#include "toolkit/Form.h"
#include "windows/Unit6.h"

namespace {

using exercise::Elements;
using exercise::LessonAnswer;
using exercise::LessonExercise;
using exercise::Mark;
using structure::Block;

// Elements are numbered from 1 and get the ids e1, e2 and so on, so element k sits at index k - 1
// of the vector. Structures get s1, s2 in the order of the logics given; the results tests below
// look scores and answers up by these ids.
structure::Lesson lessonOf(const QString& title, std::vector<Block> logics, int elements) {
    structure::Lesson l;
    l.title = title;
    for (int e = 1; e <= elements; ++e) l.elements.push_back({QStringLiteral("e%1").arg(e), {}, {}, std::nullopt, std::nullopt});
    for (std::size_t i = 0; i < logics.size(); ++i)
        l.structures.push_back({QStringLiteral("s%1").arg(i + 1), {}, {}, logics[i], std::nullopt, std::nullopt});
    return l;
}

// Elements from..to in series, or in parallel.
Block chain(int from, int to) {
    // Both ends belong to the chain, so chain(1, 16) holds 16 elements. In series each of them is
    // a cut by itself.
    std::vector<Block> parts;
    for (int e = from; e <= to; ++e) parts.push_back(Block::of(e));
    return Block::series(parts);
}
// Pairs (1, 2), (3, 4), … in parallel, the pairs in series: the smallest cuts are the pairs.
Block pairs(int elements) {
    std::vector<Block> parts;
    // The bound keeps e + 1 within the lesson: with 64 elements the last pair is (63, 64). An odd
    // count would leave its last element out, as 5 gives only (1, 2) and (3, 4).
    for (int e = 1; e < elements; e += 2) parts.push_back(Block::parallel({Block::of(e), Block::of(e + 1)}));
    return Block::series(parts);
}
// A grid of rows×columns junctions, corner to corner.
Block grid(int rows, int columns) {
    structure::Network n;
    // Junctions are numbered row by row from 0, so (r, c) is r * columns + c and the output, the
    // highest number, is the corner opposite junction 0.
    n.junctions = rows * columns;
    n.output = n.junctions - 1;
    int e = 0;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            // The wire to the right takes its number before the wire down, so junction 0 has wires
            // 1 and 2. In all there are rows * (columns - 1) + (rows - 1) * columns wires: 42 + 22
            // = 64 for a 2×22 grid and 132 + 132 = 264 for 12×12. The lessons below give these
            // counts as their number of elements, so change a grid's size and its lesson's count
            // together.
            if (c + 1 < columns) n.wires.push_back({r * columns + c, r * columns + c + 1, ++e});
            if (r + 1 < rows) n.wires.push_back({r * columns + c, (r + 1) * columns + c, ++e});
        }
    return Block::net(n);
}

// Large lessons whose every structure has small cuts, so each can be dealt both ways.
structure::Lesson lesson64() {
    // Each of the three structures uses all 64 elements. Four parallel chains break once every
    // chain has lost one element, so their minimal cuts have four; the pairs have cuts of two. The
    // expected scores of the results tests count on there being three structures.
    return lessonOf(QStringLiteral("generated 64"),
                    {Block::parallel({chain(1, 16), chain(17, 32), chain(33, 48), chain(49, 64)}), pairs(64),
                     grid(2, 22)},
                    64);
}
structure::Lesson lesson264() { return lessonOf(QStringLiteral("generated 264"), {grid(12, 12), pairs(264)}, 264); }

std::vector<structure::Lesson> generated() {
    cases::RandomStructures random;
    std::vector<structure::Lesson> out;
    // The lesson of 20 elements is the largest generated one that the brute-force marking test
    // still takes; the two larger ones are passed over there.
    for (int n : {8, 20}) {
        std::vector<Block> logics;
        for (int s = 0; s < 3; ++s) logics.push_back(random.tree(n, 4, false));
        out.push_back(lessonOf(QStringLiteral("generated %1").arg(n), logics, n));
    }
    out.push_back(lesson64());
    out.push_back(lesson264());
    return out;
}

std::vector<structure::Lesson> everyLesson() {
    std::vector<structure::Lesson> out = cases::shippedLessons();
    // The list that generated() returns lives until the loop ends, and the non-const reference
    // lets each lesson be moved out of it instead of copied.
    for (structure::Lesson& l : generated()) out.push_back(std::move(l));
    return out;
}

Elements allOf(const structure::Lesson& l) { return Elements::all(int(l.elements.size())); }

// The reference evaluation takes the working elements, not the failed ones, hence the difference.
// The brute-force helpers all judge through this function and not through LessonExercise, so the
// expected values stay independent of the class under test.
bool breaks(const Block& logic, const Elements& all, const Elements& failed) { return !structure::conducts(logic, all - failed); }

// Every subset of a small set, as sets.
std::vector<Elements> subsets(const Elements& s) {
    const std::vector<int> m = s.members();
    std::vector<Elements> out;
    // Bit i of the counter stands for m[i], so {3, 7} gives {}, {3}, {7} and {3, 7} in that order.
    // The number of sets doubles with each member and the shift needs fewer than 64 of them; the
    // marking test passes at most seven.
    for (std::uint64_t bits = 0; bits < (std::uint64_t(1) << m.size()); ++bits) {
        Elements sub;
        for (std::size_t i = 0; i < m.size(); ++i)
            if (bits >> i & 1) sub.insert(m[i]);
        out.push_back(sub);
    }
    return out;
}

// A minimal cut by its definition: breaking, and no proper subset breaks.
bool minimalCut(const Block& logic, const Elements& all, const Elements& picked) {
    // The empty set passes too if the structure breaks with every element working, since it has no
    // proper subset that could rule it out.
    if (!breaks(logic, all, picked)) return false;
    for (const Elements& sub : subsets(picked))
        if (!(sub == picked) && breaks(logic, all, sub)) return false;
    return true;
}

// The complete minimal cut with the fewest elements (then the lowest) of a task, by trying the
// subsets of the failed elements the structure uses, smallest first, up to `most` elements; empty
// if none. The first breaking set found is minimal, as every smaller one was tried.
Elements smallestCompleteCut(const Block& logic, const Elements& all, const Elements& failed, int most) {
    // An element outside the structure cannot change whether it conducts, so leaving such elements
    // out loses no cut and keeps the number of subsets down.
    const std::vector<int> used = (failed & structure::elementsOf(logic)).members();
    std::vector<int> pick;
    std::optional<Elements> found;
    // Subsets of `size` elements in ascending order, the first breaking one kept.
    const std::function<void(std::size_t, int)> walk = [&](std::size_t from, int size) {
        if (found) return;
        if (int(pick.size()) == size) {
            Elements s;
            for (int e : pick) s.insert(e);
            if (breaks(logic, all, s)) found = s;
            return;
        }
        // Testing found here as well ends the loops of the outer calls as soon as an inner one has
        // its cut.
        for (std::size_t i = from; i < used.size() && !found; ++i) {
            pick.push_back(used[i]);
            walk(i + 1, size);
            // Undoing the choice leaves pick empty again once the outermost call returns, which
            // the walk for the next size relies on.
            pick.pop_back();
        }
    };
    // Going up by size is what makes the result the smallest. Size 0 comes first, so a structure
    // that breaks with nothing failed yields the empty set, which a caller cannot tell from
    // finding no cut.
    for (int size = 0; size <= std::min(most, int(used.size())) && !found; ++size) walk(0, size);
    return found.value_or(Elements{});
}

TEST(LessonSeries, ASeedDealsTheSameSeriesAndAnotherSeedAnother) {
    for (const structure::Lesson& lesson : everyLesson()) {
        SCOPED_TRACE(lesson.title.toStdString());
        const LessonExercise on(lesson);
        // A lesson of few elements has fewer than 20 tasks to deal, and asking for more than
        // maxTasks() gives no series, as the last check of the loop shows.
        const int length = std::min(20, on.maxTasks());
        const auto a = on.deal(20240917, length);
        ASSERT_TRUE(a);
        // The second exercise is built afresh, so the equality shows that the series depends on
        // the lesson and the seed, not on what an exercise has dealt before.
        EXPECT_EQ(a, LessonExercise(lesson).deal(20240917, length)) << "a second exercise on the lesson deals alike";
        // Two states can be put in only two orders, so on so small a lesson two seeds may well
        // deal the same series.
        if (on.maxTasks() > 2) {
            EXPECT_NE(a, on.deal(20240918, length));
        }
        for (const Elements& failed : *a) EXPECT_TRUE(failed.isSubsetOf(allOf(lesson)));
        // Lengths run from 1 to maxTasks(); one step outside either end gives no series.
        EXPECT_FALSE(on.deal(1, 0));
        EXPECT_FALSE(on.deal(1, on.maxTasks() + 1));
    }
}

TEST(LessonSeries, ASmallLessonDealsEveryStateOnceAsTheBuiltInSeriesDoes) {
    const structure::Lesson builtIn = structure::builtInLesson();
    const LessonExercise five(builtIn);
    // Five elements, each working or failed, have 2^5 = 32 states, so a series of 32 must hold
    // them all.
    ASSERT_EQ(five.maxTasks(), 32);
    // The last seed is 2^64 - 1, the largest value of an unsigned 64-bit number.
    for (exercise::Seed seed : {exercise::Seed(1), exercise::Seed(20240917), exercise::Seed(18446744073709551615u)}) {
        const auto dealt = five.deal(seed, 32);
        const auto series = exercise::deal(seed, 32);
        ASSERT_TRUE(dealt && series);
        // Compared place by place, so the order of the tasks must agree as well as the set of
        // them. The built-in series keeps a task as a bit mask, hence mask() on the other side.
        for (std::size_t i = 0; i < 32; ++i) EXPECT_EQ(dealt->at(i).mask(), series->tasks[i]) << i;
    }
    for (const structure::Lesson& lesson : everyLesson()) {
        if (lesson.elements.size() > std::size_t(exercise::kUniformElements)) continue;
        SCOPED_TRACE(lesson.title.toStdString());
        const LessonExercise on(lesson);
        // There are 2^n states for n elements, cut off at the longest series allowed: 5 elements
        // give 32 unless the limit is lower.
        ASSERT_EQ(on.maxTasks(), std::min(exercise::kMaxLessonTasks, 1 << lesson.elements.size()));
        const auto all = on.deal(7, on.maxTasks());
        std::set<std::uint64_t> states;
        // The set drops repeats, so it is as large as the series only if no two tasks have the
        // same state.
        for (const Elements& s : *all) states.insert(s.mask());
        EXPECT_EQ(states.size(), all->size()) << "no state twice";
    }
}

// On a large lesson about half the tasks conduct in each structure, and every failing one has a
// complete cut of at most kMostCutAsked elements, all offered among a short list of failed ones.
TEST(LessonSeries, ALargeLessonDealsHalfConductingWithSmallCuts) {
    // With 40 tasks the bounds at the end of the loop come to 14 and 26 conducting ones for each
    // structure, which leaves room for chance around the half of 20.
    constexpr int kLength = 40;
    for (const structure::Lesson& lesson : {lesson64(), lesson264()}) {
        SCOPED_TRACE(lesson.title.toStdString());
        const LessonExercise on(lesson);
        const Elements all = allOf(lesson);
        for (exercise::Seed seed : {exercise::Seed(1), exercise::Seed(424242)}) {
            SCOPED_TRACE(seed);
            const auto tasks = on.deal(seed, kLength);
            ASSERT_TRUE(tasks);
            for (std::size_t s = 0; s < lesson.structures.size(); ++s) {
                SCOPED_TRACE(lesson.structures[s].id.toStdString());
                const Block& logic = lesson.structures[s].logic;
                int conducting = 0;
                for (const Elements& failed : *tasks) {
                    // The failed elements are bounded by one cut of the largest size for each
                    // structure plus the harmless extras. This keeps the list the learner picks
                    // from short, and the search below fast even among 264 elements.
                    EXPECT_LE(failed.count(), int(lesson.structures.size()) * exercise::kMostCutAsked + exercise::kMostHarmless);
                    if (!breaks(logic, all, failed)) {
                        ++conducting;
                        continue;
                    }
                    // The search stops at the largest cut that may be asked, so an empty result
                    // means that the task would need a bigger one.
                    const Elements asked = smallestCompleteCut(logic, all, failed, exercise::kMostCutAsked);
                    EXPECT_FALSE(asked.empty()) << "no complete cut of at most " << exercise::kMostCutAsked << " elements";
                    // The sets must be equal, not just of one size: where several cuts are equally
                    // small, the exercise has to choose the lowest, as the search does.
                    EXPECT_EQ(on.smallestCompleteCut(s, failed), asked);
                }
                EXPECT_GE(conducting, kLength * 35 / 100);
                EXPECT_LE(conducting, kLength * 65 / 100);
            }
        }
    }
}

// Every verdict and every cut that can be picked among a task's failed elements, marked as the
// definitions say: a right cut is a minimal cut all of whose elements failed.
TEST(LessonMarks, AgreeWithABruteForceSearchOnLessonsOfUpToTwentyElements) {
    for (const structure::Lesson& lesson : everyLesson()) {
        // The searches try subsets of the failed elements, whose number doubles with each element,
        // so larger lessons would take too long.
        if (lesson.elements.size() > 20) continue;
        SCOPED_TRACE(lesson.title.toStdString());
        const LessonExercise on(lesson);
        const Elements all = allOf(lesson);
        const auto tasks = on.deal(99, std::min(12, on.maxTasks()));
        for (const Elements& failed : *tasks) {
            for (std::size_t s = 0; s < lesson.structures.size(); ++s) {
                const Block& logic = lesson.structures[s].logic;
                const bool truth = !breaks(logic, all, failed);
                EXPECT_EQ(on.conducts(s, failed), truth);
                // The answer that the structure conducts carries no cut, so only its verdict can
                // be wrong.
                EXPECT_EQ(on.mark(s, failed, {true, {}}), truth ? Mark::Right : Mark::WrongVerdict);
                // Up to six failed elements and one working one, so incomplete cuts are tried too.
                constexpr int kFailedTried = 6;
                Elements candidates;
                for (int e : (failed & structure::elementsOf(logic)).members())
                    if (candidates.count() < kFailedTried) candidates.insert(e);
                const std::vector<int> working = (structure::elementsOf(logic) - failed).members();
                if (!working.empty()) candidates.insert(working.front());
                // At most seven candidates give at most 128 answers for each structure and task.
                // They include the empty cut, cuts with an element too many and, through the
                // working element, cuts that are not all failed.
                for (const Elements& picked : subsets(candidates)) {
                    const bool right = !truth && picked.isSubsetOf(failed) && minimalCut(logic, all, picked);
                    const LessonAnswer answer{false, picked};
                    // The verdict comes first: if the structure conducts, the answer that it fails
                    // is a wrong verdict whatever was picked, and the cut counts only once the
                    // verdict is right.
                    const Mark expected = truth ? Mark::WrongVerdict : right ? Mark::Right : Mark::WrongCut;
                    ASSERT_EQ(on.mark(s, failed, answer), expected)
                        << "structure " << s << " failed " << exercise::bracedElements(failed).toStdString() << " picked "
                        << exercise::bracedElements(picked).toStdString();
                    // An explanation is given for wrong answers only, so an empty text must go
                    // with the mark Right and with no other.
                    const QString why = on.explain(s, failed, answer, language::English);
                    EXPECT_EQ(why.isEmpty(), expected == Mark::Right);
                    if (expected == Mark::WrongCut) {
                        // With lessons of at most 20 elements the limit of 64 is no limit, so the
                        // search runs through every size. A wrong cut implies that the structure
                        // fails, so there is a complete cut to name.
                        const Elements complete = smallestCompleteCut(logic, all, failed, 64);
                        EXPECT_TRUE(why.contains(QStringLiteral("Cut %1 is complete").arg(exercise::bracedElements(complete))))
                            << why.toStdString();
                    }
                }
                // Claiming that a failing structure conducts is explained by a cut as well, and
                // the smallest one must appear in the Russian text just as in the English one.
                if (!truth) {
                    const QString why = on.explain(s, failed, {true, {}}, language::Russian);
                    EXPECT_TRUE(why.contains(exercise::bracedElements(smallestCompleteCut(logic, all, failed, 64)))) << why.toStdString();
                }
            }
        }
    }
}

// ---- results ----

class LessonResultsFile : public ::testing::Test {
protected:
    structure::Lesson lesson = lesson64();
    // Built from lesson, so it has to stay declared after it: members are initialised in the order
    // of their declaration.
    LessonExercise on{lesson};
    // A fixed moment in UTC, so the results do not depend on the clock or time zone of the
    // machine.
    QDateTime date{QDate(2026, 3, 2), QTime(8, 15), Qt::UTC};

    // A series of four with two tasks answered, one of them wrongly.
    exercise::LessonResults answered() {
        exercise::LessonResults r = on.resultsFor(*on.deal(31337, 4), 31337, date);
        r.learner = QStringLiteral("Иванова Анна");
        r.group = QStringLiteral("ИУ5-21");
        for (std::size_t t = 0; t < 2; ++t) {
            exercise::LessonTaskAnswer a;
            for (std::size_t s = 0; s < on.structures(); ++s) {
                const bool conducts = on.conducts(s, r.tasks[t].failed);
                a.push_back(conducts ? LessonAnswer{} : LessonAnswer{false, on.smallestCompleteCut(s, r.tasks[t].failed)});
            }
            // Both reads of a[0] happen before the assignment, so the new answer is made from the
            // old verdict. Turned round, it is wrong whichever way it was: a true "conducts"
            // becomes "fails" with all failed elements as its cut, a true "fails" becomes
            // "conducts" with none. That makes 5 of the 6 answers right.
            if (t == 1) a[0] = {!a[0].conducts, a[0].conducts ? r.tasks[t].failed : Elements{}};
            r.tasks[t].answer = a;
        }
        // The series now has tasks answered, one seen without an answer and one untouched, so
        // saving and loading must keep all three apart.
        r.tasks[2].seen = true;
        return r;
    }
    static QJsonObject objectOf(const QByteArray& json) { return QJsonDocument::fromJson(json).object(); }
    static QByteArray bytesOf(const QJsonObject& o) { return QJsonDocument(o).toJson(); }
};

TEST_F(LessonResultsFile, SaveLoadSaveGivesTheSameResultsAndBytes) {
    exercise::LessonResults exam = answered();
    exam.exam = true;
    // The same series as practice and as an exam: the exam field is written only when it is set,
    // and reading a file without it must give back a practice series.
    for (const exercise::LessonResults& r : {answered(), exam}) {
        const QByteArray saved = exercise::toJson(r, on);
        const auto loaded = exercise::fromJson(saved, on, language::English);
        ASSERT_TRUE(loaded) << loaded.error.toStdString();
        EXPECT_EQ(*loaded.value, r);
        // Writing the loaded results again must give the same bytes, so nothing in the file may
        // depend on when or how often it is saved.
        EXPECT_EQ(exercise::toJson(*loaded.value, on), saved);
        EXPECT_EQ(objectOf(saved).contains(QStringLiteral("exam")), r.exam);
    }
    const QJsonObject o = objectOf(exercise::toJson(answered(), on));
    EXPECT_EQ(o["version"], 3);
    EXPECT_EQ(o["lesson"]["title"], lesson.title);
    // A SHA-256 hash is 32 bytes, written as 64 hex digits.
    EXPECT_EQ(o["lesson"]["sha256"].toString().size(), 64);
    // Two tasks of three structures answered, one answer wrong.
    EXPECT_EQ(o["score"]["overall"]["answered"], 6);
    EXPECT_EQ(o["score"]["overall"]["right"], 5);
    // Of the two answers on s1, the one in the second task was turned round by answered().
    EXPECT_EQ(o["score"]["structures"]["s1"]["right"], 1);
}

TEST_F(LessonResultsFile, TheHashIsOfTheContentNotOfTheDrawing) {
    structure::Lesson drawn = lesson;
    drawn.structures[0].drawing = structure::Drawing{{QPointF(10, 20)}, {}};
    // The whole identity is compared, title and hash, so results stay valid when only the picture
    // of a structure is changed.
    EXPECT_EQ(exercise::identityOf(drawn), on.identity());
    structure::Lesson renamed = lesson;
    // A name counts as content: the hash changes though the title and the structures stay as they
    // were.
    renamed.elements[3].nameEn = QStringLiteral("Valve");
    EXPECT_NE(exercise::identityOf(renamed).hash, on.identity().hash);
    EXPECT_EQ(exercise::identityOf(renamed).title, lesson.title);
}

TEST_F(LessonResultsFile, ResultsOfAnotherLessonOrAForeignKindAreRefusedWithOneLine) {
    const QByteArray saved = exercise::toJson(answered(), on);
    structure::Lesson edited = lesson;
    edited.elements[0].nameRu = QStringLiteral("Насос");  // the same title, another content
    structure::Lesson other = lesson264();
    QJsonObject tampered = objectOf(saved);
    QString hash = tampered["lesson"].toObject()["sha256"].toString();
    // Another valid hex digit, so the file stays well formed and is refused for naming a different
    // lesson. Index 5 lies within the first twelve digits, which the message quotes, so the
    // expected text shows that the changed hash was read.
    hash[5] = hash[5] == QLatin1Char('0') ? QLatin1Char('1') : QLatin1Char('0');
    QJsonObject lessonField = tampered["lesson"].toObject();
    lessonField["sha256"] = hash;
    // toObject() gives a copy, so the changed field has to be put back into the document.
    tampered["lesson"] = lessonField;
    QJsonObject damaged = tampered;
    // The length stays 64 and only the last character is no hex digit, so this case tests the
    // check of the digits and not that of the length.
    lessonField["sha256"] = hash.left(63) + QLatin1Char('G');
    damaged["lesson"] = lessonField;

    const struct {
        const char* name;
        QByteArray bytes;
        const structure::Lesson* against;
        QStringList said;  // parts of the message
    } cases[] = {
        {"another lesson", saved, &other, {QStringLiteral("“generated 64”"), QStringLiteral("“generated 264”")}},
        {"the lesson edited", saved, &edited, {QStringLiteral("cannot be scored against another lesson")}},
        {"a tampered hash", bytesOf(tampered), &lesson, {QStringLiteral("“generated 64” (%1…)").arg(hash.left(12))}},
        {"a damaged hash", bytesOf(damaged), &lesson, {QStringLiteral("\"lesson.sha256\" must be 64 hex digits")}},
        {"the built-in lesson's results", exercise::toJson(exercise::resultsFor(*exercise::deal(5, 3), date)), &lesson,
         {QStringLiteral("built-in lesson, not on the lesson “generated 64”")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const LessonExercise against(*c.against);
        const auto loaded = exercise::fromJson(c.bytes, against, language::English);
        ASSERT_FALSE(loaded);
        // The message is to be shown as one line, so it may not contain a line break.
        EXPECT_FALSE(loaded.error.contains(QLatin1Char('\n')));
        for (const QString& part : c.said) EXPECT_TRUE(loaded.error.contains(part)) << loaded.error.toStdString();
    }
    // And the built-in lesson's reader does not take a lesson's results for its own.
    const auto builtIn = exercise::fromJson(saved, language::English);
    // This is the overload without a lesson. It must refuse the file too, and name the lesson the
    // results belong to.
    ASSERT_FALSE(builtIn);
    EXPECT_TRUE(builtIn.error.contains(QStringLiteral("“generated 64”"))) << builtIn.error.toStdString();
}

TEST_F(LessonResultsFile, FieldsThatDisagreeWithTheLessonAreRefusedNamingTheField) {
    const QJsonObject good = objectOf(exercise::toJson(answered(), on));
    // Each case starts from a fresh copy of a file that loads, so the one change made to it is the
    // reason for the refusal.
    const auto with = [&](const std::function<void(QJsonObject&)>& change) {
        QJsonObject o = good;
        change(o);
        return bytesOf(o);
    };
    // Arrays and objects are taken out of JSON as copies, so the changed task goes back into the
    // array and the array into the document; without both steps the change would be lost.
    const auto task = [](QJsonObject& o, int i, const std::function<void(QJsonObject&)>& change) {
        QJsonArray tasks = o["tasks"].toArray();
        QJsonObject t = tasks[i].toObject();
        change(t);
        tasks[i] = t;
        o["tasks"] = tasks;
    };
    // The expected texts name the field by its path, with tasks counted from 0 and structures
    // given by their ids.
    const struct {
        const char* name;
        QByteArray bytes;
        const char* said;
    } cases[] = {
        {"an element past the lesson's",
         with([&](QJsonObject& o) { task(o, 2, [](QJsonObject& t) { t["failed"] = QJsonArray{65}; }); }),
         "\"tasks[2].failed\": there is no element 65, the lesson's elements are 1 to 64"},
        {"a structure's answer missing", with([&](QJsonObject& o) {
             task(o, 0, [](QJsonObject& t) {
                 QJsonObject a = t["answers"].toObject();
                 a.remove(QStringLiteral("s2"));
                 t["answers"] = a;
             });
         }),
         "\"tasks[0].answers.s2\" is missing"},
        {"tasks another seed deals", with([](QJsonObject& o) { o["seed"] = QStringLiteral("31338"); }),
         "not the series that seed 31338 deals"},
        {"a score that disagrees", with([](QJsonObject& o) {
             // The answers in the file give 5 right of 6, so a stored score of 6 must be found out
             // by scoring them again.
             QJsonObject score = o["score"].toObject();
             score["overall"] = QJsonObject{{"right", 6}, {"answered", 6}};
             o["score"] = score;
         }),
         "does not match the answers"},
        {"a stored series", with([](QJsonObject& o) { o["source"] = QStringLiteral("stored"); }), "\"source\" must be \"seed\""},
        {"too many tasks", with([](QJsonObject& o) {
             // Repeats the untouched last task until the array has one more entry than the longest
             // series.
             QJsonArray tasks = o["tasks"].toArray();
             while (tasks.size() <= exercise::kMaxLessonTasks) tasks.append(tasks[3]);
             o["tasks"] = tasks;
         }),
         "a series on this lesson has 1 to 64"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto loaded = exercise::fromJson(c.bytes, on, language::English);
        ASSERT_FALSE(loaded);
        EXPECT_TRUE(loaded.error.contains(QString::fromUtf8(c.said))) << loaded.error.toStdString();
    }
}

// ---- the window ----

class LessonExerciseWindow : public ::testing::Test {
protected:
    void SetUp() override {
        // Qt then uses separate test locations for its standard paths, so the settings and files
        // of whoever runs the tests stay untouched.
        QStandardPaths::setTestModeEnabled(true);
        toolkit::setErrorSink([this](const QString& e) { errors << e; });
        // Takes the last shipped lesson with exactly two structures. If there is none, the lesson
        // stays empty and the next check fails, which keeps the test body from running.
        for (const structure::Lesson& l : cases::shippedLessons())
            if (l.structures.size() == 2) lesson = l;
        ASSERT_FALSE(lesson.structures.empty());
        // The session is given the lesson before the window is made, so the window starts out on
        // the teacher's lesson.
        session.setOwnLesson(lesson);
        session.setShowsOwnLesson(true);
        window = std::make_unique<TForm6>(&session);
        // With a fixed clock the results carry a known date, and the hook below answers yes so
        // that no question waits for a user.
        window->Now = [] { return QDateTime(QDate(2026, 3, 2), QTime(8, 15), Qt::UTC); };
        window->ConfirmDiscard = [] { return true; };
        window->ensureBuilt();
    }
    void TearDown() override {
        // The window goes first, while the session it points to and the application state are
        // still there.
        window.reset();
        toolkit::Application::reset();
    }

    // Answers every structure as the reference evaluation says; `wrong` gets the other verdict.
    void answerTask(std::optional<std::size_t> wrong = std::nullopt) {
        // Needs a series on the lesson with a current task; with none, currentTask() is -1 and the
        // index would be out of range.
        const exercise::Elements failed = window->lessonResults()->tasks[std::size_t(window->currentTask())].failed;
        const Elements all = allOf(lesson);
        for (TForm6::StructureBox& b : window->StructureBoxes) {
            const Block& logic = lesson.structures[b.structure].logic;
            bool conducts = !breaks(logic, all, failed);
            // An empty optional equals no structure number, so without an argument every verdict
            // stays true.
            if (wrong == b.structure) conducts = !conducts;
            (conducts ? b.Conducts : b.Fails)->click();
            // There is no cut to pick for a structure that conducts, and the verdict given wrongly
            // on purpose is left without one.
            if (conducts || wrong == b.structure) continue;
            // The cut consists of failed elements that the structure uses, which are the ones
            // offered as boxes, so each of its elements can be clicked.
            const Elements cut = smallestCompleteCut(logic, all, failed, 64);
            for (auto& [e, box] : b.Cut)
                if (cut.contains(e)) box->click();
        }
        window->CheckButton->click();
    }

    structure::Lesson lesson;
    // Declared before the window, which holds a pointer to it, so it is also destroyed after it.
    session::Session session;
    std::unique_ptr<TForm6> window;
    QStringList errors;
};

TEST_F(LessonExerciseWindow, ASeriesOnTheLessonIsPutOnItsStructuresMarkedScoredSavedAndOpened) {
    // isVisibleTo asks whether the widget would be seen if the window were, so it can tell shown
    // from hidden parts without the window being on screen.
    EXPECT_TRUE(window->LessonTitle->isVisibleTo(window.get()));
    EXPECT_TRUE(window->LessonTitle->text().contains(lesson.title));
    EXPECT_FALSE(window->Boxes[0].Box->isVisibleTo(window.get()));
    EXPECT_FALSE(window->StoredButton->isVisibleTo(window.get()));

    window->SeedEdit->setText(QStringLiteral("777"));
    window->LengthSpin->setValue(3);
    window->StartButton->click();
    ASSERT_TRUE(window->lessonResults());
    EXPECT_FALSE(window->results()) << "the built-in lesson's series is another";
    EXPECT_TRUE(session.seriesOpen()) << "the analysis stays concealed";
    // Dealt here apart from the window, so the tasks the window gives are compared with the
    // exercise itself.
    const auto dealt = LessonExercise(lesson).deal(777, 3);
    const Elements all = allOf(lesson);
    for (int t = 0; t < 3; ++t) {
        SCOPED_TRACE(t);
        const Elements failed = (*dealt)[std::size_t(t)];
        ASSERT_EQ(window->currentTask(), t);
        EXPECT_EQ(window->lessonResults()->tasks[std::size_t(t)].failed, failed);
        EXPECT_EQ(session.ownWorking(), all - failed) << "the task is on the lesson's structures";
        ASSERT_EQ(window->StructureBoxes.size(), lesson.structures.size());
        for (const TForm6::StructureBox& b : window->StructureBoxes) {
            // Only failed elements that the structure uses are offered; one that failed elsewhere
            // in the lesson must not appear in its list.
            Elements offered;
            for (const auto& [e, box] : b.Cut) offered.insert(e);
            EXPECT_EQ(offered, failed & structure::elementsOf(lesson.structures[b.structure].logic));
        }
        // In the second task the first structure gets the wrong verdict, the only wrong answer of
        // the series; the marks and the score below are checked against it.
        answerTask(t == 1 ? std::optional<std::size_t>(0) : std::nullopt);
        for (const TForm6::StructureBox& b : window->StructureBoxes) {
            ASSERT_TRUE(b.Mark->isVisibleTo(window.get()));
            const bool wrong = t == 1 && b.structure == 0;
            EXPECT_EQ(b.Mark->text().startsWith(QStringLiteral("✘")), wrong) << b.Mark->text().toStdString();
        }
        // Not after the last task: checking its answers ends the series, which the next line sees
        // in the session.
        if (t < 2) window->NextButton->click();
    }
    EXPECT_FALSE(session.seriesOpen());
    // Two structures over three tasks make 6 answers, so with one wrong the score must read 5 of
    // 6.
    const int answers = 3 * int(lesson.structures.size());
    EXPECT_TRUE(window->ScoreText->text().contains(QStringLiteral("%1 из %2").arg(answers - 1).arg(answers)))
        << window->ScoreText->text().toStdString();
    EXPECT_EQ(window->ResultsTable->model()->rowCount(), 3);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("results.json"));
    ASSERT_TRUE(window->saveResults(path));
    // A copy, because the next Start replaces the results in the window. The new series has no
    // answers yet and so differs from the kept one.
    const exercise::LessonResults kept = *window->lessonResults();
    window->StartButton->click();  // a new series in its place
    ASSERT_NE(*window->lessonResults(), kept);
    ASSERT_TRUE(window->openResults(path));
    EXPECT_EQ(*window->lessonResults(), kept);

    // Results given on another lesson are refused, naming both, and change nothing.
    const structure::Lesson other = lesson64();
    const LessonExercise otherOn(other);
    const QString otherPath = dir.filePath(QStringLiteral("other.json"));
    // saveFile returns the error text, which is empty when the file was written.
    ASSERT_TRUE(exercise::saveFile(otherOn.resultsFor(*otherOn.deal(1, 2), 1, window->Now()), otherOn, otherPath, language::Russian).isEmpty());
    EXPECT_FALSE(window->openResults(otherPath));
    // Exactly one message, which also shows that nothing earlier in this test reported an error.
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains(QStringLiteral("«generated 64»")) && errors[0].contains(QStringLiteral("«%1»").arg(lesson.title)))
        << errors[0].toStdString();
    EXPECT_EQ(*window->lessonResults(), kept);

    // The built-in lesson again: its window as it was, its own (empty) series.
    session.setShowsOwnLesson(false);
    EXPECT_FALSE(window->LessonTitle->isVisibleTo(window.get()));
    EXPECT_TRUE(window->Boxes[0].Box->isVisibleTo(window.get()));
    EXPECT_FALSE(window->StructureArea->isVisibleTo(window.get()));
    // -1 stands for no current task, as no series was started on the built-in lesson.
    EXPECT_EQ(window->currentTask(), -1);
    EXPECT_EQ(window->ResultsTable->model()->rowCount(), 0);
}

TEST_F(LessonExerciseWindow, ASeriesLeftOpenKeepsTheAnswersHiddenAndBuildDoesNotMarkIt) {
    window->SeedEdit->setText(QStringLiteral("5"));
    window->StartButton->click();
    ASSERT_TRUE(window->answering());
    EXPECT_TRUE(session.seriesOpen());
    // Build on the main window shows the built-in lesson, nothing of this one.
    emit session.runBuiltFor(session::Reason::Learner);
    // The tasks must not count as seen here, since a seen task is one whose solution was shown to
    // the learner.
    EXPECT_FALSE(window->lessonResults()->tasks[0].seen);
    // A report made of the lesson meanwhile does.
    window->noteSeen();
    EXPECT_TRUE(window->lessonResults()->tasks[0].seen);
    window->ConfirmAbandon = [] { return true; };
    // Giving the series up also ends the concealment in the session.
    EXPECT_TRUE(window->abandon());
    EXPECT_FALSE(session.seriesOpen());
}

}  // namespace

namespace {

// A large lesson is made ready on a worker: Start waits for it without holding the window, and
// the series then starts with the seed typed, on the lesson as it is by then.
TEST_F(LessonExerciseWindow, ALargeLessonIsMadeReadyOnAWorkerAndTheSeriesAskedForStartsThen) {
    const structure::Lesson large = lesson64();
    session.setOwnLesson(large);
    window->SeedEdit->setText(QStringLiteral("4242"));
    window->LengthSpin->setValue(4);
    // False means only that no series has started yet: the request is kept, with its seed and
    // length, until the lesson is ready.
    EXPECT_FALSE(window->startTyped()) << "the lesson is not ready yet";
    EXPECT_TRUE(window->preparing());
    EXPECT_FALSE(window->lessonResults());
    EXPECT_TRUE(window->SeriesInfo->text().contains(exercise::texts::text(exercise::texts::X::Preparing, language::Russian)));
    // Waits for the preparation here, so the test does not depend on how fast the worker is. The
    // series asked for is running when it returns.
    window->finishPreparation();
    EXPECT_FALSE(window->preparing());
    ASSERT_TRUE(window->lessonResults());
    EXPECT_EQ(window->lessonResults()->lesson, exercise::identityOf(large));
    EXPECT_EQ(window->lessonResults()->seed, 4242u);
    std::vector<Elements> given;
    for (const auto& t : window->lessonResults()->tasks) given.push_back(t.failed);
    // The series prepared on the worker must be the one that an exercise made directly on the
    // lesson deals for the same seed and length.
    EXPECT_EQ(given, *LessonExercise(large).deal(4242, 4));
    EXPECT_TRUE(window->answering());

    // Edited while it is made ready: the series waits for the lesson as edited.
    structure::Lesson edited = large;
    edited.title = QStringLiteral("generated 64, edited");
    // One structure fewer, two instead of three, so the number of boxes at the end tells which
    // lesson the series was started on.
    edited.structures.pop_back();
    structure::Lesson first = large;
    // Another title gives another identity, so the lesson made ready above does not serve and
    // Start has to wait again.
    first.title = QStringLiteral("generated 64, first");
    session.setOwnLesson(first);
    window->SeedEdit->setText(QStringLiteral("9"));
    EXPECT_FALSE(window->startTyped());
    // The lesson changes between Start and the end of the preparation. What was being made ready
    // is then out of date, and the series must start on the lesson as it is now.
    session.setOwnLesson(edited);
    window->finishPreparation();
    ASSERT_TRUE(window->lessonResults());
    EXPECT_EQ(window->lessonResults()->lesson, exercise::identityOf(edited));
    EXPECT_EQ(window->StructureBoxes.size(), edited.structures.size());
}

}  // namespace

namespace {

// On the teacher's lesson the lesson's choice is the first stop of Tab, before the series.
TEST_F(LessonExerciseWindow, TheLessonsChoiceComesFirstInTabOrder) {
    std::vector<QWidget*> chain;
    // The focus chain is a ring that leads back to the window, where the walk ends. The cap of 500
    // keeps a chain that does not come back from looping for ever.
    for (QWidget* w = window->nextInFocusChain(); w && w != window.get() && chain.size() < 500; w = w->nextInFocusChain())
        chain.push_back(w);
    auto at = [&](const QWidget* w) {
        // A compound widget takes the focus through its proxy; either counts.
        for (std::size_t i = 0; i < chain.size(); ++i)
            if (chain[i] == w || (w->focusProxy() && chain[i] == w->focusProxy()) || w->isAncestorOf(chain[i])) return std::ptrdiff_t(i);
        // A widget that is not in the chain gets a place past its end, which the caller can tell
        // from a real one.
        return std::ptrdiff_t(chain.size());
    };
    const std::pair<const char*, QWidget*> order[] = {{"lesson", window->LessonChoice}, {"learner", window->LearnerEdit},
                                                      {"seed", window->SeedEdit},       {"start", window->StartButton},
                                                      {"results", window->ResultsTable}, {"save", window->SaveButton},
                                                      {"close", window->CloseButton}};
    for (std::size_t i = 1; i < std::size(order); ++i) {
        SCOPED_TRACE(order[i].first);
        // Checks that the later widget is in the chain at all, since a missing one would pass the
        // next comparison. The first entry needs no such check: if it were missing, its place
        // would be the chain's size and nothing could come after it.
        EXPECT_LT(at(order[i].second), std::ptrdiff_t(chain.size()));
        EXPECT_GT(at(order[i].second), at(order[i - 1].second)) << "after " << order[i - 1].first;
    }
}

}  // namespace
