/*
 * Builds the report's content from a State without laying anything out. document() calls one
 * builder per part and appends the sections they return, so the order of its calls is the reading
 * order. The sections on the schemes draw on explained(), which joins a scheme's working elements
 * with the element reliabilities, so verdicts, tables and the marked row of the appendix agree.
 * Charts, the logic view and the exercise results come from builders elsewhere, and the exercise
 * section may be absent.
 */
#include "report/Document.h"

#include <QStringList>
#include <algorithm>

#include "analysis/AnalysisTexts.h"
#include "analysis/Explain.h"
#include "analysis/Palette.h"
#include "analysis/Text.h"
#include "report/Drawing.h"
#include "report/Parts.h"
#include "report/ReportTexts.h"

namespace report {

namespace {

using analysis::texts::T;
using analysis::texts::withoutMnemonic;
using language::Language;

QString t(T key, Language lang) { return withoutMnemonic(analysis::texts::text(key, lang)); }
QString number(double v, int decimals) { return QString::number(v, 'f', decimals); }
Tone tone(bool good) { return good ? Tone::Good : Tone::Bad; }

// Worked out afresh at every call, so callers keep the result when they need it more than once.
analysis::Explanation explained(const State& s, Scheme scheme) {
    return analysis::explain(scheme, s.working[schemes::indexOf(scheme)], s.p.each());
}

// Gives one value when the elements share it, otherwise a list such as "p₁ = …, p₂ = …".
QString reliabilityText(const State& s) {
    const analysis::Reliabilities p = s.p.each();
    // The comparison is exact: the smallest difference between two values brings the full list.
    if (std::all_of(p.begin(), p.end(), [&](double v) { return v == p[0]; }))
        return text(W::CommonP, s.lang).arg(analysis::texts::pText(p[0]));
    // Indexed by element number, so the entry for 0 goes unused here. The string ends at 5, and a
    // higher element number would need more digits added.
    static const char16_t subscripts[] = u"₀₁₂₃₄₅";
    QStringList parts;
    for (int e = 1; e <= kElements; ++e)
        parts << QStringLiteral("p%1 = %2").arg(QChar(subscripts[e])).arg(analysis::texts::pText(p[e - 1]));
    return text(W::OwnP, s.lang).arg(parts.join(QStringLiteral(", ")));
}

// Requires s.applied to be set. With elements 1 and 3 failed in the applied combination, every
// scheme must have exactly the other elements working; one scheme that differs is enough for
// false.
bool appliedStillShown(const State& s) {
    for (schemes::ElementSet w : s.working)
        if (w != schemes::complement(s.applied->failed)) return false;
    return true;
}

// ---- the sections, in reading order ----

Section overview(const State& s) {
    const Language L = s.lang;
    Section sec;
    sec.blocks.push_back(Heading{text(W::Title, L), 1});
    QString applied = appliedText(s);
    // The test on s.applied must come first, as appliedStillShown reads through it.
    if (s.applied && !appliedStillShown(s)) applied += text(W::ChangedSince, L);
    for (const QString& line : {text(W::Created, L).arg(dateText(s.created)), text(W::LanguageLine, L), reliabilityText(s), applied})
        sec.blocks.push_back(Paragraph{line});
    sec.blocks.push_back(Heading{text(W::SchemesTitle, L), 2});
    sec.blocks.push_back(drawingFigure(s));
    // The lines show the run of the states at Build; say so when the squares changed since.
    if (s.runStates)
        if (const QString changed = analysis::texts::runChangedText(*s.runStates, s.working, L); !changed.isEmpty())
            sec.blocks.push_back(Paragraph{changed, Tone::Current});

    // The shares are fractions of the table's width and add up to 1: 0.30 + 0.14 + 0.40 + 0.16. A
    // change to one has to be made up in another.
    Table summary{{{text(W::HeadScheme, L), 0.30}, {text(W::HeadFailed, L), 0.14, true},
                   {text(W::HeadVerdict, L), 0.40}, {QStringLiteral("R"), 0.16, true}},
                  {}};
    for (Scheme scheme : schemes::kSchemes) {
        const analysis::Explanation x = explained(s, scheme);
        summary.rows.push_back({{analysis::texts::schemeName(scheme, L)},
                                {analysis::elementList(x.failed, analysis::kNoElementCell)},
                                {t(x.conducts ? T::Conducts : T::Fails, L), tone(x.conducts)},
                                {number(x.reliability, analysis::texts::kResultDecimals)}});
    }
    sec.blocks.push_back(std::move(summary));
    return sec;
}

// Goes from the verdict to its grounds: the failed elements, the paths and cuts, the elements' own
// figures, then the reliability and, through addLogic, the logic view in the same section.
Section schemeSection(const State& s, Scheme scheme) {
    const Language L = s.lang;
    const analysis::Explanation x = explained(s, scheme);
    Section sec;
    sec.blocks.push_back(
        Heading{QStringLiteral("%1. %2").arg(schemes::indexOf(scheme) + 1).arg(analysis::texts::schemeName(scheme, L)), 2});
    sec.blocks.push_back(Paragraph{analysis::texts::verdict(x, L), tone(x.conducts)});
    // An empty set converts to false, which selects the sentence for no failures.
    sec.blocks.push_back(Paragraph{x.failed ? text(W::FailedElements, L).arg(analysis::elementList(x.failed))
                                            : text(W::AllWorking, L)});

    Table sets{{{t(T::PathsTitle, L), 0.5}, {t(T::CutsTitle, L), 0.5}}, {}};
    // Paths and cuts are separate lists that merely share rows. With four paths and three cuts
    // there are four rows, and the right cell of the last one stays empty.
    for (std::size_t i = 0; i < std::max(x.paths.size(), x.cuts.size()); ++i) {
        std::vector<Cell> row(2);
        if (i < x.paths.size()) row[0] = {analysis::texts::pathLine(x.paths[i], L), tone(x.paths[i].whole())};
        // The tone is turned round compared with paths: a whole path is good, while a complete cut
        // is bad.
        if (i < x.cuts.size()) row[1] = {analysis::texts::cutLine(x.cuts[i], L), tone(!x.cuts[i].complete())};
        sets.rows.push_back(std::move(row));
    }
    sec.blocks.push_back(std::move(sets));

    sec.blocks.push_back(Heading{t(T::ElementsTitle, L), 3});
    Table elements{{{t(T::HeadElement, L), 0.16, true},
                    {t(T::HeadState, L), 0.30, true},
                    {t(T::HeadP, L), 0.16, true},
                    {t(T::HeadImportance, L), 0.38, true}},
                   {}};
    // Elements count from 1, but x.p and x.importance from 0, hence the e - 1 below.
    for (int e = 1; e <= kElements; ++e) {
        const bool works = schemes::contains(x.working, e);
        elements.rows.push_back({{QString::number(e)},
                                 {t(works ? T::Working : T::Failed, L), tone(works)},
                                 {analysis::texts::pText(x.p[e - 1])},
                                 {number(x.importance[e - 1], analysis::texts::kImportanceDecimals)}});
    }
    sec.blocks.push_back(std::move(elements));
    const analysis::Analysis& a = analysis::analysisOf(scheme);
    // Reliability and polynomial form one paragraph of two lines, so they share the strong
    // setting.
    Paragraph r{t(T::SchemeR, L).arg(number(x.reliability, analysis::texts::kResultDecimals)) + QLatin1Char('\n') +
                t(T::Polynomial, L).arg(analysis::polynomialText(a.polynomial))};
    r.strong = true;
    sec.blocks.push_back(std::move(r));
    addLogic(sec, s, scheme);
    return sec;
}

// Lists every state of the elements with each scheme's outcome, and marks in each scheme's column
// the state it is in now.
Section structureTables(const State& s) {
    const Language L = s.lang;
    Section sec;
    sec.newPage = true;
    sec.blocks.push_back(Heading{text(W::Appendix, L).arg(t(T::TableTitle, L)), 2});
    constexpr double kRowShare = 0.08, kElementShare = 0.07;
    // The outputs divide what the other columns leave. With five elements that is 1 - 0.08 - 0.35
    // = 0.57, or 0.19 each. The 3 must match the number of schemes, as must the size of the array
    // below.
    constexpr double kOutputShare = (1.0 - kRowShare - kElements * kElementShare) / 3;
    Table table;
    table.compact = true;
    table.columns.push_back({text(W::HeadRow, L), kRowShare, true});
    for (int e = 1; e <= kElements; ++e) table.columns.push_back({QString::number(e), kElementShare, true});
    // Filled before the rows are built, so that the explanations are not worked out again for
    // every row.
    std::array<analysis::Explanation, 3> x;
    for (Scheme scheme : schemes::kSchemes) {
        table.columns.push_back({analysis::texts::schemeName(scheme, L), kOutputShare, true});
        x[schemes::indexOf(scheme)] = explained(s, scheme);
    }
    // Rows count from 0 for workingOfRow and for the comparison with the current row, and from 1
    // in print.
    for (int row = 0; row < schemes::kStates; ++row) {
        const schemes::ElementSet working = analysis::workingOfRow(row);
        std::vector<Cell> cells{{QString::number(row + 1)}};
        for (int e = 1; e <= kElements; ++e) {
            const bool works = schemes::contains(working, e);
            cells.push_back({works ? analysis::palette::kWorks : analysis::palette::kFails, tone(works)});
        }
        for (Scheme scheme : schemes::kSchemes) {
            // The outcome is looked up in the scheme's table, since explained() knows just the
            // present state.
            const bool conducts = analysis::conducts(analysis::analysisOf(scheme).table, working);
            Cell c{t(conducts ? T::Yes : T::No, L), tone(conducts)};
            // Schemes can be in different states, so their marks can fall in different rows. The
            // mark replaces the good or bad tone, but the yes or no stays in the text.
            if (x[schemes::indexOf(scheme)].row == row) c = {analysis::palette::kCurrentMark + QLatin1Char(' ') + c.text, Tone::Current, true};
            cells.push_back(std::move(c));
        }
        table.rows.push_back(std::move(cells));
    }
    sec.blocks.push_back(std::move(table));
    sec.blocks.push_back(Paragraph{text(W::CurrentNote, L).arg(analysis::palette::kCurrentMark), Tone::Plain, true});
    for (Scheme scheme : schemes::kSchemes)
        sec.blocks.push_back(Paragraph{text(W::FailingCount, L)
                                           .arg(analysis::texts::schemeName(scheme, L))
                                           .arg(analysis::analysisOf(scheme).failing),
                                       Tone::Plain, true});
    return sec;
}

}  // namespace


// The empty set returns early with its own phrase; a set of exactly one takes the singular
// wording.
QString failedPhrase(schemes::ElementSet failed, language::Language lang) {
    if (!failed) return text(W::AppliedNoneFailed, lang);
    return text(schemes::members(failed).size() == 1 ? W::AppliedFailedOne : W::AppliedFailed, lang).arg(analysis::elementList(failed));
}

// The format is the same in every language. The time is printed in the zone it carries, so a
// caller that wants local time converts it first, as exerciseSection does.
QString dateText(const QDateTime& t) { return t.toString(QStringLiteral("yyyy-MM-dd HH:mm")); }

QString appliedText(const State& s) {
    if (!s.applied) return text(W::NotApplied, s.lang);
    // Both texts go into a single arg call, so a percent sign in the phrase could not be taken for
    // a placeholder. Column 3 is shown as B3.
    return text(W::Applied, s.lang).arg(QStringLiteral("B%1").arg(s.applied->column), failedPhrase(s.applied->failed, s.lang));
}

Document document(const State& s) {
    Document d;
    d.title = text(W::Title, s.lang);
    d.runningHead = text(W::RunningHead, s.lang);
    d.date = dateText(s.created);
    d.lang = s.lang;
    // The report's parts in reading order.
    d.sections.push_back(overview(s));
    for (Scheme scheme : schemes::kSchemes) d.sections.push_back(schemeSection(s, scheme));
    // The returned vector lives until the loop ends, so its sections can be moved out instead of
    // copied.
    for (Section& chart : chartSections(s)) d.sections.push_back(std::move(chart));
    if (std::optional<Section> results = exerciseSection(s)) d.sections.push_back(std::move(*results));
    d.sections.push_back(structureTables(s));
    return d;
}

}  // namespace report
