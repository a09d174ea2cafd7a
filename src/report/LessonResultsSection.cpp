// The results of a series on a lesson in its report, in the exercise window's own words: the same
// parts as the built-in lesson's, with a column per structure of the lesson.
#include "analysis/Text.h"
#include "exercise/ExerciseTexts.h"
#include "report/LessonSections.h"
#include "report/Parts.h"
#include "report/ReportTexts.h"

namespace report {

using exercise::texts::X;

// Appends one section to the document, or leaves it untouched when there is no series or the
// series has no exercise to mark it with. Answers are judged again here through the exercise, so
// the record itself needs no verdicts.
void addLessonResults(Document& d, const std::optional<exercise::GivenSeries>& series, language::Language L) {
    if (!series || !series->on) return;
    const exercise::LessonResults& r = series->results;
    const exercise::LessonExercise& on = *series->on;
    const structure::Lesson& lesson = on.lesson();
    const auto x = [L](X key) { return exercise::texts::text(key, L); };
    const QString count = QString::number(r.tasks.size());

    Section sec;
    sec.newPage = true;
    sec.blocks.push_back(Heading{x(X::Title), 2});
    if (const QString who = exercise::texts::learnerText(r.learner, r.group, L); !who.isEmpty()) {
        Paragraph learner{who};
        learner.strong = true;
        sec.blocks.push_back(std::move(learner));
    }
    sec.blocks.push_back(Paragraph{x(X::LessonLine).arg(r.lesson.title).arg(on.elements()).arg(on.structures()).arg(exercise::shortHash(r.lesson.hash))});
    sec.blocks.push_back(Paragraph{x(X::SeriesSeeded).arg(exercise::seedText(r.seed), count, dateText(r.date.toLocalTime()))});
    const exercise::LessonScore score = on.score(r);
    QStringList tallies;
    // With nothing answered, one sentence stands in for a row of empty tallies, one per structure
    // and one overall.
    if (score.overall.answered == 0) {
        tallies << x(X::NothingAnswered);
    } else {
        for (std::size_t st = 0; st < on.structures(); ++st)
            tallies << x(X::ScoreScheme).arg(exercise::texts::structureName(lesson.structures[st], L), exercise::texts::tallyText(score.structures[st], L));
        tallies << x(X::ScoreOverall).arg(exercise::texts::tallyText(score.overall, L));
    }
    Paragraph total{tallies.join(QLatin1Char('\n'))};
    total.strong = true;
    sec.blocks.push_back(std::move(total));

    constexpr double kNumberShare = 0.07, kFailedShare = 0.17, kSeenShare = 0.12;
    // What the three fixed columns leave, 1 - 0.07 - 0.17 - 0.12 = 0.64, is split evenly: two
    // structures get 0.32 each. The maximum with 1 avoids a division by zero for a lesson without
    // structures.
    const double answerShare = (1.0 - kNumberShare - kFailedShare - kSeenShare) / double(std::max<std::size_t>(on.structures(), 1));
    // Columns run number, failed elements, one per structure, seen. The cells of each row below
    // are pushed in this same order and must stay in step with it.
    Table tasks{{{x(X::HeadNumber), kNumberShare, true}, {x(X::HeadFailed), kFailedShare, true}}, {}};
    for (const structure::Structure& st : lesson.structures) tasks.columns.push_back({exercise::texts::structureName(st, L), answerShare});
    tasks.columns.push_back({x(X::HeadSeen), kSeenShare, true});
    QStringList why;
    for (std::size_t n = 0; n < r.tasks.size(); ++n) {
        const exercise::LessonTaskRecord& task = r.tasks[n];
        std::vector<Cell> row{{QString::number(n + 1)},
                              {task.failed.empty() ? QString::fromUtf16(analysis::kNoElementCell) : exercise::texts::elementNumbers(task.failed)}};
        for (std::size_t st = 0; st < on.structures(); ++st) {
            // A task without an answer, or with an answer shorter than the list of structures,
            // still gets a cell here, so that later cells stay under their own headings.
            if (!task.answer || st >= task.answer->size()) {
                row.push_back({x(X::Pending)});
                continue;
            }
            const exercise::LessonAnswer& answer = (*task.answer)[st];
            const bool right = on.mark(st, task.failed, answer) == exercise::Mark::Right;
            row.push_back({exercise::texts::markText(right, L) + QStringLiteral(": ") + exercise::texts::answerText(answer, L), right ? Tone::Good : Tone::Bad});
            // Wrong answers are gathered while the table is filled and printed after it, under the
            // same task number n + 1. An unanswered structure never reaches this point, so it gets
            // no explanation.
            if (!right)
                why << QStringLiteral("%1. %2: %3")
                           .arg(n + 1)
                           .arg(exercise::texts::structureName(lesson.structures[st], L), on.explain(st, task.failed, answer, L));
        }
        row.push_back({x(task.seen ? X::Yes : X::No)});
        tasks.rows.push_back(std::move(row));
    }
    sec.blocks.push_back(std::move(tasks));
    sec.blocks.push_back(Paragraph{x(X::ResultsNote), Tone::Plain, true});
    // The heading appears only when at least one given answer was wrong.
    if (!why.isEmpty()) {
        sec.blocks.push_back(Heading{text(W::WhyWrong, L), 3});
        for (const QString& line : why) sec.blocks.push_back(Paragraph{line});
    }
    d.sections.push_back(std::move(sec));
}

}  // namespace report
