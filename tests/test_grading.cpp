// Grading a class: results files made by playing series (the built-in lesson, a lesson of the
// teacher's own, one saved by the exercise window) with tampered, foreign and damaged files among
// them, graded in-process, by `korvidan --grade` run as the program itself and in the grading
// window; every score, share and count checked against figures counted by hand from the answers
// each learner was made to give.
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <map>
#include <set>
#include <tuple>

#include <gtest/gtest.h>

#include "Fixture.h"
#include "ProgramRun.h"
#include "exercise/Results.h"
#include "report/Grading.h"
#include "schemes/SchemeKeys.h"
#include "structure/LessonFile.h"
#include "windows/GradingWindow.h"
#include "windows/Unit6.h"

namespace {

using exercise::Tally;
using structure::Elements;

// Stamped into results and handed to the windows as the current time, so no test depends on the
// machine's clock or time zone.
const QDateTime kGiven(QDate(2025, 3, 3), QTime(9, 30), Qt::UTC);

// ---- what is true of a task, worked out by trying every state -----------------------------------

bool conducts(const structure::Structure& s, int elements, const Elements& failed) {
    // Evaluates the structure's logic on the working elements, that is, all elements from 1 to the
    // given count without the failed ones.
    return structure::conducts(s.logic, Elements::all(elements) - failed);
}

// A complete minimal cut of a failing task: the failed sets tried smallest first, so the first that
// breaks the structure holds no smaller one.
Elements someCompleteCut(const structure::Structure& s, int elements, const Elements& failed) {
    // Requires that the failed set does break the structure. The cut returned is a subset of it,
    // so it can be given as a learner's right answer to that very task.
    const std::vector<int> f = failed.members();
    std::vector<Elements> subsets;
    // Each mask picks a subset by position in f. For failed {2, 4}, 1 gives {2}, 2 gives {4} and 3
    // gives {2, 4}. Starting at 1 leaves out the empty set. Five elements make at most 31 subsets,
    // far below what the 32-bit shift can hold.
    for (std::uint32_t m = 1; m < (1u << f.size()); ++m) {
        Elements sub;
        for (std::size_t i = 0; i < f.size(); ++i)
            if (m & (1u << i)) sub.insert(f[i]);
        subsets.push_back(sub);
    }
    // Sorted by size, because mask order alone would put {1, 2}, mask 3, before {3}, mask 4, and
    // could return a set holding a smaller cut. Being stable, the sort keeps mask order among
    // equal sizes, so the same task gives the same cut each time.
    std::stable_sort(subsets.begin(), subsets.end(), [](const Elements& a, const Elements& b) { return a.count() < b.count(); });
    for (const Elements& sub : subsets)
        if (!conducts(s, elements, sub)) return sub;
    // Reached only if not even the whole failed set breaks the structure, that is, when the
    // function was called for a task that conducts.
    ADD_FAILURE() << "no cut within the failed elements";
    return {};
}

// The built-in schemes in the order results hold them.
const structure::Structure& scheme(std::size_t i) {
    // The index follows analysis::kSchemes (0 bridge, 1 shuttle, 2 plant), and the structure is
    // found by its key, not by its place in the lesson. The reference points into the built-in
    // lesson, and each of the three keys must be an id in it, since the search result is used
    // directly.
    const structure::Lesson& lesson = structure::builtInLesson();
    const QString key = QString::fromLatin1(schemes::keyOf(analysis::kSchemes[i]));
    return *std::find_if(lesson.structures.begin(), lesson.structures.end(), [&](const structure::Structure& s) { return s.id == key; });
}

// ---- the class -------------------------------------------------------------------------------------

// A learner's answers: a group of letters per task, one per structure; R the right answer, W
// "fails" with no cut picked (wrong whatever the truth: a wrong verdict, or no cut), '-' a task
// left unanswered. `seen`: a 1 per task whose answer was seen before it was given.
struct Learner {
    // The name the results are saved under in the class folder; problems and refusals refer to
    // learners' files by it.
    const char* file;
    const char* name;
    const char* group;
    std::optional<exercise::Seed> seed;  // none: the stored combinations
    // Groups are separated by a single space and their number is the length of the series, so "RRR
    // RRW RRR ---" is four tasks of three structures with the last one left out.
    const char* answers;
    // One character per group above; it may be 1 for a task that was left unanswered too.
    const char* seen;
    bool exam;
};

// Chosen so that each kind of problem appears. Boris and Vera share seed and answers, Anna only
// the seed, and Vera also saw an answer in exam mode. Gleb's seed is his own, and Dina has none,
// so neither of them is reported.
const Learner kClass[] = {
    {"anna.json", "Анна", "7Б", 101, "RRR RRW RWR RRR", "0000", false},
    {"boris.json", "Борис", "7Б", 101, "RRR RRW RRR ---", "0100", false},
    {"vera.json", "Вера", "7А", 101, "RRR RRW RRR ---", "0100", true},
    {"gleb.json", "Глеб", "7А", 203, "WWW RRR RRR RRR", "0000", false},
    {"dina.json", "Дина", "7А", std::nullopt, "RRR RRR RRR RRR RRR RRR", "000000", false},
};

// Hand-counted from kClass: right/answered per structure (bridge, shuttle, plant) and overall,
// seen, unanswered, in the order rows come (group, then learner).
struct Expected {
    const char* file;
    // Each pair is right, then answered. Vera's plant letters are R, W, R and a blank, which gives
    // {2, 3}; the unanswered task counts in neither number.
    Tally bridge, shuttle, plant, overall;
    int seen, unanswered;
    // Compared as a list, so the order of the messages matters as well as their wording.
    QStringList problems;
};
// Group 7А comes before 7Б, and names are in order within each, so this is not the order of
// kClass. Gleb's first task is wrong in all three structures: 3 of 4 in each and 9 of 12 overall.
const Expected kRows[] = {
    {"vera.json", {3, 3}, {3, 3}, {2, 3}, {8, 9}, 1, 1,
     {"answers seen before they were given: 1", "tasks not answered: 1",
      "taken in exam mode, yet answers were seen before they were given", "the same seed and answers as boris.json",
      "the same seed as anna.json"}},
    {"gleb.json", {3, 4}, {3, 4}, {3, 4}, {9, 12}, 0, 0, {}},
    {"dina.json", {6, 6}, {6, 6}, {6, 6}, {18, 18}, 0, 0, {}},
    {"anna.json", {4, 4}, {3, 4}, {3, 4}, {10, 12}, 0, 0, {"the same seed as vera.json, boris.json"}},
    {"boris.json", {3, 3}, {3, 3}, {2, 3}, {8, 9}, 1, 1,
     {"answers seen before they were given: 1", "tasks not answered: 1", "the same seed and answers as vera.json",
      "the same seed as anna.json"}},
};
// Per task number over the class: 12/15, 12/15, 14/15, 9/9, then Dina's two more.
const std::vector<Tally> kTaskShares = {{12, 15}, {12, 15}, {14, 15}, {9, 9}, {3, 3}, {3, 3}};
// Sums of the columns of kRows. For the bridge, 3 + 3 + 6 + 4 + 3 right makes 19, out of 3 + 4 + 6
// + 4 + 3 = 20 answered.
const std::vector<Tally> kStructureShares = {{19, 20}, {18, 20}, {16, 20}};
// The three structure shares added up: 19 + 18 + 16 = 53 right of 60, so 7 answers are wrong, the
// number of W letters in kClass.
const Tally kClassOverall{53, 60};

// Shared by played() and playedOn(). A doubled space would give an empty group and so one task too
// many.
QStringList groupsOf(const char* answers) { return QString::fromLatin1(answers).split(QLatin1Char(' ')); }

// Turns a row of kClass into the results a learner would have saved: deals the series, then fills
// in an answer for each letter. The right answers are worked out here from the structures, so the
// score the grader finds can be compared with counts made from the letters alone.
exercise::Results played(const Learner& l) {
    // Sets the length for a dealt series only. The stored combinations bring their own, which is
    // why the number of tasks is compared with the number of groups further down.
    const int length = int(groupsOf(l.answers).size());
    const std::optional<exercise::Series> series =
        l.seed ? exercise::deal(*l.seed, length) : exercise::storedSeries(schemes::storedFailed());
    exercise::Results r = exercise::resultsFor(*series, kGiven);
    r.learner = QString::fromUtf8(l.name);
    r.group = QString::fromUtf8(l.group);
    r.exam = l.exam;
    const QStringList groups = groupsOf(l.answers);
    EXPECT_EQ(r.tasks.size(), std::size_t(groups.size())) << l.file;
    for (std::size_t t = 0; t < r.tasks.size(); ++t) {
        exercise::TaskRecord& task = r.tasks[t];
        // Set before the skip below, so an unanswered task can still be marked as seen.
        task.seen = l.seen[t] == '1';
        // Leaves the answer without a value, which is what makes the task unanswered and not
        // wrong.
        if (groups[qsizetype(t)] == QLatin1String("---")) continue;
        exercise::TaskAnswer answer{};
        const Elements failed = Elements::fromMask(task.failed);
        for (std::size_t s = 0; s < answer.size(); ++s) {
            if (groups[qsizetype(t)][qsizetype(s)] == QLatin1Char('W')) {
                // Wrong in either case: on a conducting task the verdict is false, and on a
                // failing one the cut is missing. No look at the task is needed.
                answer[s] = {false, 0};
            } else if (conducts(scheme(s), 5, failed)) {
                answer[s] = {true, 0};
            } else {
                // For a failing task the verdict is not enough; the answer must also name a
                // complete minimal cut among the failed elements.
                answer[s] = {false, analysis::ElementSet(someCompleteCut(scheme(s), 5, failed).mask())};
            }
        }
        task.answer = answer;
    }
    return r;
}

// A file that cannot be opened reads as empty, so a missing output makes the comparison that
// follows fail without stopping the test here.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Replaces the file's whole content. A failed assertion returns from this helper only; the calling
// test goes on, already marked as failed.
void put(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    f.write(bytes);
}

// The shipped two-structure lesson on three elements: both conduct exactly while element 1 (the
// power supply) works and one of 2 and 3 does.
structure::Lesson sharedSupply() {
    const structure::LessonRead read =
        structure::loadLesson(readAll(QStringLiteral(KORVIDAN_SOURCE_DIR "/assets/lessons/examples/shared-supply.json")));
    // The parser's message is printed on failure, since the lesson is taken out of the result
    // right after.
    EXPECT_TRUE(read) << read.error.toStdString();
    return *read.lesson;
}
// The lesson's logic written out by hand: failed {2} still conducts through 3, while {1} and {2,
// 3} do not. It serves for both structures, as they conduct in the same states.
bool suppliedByHand(const Elements& failed) { return !failed.contains(1) && !(failed.contains(2) && failed.contains(3)); }
// Meant for failing tasks only. With {1, 2, 3} failed it answers {1}, which is complete on its
// own.
Elements cutByHand(const Elements& failed) { return failed.contains(1) ? Elements::of({1}) : Elements::of({2, 3}); }

// Records of a lesson series: per task a letter per structure as above.
exercise::LessonResults playedOn(const exercise::LessonExercise& ex, exercise::Seed seed, const char* answers, const char* seen) {
    // Right answers come from suppliedByHand() and cutByHand(), so this works for the shared
    // supply lesson only, whatever exercise is passed in.
    const QStringList groups = groupsOf(answers);
    exercise::LessonResults r = ex.resultsFor(*ex.deal(seed, int(groups.size())), seed, kGiven);
    for (std::size_t t = 0; t < r.tasks.size(); ++t) {
        exercise::LessonTaskRecord& task = r.tasks[t];
        // As in played(), marked before the unanswered task is skipped.
        task.seen = seen[t] == '1';
        if (groups[qsizetype(t)].startsWith(QLatin1Char('-'))) continue;
        // Gives the task an empty list of answers, filled with one per structure below; a skipped
        // task keeps no list at all.
        task.answer.emplace();
        for (std::size_t s = 0; s < ex.structures(); ++s) {
            // Both structures have the same truth on a task, so the letter alone decides whether
            // their answers differ: "RW" is one right and one wrong.
            const bool wrong = groups[qsizetype(t)][qsizetype(s)] == QLatin1Char('W');
            task.answer->push_back(wrong                          ? exercise::LessonAnswer{false, {}}
                                   : suppliedByHand(task.failed) ? exercise::LessonAnswer{true, {}}
                                                                  : exercise::LessonAnswer{false, cutByHand(task.failed)});
        }
    }
    return r;
}

// Bytes that are not a JSON object give an empty object, so a tampering step on a bad file would
// show as missing fields.
QJsonObject objectOf(const QByteArray& json) { return QJsonDocument::fromJson(json).object(); }
QByteArray bytesOf(const QJsonObject& o) { return QJsonDocument(o).toJson(QJsonDocument::Compact); }

// The refused files of the built-in class, by name, and a part of why each is refused.
const std::map<QString, QString> kRefusedBuiltIn = {
    {QStringLiteral("damaged.json"), QStringLiteral("damaged or cut short")},
    {QStringLiteral("on-a-lesson.json"), QStringLiteral("Two trains on one power supply")},
    {QStringLiteral("score-edited.json"), QStringLiteral("score in the file does not match")},
    {QStringLiteral("tasks-edited.json"), QStringLiteral("not the series that seed 101 deals")},
    {QStringLiteral("missing.json"), QStringLiteral("Cannot open")},
};

// Sets up a folder "class" with the five learners' files and four that must be refused: two
// edited, one cut in half and one from another lesson. The derived fixtures run the program and
// the window over the same folder, so all three ways of grading are held to the same figures.
class Grading : public ::testing::Test {
protected:
    // The learners' files have to be saved first, since the tampered copies are made from Anna's.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("class")));
        for (const Learner& l : kClass)
            ASSERT_EQ(exercise::saveFile(played(l), classFile(QString::fromLatin1(l.file)), language::English), QString());
        // Tampered copies of Anna's file, one field each.
        QJsonObject score = objectOf(readAll(classFile(QStringLiteral("anna.json"))));
        // Nested JSON objects are handed out as copies. The changed count therefore has to be put
        // back level by level, overall into score and score into the file, or the edit would be
        // lost.
        QJsonObject s = score[QStringLiteral("score")].toObject(), overall = s[QStringLiteral("overall")].toObject();
        // One more right answer than the tasks show: 11 of 12 for Anna where her answers give 10.
        overall[QStringLiteral("right")] = overall[QStringLiteral("right")].toInt() + 1;
        s[QStringLiteral("overall")] = overall;
        score[QStringLiteral("score")] = s;
        put(classFile(QStringLiteral("score-edited.json")), bytesOf(score));
        QJsonObject tasks = objectOf(readAll(classFile(QStringLiteral("anna.json"))));
        QJsonArray list = tasks[QStringLiteral("tasks")].toArray();
        QJsonObject first = list[0].toObject(), second = list[1].toObject();
        // Swaps the first two tasks whole, answers included. All totals stay as they were, so the
        // score still fits and only the comparison with what seed 101 deals can find the change.
        list[0] = second;
        list[1] = first;
        tasks[QStringLiteral("tasks")] = list;
        put(classFile(QStringLiteral("tasks-edited.json")), bytesOf(tasks));
        const QByteArray anna = readAll(classFile(QStringLiteral("anna.json")));
        // Half of the bytes, so the JSON ends in the middle.
        put(classFile(QStringLiteral("damaged.json")), anna.left(anna.size() / 2));
        // Results of the teacher's lesson among the built-in lesson's.
        const exercise::LessonExercise ex(sharedSupply());
        // An empty string from saveFile() means success; otherwise it is the error text, which the
        // assertion then prints.
        ASSERT_EQ(exercise::saveFile(playedOn(ex, 5, "RR RR", "00"), ex, classFile(QStringLiteral("on-a-lesson.json")), language::English),
                  QString());
    }
    QString classFile(const QString& name) const { return dir.filePath(QStringLiteral("class/") + name); }
    // The folder's own files plus one path that does not exist. It is named explicitly, so it must
    // be reported as refused and not passed over.
    QStringList classFiles() const {
        return report::grading::resultsFilesIn(dir.filePath(QStringLiteral("class"))) << classFile(QStringLiteral("missing.json"));
    }

