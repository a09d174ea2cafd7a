/*
 * Turns a list of results files into a graded class and writes that class out as a table or a
 * report. grade() builds a Marker for the built-in lesson or the teacher's, and from there on the
 * same steps serve both: load each file into a Sheet, sort, mark each answer into tallies, count
 * wrong cuts, compare seeds. The ClassGrades it returns is all that gradesCsv() and classSummary()
 * read; neither marks again. ClassGrades carries the language of its content, while the two
 * writers take a separate language for their error lines.
 */
#include "report/Grading.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <tuple>

#include "analysis/AnalysisTexts.h"
#include "exercise/ExerciseTexts.h"
#include "exercise/Results.h"
#include "files/RegularFile.h"

namespace report::grading {

namespace {

using exercise::Elements;
using exercise::LessonAnswer;
using exercise::LessonTaskRecord;
using exercise::Tally;
using Text = language::Bilingual;

// Each text is a pair, Russian first and English second. Where a text holds %1 or %2 the caller
// fills it with arg(), so both languages need the same placeholders.
constexpr Text kBuiltInLesson{"Встроенный урок (мост, челнок, установка)", "The built-in lesson (bridge, shuttle, plant)"};
constexpr Text kStored{"сохранённые", "stored"};
constexpr Text kYes{"да", "yes"};
constexpr Text kNo{"нет", "no"};
constexpr Text kSeenTasks{"ответ увиден до того, как дан, в заданиях: %1", "answers seen before they were given: %1"};
constexpr Text kUnanswered{"заданий без ответа: %1", "tasks not answered: %1"};
constexpr Text kExamSeen{"экзамен, но ответы увидены до того, как даны",
                         "taken in exam mode, yet answers were seen before they were given"};
constexpr Text kSameSeedAndAnswers{"тот же номер серии и те же ответы, что в %1", "the same seed and answers as %1"};
constexpr Text kSameSeed{"тот же номер серии, что в %1", "the same seed as %1"};

constexpr Text kHeadFile{"Файл", "File"};
constexpr Text kHeadLearner{"Ученик", "Learner"};
constexpr Text kHeadGroup{"Группа", "Group"};
constexpr Text kHeadSeed{"Серия", "Seed"};
constexpr Text kHeadExam{"Экзамен", "Exam"};
// %1 is a structure's name or kOverall, so each structure and the total get a pair of columns.
constexpr Text kHeadRight{"%1: верно", "%1: right"};
constexpr Text kHeadAnswered{"%1: отвечено", "%1: answered"};
// Used three ways: as a column head, as the filler of the two heads above, and as the label of the
// last row in the summary's structure table.
constexpr Text kOverall{"Всего", "Overall"};
constexpr Text kHeadSeen{"Увидено до ответа", "Seen before answering"};
constexpr Text kHeadUnanswered{"Без ответа", "Not answered"};
constexpr Text kHeadStatus{"Состояние", "Status"};
constexpr Text kHeadProblems{"Замечания", "Problems"};
constexpr Text kGraded{"оценён", "graded"};
constexpr Text kRefused{"отклонён", "refused"};

constexpr Text kSummaryTitle{"Итоги класса: %1", "Class summary: %1"};
constexpr Text kCounts{"Оценено файлов: %1. Отклонено: %2.", "Files graded: %1. Refused: %2."};
constexpr Text kByStructure{"Верные ответы по структурам", "Right answers by structure"};
constexpr Text kByTask{"Верные ответы по номерам заданий", "Right answers by task number"};
constexpr Text kHeadStructure{"Структура", "Structure"};
constexpr Text kHeadShare{"Верно из отвеченных", "Right of answered"};
constexpr Text kHeadTask{"№", "No."};
constexpr Text kWrongTitle{"Неверные разрезы, данные чаще всего", "Wrong cuts given most often"};
constexpr Text kHeadFailed{"Отказали", "Failed"};
constexpr Text kHeadCut{"Дан разрез", "Cut given"};
constexpr Text kHeadLearners{"Учеников", "Learners"};
constexpr Text kHeadWhy{"Почему неверно", "Why it is wrong"};
constexpr Text kNoWrongCuts{"Неверных разрезов не дано.", "No wrong cut was given."};
constexpr Text kLearnersTitle{"Ученики", "Learners"};
constexpr Text kRefusedTitle{"Отклонённые файлы", "Refused files"};
constexpr Text kNoneRefused{"Ни один файл не отклонён.", "No file was refused."};
constexpr Text kHeadReason{"Причина", "Why"};
constexpr Text kNotLaidOut{"Страницы не удалось сверстать.", "The pages could not be laid out."};
constexpr Text kNotSummary{"Итоги пишутся в файл .html или .pdf.", "The summary is written to a .html or .pdf file."};

// One learner's file, whichever lesson it was given on, in the lesson's terms.
struct Sheet {
    // The loaders leave this empty; grade() sets it once the file has been read.
    QString file;
    QString learner, group;
    // Without a seed the sheet is left out of the comparison in noteSharedSeeds() and its cell
    // reads kStored.
    std::optional<exercise::Seed> seed;
    bool exam = false;
    // The position is the task number less one, and the class tallies per task rely on it.
    std::vector<LessonTaskRecord> tasks;
};

// How answers on the lesson graded against are marked and explained: the built-in schemes' own
// rules, or a lesson's exercise.
struct Marker {
    QString title;
    // The position of a name here is the structure index that mark and explain take, and the size
    // of the list fixes how many structures are tallied.
    QStringList names;
    // Takes the structure index, the elements failed in the task and the learner's answer, in that
    // order; explain takes the same three.
    std::function<exercise::Mark(std::size_t, const Elements&, const LessonAnswer&)> mark;
    std::function<QString(std::size_t, const Elements&, const LessonAnswer&)> explain;
    // On failure the outcome's error becomes the reason shown for the refused file.
    std::function<exercise::Outcome<Sheet>(const QString& path)> load;
};

// The cut crosses from the lesson's element set to the built-in schemes' one as a bit mask, so a
// bit has to mean the same element in both types.
exercise::SchemeAnswer schemeAnswer(const LessonAnswer& a) {
    return {a.conducts, exercise::ElementSet(a.cut.mask())};
}

// The names are listed in the order of kSchemes, and the lambdas index kSchemes with the same
// number, so the two cannot be ordered differently.
Marker builtInMarker(language::Language lang) {
    Marker m;
    m.title = kBuiltInLesson.in(lang);
    for (exercise::Scheme s : analysis::kSchemes) m.names << analysis::texts::schemeName(s, lang);
    m.mark = [](std::size_t s, const Elements& failed, const LessonAnswer& a) {
        return exercise::mark(analysis::kSchemes[s], exercise::ElementSet(failed.mask()), schemeAnswer(a));
    };
    m.explain = [lang](std::size_t s, const Elements& failed, const LessonAnswer& a) {
        return exercise::explain(analysis::kSchemes[s], exercise::ElementSet(failed.mask()), schemeAnswer(a), lang);
    };
    // Converts the built-in results to the lesson's terms here, so that grade() needs no second
    // path for them.
    m.load = [lang](const QString& path) {
        exercise::Outcome<exercise::Results> read = exercise::loadFile(path, lang);
        if (!read) return exercise::Outcome<Sheet>::failure(read.error);
        const exercise::Results& r = *read.value;
        // The values follow the field order of Sheet: the first empty one is the file name, the
        // last the tasks added below.
        Sheet sheet{{}, r.learner, r.group, r.seed, r.exam, {}};
        for (const exercise::TaskRecord& t : r.tasks) {
            // The answer starts as none and stays so for a task without one, which grade() counts
            // as unanswered; the seen flag is kept in either case.
            LessonTaskRecord task{Elements::fromMask(t.failed), std::nullopt, t.seen};
            if (t.answer) {
                // The optional needs a list in it before anything can be appended. Answers are
                // added in their stored order, since grade() matches the n-th answer with the n-th
                // name.
                task.answer.emplace();
                for (const exercise::SchemeAnswer& a : *t.answer)
                    task.answer->push_back({a.conducts, Elements::fromMask(a.cut)});
            }
            sheet.tasks.push_back(std::move(task));
        }
        return exercise::Outcome<Sheet>{std::move(sheet), {}};
    };
    return m;
}

// The lambdas hold the exercise by reference, so the marker must not outlive it. grade() keeps its
// marker local, within the caller's hold on the exercise.
Marker lessonMarker(const exercise::LessonExercise& on, language::Language lang) {
    Marker m;
    m.title = on.lesson().title;
    for (const structure::Structure& s : on.lesson().structures) m.names << exercise::texts::structureName(s, lang);
    m.mark = [&on](std::size_t s, const Elements& failed, const LessonAnswer& a) { return on.mark(s, failed, a); };
    m.explain = [&on, lang](std::size_t s, const Elements& failed, const LessonAnswer& a) {
        return on.explain(s, failed, a, lang);
    };
    m.load = [&on, lang](const QString& path) {
        exercise::Outcome<exercise::LessonResults> read = exercise::loadFile(path, on, lang);
        if (!read) return exercise::Outcome<Sheet>::failure(read.error);
        // A reference that is not const lets the tasks be moved out of the loaded results, which
        // are local and dropped afterwards.
        exercise::LessonResults& r = *read.value;
        return exercise::Outcome<Sheet>{Sheet{{}, r.learner, r.group, r.seed, r.exam, std::move(r.tasks)}, {}};
    };
    return m;
}

// Counts one answer: a right one turns 3 of 4 into 4 of 5, a wrong one into 3 of 5. Unanswered
// tasks must not be passed here, as they would lower the share.
void count(Tally& t, bool right) {
    ++t.answered;
    if (right) ++t.right;
}

// The problems a learner's own file shows.
QStringList ownProblems(const GradeRow& row, language::Language lang) {
    QStringList problems;
    if (row.seen > 0) problems << kSeenTasks.in(lang).arg(row.seen);
    if (row.unanswered > 0) problems << kUnanswered.in(lang).arg(row.unanswered);
    // Added to the count of seen tasks, not in place of it: an exam sheet with 2 seen tasks gets
    // both lines.
    if (row.exam && row.seen > 0) problems << kExamSeen.in(lang);
    return problems;
}

// Two learners with one seed: the same tasks, so answers may have been passed on.
void noteSharedSeeds(std::vector<GradeRow>& rows, const std::vector<const Sheet*>& sheets, language::Language lang) {
    // Only the answers are compared, not the seen flags. Unanswered tasks stay in the list as
    // empty values, so the gaps have to match as well.
    const auto answersOf = [](const Sheet& s) {
        std::vector<std::optional<exercise::LessonTaskAnswer>> answers;
        for (const LessonTaskRecord& t : s.tasks) answers.push_back(t.answer);
        return answers;
    };
    // Each row is compared with all the others, so a match is noted on both sides. If A, B and C
    // share a seed and only A and B answer alike, A is told of the same answers as B and the same
    // seed as C, while C is told of the same seed as A and B.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // Two empty optionals compare equal, so without this test all sheets on the stored
        // combinations would be reported as sharing a seed.
        if (!rows[i].seed) continue;
        QStringList sameAnswers, sameSeed;
        for (std::size_t j = 0; j < rows.size(); ++j) {
            // rows[j] and sheets[j] must belong to the same learner; grade() fills both lists in
            // one loop.
            if (j == i || rows[j].seed != rows[i].seed) continue;
            (answersOf(*sheets[j]) == answersOf(*sheets[i]) ? sameAnswers : sameSeed) << rows[j].file;
        }
        if (!sameAnswers.isEmpty()) rows[i].problems << kSameSeedAndAnswers.in(lang).arg(sameAnswers.join(QStringLiteral(", ")));
        if (!sameSeed.isEmpty()) rows[i].problems << kSameSeed.in(lang).arg(sameSeed.join(QStringLiteral(", ")));
    }
}

QString shareText(const Tally& t, language::Language lang) { return exercise::texts::tallyText(t, lang); }

}  // namespace

