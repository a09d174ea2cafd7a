// A series as Moodle question XML, read back as a course platform would import it: every question
// of its kind, fractions among Moodle's allowed values that give full marks exactly to the right
// answers (worked out here by trying every state and every set), feedback on every option, the
// pictures embedded and decoding to the structure in the task's state; and `korvidan --quiz` run
// as the program itself, writing the file or refusing bad input in one line.
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <cmath>
#include <map>
#include <set>

#include <gtest/gtest.h>

#include "ProgramRun.h"
#include "ShippedLessons.h"
#include "exercise/Exercise.h"
#include "exercise/LessonSeries.h"
#include "handout/MoodleQuiz.h"
#include "plot/Picture.h"
#include "plot/StructureDrawing.h"
#include "structure/LessonFile.h"
#include "tracks/Tracks.h"

namespace {

using structure::Elements;

// Moodle's answer grades, from its question bank's list (positive; their negatives are allowed too).
const std::vector<double> kAllowed = {100, 90, 83.33333, 80, 75, 70, 66.66667, 60, 50, 40, 33.33333,
                                      30, 25, 20, 16.66667, 14.28571, 12.5, 11.11111, 10, 5, 0};

// fraction is in percent of the question's grade, negative for an option that costs marks.
// tolerance is kept as written and stays empty where the answer has none.
struct Answer {
    double fraction = 0;
    QString text, feedback, tolerance;
};
// A field stays empty when the XML has no such element, so missing feedback shows as an empty
// string in the checks. category is filled by the entry that opens the quiz.
struct Question {
    QString type, name, text, generalFeedback, single, category;
    std::map<QString, QByteArray> files;  // name -> base64
    std::vector<Answer> answers;
};

// The quiz as the importer reads it: questions in order, or a failure when the XML is not well formed.
std::vector<Question> parse(const QByteArray& bytes) {
    // readNextStartElement steps to the next child and returns false at the end of the element it
    // is in. The nested loops rely on that: a branch has to consume its element whole, with
    // readElementText, skipCurrentElement or a loop of its own, or the loops outside it would go
    // on from the wrong depth.
    QXmlStreamReader xml(bytes);
    std::vector<Question> out;
    EXPECT_TRUE(xml.readNextStartElement());
    EXPECT_EQ(xml.name(), QStringLiteral("quiz"));
    while (xml.readNextStartElement()) {
        EXPECT_EQ(xml.name(), QStringLiteral("question"));
        Question q;
        q.type = xml.attributes().value(QStringLiteral("type")).toString();
        // <x><text>…</text></x>
        const auto inner = [&xml] {
            QString t;
            while (xml.readNextStartElement())
                if (xml.name() == QStringLiteral("text")) t = xml.readElementText();
                else xml.skipCurrentElement();
            return t;
        };
        while (xml.readNextStartElement()) {
            const QString tag = xml.name().toString();
            if (tag == QStringLiteral("name")) q.name = inner();
            else if (tag == QStringLiteral("category")) q.category = inner();
            else if (tag == QStringLiteral("generalfeedback")) q.generalFeedback = inner();
            else if (tag == QStringLiteral("single")) q.single = xml.readElementText();
            else if (tag == QStringLiteral("questiontext")) {
                EXPECT_EQ(xml.attributes().value(QStringLiteral("format")), QStringLiteral("html"));
                while (xml.readNextStartElement()) {
                    if (xml.name() == QStringLiteral("text")) {
                        q.text = xml.readElementText();
                    } else if (xml.name() == QStringLiteral("file")) {
                        EXPECT_EQ(xml.attributes().value(QStringLiteral("encoding")), QStringLiteral("base64"));
                        const QString name = xml.attributes().value(QStringLiteral("name")).toString();
                        q.files[name] = xml.readElementText().toLatin1();
                    } else {
                        xml.skipCurrentElement();
                    }
                }
            } else if (tag == QStringLiteral("answer")) {
                Answer a;
                bool ok = false;
                a.fraction = xml.attributes().value(QStringLiteral("fraction")).toDouble(&ok);
                EXPECT_TRUE(ok);
                while (xml.readNextStartElement()) {
                    if (xml.name() == QStringLiteral("text")) a.text = xml.readElementText();
                    else if (xml.name() == QStringLiteral("feedback")) a.feedback = inner();
                    else if (xml.name() == QStringLiteral("tolerance")) a.tolerance = xml.readElementText();
                    else xml.skipCurrentElement();
                }
                q.answers.push_back(a);
            } else {
                xml.skipCurrentElement();
            }
        }
        out.push_back(q);
    }
    // An XML error also makes readNextStartElement return false, so the loops above would end
    // quietly with the questions read so far. hasError is what tells a broken file from a finished
    // one.
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return out;
}

bool allowed(double fraction) {
    // The sign is dropped, as a penalty uses the same steps as a reward. The tolerance is tight
    // enough to demand all five decimals: 33.3333 is 0.00003 off 33.33333 at the scale of the
    // list's last digits and fails.
    return std::any_of(kAllowed.begin(), kAllowed.end(), [&](double a) { return std::abs(std::abs(fraction) - a) < 1e-9; });
}

// The element numbers an option names: "{1, 3}", "Element 4 (Pump)" (the first number only there).
Elements numbersIn(const QString& text, bool firstOnly) {
    // With firstOnly the search ends at the element's own number, so digits in a name, as in
    // "Element 4 (Pump 2)", do not add element 2. Without it all numbers of a set are collected; a
    // text with no digits gives the empty set.
    Elements s;
    static const QRegularExpression number(QStringLiteral("\\d+"));
    for (auto it = number.globalMatch(text); it.hasNext();) {
        s.insert(it.next().captured().toInt());
        if (firstOnly) break;
    }
    return s;
}

// By brute force on the structure's own logic: does it conduct, and is a set a complete minimal cut?
bool conducts(const structure::Structure& s, int n, const Elements& failed) {
    return structure::conducts(s.logic, Elements::all(n) - failed);
}
bool completeMinimalCut(const structure::Structure& s, int n, const Elements& failed, const Elements& set) {
    // Here set alone is failed and everything else works: it must stop the signal by itself. Then
    // its members are repaired one at a time, and the signal must return each time. In a series of
    // 1 and 2, {1} passes but {1, 2} does not, since with 1 repaired 2 still blocks.
    if (set.empty() || !set.isSubsetOf(failed) || conducts(s, n, set)) return false;
    for (int e : set.members())
        if (!conducts(s, n, set - Elements::of({e}))) return false;
    return true;
}
std::vector<Elements> subsetsOf(const Elements& pool) {
    const std::vector<int> m = pool.members();
    std::vector<Elements> out;
    // Each value of bits is one subset, bit i standing for m[i]: with 2 and 5 in m, the values 0
    // to 3 give {}, {2}, {5} and {2, 5}. The number of subsets doubles with each member, so the
    // pool has to stay small.
    for (std::uint64_t bits = 0; bits < (std::uint64_t(1) << m.size()); ++bits) {
        Elements s;
        for (std::size_t i = 0; i < m.size(); ++i)
            if (bits >> i & 1) s.insert(m[i]);
        out.push_back(s);
    }
    return out;
}

int countColour(const QImage& image, const QColor& colour) {
    // One format for the lookup, so pixel values compare directly with rgba(). Only exact matches
    // count; edge pixels blended with the background by smoothing are left out.
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    int n = 0;
    for (int y = 0; y < argb.height(); ++y)
        for (int x = 0; x < argb.width(); ++x) n += argb.pixel(x, y) == colour.rgba();
    return n;
}

struct Kinds {
    int verdicts = 0, ticks = 0, choices = 0, numericals = 0;
};

// Checks every question of a quiz of this series against brute force; counts the kinds met.
Kinds checkQuiz(const structure::Lesson& lesson, const std::vector<Elements>& tasks, const QByteArray& bytes,
                language::Language lang) {
    const std::vector<Question> qs = parse(bytes);
    const int n = int(lesson.elements.size());
    Kinds kinds;
    EXPECT_FALSE(qs.empty());
    if (qs.empty()) return kinds;
    EXPECT_EQ(qs[0].type, QStringLiteral("category"));
    EXPECT_TRUE(qs[0].category.startsWith(QStringLiteral("$course$/top/")));
    // at walks the quiz in the order it has to have: the category at 0, then for each task and
    // structure a verdict, followed by a cut question where the signal is lost, then the
    // numericals. One structure that loses its signal in both of two tasks takes 1 to 4. A
    // question too many or too few shifts all that follow.
    std::size_t at = 1;
    std::map<QString, std::set<int>> signalPixels;  // per structure, in each task's picture
    for (std::size_t t = 0; t < tasks.size(); ++t) {
        for (const structure::Structure& st : lesson.structures) {
            const Elements& failed = tasks[t];
            const Elements working = Elements::all(n) - failed;
            const bool truth = conducts(st, n, failed);
            const std::size_t count = truth ? 1 : 2;
            // This function returns a value, so the fatal ASSERT_ macros cannot be used in it;
            // EXPECT_LE records the failure and the return keeps the indexing below within qs.
            EXPECT_LE(at + count, qs.size());
            if (at + count > qs.size()) return kinds;
            for (std::size_t k = 0; k < count; ++k) {
                const Question& q = qs[at + k];
                SCOPED_TRACE(q.name.toStdString());
                EXPECT_EQ(q.type, QStringLiteral("multichoice"));
                EXPECT_FALSE(q.generalFeedback.isEmpty());
                // Every picture referred to is embedded, decodes, and is the structure in the task's state.
                static const QRegularExpression ref(QStringLiteral("@@PLUGINFILE@@/([^\"]+)\""));
                int refs = 0;
                for (auto it = ref.globalMatch(q.text); it.hasNext(); ++refs) {
                    const QString name = it.next().captured(1);
                    EXPECT_TRUE(q.files.count(name)) << name.toStdString();
                    if (!q.files.count(name)) continue;
                    QImage decoded;
                    EXPECT_TRUE(decoded.loadFromData(QByteArray::fromBase64(q.files.at(name)), "PNG"));
                    // The expected picture is drawn afresh from the same structure, state and
                    // language. A decoded PNG may come in another pixel format, so both images are
                    // brought to ARGB32 before they are compared.
                    const QImage direct = plot::image(plot::structurePicture(st, working, lang, 0.0));
                    EXPECT_TRUE(decoded.convertToFormat(QImage::Format_ARGB32) == direct.convertToFormat(QImage::Format_ARGB32))
                        << "the picture is not the structure in the task's state";
                    signalPixels[st.id].insert(countColour(decoded, tracks::kTrackColour));
                    // Catches a picture that ignores the state: a failed element of this structure
                    // has to make it differ from the one with everything working. If the failed
                    // ones all lie outside the structure, no difference is demanded.
                    if (failed.intersects(structure::elementsOf(st.logic))) {
                        const QImage allWork = plot::image(plot::structurePicture(st, Elements::all(n), lang, 0.0));
                        EXPECT_FALSE(decoded.convertToFormat(QImage::Format_ARGB32) == allWork.convertToFormat(QImage::Format_ARGB32));
                    }
                }
                EXPECT_EQ(refs, 1);
                EXPECT_TRUE(q.text.contains(QStringLiteral(" alt=\"")));
                for (const Answer& a : q.answers) {
                    EXPECT_TRUE(allowed(a.fraction)) << a.fraction;
                    EXPECT_FALSE(a.feedback.isEmpty()) << a.text.toStdString();
                }
            }
            // The verdict: the one full-marks option says what brute force says.
            const Question& v = qs[at++];
            ++kinds.verdicts;
            EXPECT_EQ(v.single, QStringLiteral("true"));
            EXPECT_EQ(v.answers.size(), 2u);
            const QString yes = lang == language::English ? QStringLiteral("Signal reaches output") : QStringLiteral("Сигнал доходит");
            // One condition covers both options: if the signal is lost, truth is false, so the yes
            // option must not have 100 and the other one must.
            for (const Answer& a : v.answers) EXPECT_EQ(a.fraction == 100, (a.text == yes) == truth) << a.text.toStdString();
            if (truth) continue;
            // The cut: scored as Moodle scores it, full marks exactly for a complete minimal cut.
            const Question& c = qs[at++];
            // Failed elements that the structure does not use are left out: repairing one changes
            // nothing, so no minimal cut holds it.
            const Elements pool = failed & structure::elementsOf(st.logic);
            EXPECT_LE(pool.count(), 20);
            // 20 elements already give 2^20, about a million, subsets. at has moved past the cut
            // question by now, so continue leaves the walk in step.
            if (pool.count() > 20) continue;
            std::vector<Elements> cuts;
            for (const Elements& s : subsetsOf(pool))
                if (completeMinimalCut(st, n, failed, s)) cuts.push_back(s);
            EXPECT_FALSE(cuts.empty());
            // single tells the two forms of the cut question apart: false means boxes to tick, one
            // element per option, whose fractions add up; otherwise one option is chosen, and each
            // names a whole set.
            if (c.single == QStringLiteral("false")) {
                ++kinds.ticks;
                double positive = 0;
                std::vector<std::pair<int, double>> options;
                for (const Answer& a : c.answers) {
                    if (a.fraction > 0) positive += a.fraction;
                    options.push_back({numbersIn(a.text, true).members().front(), a.fraction});
                }
                // Rounded fractions do not add up exactly: three of 33.33333 make 99.99999, hence
                // the tolerance.
                EXPECT_NEAR(positive, 100, 1e-4);
                Elements offered;
                for (const auto& [e, f] : options) offered.insert(e);
                EXPECT_EQ(offered, pool);
                // Every combination of ticks is graded by its sum, limited to 0 to 100. With {1,
                // 3} the only cut in a pool of {1, 3, 4}, fractions of 50 and 50 reach 100, and 4
                // needs a negative one: at 0, ticking all three would also score 100 though that
                // set is not minimal.
                for (const Elements& ticked : subsetsOf(offered)) {
                    double grade = 0;
                    for (const auto& [e, f] : options)
                        if (ticked.contains(e)) grade += f;
                    grade = std::clamp(grade, 0.0, 100.0);
                    const bool full = std::abs(grade - 100) < 1e-3;
                    EXPECT_EQ(full, completeMinimalCut(st, n, failed, ticked)) << grade;
                }
            } else {
                ++kinds.choices;
                EXPECT_EQ(c.single, QStringLiteral("true"));
                int rightOnes = 0;
                std::set<QString> texts;
                for (const Answer& a : c.answers) {
                    const Elements set = numbersIn(a.text, false);
                    EXPECT_EQ(a.fraction == 100, completeMinimalCut(st, n, failed, set)) << a.text.toStdString();
                    EXPECT_TRUE(a.fraction == 100 || a.fraction == 0);
                    rightOnes += a.fraction == 100;
                    EXPECT_TRUE(texts.insert(a.text).second) << "offered twice: " << a.text.toStdString();
                }
                // There can be more cuts than the question lists, so the number of right options
                // is capped at kMostListedCuts; the next check demands at least one wrong option
                // besides them.
                EXPECT_EQ(rightOnes, std::min<int>(int(cuts.size()), handout::kMostListedCuts));
                EXPECT_GT(c.answers.size(), std::size_t(rightOnes));
            }
        }
    }
    // The signal is not drawn, its path would tell whether it reaches the output: only the input's
    // terminal has its colour, the same in every task but for less than a dot as wide as the signal
    // where a wire leaves it (a line's length of it would be thousands of pixels).
    const double dot = plot::kSignalWidth * plot::kPngScale;
    // A std::set is sorted, so its last and first entries are the largest and smallest pixel
    // counts. An id is entered only together with a count, so neither end is missing.
    for (const auto& [id, counts] : signalPixels) EXPECT_LT(*counts.rbegin() - *counts.begin(), dot * dot) << id.toStdString();
    // What is left after the last task may only be numerical questions; a verdict or cut question
    // too many ends up here and fails on its type.
    for (; at < qs.size(); ++at) {
        EXPECT_EQ(qs[at].type, QStringLiteral("numerical"));
        ++kinds.numericals;
    }
    return kinds;
}

// R of a structure with every element working with probability p, by summing over every state.
double bruteReliability(const structure::Structure& s, int n, double p) {
    // A state with k working elements has the weight p^k (1 - p)^(n - k), and the weights of the
    // conducting states add up to R. For two elements in series at p = 0.9 only {1, 2} conducts,
    // which gives 0.81. All 2^n states are visited, so n has to be small.
    double r = 0;
    for (const Elements& working : subsetsOf(Elements::all(n)))
        if (structure::conducts(s.logic, working)) r += std::pow(p, working.count()) * std::pow(1 - p, n - working.count());
    return r;
}

TEST(MoodleQuiz, TheWholeBuiltInSeriesHasItsRightAnswersScoredAsMoodleScoresThem) {
    // 32 tasks: every state of the five elements once, so every case of every scheme is met.
    const structure::Lesson& lesson = structure::builtInLesson();
    const exercise::LessonExercise ex(lesson);
    for (const language::Language lang : {language::Russian, language::English}) {
        handout::QuizRequest r;
        r.seed = 20261218;
        r.tasks = handout::tasksOf(*exercise::deal(r.seed, exercise::kMaxTasks));
        r.lang = lang;
        r.p = 0.9;
        const QByteArray bytes = handout::moodleQuiz(ex, r);
        const Kinds k = checkQuiz(lesson, r.tasks, bytes, lang);
        EXPECT_EQ(k.verdicts, 32 * 3);
        EXPECT_GT(k.ticks, 0);
        EXPECT_GT(k.choices, 0);  // all five failed: the bridge has several complete cuts
        EXPECT_EQ(k.numericals, 3);
        EXPECT_EQ(handout::moodleQuiz(ex, r), bytes);
        // The question texts are in the series' language.
        const std::vector<Question> qs = parse(bytes);
        // qs[0] is the category, so qs[1] is the first question with a text. Each phrase must also
        // be absent in the other language.
        EXPECT_EQ(qs[1].text.contains(QStringLiteral("Does the signal reach")), lang == language::English);
        EXPECT_EQ(qs[1].text.contains(QStringLiteral("Доходит ли сигнал")), lang == language::Russian);
    }
}

TEST(MoodleQuiz, ReliabilityAtTheAskedPIsTheSumOverEveryState) {
    const structure::Lesson& lesson = structure::builtInLesson();
    const exercise::LessonExercise ex(lesson);
    for (const double p : {0.5, 0.9, 0.97}) {
        handout::QuizRequest r;
        r.tasks = {Elements::of({1})};
        r.p = p;
        const std::vector<Question> qs = parse(handout::moodleQuiz(ex, r));
        std::vector<const Question*> numerical;
        for (const Question& q : qs)
            if (q.type == QStringLiteral("numerical")) numerical.push_back(&q);
        ASSERT_EQ(numerical.size(), lesson.structures.size());
        for (std::size_t s = 0; s < lesson.structures.size(); ++s) {
            ASSERT_EQ(numerical[s]->answers.size(), 1u);
            const Answer& a = numerical[s]->answers.front();
            EXPECT_EQ(a.fraction, 100);
            EXPECT_NEAR(a.text.toDouble(), bruteReliability(lesson.structures[s], 5, p), 1e-6);
            // The stored answer is held to 1e-6, far tighter than the 0.001 allowed to the
            // student, so rounding in the file cannot use up that margin.
            EXPECT_EQ(a.tolerance.toDouble(), 0.001);
        }
    }
    // Without p, none is asked.
    handout::QuizRequest r;
    r.tasks = {Elements::of({1})};
    for (const Question& q : parse(handout::moodleQuiz(ex, r))) EXPECT_NE(q.type, QStringLiteral("numerical"));
}

TEST(MoodleQuiz, EveryShippedLessonsSeriesIsAQuizWithTheRightAnswers) {
    for (const structure::Lesson& lesson : cases::shippedLessons()) {
        SCOPED_TRACE(lesson.title.toStdString());
        const exercise::LessonExercise ex(lesson);
        handout::QuizRequest r;
        r.seed = 7;
        // The dereference needs a deal that succeeded, so the length asked for stays within
        // ex.maxTasks().
        r.tasks = *ex.deal(r.seed, std::min(8, ex.maxTasks()));
        r.lang = language::English;
        checkQuiz(lesson, r.tasks, handout::moodleQuiz(ex, r), r.lang);
    }
}

TEST(MoodleQuiz, NamesThatLookLikeMarkupStayText) {
    structure::Lesson lesson;
    // Each piece of the title is special somewhere: the slash separates categories, < and & are
    // XML markup, and ]]> would close a CDATA section. The element and structure names below carry
    // markup into the questions' HTML.
    lesson.title = QStringLiteral("A/B <lesson> & \"quotes\" ]]>");
    lesson.elements = {{QStringLiteral("a"), {}, QStringLiteral("<b>pump</b>"), {}, {}},
                       {QStringLiteral("b"), {}, {}, {}, {}}};
    lesson.structures.push_back({QStringLiteral("s"), {}, QStringLiteral("x < y & z"),
                                 structure::Block::series({structure::Block::of(1), structure::Block::of(2)}), {}, {}});
    const exercise::LessonExercise ex(lesson);
    handout::QuizRequest r;
    r.tasks = {Elements::of({1, 2}), Elements::of({1})};
    r.lang = language::English;
    const QByteArray bytes = handout::moodleQuiz(ex, r);
    const Kinds k = checkQuiz(lesson, r.tasks, bytes, r.lang);
    EXPECT_EQ(k.verdicts, 2);
    const std::vector<Question> qs = parse(bytes);
    // Two cuts in the first task, {1} and {2}: a set is chosen; in the second {1} alone is ticked.
    EXPECT_EQ(k.choices, 1);
    EXPECT_EQ(k.ticks, 1);
    // A slash in a category's name doubles; markup in names arrives escaped inside the HTML.
    EXPECT_TRUE(qs[0].category.contains(QStringLiteral("A//B <lesson>")));
    // parse has already undone the XML escaping, so the entities found here belong to the HTML
    // itself: the name has to be escaped for the HTML and that HTML protected once more for the
    // XML.
    EXPECT_TRUE(qs[1].text.contains(QStringLiteral("x &lt; y &amp; z")));
    EXPECT_FALSE(qs[1].text.contains(QStringLiteral("<b>")));
}

// ---- the command line --------------------------------------------------------------------------

class QuizCommandLine : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    // File names in args are relative and end up in dir, where read and files look for them.
    cases::Outcome run(const QStringList& args) {
        return cases::runProgram(QStringLiteral(KORVIDAN_BIN), dir.path(), args, {}, {}, 120'000);
    }
    QString path(const QString& name) const { return dir.filePath(name); }
    QStringList files() const { return QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot); }
    QByteArray read(const QString& name) const {
        QFile f(path(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QTemporaryDir dir;
};

TEST_F(QuizCommandLine, WritesTheSeriesTheExerciseWindowDealsTheSameOnEveryRun) {
    // The seed has a space in it and p a decimal comma; the second run writes them as 1234 and 0.9
    // under another file name, and the bytes must be the same.
    const cases::Outcome o = run({QStringLiteral("--quiz"), QStringLiteral("q.xml"), QStringLiteral("--seed"), QStringLiteral("1 234"),
                                  QStringLiteral("--length"), QStringLiteral("6"), QStringLiteral("--language"), QStringLiteral("en"),
                                  QStringLiteral("--quiz-p"), QStringLiteral("0,9")});
    ASSERT_EQ(o.code, 0) << o.err.toStdString();
    EXPECT_TRUE(o.err.isEmpty()) << o.err.toStdString();
    const QByteArray bytes = read(QStringLiteral("q.xml"));
    // The tasks are dealt again in this process from the same seed and length, so the check fails
    // if the program dealt a different series.
    const std::vector<Elements> tasks = handout::tasksOf(*exercise::deal(1234, 6));
    const Kinds k = checkQuiz(structure::builtInLesson(), tasks, bytes, language::English);
    EXPECT_EQ(k.verdicts, 6 * 3);
    EXPECT_EQ(k.numericals, 3);
    ASSERT_EQ(run({QStringLiteral("--quiz"), QStringLiteral("again.xml"), QStringLiteral("--seed"), QStringLiteral("1234"),
                   QStringLiteral("--length"), QStringLiteral("6"), QStringLiteral("--language"), QStringLiteral("en"),
                   QStringLiteral("--quiz-p"), QStringLiteral("0.9")})
                  .code,
              0);
    EXPECT_EQ(read(QStringLiteral("again.xml")), bytes);

    // A lesson's series, dealt on its own states.
    const QString lessonFile = QStringLiteral(KORVIDAN_SOURCE_DIR "/assets/lessons/examples/shared-supply.json");
    ASSERT_EQ(run({QStringLiteral("--quiz"), QStringLiteral("l.xml"), QStringLiteral("--lesson"), lessonFile,
                   QStringLiteral("--seed"), QStringLiteral("5"), QStringLiteral("--length"), QStringLiteral("3")})
                  .code,
              0);
    QFile f(lessonFile);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const structure::LessonRead lesson = structure::loadLesson(f.readAll());
    ASSERT_TRUE(lesson);
    const exercise::LessonExercise ex(*lesson.lesson);
    // No --language was given, so the quiz has to come out in Russian.
    checkQuiz(*lesson.lesson, *ex.deal(5, 3), read(QStringLiteral("l.xml")), language::Russian);
}

TEST_F(QuizCommandLine, BadInputIsRefusedInOneLineAndNothingIsWritten) {
    const QString q = QStringLiteral("q.xml");
    // says is a piece of the message that points to the culprit. Several values sit just past an
    // edge or are malformed: 0 and 33 around the range 1 to 32, 12a with a letter after the
    // digits, a seed too long for 64 bits.
    const struct {
        QStringList args;
        const char* says;
    } cases[] = {
        {{QStringLiteral("--quiz"), q}, "--seed"},
        {{QStringLiteral("--quiz"), q, QStringLiteral("--seed"), QStringLiteral("12a")}, "seed"},
        {{QStringLiteral("--quiz"), q, QStringLiteral("--seed"), QStringLiteral("99999999999999999999999")}, "seed"},
        {{QStringLiteral("--quiz"), q, QStringLiteral("--seed"), QStringLiteral("1"), QStringLiteral("--length"), QStringLiteral("0")}, "--length"},
        {{QStringLiteral("--quiz"), q, QStringLiteral("--seed"), QStringLiteral("1"), QStringLiteral("--length"), QStringLiteral("33")}, "1 to 32"},
        {{QStringLiteral("--quiz"), q, QStringLiteral("--seed"), QStringLiteral("1"), QStringLiteral("--length"), QStringLiteral("five")}, "--length"},
        {{QStringLiteral("--quiz"), QStringLiteral("q.pdf"), QStringLiteral("--seed"), QStringLiteral("1")}, ".xml"},
        {{QStringLiteral("--quiz"), q, QStringLiteral("--seed"), QStringLiteral("1"), QStringLiteral("--quiz-p"), QStringLiteral("1.5")}, "--quiz-p"},
        {{QStringLiteral("--quiz"), q, QStringLiteral("--seed"), QStringLiteral("1"), QStringLiteral("--language"), QStringLiteral("de")}, "de"},
        {{QStringLiteral("--quiz"), q, QStringLiteral("--seed"), QStringLiteral("1"), QStringLiteral("--report"), QStringLiteral("r.pdf")}, "--report"},
        {{QStringLiteral("--quiz"), q, QStringLiteral("--seed"), QStringLiteral("1"), QStringLiteral("--seed"), QStringLiteral("2")}, "more than once"},
        {{QStringLiteral("--seed"), QStringLiteral("1")}, "--quiz"},
        {{QStringLiteral("--quiz"), q, QStringLiteral("--seed"), QStringLiteral("1"), QStringLiteral("--lesson"), QStringLiteral("none.json")}, "none.json"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.join(QLatin1Char(' ')).toStdString());
        const cases::Outcome o = run(c.args);
        EXPECT_EQ(o.code, 2);
        EXPECT_TRUE(o.err.startsWith(QStringLiteral("korvidan: ")) && o.err.count(QLatin1Char('\n')) == 1) << o.err.toStdString();
        EXPECT_TRUE(o.err.contains(QString::fromUtf8(c.says))) << o.err.toStdString();
        // dir is shared by all the cases of this test, so it has to be empty after each one; a
        // leftover would also fail those that follow.
        EXPECT_TRUE(files().isEmpty()) << files().join(QLatin1Char(' ')).toStdString();
    }
    // A target that cannot be written: 1, one line, nothing left.
    const cases::Outcome o = run({QStringLiteral("--quiz"), QStringLiteral("missing/q.xml"), QStringLiteral("--seed"), QStringLiteral("1")});
    EXPECT_EQ(o.code, 1);
    EXPECT_EQ(o.err.count(QLatin1Char('\n')), 1) << o.err.toStdString();
    EXPECT_TRUE(files().isEmpty());
}

TEST_F(QuizCommandLine, HelpNamesTheQuizOptions) {
    const cases::Outcome o = run({QStringLiteral("--help")});
    ASSERT_EQ(o.code, 0);
    for (const char* option : {"--quiz", "--seed", "--length", "--quiz-p"}) EXPECT_TRUE(o.out.contains(QLatin1String(option))) << option;
}

}  // namespace