    // Deletes the folder and all that is in it when the fixture goes, so each test starts with
    // fresh files.
    QTemporaryDir dir;
};

// Used for the grader called directly and for the window. A wrong number of rows returns from here
// before kRows is read past its end, but does not stop the calling test.
void expectRows(const report::grading::ClassGrades& g) {
    ASSERT_EQ(g.rows.size(), std::size(kRows));
    for (std::size_t i = 0; i < g.rows.size(); ++i) {
        const report::grading::GradeRow& r = g.rows[i];
        const Expected& e = kRows[i];
        SCOPED_TRACE(e.file);
        EXPECT_EQ(r.file, QString::fromLatin1(e.file));
        // Structures in the order bridge, shuttle, plant, the order of the letters in a group.
        EXPECT_EQ(r.structures, (std::vector<Tally>{e.bridge, e.shuttle, e.plant}));
        EXPECT_EQ(r.overall, e.overall);
        EXPECT_EQ(r.seen, e.seen);
        EXPECT_EQ(r.unanswered, e.unanswered);
        EXPECT_EQ(r.problems, e.problems);
    }
}

// The null lesson means the built-in one. Beyond the rows, this checks the class's shares, the
// refusals with their reasons and the wrong answers grouped by task and structure.
TEST_F(Grading, EveryLearnerAndTheClassAreScoredAsCountedByHand) {
    const report::grading::ClassGrades g = report::grading::grade(classFiles(), nullptr, language::English);
    expectRows(g);
    EXPECT_EQ(g.rows[0].learner, QStringLiteral("Вера"));
    EXPECT_TRUE(g.rows[0].exam);
    // Dina played the stored combinations, which have no seed, and this must stay distinct from
    // any number.
    EXPECT_EQ(g.rows[2].seed, std::nullopt);
    EXPECT_EQ(g.rows[3].seed, exercise::Seed(101));
    EXPECT_EQ(g.tasks, kTaskShares);
    EXPECT_EQ(g.structures, kStructureShares);
    EXPECT_EQ(g.overall, kClassOverall);

    ASSERT_EQ(g.refused.size(), kRefusedBuiltIn.size());
    for (const report::grading::RefusedFile& f : g.refused) {
        SCOPED_TRACE(f.file.toStdString());
        // Needed before at() in the next line, which would throw for a file that is not expected
        // here.
        ASSERT_TRUE(kRefusedBuiltIn.count(f.file));
        EXPECT_TRUE(f.why.contains(kRefusedBuiltIn.at(f.file))) << f.why.toStdString();
        // Kept to one line, as the program prints one line of error output per refused file.
        EXPECT_FALSE(f.why.contains(QLatin1Char('\n')));
    }
    EXPECT_TRUE(std::is_sorted(g.refused.begin(), g.refused.end(),
                               [](const report::grading::RefusedFile& a, const report::grading::RefusedFile& b) { return a.file < b.file; }));

    // The W answers: plant on seed 101's second task by Anna, Boris and Vera; shuttle on its third
    // by Anna; all three on seed 203's first by Gleb.
    const Elements second = Elements::fromMask(exercise::deal(101, 4)->tasks[1]);
    // Tasks count from 0, so index 2 is the third task, the one where Anna's shuttle answer is
    // wrong.
    const Elements third = Elements::fromMask(exercise::deal(101, 4)->tasks[2]);
    const Elements glebs = Elements::fromMask(exercise::deal(203, 4)->tasks[0]);
    // If Gleb's task had the same failed elements as one of the others, wrong answers would merge
    // and the counts below would no longer hold. This tests the choice of seeds, not the grader.
    ASSERT_NE(glebs, second);
    ASSERT_NE(glebs, third);
    // Seven wrong answers make five entries, as the three learners wrong on the plant in the
    // second task with the same missing cut are counted in one.
    ASSERT_EQ(g.wrongCuts.size(), 5u);
    // The most common wrong answer comes first.
    const report::grading::WrongCut& most = g.wrongCuts.front();
    EXPECT_EQ(most.structure, 2u);
    EXPECT_EQ(most.failed, second);
    // An answer of "fails" with no cut picked is kept as an empty cut.
    EXPECT_EQ(most.cut, Elements());
    EXPECT_EQ(most.learners, 3);
    EXPECT_EQ(most.explanation, exercise::explain(analysis::Scheme::Plant, exercise::ElementSet(second.mask()), {false, 0}, language::English));
    // The other four have one learner each, so their order is left open by comparing them as a
    // multiset.
    std::multiset<std::tuple<std::size_t, std::uint64_t, int>> rest;
    for (std::size_t i = 1; i < g.wrongCuts.size(); ++i)
        rest.insert({g.wrongCuts[i].structure, g.wrongCuts[i].failed.mask(), g.wrongCuts[i].learners});
    EXPECT_EQ(rest, (std::multiset<std::tuple<std::size_t, std::uint64_t, int>>{
                        {0, glebs.mask(), 1}, {1, glebs.mask(), 1}, {1, third.mask(), 1}, {2, glebs.mask(), 1}}));
}