QString headText(Head head, language::Language lang) {
    // The texts are picked by the enum's value, so they stand in the order of Head. The assertion
    // checks their number, not their order: a new head goes into the same place in both.
    static constexpr Text kHeads[] = {kHeadFile, kHeadLearner, kHeadGroup, kHeadSeed,       kHeadExam,
                                      kOverall,  kHeadSeen,    kHeadUnanswered, kHeadStatus, kHeadProblems};
    static_assert(std::size(kHeads) == std::size_t(Head::Problems) + 1, "a text per column head");
    return kHeads[std::size_t(head)].in(lang);
}

QString seedCell(const GradeRow& row, language::Language lang) {
    return row.seed ? exercise::seedText(*row.seed) : kStored.in(lang);
}

QString examCell(bool exam, language::Language lang) { return (exam ? kYes : kNo).in(lang); }

// Works in a fixed order: read and sort the sheets, mark them into rows and tallies, compare the
// seeds once all rows exist, then explain and rank the wrong cuts. A file that cannot be read is
// listed as refused and does not stop the rest.
ClassGrades grade(const QStringList& paths, const exercise::LessonExercise* lesson, language::Language lang) {
    const Marker marker = lesson ? lessonMarker(*lesson, lang) : builtInMarker(lang);
    const std::size_t structures = std::size_t(marker.names.size());
    ClassGrades g;
    g.lang = lang;
    g.lesson = marker.title;
    g.structureNames = marker.names;
    g.structures.assign(structures, {});

    std::vector<Sheet> sheets;
    std::set<QString> taken;
    for (const QString& path : paths) {
        const QFileInfo info(path);
        // The canonical path resolves links and dots, so two spellings of one file give one key.
        // It is empty for a file that does not exist; the absolute path then keeps two missing
        // files from sharing the empty key and losing one of the refusals.
        const QString key = info.canonicalFilePath().isEmpty() ? info.absoluteFilePath() : info.canonicalFilePath();
        // insert() reports false in second when the key was already there. The key is taken before
        // loading, so a repeated bad path is refused once.
        if (!taken.insert(key).second) continue;
        exercise::Outcome<Sheet> read = marker.load(path);
        if (!read) {
            g.refused.push_back({info.fileName(), read.error});
            continue;
        }
        read.value->file = info.fileName();
        sheets.push_back(std::move(*read.value));
    }
    // Sorting comes before marking because the rows are built in this order, and because pointers
    // to the sheets are taken below: the vector must not be reordered or grown after that.
    std::sort(sheets.begin(), sheets.end(), [](const Sheet& a, const Sheet& b) {
        return std::tie(a.group, a.learner, a.file) < std::tie(b.group, b.learner, b.file);
    });
    std::sort(g.refused.begin(), g.refused.end(), [](const RefusedFile& a, const RefusedFile& b) { return a.file < b.file; });

    // Wrong cuts by structure, task and cut given: how many learners gave each.
    std::map<std::tuple<std::size_t, Elements, Elements>, int> wrong;
    // One pointer per row, in row order, giving noteSharedSeeds() the full answers that a GradeRow
    // does not keep.
    std::vector<const Sheet*> order;
    for (const Sheet& sheet : sheets) {
        // The values follow the field order of GradeRow. Each structure gets a tally from the
        // start, so a learner who answered nothing still fills all the columns.
        GradeRow row{sheet.file, sheet.learner, sheet.group, sheet.seed, sheet.exam, std::vector<Tally>(structures), {}, 0, 0, {}};
        for (std::size_t t = 0; t < sheet.tasks.size(); ++t) {
            const LessonTaskRecord& task = sheet.tasks[t];
            // Counted before the answer is looked at, so a task that was seen and then left open
            // adds to both seen and unanswered.
            if (task.seen) ++row.seen;
            if (!task.answer) {
                ++row.unanswered;
                continue;
            }
            // Grows only for answered tasks. If the first answer met is to the third task, t is 2
            // and three tallies appear, the first two at zero; tasks after the last one anybody
            // answered get none.
            if (g.tasks.size() <= t) g.tasks.resize(t + 1);
            // The second bound keeps an answer with fewer entries than the lesson has structures
            // from being read past its end.
            for (std::size_t s = 0; s < structures && s < task.answer->size(); ++s) {
                const LessonAnswer& a = (*task.answer)[s];
                const bool right = marker.mark(s, task.failed, a) == exercise::Mark::Right;
                // One answer goes into five tallies: the learner's two and the class's three. With
                // 2 learners, 3 structures and 10 tasks all answered, the class total counts 60
                // answers, each task 6 and each structure 20.
                for (Tally* tally : {&row.structures[s], &row.overall, &g.tasks[t], &g.structures[s], &g.overall})
                    count(*tally, right);
                // A wrong "conducts" carries no cut to list, so it lowers the share but is not
                // counted here. A new key starts at zero.
                if (!right && !a.conducts) ++wrong[{s, task.failed, a.cut}];
            }
        }
        row.problems = ownProblems(row, lang);
        g.rows.push_back(std::move(row));
        order.push_back(&sheet);
    }
    // Has to follow the loop, since a row can match one that comes later; its notes land after the
    // learner's own problems.
    noteSharedSeeds(g.rows, order, lang);

    for (const auto& [key, learners] : wrong) {
        const auto& [s, failed, cut] = key;
        // The answer can be rebuilt from the key alone, because only answers with conducts false
        // were put in the map. Each distinct cut is explained once, however many gave it.
        g.wrongCuts.push_back({s, failed, cut, learners, marker.explain(s, failed, LessonAnswer{false, cut})});
    }
    // Most learners first; a tie in the order the map holds them: structure, task, cut.
    std::stable_sort(g.wrongCuts.begin(), g.wrongCuts.end(),
                     [](const WrongCut& a, const WrongCut& b) { return a.learners > b.learners; });
    // Cut down only after ranking. With 13 distinct wrong cuts the last 3 go, even if one of them
    // ties with the tenth.
    if (g.wrongCuts.size() > std::size_t(kMostWrongCuts)) g.wrongCuts.resize(std::size_t(kMostWrongCuts));
    return g;
}

