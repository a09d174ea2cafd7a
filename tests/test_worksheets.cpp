// Worksheets on paper: `korvidan --worksheets` run as the program itself, its PDF read back with
// pdftotext (a page or two per learner, each sheet's own seed on it, the answer key at the end with
// every seed), the same request giving the same file; the answer key checked against brute force.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <map>

#include <gtest/gtest.h>

#include "ProgramRun.h"
#include "exercise/Exercise.h"
#include "handout/MoodleQuiz.h"
#include "handout/Worksheets.h"
#include "structure/LessonFile.h"

namespace {

using structure::Elements;

// Checks worksheets at two levels. The answer key is computed in-process and compared with series
// dealt again from the same seeds, using this helper to evaluate a structure with the failed
// elements taken out of the full set. The command line is then run as a separate process in a
// temporary directory, and its PDF is turned into text page by page to find seeds, tick boxes and
// the key. Refused requests are checked for their exit code, their one-line message and an empty
// directory.
bool conducts(const structure::Structure& s, int n, const Elements& failed) {
    return structure::conducts(s.logic, Elements::all(n) - failed);
}

TEST(Worksheets, TheKeyHoldsEachLearnersSeriesWithItsRightAnswers) {
    const structure::Lesson& lesson = structure::builtInLesson();
    const exercise::LessonExercise ex(lesson);
    handout::WorksheetRequest r;
    r.seed = 500;
    r.learners = 6;
    r.length = 4;
    // The lambda holds r by reference and reads r.length when called, so r must outlive the
    // answerKey call, and a copy of r would still look at this one.
    r.deal = [&r](exercise::Seed s) { return handout::tasksOf(*exercise::deal(s, r.length)); };
    const std::vector<handout::KeyLine> key = handout::answerKey(ex, r);
    ASSERT_EQ(key.size(), 6u * 4u);
    for (std::size_t i = 0; i < key.size(); ++i) {
        const handout::KeyLine& line = key[i];
        // Lines run learner by learner, four tasks each: i = 9 gives seed 500 + 9 / 4 = 502 and
        // task 9 % 4 + 1 = 2.
        const exercise::Seed seed = 500 + i / 4;
        EXPECT_EQ(line.seed, seed);
        EXPECT_EQ(line.task, int(i % 4) + 1);
        // Dealt afresh from the seed rather than taken from the key; a task is a bit mask of its
        // failed elements.
        EXPECT_EQ(line.failed, Elements::fromMask(exercise::deal(seed, 4)->tasks[i % 4]));
        for (std::size_t s = 0; s < lesson.structures.size(); ++s) {
            const structure::Structure& st = lesson.structures[s];
            EXPECT_EQ(line.conducts[s], conducts(st, 5, line.failed));
            // Cuts are listed exactly when the structure fails; a conducting one must have none.
            EXPECT_EQ(line.cuts[s].empty(), line.conducts[s]);
            // Each cut given: every element failed, a cut, and none of its elements spare.
            for (const Elements& c : line.cuts[s]) {
                EXPECT_TRUE(c.isSubsetOf(line.failed));
                EXPECT_FALSE(conducts(st, 5, c));
                // Putting back any single element must restore conduction: for a cut {1, 2},
                // failing {1} alone or {2} alone still conducts.
                for (int e : c.members()) EXPECT_TRUE(conducts(st, 5, c - Elements::of({e})));
            }
        }
    }
}

class WorksheetCommandLine : public ::testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running without a directory.
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    cases::Outcome run(const QStringList& args) {
        // SOURCE_DATE_EPOCH is the reproducible-builds convention for a fixed timestamp; it is set
        // so that files from separate runs can be compared byte for byte.
        return cases::runProgram(QStringLiteral(KORVIDAN_BIN), dir.path(), args, {QStringLiteral("SOURCE_DATE_EPOCH=1760000000")}, {},
                                 180'000);
    }
    QString path(const QString& name) const { return dir.filePath(name); }
    // Directories are listed too, so a stray folder also breaks the check that nothing was
    // written.
    QStringList files() const { return QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot); }
    // A file that can't be opened reads as empty. It can't then pass as equal to w.pdf, which has
    // already yielded pages by the time of the comparison.
    QByteArray read(const QString& name) const {
        QFile f(path(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // The PDF's pages as text.
    QStringList pages(const QString& name) const {
        const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
        // EXPECT rather than ASSERT, because the fatal macros return without a value and don't
        // compile in a function that returns one.
        EXPECT_FALSE(tool.isEmpty()) << "pdftotext is needed";
        QProcess p;
        // The dash sends the text to standard output, so no extra file lands in the directory.
        p.start(tool, {path(name), QStringLiteral("-")});
        EXPECT_TRUE(p.waitForFinished(60'000));
        QStringList out = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\f'));
        // pdftotext ends each page with a form feed, so two pages split into three pieces, the
        // last one empty. Without this the page count would be one too high.
        if (!out.isEmpty() && out.constLast().trimmed().isEmpty()) out.removeLast();
        return out;
    }
    QTemporaryDir dir;
};

TEST_F(WorksheetCommandLine, ASheetPerLearnerWithItsSeedAndAKeyAtTheEnd) {
    const int learners = 30;
    const cases::Outcome o = run({QStringLiteral("--worksheets"), QStringLiteral("w.pdf"), QStringLiteral("--seed"), QStringLiteral("100"),
                                  QStringLiteral("--learners"), QString::number(learners), QStringLiteral("--language"), QStringLiteral("en")});
    ASSERT_EQ(o.code, 0) << o.err.toStdString();
    const QStringList text = pages(QStringLiteral("w.pdf"));
    static const QRegularExpression seedLine(QStringLiteral("Series seed (\\d+)"));
    std::map<int, int> firstPage;  // seed -> page
    int keyPage = -1;
    for (int i = 0; i < text.size(); ++i) {
        const QRegularExpressionMatch m = seedLine.match(text[i]);
        // emplace keeps the entry already there, so a seed repeated on a sheet's second page still
        // maps to its first page.
        if (m.hasMatch()) firstPage.emplace(m.captured(1).toInt(), i);
        if (keyPage < 0 && text[i].contains(QStringLiteral("Answer key"))) keyPage = i;
    }
    // Together with the two ends below this proves there are no gaps: 30 distinct seeds from 100
    // to 129 must be all of them.
    ASSERT_EQ(int(firstPage.size()), learners);
    EXPECT_EQ(firstPage.begin()->first, 100);
    EXPECT_EQ(firstPage.rbegin()->first, 100 + learners - 1);
    // Also stops the test when no key was found, since keyPage would still be -1 and is used as an
    // offset later.
    ASSERT_GT(keyPage, 0);
    // In order, one page or two each, and the key after the last.
    int previous = -1;
    // The map iterates by seed, so a positive step in pages shows that the sheets come in seed
    // order.
    for (const auto& [seed, page] : firstPage) {
        if (previous >= 0) EXPECT_TRUE(page - previous == 1 || page - previous == 2) << seed;
        previous = page;
    }
    EXPECT_TRUE(keyPage - previous == 1 || keyPage - previous == 2);
    // Boxes to tick under every structure of every task.
    EXPECT_EQ(text[0].count(QStringLiteral("No signal at output")), 3 * handout::kSheetTasks);
    // Joined to the end of the document because the key may run over several pages.
    const QString key = text.mid(keyPage).join(QLatin1Char('\n'));
    for (int s = 100; s < 100 + learners; ++s) EXPECT_TRUE(key.contains(QString::number(s))) << s;

    // The same request, the same file; another seed, another one.
    ASSERT_EQ(run({QStringLiteral("--worksheets"), QStringLiteral("again.pdf"), QStringLiteral("--seed"), QStringLiteral("100"),
                   QStringLiteral("--learners"), QString::number(learners), QStringLiteral("--language"), QStringLiteral("en")})
                  .code,
              0);
    EXPECT_EQ(read(QStringLiteral("again.pdf")), read(QStringLiteral("w.pdf")));
    ASSERT_EQ(run({QStringLiteral("--worksheets"), QStringLiteral("other.pdf"), QStringLiteral("--seed"), QStringLiteral("101"),
                   QStringLiteral("--learners"), QString::number(learners), QStringLiteral("--language"), QStringLiteral("en")})
                  .code,
              0);
    // Seeds 101 to 130 share 29 learners with the first request, yet the file must differ.
    EXPECT_NE(read(QStringLiteral("other.pdf")), read(QStringLiteral("w.pdf")));
}

TEST_F(WorksheetCommandLine, ALessonsSheetsInRussian) {
    const QString lesson = QStringLiteral(KORVIDAN_SOURCE_DIR "/assets/lessons/examples/pumping-plant.json");
    const cases::Outcome o = run({QStringLiteral("--worksheets"), QStringLiteral("w.pdf"), QStringLiteral("--lesson"), lesson,
                                  QStringLiteral("--seed"), QStringLiteral("7"), QStringLiteral("--learners"), QStringLiteral("2"),
                                  QStringLiteral("--length"), QStringLiteral("2")});
    ASSERT_EQ(o.code, 0) << o.err.toStdString();
    const QString all = pages(QStringLiteral("w.pdf")).join(QLatin1Char('\n'));
    // Two learners from seed 7 give series 7 and 8. No --language is passed, so the Russian
    // wording is also the default being checked.
    for (const char* seed : {"Серия № 7", "Серия № 8", "Ключ ответов"}) EXPECT_TRUE(all.contains(QString::fromUtf8(seed))) << seed;
}

TEST_F(WorksheetCommandLine, BadInputIsRefusedInOneLineAndNothingIsWritten) {
    const QString w = QStringLiteral("w.pdf");
    // Each row pairs a bad command line with the text its message must contain, usually the option
    // at fault. The learner counts 0 and 201 probe both ends of the accepted range.
    const struct {
        QStringList args;
        const char* says;
    } cases[] = {
        {{QStringLiteral("--worksheets"), w}, "--seed"},
        {{QStringLiteral("--worksheets"), QStringLiteral("w.xml"), QStringLiteral("--seed"), QStringLiteral("1")}, ".pdf"},
        {{QStringLiteral("--worksheets"), w, QStringLiteral("--seed"), QStringLiteral("1"), QStringLiteral("--learners"), QStringLiteral("0")}, "--learners"},
        {{QStringLiteral("--worksheets"), w, QStringLiteral("--seed"), QStringLiteral("1"), QStringLiteral("--learners"), QStringLiteral("201")}, "--learners"},
        {{QStringLiteral("--worksheets"), w, QStringLiteral("--seed"), QStringLiteral("1"), QStringLiteral("--quiz-p"), QStringLiteral("0.9")}, "--quiz-p"},
        {{QStringLiteral("--worksheets"), w, QStringLiteral("--quiz"), QStringLiteral("q.xml"), QStringLiteral("--seed"), QStringLiteral("1")}, "one at a time"},
        {{QStringLiteral("--learners"), QStringLiteral("3")}, "--worksheets"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.join(QLatin1Char(' ')).toStdString());
        // The local array is also called cases, but a name before :: is looked up only among
        // namespaces and types, so this still means the namespace.
        const cases::Outcome o = run(c.args);
        EXPECT_EQ(o.code, 2);
        // Exactly one newline means a single finished line, with no usage text or Qt warnings
        // around it.
        EXPECT_TRUE(o.err.startsWith(QStringLiteral("korvidan: ")) && o.err.count(QLatin1Char('\n')) == 1) << o.err.toStdString();
        EXPECT_TRUE(o.err.contains(QString::fromUtf8(c.says))) << o.err.toStdString();
        // The rows share one directory, so a file left by one row makes the later rows fail as
        // well.
        EXPECT_TRUE(files().isEmpty());
    }
}

}  // namespace