// Anna's file is given three times, the last by a longer path to the same place. It has to count
// once, or the class's totals would grow and the file be reported as a copy of itself.
TEST_F(Grading, AFileGivenTwiceIsGradedOnceAndTheRussianProblemsNameTheOtherFiles) {
    const QString anna = classFile(QStringLiteral("anna.json")), boris = classFile(QStringLiteral("boris.json"));
    const report::grading::ClassGrades g = report::grading::grade({anna, boris, anna, QDir(dir.path()).filePath(QStringLiteral("class/../class/anna.json"))},
                                                  nullptr, language::Russian);
    ASSERT_EQ(g.rows.size(), 2u);
    EXPECT_EQ(g.rows[0].problems, QStringList{QStringLiteral("тот же номер серии, что в boris.json")});
    // Anna's 10 of 12 and Boris's 8 of 9; counting Anna's file again would give 28 of 33.
    EXPECT_EQ(g.overall, (Tally{18, 21}));
}

// ---- the table file ---------------------------------------------------------------------------------

TEST(GradesTable, ACellIsQuotedAsRfc4180AndNeverReadAsAFormula) {
    // Two rules that can meet in one cell. A leading =, +, -, @, tab or carriage return gets an
    // apostrophe, and a comma, quote or line break puts the cell in quotes. The apostrophe goes
    // inside the quotes, as the carriage return case shows, and an = further in, as in a=b,
    // changes nothing.
    const struct {
        const char* given;
        const char* written;
    } cases[] = {
        {"Иванова Анна", "Иванова Анна"},
        {"", ""},
        {"7,5", "\"7,5\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"two\nlines", "\"two\nlines\""},
        {"=HYPERLINK(\"http://x\")", "\"'=HYPERLINK(\"\"http://x\"\")\""},
        {"+7 900", "'+7 900"},
        {"-1", "'-1"},
        {"@SUM(A1)", "'@SUM(A1)"},
        {"\tcmd", "'\tcmd"},
        {"\rcmd", "\"'\rcmd\""},
        {"a=b", "a=b"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given);
        EXPECT_EQ(report::grading::csvCell(QString::fromUtf8(c.given)), QString::fromUtf8(c.written));
    }
}