// Looks in the folder itself, not in its subfolders, and returns an empty list for a folder that
// does not exist. The paths keep the folder as given, so a relative one stays relative.
QStringList resultsFilesIn(const QString& folder) {
    // Unreadable ones too: they are refused, saying why, rather than passed over.
    QStringList paths;
    const QDir dir(folder);
    for (const QString& name : dir.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name))
        paths << dir.filePath(name);
    return paths;
}

// The apostrophe goes in before the quoting, so it ends up inside the quotes: =A1,"x" becomes
// "'=A1,""x""".
QString csvCell(const QString& text) {
    QString cell = text;
    // A leading = + - @ (or a tab or CR a spreadsheet skips) would make the cell a formula.
    static const QString formulaStarts = QStringLiteral("=+-@\t\r");
    // front() needs a cell that is not empty, hence the order of the tests. Only the first
    // character matters: a-b stays as it is, -b becomes '-b.
    if (!cell.isEmpty() && formulaStarts.contains(cell.front())) cell.prepend(QLatin1Char('\''));
    if (cell.contains(QLatin1Char(',')) || cell.contains(QLatin1Char('"')) || cell.contains(QLatin1Char('\n')) ||
        cell.contains(QLatin1Char('\r'))) {
        // Inner quotes are doubled before the outer ones are added, which must stay single.
        cell.replace(QLatin1String("\""), QLatin1String("\"\""));
        cell = QLatin1Char('"') + cell + QLatin1Char('"');
    }
    return cell;
}

