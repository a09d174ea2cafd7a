// The exercise results in the report: the series, the score, every task with the learner's
// answers and marks, and why each wrong answer is wrong, in the exercise window's own words.
#include "analysis/AnalysisTexts.h"
#include "analysis/Text.h"
#include "exercise/ExerciseTexts.h"
#include "report/Parts.h"
#include "report/ReportTexts.h"

namespace report {

using exercise::texts::X;

// Gives nothing when the state holds no exercise, and document() then leaves the section out. One
// pass over the tasks fills the table and also gathers the reasons for wrong answers, which are
// printed below it.
std::optional<Section> exerciseSection(const State& s) {
    if (!s.exercise) return std::nullopt;
    const language::Language L = s.lang;
    const exercise::Results& r = *s.exercise;
    const auto x = [L](X key) { return exercise::texts::text(key, L); };
    // Converted here because dateText prints a time in the zone it carries.
    const QString count = QString::number(r.tasks.size()), date = dateText(r.date.toLocalTime());

    Section sec;
    sec.newPage = true;
    sec.blocks.push_back(Heading{x(X::Title), 2});
    if (const QString who = exercise::texts::learnerText(r, L); !who.isEmpty()) {
        Paragraph learner{who};
        learner.strong = true;
        sec.blocks.push_back(std::move(learner));
    }
    // A series with a seed names it, so the seed appears next to the count and date; the other
    // wording has just those two.
    sec.blocks.push_back(Paragraph{r.seed ? x(X::SeriesSeeded).arg(exercise::seedText(*r.seed), count, date)
                                          : x(X::SeriesStored).arg(count, date)});
    const exercise::Score score = exercise::score(r);
    QStringList tallies;
    // With no answers at all, one sentence replaces the tallies by scheme and overall.
    if (score.overall.answered == 0) {
        tallies << x(X::NothingAnswered);
    } else {
        for (Scheme scheme : schemes::kSchemes)
            tallies << x(X::ScoreScheme)
                           .arg(analysis::texts::schemeName(scheme, L),
                                exercise::texts::tallyText(score.schemes[std::size_t(schemes::indexOf(scheme))], L));
        tallies << x(X::ScoreOverall).arg(exercise::texts::tallyText(score.overall, L));
    }
    Paragraph total{tallies.join(QLatin1Char('\n'))};
    total.strong = true;
    sec.blocks.push_back(std::move(total));

    constexpr double kNumberShare = 0.07, kFailedShare = 0.13, kSeenShare = 0.14;
    // The three answer columns share what is left: 1 - 0.07 - 0.13 - 0.14 = 0.66, so 0.22 each.
    constexpr double kAnswerShare = (1.0 - kNumberShare - kFailedShare - kSeenShare) / 3;
    Table tasks{{{x(X::HeadNumber), kNumberShare, true}, {x(X::HeadFailed), kFailedShare, true}}, {}};
    // The columns are added in the order in which the loop below fills a row: number, failed
    // elements, schemes, seen.
    for (Scheme scheme : schemes::kSchemes) tasks.columns.push_back({analysis::texts::schemeName(scheme, L), kAnswerShare});
    tasks.columns.push_back({x(X::HeadSeen), kSeenShare, true});
    QStringList why;
    for (std::size_t n = 0; n < r.tasks.size(); ++n) {
        const exercise::TaskRecord& task = r.tasks[n];
        std::vector<Cell> row{{QString::number(n + 1)}, {analysis::elementList(task.failed, analysis::kNoElementCell)}};
        for (Scheme scheme : schemes::kSchemes) {
            // An unanswered task shows as pending under every scheme, with no tone and no line
            // among the reasons.
            if (!task.answer) {
                row.push_back({x(X::Pending)});
                continue;
            }
            const exercise::SchemeAnswer& answer = (*task.answer)[std::size_t(schemes::indexOf(scheme))];
            // Any mark other than Right counts as wrong here, both for the cell's colour and for
            // the list of reasons.
            const bool right = exercise::mark(scheme, task.failed, answer) == exercise::Mark::Right;
            row.push_back({exercise::texts::markedAnswer(scheme, task.failed, answer, L), right ? Tone::Good : Tone::Bad});
            // The reason starts with the same n + 1 as the table's row, so a reader can match
            // them; a task answered wrongly for two schemes gets two lines.
            if (!right)
                why << QStringLiteral("%1. %2: %3")
                           .arg(n + 1)
                           .arg(analysis::texts::schemeName(scheme, L), exercise::texts::judgedAnswer(scheme, task.failed, answer, L));
        }
        row.push_back({x(task.seen ? X::Yes : X::No)});
        tasks.rows.push_back(std::move(row));
    }
    sec.blocks.push_back(std::move(tasks));
    sec.blocks.push_back(Paragraph{x(X::ResultsNote), Tone::Plain, true});
    // The heading appears only when there is a reason to list, so a faultless or unanswered series
    // ends with the note.
    if (!why.isEmpty()) {
        sec.blocks.push_back(Heading{text(W::WhyWrong, L), 3});
        for (const QString& line : why) sec.blocks.push_back(Paragraph{line});
    }
    return sec;
}

}  // namespace report