// A parser of the written table, independent of the writer: quoted cells, doubled quotes, CRLF.
std::vector<QStringList> parseCsv(const QByteArray& bytes) {
    // The byte order mark tells spreadsheet programs that the text is UTF-8, which the Cyrillic
    // names need. Its three bytes are skipped next, or they would stick to the first heading.
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    const QString text = QString::fromUtf8(bytes.mid(3));
    // Starts with one empty row, so that back() is there for the first cell.
    std::vector<QStringList> rows{{}};
    QString cell;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            // Inside quotes a doubled quote stands for one, and the extra step of i passes over
            // the second. This has to be tested before the single quote, which ends the quoted
            // part.
            if (c == QLatin1Char('"') && i + 1 < text.size() && text[i + 1] == QLatin1Char('"')) cell += c, ++i;
            else if (c == QLatin1Char('"')) quoted = false;
            else cell += c;
        } else if (c == QLatin1Char('"')) {
            quoted = true;
        } else if (c == QLatin1Char(',')) {
            rows.back() << cell;
            cell.clear();
        } else if (c == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n')) {
            rows.back() << cell;
            cell.clear();
            rows.push_back({});
            // Passes over the line feed of the pair. A lone carriage return or line feed outside
            // quotes does not end a row but becomes part of the cell.
            ++i;
        } else {
            cell += c;
        }
    }
    // Each CRLF opens a new row, so text that ends in one leaves an empty row behind: "a,b" with
    // its CRLF gives {a, b} and {}. That last row is removed below, so the size counts real lines.
    EXPECT_TRUE(rows.back().isEmpty() && cell.isEmpty()) << "the last line ends in CRLF";
    rows.pop_back();
    return rows;
}