// Every line has the same width: 5 cells on the learner, 2 per structure, 6 at the end, so 17 for
// three structures. The head and the rows are built apart, and a column added to one needs its
// match in the other.
QByteArray gradesCsv(const ClassGrades& g) {
    const language::Language lang = g.lang;
    QStringList head{headText(Head::File, lang), headText(Head::Learner, lang), headText(Head::Group, lang),
                     headText(Head::Seed, lang), headText(Head::Exam, lang)};
    for (const QString& name : g.structureNames) head << kHeadRight.in(lang).arg(name) << kHeadAnswered.in(lang).arg(name);
    head << kHeadRight.in(lang).arg(kOverall.in(lang)) << kHeadAnswered.in(lang).arg(kOverall.in(lang))
         << headText(Head::Seen, lang) << headText(Head::Unanswered, lang) << headText(Head::Status, lang)
         << headText(Head::Problems, lang);
    std::vector<QStringList> lines{head};
    for (const GradeRow& r : g.rows) {
        QStringList line{r.file, r.learner, r.group, seedCell(r, lang), examCell(r.exam, lang)};
        for (const Tally& t : r.structures) line << QString::number(t.right) << QString::number(t.answered);
        line << QString::number(r.overall.right) << QString::number(r.overall.answered) << QString::number(r.seen)
             << QString::number(r.unanswered) << kGraded.in(lang) << r.problems.join(QStringLiteral("; "));
        lines.push_back(line);
    }
    for (const RefusedFile& f : g.refused) {
        // Starts as a full line of empty cells, so a refused file keeps the table's width. Status
        // is the last cell but one and the reason the last, which ties these positions to the end
        // of the head.
        QStringList line(head.size());
        line.first() = f.file;
        line[head.size() - 2] = kRefused.in(lang);
        line.last() = f.why;
        lines.push_back(line);
    }
    // The byte order mark tells spreadsheets that the text is UTF-8; some would otherwise read the
    // Cyrillic in a local code page.
    QByteArray bytes("\xEF\xBB\xBF");
    for (const QStringList& line : lines) {
        QStringList cells;
        // Cells are quoted one by one before the join, so the commas between them stay separators.
        for (const QString& c : line) cells << csvCell(c);
        bytes += cells.join(QLatin1Char(',')).toUtf8() + "\r\n";
    }
    return bytes;
}