// Runs the built program in the fixture's folder, so tests can pass relative names such as "class"
// and find the output there.
class GradeCommandLine : public Grading {
protected:
    // SOURCE_DATE_EPOCH replaces the current time in what the program writes, so two runs at
    // different moments can give the same bytes.
    cases::Outcome run(const QStringList& args) {
        return cases::runProgram(QStringLiteral(KORVIDAN_BIN), dir.path(), args, {QStringLiteral("SOURCE_DATE_EPOCH=1760000000")}, {}, 120'000);
    }
};

TEST_F(GradeCommandLine, TheTableHoldsARowPerLearnerThenTheRefusedFilesAndExitsOne) {
    const cases::Outcome o = run({QStringLiteral("--grade"), QStringLiteral("grades.csv"), QStringLiteral("--summary"),
                                  QStringLiteral("summary.html"), QStringLiteral("--language"), QStringLiteral("en"),
                                  QStringLiteral("class"), QStringLiteral("missing.json")});
    // Refused files make the exit code 1, yet the table and the summary are still written and are
    // checked below.
    EXPECT_EQ(o.code, 1) << o.err.toStdString();
    EXPECT_EQ(o.err.count(QLatin1Char('\n')), qsizetype(kRefusedBuiltIn.size())) << "a line per refused file";
    const std::vector<QStringList> rows = parseCsv(readAll(dir.filePath(QStringLiteral("grades.csv"))));
    // The heading, five learners and five refused files: 11 rows.
    ASSERT_EQ(rows.size(), 1 + std::size(kRows) + kRefusedBuiltIn.size());
    // File, learner, group, seed, exam; right and answered per scheme and overall; seen, not answered,
    // status, problems.
    const QStringList head = rows[0];
    // 17 columns: 0 to 4 say whose file it is, 5 to 10 hold two numbers for each of three schemes,
    // 11 and 12 the overall ones, 13 and 14 seen and not answered, 15 the status and 16 the
    // problems.
    ASSERT_EQ(head.size(), 5 + 2 * 3 + 2 + 4);
    EXPECT_EQ(head.mid(0, 5), (QStringList{"File", "Learner", "Group", "Seed", "Exam"}));
    EXPECT_EQ(head.mid(11), (QStringList{"Overall: right", "Overall: answered", "Seen before answering", "Not answered",
                                         "Status", "Problems"}));
    for (std::size_t i = 0; i < std::size(kRows); ++i) {
        const Expected& e = kRows[i];
        const QStringList& r = rows[i + 1];
        SCOPED_TRACE(e.file);
        ASSERT_EQ(r.size(), head.size());
        // The ten numbers of columns 5 to 14 in table order, as text.
        const QStringList numbers{QString::number(e.bridge.right),   QString::number(e.bridge.answered),
                                  QString::number(e.shuttle.right),  QString::number(e.shuttle.answered),
                                  QString::number(e.plant.right),    QString::number(e.plant.answered),
                                  QString::number(e.overall.right),  QString::number(e.overall.answered),
                                  QString::number(e.seen),           QString::number(e.unanswered)};
        EXPECT_EQ(r[0], QString::fromLatin1(e.file));
        EXPECT_EQ(r.mid(5, 10), numbers);
        EXPECT_EQ(r[15], QStringLiteral("graded"));
        // Several problems share one cell, joined by a semicolon and a space.
        EXPECT_EQ(r[16], e.problems.join(QStringLiteral("; ")));
    }
    EXPECT_EQ(rows[1].mid(1, 4), (QStringList{"Вера", "7А", "101", "yes"}));
    EXPECT_EQ(rows[3].mid(1, 4), (QStringList{"Дина", "7А", "stored", "no"}));
    // Refused files follow the graded rows, so they begin at row 6.
    for (std::size_t i = 1 + std::size(kRows); i < rows.size(); ++i) {
        const QStringList& r = rows[i];
        SCOPED_TRACE(r[0].toStdString());
        ASSERT_TRUE(kRefusedBuiltIn.count(r[0]));
        EXPECT_EQ(r[15], QStringLiteral("refused"));
        EXPECT_TRUE(r[16].contains(kRefusedBuiltIn.at(r[0])));
        // Columns 1 to 14 are empty: nothing from inside a refused file, not even the learner's
        // name, is put into the table.
        EXPECT_TRUE(r.mid(1, 14).join(QString()).isEmpty());
    }

    // The summary: the class's shares as counted by hand, and the refused files with why.
    const QString summary = QString::fromUtf8(readAll(dir.filePath(QStringLiteral("summary.html"))));
    // Shares are rounded to whole percents, so 53 of 60, or 88.3, shows as 88. The character
    // before the percent sign is a narrow no-break space, and an ordinary space would not match.
    for (const char* share : {"19 of 20 (95\u202f%)", "18 of 20 (90\u202f%)", "16 of 20 (80\u202f%)", "53 of 60 (88\u202f%)",
                              "12 of 15 (80\u202f%)", "14 of 15 (93\u202f%)", "9 of 9 (100\u202f%)"})
        EXPECT_TRUE(summary.contains(QString::fromUtf8(share))) << share;
    for (const auto& [file, why] : kRefusedBuiltIn) EXPECT_TRUE(summary.contains(file)) << file.toStdString();

    // The same files, the same bytes; a PDF summary too.
    const QByteArray first = readAll(dir.filePath(QStringLiteral("summary.html")));
    // The same input under other output names; the ending .pdf instead of .html chooses the form
    // of the summary.
    EXPECT_EQ(run({QStringLiteral("--grade"), QStringLiteral("again.csv"), QStringLiteral("--summary"), QStringLiteral("summary.pdf"),
                   QStringLiteral("--language"), QStringLiteral("en"), QStringLiteral("class"), QStringLiteral("missing.json")})
                  .code,
              1);
    EXPECT_EQ(readAll(dir.filePath(QStringLiteral("again.csv"))), readAll(dir.filePath(QStringLiteral("grades.csv"))));
    // Looks only at the mark every PDF begins with, not at the content.
    EXPECT_TRUE(readAll(dir.filePath(QStringLiteral("summary.pdf"))).startsWith("%PDF"));
}

// The exit codes kept apart here are 0 for all files graded and 2 for a command that could not be
// carried out as given; 1, for refused files, is covered by the test above.
TEST_F(GradeCommandLine, AllGradedExitsZeroAndBadArgumentsExitTwoWritingNothing) {
    const cases::Outcome good = run({QStringLiteral("--grade"), QStringLiteral("good.csv"), QStringLiteral("class/anna.json"),
                                     QStringLiteral("class/gleb.json")});
    EXPECT_EQ(good.code, 0) << good.err.toStdString();
    // The heading and two learners, with no refused rows.
    EXPECT_EQ(parseCsv(readAll(dir.filePath(QStringLiteral("good.csv")))).size(), 3u);

    // Each entry has one mistake and a part of the message that must name it. Where needed, the
    // rest of the command is valid, so that the message can only be about that mistake.
    const struct {
        QStringList args;
        const char* said;
    } bad[] = {
        {{"--grade", "out.csv"}, "needs results files"},
        {{"--grade", "out.txt", "class"}, "does not end in .csv"},
        {{"--grade", "out.csv", "--summary", "s.doc", "class"}, "does not end in .html or .pdf"},
        {{"--grade", "out.csv", "--lesson", "no-such-lesson.json", "class"}, "no-such-lesson.json"},
        {{"--grade", "out.csv", "--language", "fr", "class"}, "not ru or en"},
        {{"--grade", "out.csv", "--seed", "5", "class"}, "cannot be used with --grade"},
        {{"--summary", "out.html", "class"}, "needs --grade"},
        {{"--grade", "out.csv", "--grade", "again.csv", "class"}, "more than once"},
        {{"--grade", "", "class"}, "needs a file name"},
    };
    for (const auto& c : bad) {
        SCOPED_TRACE(c.args.join(QLatin1Char(' ')).toStdString());
        const cases::Outcome o = run(c.args);
        EXPECT_EQ(o.code, 2);
        // Exactly one line, starting with the program's name: no usage text and no second message.
        EXPECT_TRUE(o.err.startsWith(QStringLiteral("korvidan: ")) && o.err.count(QLatin1Char('\n')) == 1) << o.err.toStdString();
        EXPECT_TRUE(o.err.contains(QString::fromLatin1(c.said))) << o.err.toStdString();
        // The arguments must all be checked before any output is opened. The entries share one
        // folder, so a file written by one of them would make the later ones fail as well.
        EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("out.csv"))));
        EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("out.html"))));
    }
    const cases::Outcome help = run({QStringLiteral("--help")});
    EXPECT_EQ(help.code, 0);
    for (const char* option : {"--grade", "--summary"}) EXPECT_TRUE(help.out.contains(QLatin1String(option))) << option;
}

// The reverse of the built-in class: with --lesson given, that lesson's results are graded, while
// a file of the built-in lesson and one whose lesson hash was changed are refused.
TEST_F(GradeCommandLine, AgainstALessonItsOwnResultsAreGradedAndOthersRefused) {
    const exercise::LessonExercise ex(sharedSupply());
    QDir(dir.path()).mkdir(QStringLiteral("lesson"));
    const QString folder = dir.filePath(QStringLiteral("lesson/"));
    // Two structures per task; the tasks as seed 5 and 6 deal them.
    struct Played {
        const char* file;
        exercise::Seed seed;
        const char* answers;
        const char* seen;
        // For Lev, "RW WW RR --" is 1 + 0 + 2 right of the 6 answers given. Tasks 3 and 4 are
        // marked seen, so 2 are seen although the fourth was never answered.
        Tally overall;
        int seen_, unanswered;
    } const played[] = {
        {"kira.json", 5, "RR RR RR RR", "0000", {8, 8}, 0, 0},
        {"lev.json", 6, "RW WW RR --", "0011", {3, 6}, 2, 1},
    };
    for (const Played& p : played) {
        exercise::LessonResults r = playedOn(ex, p.seed, p.answers, p.seen);
        // Drops the five characters of ".json", so the learner in kira.json is "kira".
        r.learner = QString::fromLatin1(p.file).chopped(5);
        ASSERT_EQ(exercise::saveFile(r, ex, folder + QString::fromLatin1(p.file), language::English), QString());
    }
    QJsonObject hashed = objectOf(readAll(folder + QStringLiteral("kira.json")));
    QJsonObject lesson = hashed[QStringLiteral("lesson")].toObject();
    QString hash = lesson[QStringLiteral("sha256")].toString();
    // Changes one digit of the lesson's hash to a different one that is still valid hexadecimal.
    // The file stays well formed, and only the comparison with the given lesson can refuse it.
    hash[0] = hash[0] == QLatin1Char('0') ? QLatin1Char('1') : QLatin1Char('0');
    lesson[QStringLiteral("sha256")] = hash;
    // The nested lesson object is a copy, so it has to be put back before the file is written.
    hashed[QStringLiteral("lesson")] = lesson;
    put(folder + QStringLiteral("hash-edited.json"), bytesOf(hashed));
    QFile::copy(classFile(QStringLiteral("anna.json")), folder + QStringLiteral("builtin.json"));

    const cases::Outcome o = run({QStringLiteral("--grade"), QStringLiteral("lesson.csv"), QStringLiteral("--lesson"),
                                  QStringLiteral(KORVIDAN_SOURCE_DIR "/assets/lessons/examples/shared-supply.json"),
                                  QStringLiteral("--language"), QStringLiteral("en"), QStringLiteral("lesson")});
    // Two learners graded and two files refused, which gives 1 as in the class above.
    EXPECT_EQ(o.code, 1) << o.err.toStdString();
    const std::vector<QStringList> rows = parseCsv(readAll(dir.filePath(QStringLiteral("lesson.csv"))));
    ASSERT_EQ(rows.size(), 5u);
    // 5 + 2 × 2 + 2 + 4. With one structure fewer than the built-in lesson, everything after the
    // structures sits two columns further left: overall from 9, problems at 14.
    EXPECT_EQ(rows[0].size(), 15);  // two structures
    // Rows with no group sort by learner: Kira, then Lev.
    for (std::size_t i = 0; i < std::size(played); ++i) {
        const Played& p = played[i];
        SCOPED_TRACE(p.file);
        const QStringList& r = rows[i + 1];
        EXPECT_EQ(r[0], QString::fromLatin1(p.file));
        EXPECT_EQ(r[3], QString::number(p.seed));
        EXPECT_EQ(r.mid(9, 4), (QStringList{QString::number(p.overall.right), QString::number(p.overall.answered),
                                            QString::number(p.seen_), QString::number(p.unanswered)}));
    }
    // Lev per structure: first RWR- → 2 of 3, second WWR- → 1 of 3.
    EXPECT_EQ(rows[2].mid(5, 4), (QStringList{"2", "3", "1", "3"}));
    // Refused files come after the learners and in order of file name, so builtin.json is before
    // hash-edited.json.
    EXPECT_EQ(rows[3][0], QStringLiteral("builtin.json"));
    EXPECT_TRUE(rows[3][14].contains(QStringLiteral("built-in lesson"))) << rows[3][14].toStdString();
    EXPECT_EQ(rows[4][0], QStringLiteral("hash-edited.json"));
    EXPECT_TRUE(rows[4][14].contains(QStringLiteral("cannot be scored against another lesson"))) << rows[4][14].toStdString();
}