// Reads no clock and does no marking: all it shows comes from its two arguments. The headings stay
// even when a list is empty, with a sentence in place of the table for wrong cuts and refused
// files.
report::Document classSummary(const ClassGrades& g, const QDateTime& created) {
    const language::Language lang = g.lang;
    const auto tr = [lang](const Text& t) { return t.in(lang); };
    report::Document d;
    d.title = tr(kSummaryTitle).arg(g.lesson);
    d.runningHead = d.title;
    d.date = report::dateText(created);
    d.lang = lang;
    report::Section s;
    s.blocks.push_back(report::Heading{d.title, 1});
    // The first arg() fills %1 and the second %2: 24 rows and 2 refusals give "Files graded: 24.
    // Refused: 2."
    s.blocks.push_back(report::Paragraph{tr(kCounts).arg(g.rows.size()).arg(g.refused.size())});

    s.blocks.push_back(report::Heading{tr(kByStructure), 2});
    // The fractions beside the column heads add up to 1 in each table of this summary, so a change
    // to one column has to be balanced in the others.
    report::Table byStructure{{{tr(kHeadStructure), 0.5}, {tr(kHeadShare), 0.5}}, {}, true};
    for (std::size_t i = 0; i < g.structures.size(); ++i)
        byStructure.rows.push_back({{g.structureNames[qsizetype(i)]}, {shareText(g.structures[i], lang)}});
    // Equals the sum of the rows above, since grade() counts each answer in one structure and in
    // the overall tally.
    byStructure.rows.push_back({{tr(kOverall), report::Tone::Plain, true}, {shareText(g.overall, lang), report::Tone::Plain, true}});
    s.blocks.push_back(std::move(byStructure));

    s.blocks.push_back(report::Heading{tr(kByTask), 2});
    report::Table byTask{{{tr(kHeadTask), 0.15, true}, {tr(kHeadShare), 0.85}}, {}, true};
    for (std::size_t t = 0; t < g.tasks.size(); ++t) byTask.rows.push_back({{QString::number(t + 1)}, {shareText(g.tasks[t], lang)}});
    s.blocks.push_back(std::move(byTask));

    s.blocks.push_back(report::Heading{tr(kWrongTitle), 2});
    // Also empty when the wrong answers were all "conducts", so this sentence does not mean that
    // everything was right.
    if (g.wrongCuts.empty()) {
        s.blocks.push_back(report::Paragraph{tr(kNoWrongCuts)});
    } else {
        report::Table wrong{{{tr(kHeadStructure), 0.14}, {tr(kHeadFailed), 0.12}, {tr(kHeadCut), 0.12},
                             {tr(kHeadLearners), 0.1, true}, {tr(kHeadWhy), 0.52}},
                            {}, true};
        for (const WrongCut& w : g.wrongCuts)
            wrong.rows.push_back({{g.structureNames[qsizetype(w.structure)]}, {exercise::texts::elementNumbers(w.failed)},
                                  {exercise::bracedElements(w.cut)}, {QString::number(w.learners)}, {w.explanation}});
        s.blocks.push_back(std::move(wrong));
    }

    s.blocks.push_back(report::Heading{tr(kLearnersTitle), 2});
    report::Table learners{{{tr(kHeadLearner), 0.2}, {tr(kHeadGroup), 0.1}, {tr(kHeadSeed), 0.1}, {tr(kHeadExam), 0.08, true},
                            {tr(kOverall), 0.16}, {tr(kHeadProblems), 0.36}},
                           {}, true};
    for (const GradeRow& r : g.rows) {
        // A sheet without a learner's name is shown by its file name, so the row can still be
        // traced.
        const QString who = r.learner.isEmpty() ? r.file : r.learner;
        learners.rows.push_back({{who}, {r.group}, {seedCell(r, lang)}, {examCell(r.exam, lang)}, {shareText(r.overall, lang)},
                                 {r.problems.join(QStringLiteral("; ")), r.problems.isEmpty() ? report::Tone::Plain : report::Tone::Bad}});
    }
    s.blocks.push_back(std::move(learners));

    s.blocks.push_back(report::Heading{tr(kRefusedTitle), 2});
    if (g.refused.empty()) {
        s.blocks.push_back(report::Paragraph{tr(kNoneRefused)});
    } else {
        report::Table refused{{{tr(kHeadFile), 0.3}, {tr(kHeadReason), 0.7}}, {}, true};
        for (const RefusedFile& f : g.refused) refused.rows.push_back({{f.file}, {f.why, report::Tone::Bad}});
        s.blocks.push_back(std::move(refused));
    }
    d.sections.push_back(std::move(s));
    return d;
}

// The format is settled before anything is built, and each failure returns before the file is
// written. Errors come in `messages`, the report itself in the language of the grades.
QString writeClassSummary(const ClassGrades& grades, const QDateTime& created, const QString& path,
                          language::Language messages) {
    const std::optional<report::Format> format = report::formatOf(path);
    // An empty optional differs from both formats, so an unknown suffix ends here too, and the
    // dereference below has a value.
    if (format != report::Format::Html && format != report::Format::Pdf) return kNotSummary.in(messages);
    const report::Document d = classSummary(grades, created);
    const QByteArray bytes = *format == report::Format::Html ? report::html(d) : report::pdf(d, created);
    // An empty result means the pages could not be made; returning now leaves whatever is at the
    // path untouched.
    if (bytes.isEmpty()) return kNotLaidOut.in(messages);
    return files::write(path, bytes, messages);
}

// Takes the path as given: unlike the summary, the table does not depend on the suffix.
QString writeGradesCsv(const ClassGrades& grades, const QString& path, language::Language messages) {
    return files::write(path, gradesCsv(grades), messages);
}

}  // namespace report::grading