// ---- the window ---------------------------------------------------------------------------------------

class GradingWindowAlone : public Grading {
protected:
    // The base class has to run first, as it writes the files that the window opens. No
    // application fixture is used here, only what a window alone needs.
    void SetUp() override {
        Grading::SetUp();
        // Sends the standard folders to separate test locations, so the user's own settings and
        // files are not touched.
        QStandardPaths::setTestModeEnabled(true);
        toolkit::setErrorSink([this](const QString& t) { errors.push_back(t); });
    }
    // The error sink holds a pointer to this fixture, so it is taken out before the fixture is
    // destroyed.
    void TearDown() override {
        toolkit::setErrorSink({});
        toolkit::Application::reset();
    }
    std::vector<QString> errors;
};

// One window is taken through its whole use: opening, the table and its sorting, saving, and a
// change of language while the results are shown.
TEST_F(GradingWindowAlone, OpensSeveralFilesShowsTheTableSortedAndSavesBoth) {
    session::Session session;
    session.setLanguage(language::English);
    GradingWindow window(&session);
    window.Now = [] { return kGiven; };
    // Answers in place of the file dialog, with a folder and a single file together, so the window
    // has to look into the folder itself.
    window.AskOpenPaths = [this] { return QStringList{dir.filePath(QStringLiteral("class")), classFile(QStringLiteral("missing.json"))}; };
    window.Show();
    // There is nothing to save until files have been graded.
    EXPECT_FALSE(window.SaveTableButton->isEnabled());
    window.OpenButton->click();
    expectRows(window.grades());
    QAbstractItemModel* table = window.GradesTable->model();
    ASSERT_EQ(table->rowCount(), int(std::size(kRows)));
    // Twelve columns, three of them for the structures, where the table file needs two for each.
    EXPECT_EQ(table->columnCount(), 6 + 3 + 3);
    EXPECT_FALSE(window.RefusedLabel->isHidden());
    // One line break per refused file, so the label has a first line and then one line for each of
    // the five.
    EXPECT_EQ(window.RefusedLabel->text().count(QLatin1Char('\n')), qsizetype(kRefusedBuiltIn.size()));
    EXPECT_TRUE(window.SummaryView->toPlainText().contains(QStringLiteral("53 of 60")));

    // First in the grades' own order (group, learner); then sorted by the overall share, best first: Dina 18/18, Boris and Vera 8/9, Anna 10/12, Gleb 9/12.
    const int overall = 4;
    // Before any sorting the table keeps the grader's order, from Vera in 7А to Boris in 7Б.
    EXPECT_EQ(table->index(0, 0).data().toString(), QStringLiteral("Вера"));
    EXPECT_EQ(table->index(int(std::size(kRows)) - 1, 0).data().toString(), QStringLiteral("Борис"));
    // Has to sort by the share and not by the text or the number right: Anna has 10 right and
    // Boris 8, but 10 of 12 is 83 percent and 8 of 9 is 89.
    window.GradesTable->sortByColumn(overall, Qt::DescendingOrder);
    QStringList learners;
    for (int r = 0; r < table->rowCount(); ++r) learners << table->index(r, 0).data().toString();
    EXPECT_EQ(learners[0], QStringLiteral("Дина"));
    // Boris and Vera tie at 8 of 9, so places 1 and 2 are not checked and either order passes.
    EXPECT_EQ(learners.mid(3), (QStringList{"Анна", "Глеб"}));
    EXPECT_EQ(table->index(0, overall).data().toString(), QStringLiteral("18 of 18 (100\u202f%)"));

    // One callback serves both save buttons, and the flag tells which file is being asked for.
    window.AskSavePath = [this](const QString&, bool summary) {
        return dir.filePath(summary ? QStringLiteral("s.html") : QStringLiteral("t.csv"));
    };
    window.SaveTableButton->click();
    window.SaveSummaryButton->click();
    // The window must write the same bytes as the table function, so its sorting on screen does
    // not reach the file.
    EXPECT_EQ(readAll(dir.filePath(QStringLiteral("t.csv"))), report::grading::gradesCsv(window.grades()));
    EXPECT_TRUE(readAll(dir.filePath(QStringLiteral("s.html"))).contains("53 of 60"));
    EXPECT_TRUE(errors.empty());

    // Russian follows the session; the same files graded again.
    session.setLanguage(language::Russian);
    EXPECT_EQ(window.OpenButton->text(), QStringLiteral("&Открыть результаты…"));
    EXPECT_EQ(table->headerData(overall, Qt::Horizontal).toString(), QStringLiteral("Всего"));
    EXPECT_TRUE(window.SummaryView->toPlainText().contains(QStringLiteral("53 из 60")));
}

// The same two files are judged twice, and which one is graded and which refused swaps when the
// session turns to its own lesson.
TEST_F(GradingWindowAlone, GradesAgainstTheLessonTheSessionShows) {
    session::Session session;
    session.setLanguage(language::English);
    GradingWindow window(&session);
    const exercise::LessonExercise ex(sharedSupply());
    ASSERT_EQ(exercise::saveFile(playedOn(ex, 7, "RR WR", "00"), ex, dir.filePath(QStringLiteral("own.json")), language::English), QString());
    // The session still shows the built-in lesson, so only Anna's file fits.
    window.openFiles({dir.filePath(QStringLiteral("own.json")), classFile(QStringLiteral("anna.json"))});
    ASSERT_EQ(window.grades().rows.size(), 1u);
    EXPECT_EQ(window.grades().rows[0].file, QStringLiteral("anna.json"));

    // Having a lesson of its own is not enough; the session must also be told to show it, which is
    // what the window follows.
    session.setOwnLesson(sharedSupply());
    session.setShowsOwnLesson(true);
    window.Show();  // the lesson is looked at again when shown
    ASSERT_EQ(window.grades().rows.size(), 1u);
    EXPECT_EQ(window.grades().rows[0].file, QStringLiteral("own.json"));
    // "RR WR" has one wrong answer of four.
    EXPECT_EQ(window.grades().rows[0].overall, (Tally{3, 4}));
    ASSERT_EQ(window.grades().refused.size(), 1u);
    EXPECT_EQ(window.grades().refused[0].file, QStringLiteral("anna.json"));
    EXPECT_TRUE(window.LessonLabel->text().contains(QStringLiteral("Two trains")));
}

// The window belongs to its session: asking again for the same session gives the same window, and
// the end of the session deletes it.
TEST_F(GradingWindowAlone, OneWindowPerSessionGoingWithIt) {
    // As in the program, some other window is the main one.
    toolkit::Form main(QStringLiteral("main"), QSize(100, 100), toolkit::Form::Border::Single);
    // Becomes null by itself when the window is deleted, so it can still be asked after the
    // session is gone; a plain pointer would be left dangling.
    QPointer<GradingWindow> first;
    {
        session::Session session;
        first = windows::showGrading(session);
        ASSERT_TRUE(first);
        EXPECT_TRUE(first->isVisible());
        // A second request must bring back the window already open and not make another.
        EXPECT_EQ(windows::showGrading(session), first.data());
        EXPECT_EQ(&first->session(), &session);
    }
    EXPECT_TRUE(first.isNull());
    session::Session other;
    // A new session gets a window of its own, bound to it and not to the one that ended.
    GradingWindow* second = windows::showGrading(other);
    EXPECT_EQ(&second->session(), &other);
}

// ---- a file the exercise window saved ---------------------------------------------------------------

class GradeWindowResults : public AppFixture {};

// Results made through the real exercise window, not built in the test, so a difference between
// what that window saves and what the grader expects would show here.
TEST_F(GradeWindowResults, ASeriesPlayedInTheExerciseWindowIsGradedAsItWasAnswered) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    goToMain();
    // Set before the series starts, so the time in the results is fixed.
    Form6->Now = [] { return kGiven; };
    Form1->Exercise1->trigger();
    Form6->SeedEdit->setText(QStringLiteral("20240917"));
    Form6->LengthSpin->setValue(3);
    // A name that a spreadsheet could take for a formula; it has to pass through the results file
    // unchanged and be made harmless only in the table.
    Form6->LearnerEdit->setText(QStringLiteral("=cmd|' /C calc'!A0"));
    Form6->StartButton->click();
    // Every scheme said to conduct on the first two tasks, {5} and {1, 2} failed; the second seen
    // first by a Build; the third left.
    const std::vector<Elements> tasks{Elements::of({5}), Elements::of({1, 2})};
    Tally expected;
    for (std::size_t t = 0; t < tasks.size(); ++t) {
        if (t == 1) {
            // Starts a build on the main window, and the time advanced next lets it finish, so the
            // answer to the second task has been seen before it is given.
            Form1->Button4->click();
            advance(10000);
        }
        for (TForm6::SchemeBox& b : Form6->Boxes) b.Conducts->click();
        Form6->CheckButton->click();
        advance(10000);
        // Moves on only after the check has run its course. After the second round the third task
        // is open and stays unanswered.
        Form6->NextButton->click();
        for (std::size_t s = 0; s < 3; ++s) {
            ++expected.answered;
            // "Conducts" is right exactly where the structure still conducts with these elements
            // failed, so the count comes from the structures and not from the window. Six answers
            // are given in all.
            if (conducts(scheme(s), 5, tasks[t])) ++expected.right;
        }
    }
    const QString path = dir.filePath(QStringLiteral("played.json"));
    ASSERT_TRUE(Form6->saveResults(path));
    const report::grading::ClassGrades g = report::grading::grade({path}, nullptr, language::English);
    // If the file was refused, the reason is printed, since an empty list of rows would not
    // explain itself.
    ASSERT_EQ(g.rows.size(), 1u) << (g.refused.empty() ? std::string() : g.refused[0].why.toStdString());
    EXPECT_EQ(g.rows[0].overall, expected);
    EXPECT_EQ(g.rows[0].seen, 1);
    EXPECT_EQ(g.rows[0].unanswered, 1);
    EXPECT_EQ(g.rows[0].seed, exercise::Seed(20240917));
    const std::vector<QStringList> rows = parseCsv(report::grading::gradesCsv(g));
    // Row 1 is the first learner and column 1 the name. It has no comma, double quote or line
    // break, so the leading apostrophe is the only change.
    EXPECT_EQ(rows[1][1], QStringLiteral("'=cmd|' /C calc'!A0")) << "a name is never a formula";
}

}  // namespace
