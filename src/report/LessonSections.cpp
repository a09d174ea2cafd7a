/*
 * Turns a lesson and a report request into a paged document or a single drawing, and hands either
 * to the writer of the chosen format. For the document, the figures of the chosen structures are
 * worked out once, then shared by the summary and the structure sections; the table of elements
 * and the exercise results follow. The drawing skips those figures and asks only whether each
 * drawn structure conducts. Figures paint later through stored functions that refer back to the
 * lesson, so the lesson must outlive any document or drawing made from it.
 */
#include "report/LessonSections.h"

#include <QStringList>
#include <algorithm>

#include "language/TextTable.h"
#include "plot/ReadingFace.h"
#include "plot/StructureDrawing.h"
#include "report/Drawing.h"
#include "report/LessonFigures.h"
#include "report/ReportTexts.h"
#include "structure/Routes.h"

namespace report {

namespace {

using language::Language;
using structure::Elements;
using structure::Lesson;

// Keys of the texts below, listed in the same order as the table. Count closes the list and has no
// text of its own.
enum class K {
    Title, Lesson, Defaults, Failed, AllWorking, Combination, StructuresTitle, HeadStructure, HeadElements, HeadVerdict,
    Conducts, Breaks, WhyPaths, WhyCuts, Caption, PathsHead, CutsHead, More, Reliability, ImportanceTitle,
    HeadNumber, HeadId, HeadName, HeadState, HeadLambda, HeadBirnbaum, Working, FailedState, Polynomial, LongPolynomial,
    MttfEqual, Hours, MttfOwn, MttfNever, MttfZeroRate, MttfTooLarge, ElementsTitle, DrawnMore, NoSets, FigureTitle,
    Count
};

// Each entry holds the key, the Russian text and the English one. The %1, %2 marks are filled by
// position at the call, so both languages must give a mark the same meaning. Hours begins with a
// space because it is inserted whole into the %2 of MttfEqual, or replaced there by nothing.
constexpr language::Entry<K> kTexts[] = {
    {K::Title, "Отчёт по уроку «%1»", "Report of the lesson \"%1\""},
    {K::Lesson, "Урок: %1; структур: %2, элементов: %3.", "Lesson: %1; structures: %2, elements: %3."},
    {K::Defaults, "Общие значения урока: p = %1, λ = %2 в час, время работы %3 ч.",
     "The lesson's common values: p = %1, λ = %2 per hour, mission time %3 h."},
    {K::Failed, "Отказали элементы: %1.", "Failed elements: %1."},
    {K::AllWorking, "Все элементы работают.", "Every element works."},
    {K::Combination, "Применена сохранённая комбинация %1.", "Stored combination applied: %1."},
    {K::StructuresTitle, "Структуры", "Structures"},
    {K::HeadStructure, "Структура", "Structure"},
    {K::HeadElements, "Элементов", "Elements"},
    {K::HeadVerdict, "Вывод", "Verdict"},
    {K::Conducts, "Сигнал доходит до выхода.", "The signal reaches the output."},
    {K::Breaks, "Сигнал не доходит до выхода.", "The signal does not reach the output."},
    {K::WhyPaths, "Целых минимальных путей: %1, например %2.", "Whole minimal paths: %1, for instance %2."},
    {K::WhyCuts, "Полных минимальных сечений: %1, например %2.", "Complete minimal cuts: %1, for instance %2."},
    {K::Caption, "Цвет квадрата — состояние элемента, зелёные линии — куда доходит сигнал.",
     "A square's colour is its element's state; the green lines are where the signal reaches."},
    {K::PathsHead, "Минимальные пути (всего %1)", "Minimal path sets (%1 in all)"},
    {K::CutsHead, "Минимальные сечения (всего %1)", "Minimal cut sets (%1 in all)"},
    {K::More, "… и ещё %1", "… and %1 more"},
    {K::Reliability, "Надёжность R = %1 (при p элементов из таблицы элементов).",
     "Reliability R = %1 (at each element's p in the element table)."},
    {K::ImportanceTitle, "Значимость элементов (по Бирнбауму)", "Importance of the elements (Birnbaum)"},
    {K::HeadNumber, "№", "No."},
    {K::HeadId, "Обозначение", "Id"},
    {K::HeadName, "Название", "Name"},
    {K::HeadState, "Состояние", "State"},
    {K::HeadLambda, "λ, 1/ч", "λ, per hour"},
    {K::HeadBirnbaum, "Значимость", "Importance"},
    {K::Working, "исправен", "working"},
    {K::FailedState, "отказал", "failed"},
    {K::Polynomial, "R(p) при одном p для всех элементов: %1", "R(p) with one p for every element: %1"},
    {K::LongPolynomial, "R(p) при одном p для всех элементов — многочлен степени %1 с %2 ненулевыми коэффициентами; "
                        "он целиком записан в отчёте JSON.",
     "R(p) with one p for every element is a polynomial of degree %1 with %2 non-zero coefficients; the JSON report "
     "holds it whole."},
    {K::MttfEqual, "Среднее время безотказной работы при одной интенсивности λ для всех элементов: %1 · 1/λ%2.",
     "Mean time to failure with one rate λ for every element: %1 · 1/λ%2."},
    {K::Hours, " = %1 ч при λ урока", " = %1 h at the lesson's λ"},
    {K::MttfOwn, "Среднее время безотказной работы при λ элементов из таблицы: %1 ч.",
     "Mean time to failure at each element's λ in the table: %1 h."},
    {K::MttfNever, "Структура работает и при отказе всех элементов: она не отказывает никогда.",
     "The structure works even with every element failed: it never fails."},
    {K::MttfZeroRate, "Среднее время безотказной работы не ограничено: элемент структуры не отказывает (λ = 0).",
     "The mean time to failure is unbounded: an element of the structure never fails (λ = 0)."},
    {K::MttfTooLarge, "Среднее время безотказной работы при λ элементов не вычислено: структура слишком велика, чтобы "
                      "интегрировать R(t) (в обходе её сети %1 состояний).",
     "The mean time to failure at each element's λ is not worked out: the structure is too large to integrate R(t) "
     "(its network walk has %1 states)."},
    {K::ElementsTitle, "Элементы урока", "The lesson's elements"},
    {K::DrawnMore, "… и ещё структур: %1 (все они — в отчёте PDF и HTML).", "… and %1 more structures (the PDF and HTML reports show every one)."},
    {K::NoSets, "нет", "none"},
    {K::FigureTitle, "Структура %1", "Structure %1"},
};
using Texts = language::TextTable<kTexts>;

// A figure's least width in its own units: a small structure keeps its size in the middle of the
// page rather than filling its width; and the tallest it may be for its width, so that a tall one
// still fits on a page.
constexpr double kLeastFigureWidth = 600;
constexpr double kTallestPerWidth = 1.1;
// The drawing alone: each structure within a panel this wide, under a caption.
constexpr double kPanelWidth = 800;
// Height of the strip above each panel, used again for the closing line about structures that are
// not drawn.
constexpr double kCaptionBand = 30;
constexpr double kPanelGap = 12;
constexpr double kPanelPad = 14;  // white space left of the captions
constexpr int kCaptionPx = 15;
// Shares of a table's width.
constexpr double kNumberShare = 0.08, kIdShare = 0.22, kNameShare = 0.30, kStateShare = 0.16, kValueShare = 0.12;
// With all four columns the shares add up to 1: 0.46 + 0.12 + 0.26 + 0.16. The verdict and R
// columns are present only when their figures are asked for.
constexpr double kSummaryNameShare = 0.46, kSummaryCountShare = 0.12, kSummaryVerdictShare = 0.26, kSummaryRShare = 0.16;
constexpr int kFigureDigits = 10;  // significant digits of R, the importances and the times

QString tx(K key, Language lang) { return Texts::text(key, lang); }
// The 'g' form drops trailing zeros and turns to an exponent for very small values: 0.0002 stays
// as it is, 0.00002 becomes 2e-05.
QString number(double v) { return QString::number(v, 'g', kFigureDigits); }
// Goes through a decimal string because a count of sets or a coefficient can be larger than any
// built-in integer.
QString count(const mpz_class& n) { return QString::fromStdString(n.get_str()); }
Tone tone(bool good) { return good ? Tone::Good : Tone::Bad; }

// {1, 4}, as the lesson analysis lists a set: element numbers.
QString setText(const Elements& s) {
    QStringList members;
    for (int e : s.members()) members << QString::number(e);
    return QLatin1Char('{') + members.join(QStringLiteral(", ")) + QLatin1Char('}');
}

// "1, 3, 5" up to the listed many, then "… and N more".
QString elementsText(const Elements& s, Language lang) {
    // The cut used for lists of sets serves here too: 103 failed elements give 100 numbers and
    // then "… and 3 more".
    const std::vector<int> members = s.members();
    QStringList shown;
    for (std::size_t i = 0; i < members.size() && i < kListedSets; ++i) shown << QString::number(members[i]);
    if (members.size() > kListedSets) shown << tx(K::More, lang).arg(members.size() - kListedSets);
    return shown.join(QStringLiteral(", "));
}

// Falls back to the structure's id when it has a name in neither language, so headings and
// captions have something to show.
QString structureName(const structure::Structure& s, Language lang) {
    const QString name = nameOf(s.nameRu, s.nameEn, lang);
    return name.isEmpty() ? s.id : name;
}

// The order of the request is kept, and it decides the numbering of sections and panels. The
// indices are used directly as subscripts later on, so they must lie within the lesson's
// structures.
std::vector<int> chosen(const LessonState& s) {
    std::vector<int> out = s.request.structures;
    if (out.empty())
        for (int i = 0; i < int(s.lesson.structures.size()); ++i) out.push_back(i);
    return out;
}

// The request stores only the failures, so the working set is the complement over the whole
// lesson: with 5 elements and {1, 4} failed it is {2, 3, 5}.
Elements workingOf(const LessonState& s) { return Elements::all(int(s.lesson.elements.size())) - s.request.failed; }

// A structure drawn in the middle of the size it is given, its proportions kept.
void paintFitted(QPainter& p, const structure::Structure& st, const Elements& working, const QRectF& box, const QSizeF& own) {
    // The limit of 1 keeps a small structure from being enlarged. In an 800 x 300 box, a 1600 x
    // 400 structure is scaled by min(0.5, 0.75, 1) = 0.5 and drawn 800 x 200; a 400 x 200 one
    // keeps its size.
    const double scale = std::min({box.width() / own.width(), box.height() / own.height(), 1.0});
    const QSizeF drawn = own * scale;
    const QRectF target(box.center() - QPointF(drawn.width() / 2, drawn.height() / 2), drawn);
    plot::paintStructure(p, st, working, target, plot::readingFont(12));
}

// Makes the figure of one structure: only its size is settled here, and the painting waits until
// the figure is rendered.
Figure structureFigure(const LessonState& s, int index) {
    const Language L = s.request.lang;
    const structure::Structure& st = s.lesson.structures[std::size_t(index)];
    const QSizeF own = plot::structureArea(structure::routeOf(st)).size();
    // A tall structure gets a wider figure instead of being cut: at 300 x 990 the width becomes
    // max(300, 600, 990 / 1.1) = 900, and paintFitted centres the drawing in it.
    const double width = std::max({own.width(), kLeastFigureWidth, own.height() / kTallestPerWidth});
    const QSizeF size(width, std::max(own.height(), 1.0));
    const Elements working = workingOf(s);
    // The painter refers to the structure inside the lesson but holds its own copies of the
    // working set and the size, since those two are locals of this function.
    return Figure{size,
                  [&st, working, own](QPainter& p, QSizeF at) {
                      paintFitted(p, st, working, QRectF(QPointF(0, 0), at), own);
                  },
                  tx(K::FigureTitle, L).arg(structureName(st, L)), tx(K::Caption, L),
                  tx(K::FigureTitle, L).arg(structureName(st, L))};
}

// The sets of a list, the first ones with their tones, then a row for the rest.
void addSetRows(Table& t, std::size_t column, const analysis::SetList& list, const std::function<Tone(const Elements&)>& toneOf,
                Language lang) {
    // Each call starts again from the top row, so a second list fills its column beside the first.
    // The columns must be complete before the first call, because new rows are created with one
    // empty cell per column.
    std::size_t row = 0;
    const auto cell = [&](Cell c) {
        if (t.rows.size() <= row) t.rows.emplace_back(t.columns.size());
        t.rows[row++][column] = std::move(c);
    };
    for (const Elements& set : list.first) cell({setText(set), toneOf(set)});
    // The exact count may exceed the sets held in the list: 250 sets with 100 listed leave a last
    // row for 150 more. A count of zero gives the single row "none" instead.
    const mpz_class rest = list.count - mpz_class(static_cast<unsigned long>(list.first.size()));
    if (rest > 0) cell({tx(K::More, lang).arg(count(rest))});
    if (list.count == 0) cell({tx(K::NoSets, lang)});
}

// 2p⁵ − 5p⁴ + 2p³ + 2p², the highest power first.
QString polynomialText(const analysis::IntegerPolynomial& r) {
    // Indexed by digit value, so an exponent is converted digit by digit: 12 becomes ¹².
    static const char16_t superscripts[] = u"⁰¹²³⁴⁵⁶⁷⁸⁹";
    const auto power = [](std::size_t k) {
        QString digits;
        for (QChar c : QString::number(k)) digits += QChar(superscripts[c.digitValue()]);
        return k == 0 ? QString() : k == 1 ? QStringLiteral("p") : QStringLiteral("p") + digits;
    };
    QString out;
    // Testing before the decrement lets the unsigned index reach 0 and stop there without wrapping
    // round; an empty polynomial skips the loop.
    for (std::size_t k = r.size(); k-- > 0;) {
        if (r[k] == 0) continue;
        const mpz_class magnitude = abs(r[k]);
        // A coefficient of 1 or -1 is left unwritten before a power of p, but the constant term
        // must keep its 1, or nothing would be printed for it.
        const QString c = magnitude == 1 && k > 0 ? QString() : count(magnitude);
        // The leading term carries its minus directly, while later signs are spaced as operators.
        // The coefficients 0, 0, 2, 2, -5, 2 therefore end as " − 5p⁴ + 2p³ + 2p²" after "2p⁵".
        if (out.isEmpty())
            out = (r[k] < 0 ? QStringLiteral("−") : QString()) + c + power(k);
        else
            out += (r[k] < 0 ? QStringLiteral(" − ") : QStringLiteral(" + ")) + c + power(k);
    }
    // Nothing was written if every coefficient is zero, and the polynomial is then shown as 0.
    return out.isEmpty() ? QStringLiteral("0") : out;
}

// Zero coefficients are skipped in the written form, so this is the number of terms a reader would
// see.
std::size_t nonZero(const analysis::IntegerPolynomial& r) {
    return std::size_t(std::count_if(r.begin(), r.end(), [](const mpz_class& c) { return c != 0; }));
}

// Builds the title, the lesson's conditions and the summary table. The two lists run in parallel:
// figures[i] must belong to structures[i], which lessonDocument ensures by filling one from the
// other.
Section overview(const LessonState& s, const std::vector<int>& structures, const std::vector<StructureFigures>& figures) {
    const Language L = s.request.lang;
    const Lesson& lesson = s.lesson;
    Section sec;
    sec.blocks.push_back(Heading{tx(K::Title, L).arg(lesson.title), 1});
    QString state = s.request.failed.empty() ? tx(K::AllWorking, L) : tx(K::Failed, L).arg(elementsText(s.request.failed, L));
    if (s.request.combination) {
        const structure::Combination& c = lesson.combinations[std::size_t(*s.request.combination)];
        const QString name = nameOf(c.nameRu, c.nameEn, L);
        // A combination without a name in either language is called by its index: index 3 gives
        // B3.
        state += QLatin1Char(' ') + tx(K::Combination, L).arg(name.isEmpty() ? QStringLiteral("B%1").arg(*s.request.combination) : name);
    }
    for (const QString& line : {text(W::Created, L).arg(dateText(s.request.created)), text(W::LanguageLine, L),
                                tx(K::Lesson, L).arg(lesson.title).arg(lesson.structures.size()).arg(lesson.elements.size()),
                                tx(K::Defaults, L).arg(number(lesson.defaults.p), number(lesson.defaults.lambda), number(lesson.defaults.mission)),
                                state})
        sec.blocks.push_back(Paragraph{line});
    sec.blocks.push_back(Heading{tx(K::StructuresTitle, L), 2});
    const Asked asked(s.request.figures);
    std::vector<Column> columns{{tx(K::HeadStructure, L), kSummaryNameShare}, {tx(K::HeadElements, L), kSummaryCountShare, true}};
    // The optional columns are added under the same tests, and in the same order, as the cells of
    // each row below. Changing one side alone would put values under the wrong headings.
    if (asked(FigureKind::State)) columns.push_back({tx(K::HeadVerdict, L), kSummaryVerdictShare});
    if (asked(FigureKind::Reliability)) columns.push_back({QStringLiteral("R"), kSummaryRShare, true});
    Table summary{columns, {}};
    for (std::size_t i = 0; i < structures.size(); ++i) {
        const StructureFigures& f = figures[i];
        std::vector<Cell> row{{structureName(lesson.structures[std::size_t(structures[i])], L)}, {QString::number(f.used.count())}};
        if (asked(FigureKind::State)) row.push_back({tx(f.conducts ? K::Conducts : K::Breaks, L), tone(f.conducts)});
        if (asked(FigureKind::Reliability)) row.push_back({number(f.reliability)});
        summary.rows.push_back(std::move(row));
    }
    sec.blocks.push_back(std::move(summary));
    return sec;
}

// Here index is the structure's position in the lesson, from 0, while place is its number in this
// report, from 1. They differ when only some structures are asked for.
Section structureSection(const LessonState& s, int index, int place, const StructureFigures& f) {
    const Language L = s.request.lang;
    const Lesson& lesson = s.lesson;
    const Asked asked(s.request.figures);
    Section sec;
    sec.blocks.push_back(Heading{QStringLiteral("%1. %2").arg(place).arg(structureName(lesson.structures[std::size_t(index)], L)), 2});
    sec.blocks.push_back(structureFigure(s, index));
    if (const QString note = coherenceNote(f, L); !note.isEmpty()) sec.blocks.push_back(Paragraph{note, Tone::Plain, true});
    if (asked(FigureKind::State)) {
        sec.blocks.push_back(Paragraph{tx(f.conducts ? K::Conducts : K::Breaks, L), tone(f.conducts)});
        // A working structure is explained by a path whose elements all work, a broken one by a
        // cut whose elements have all failed. The example is the first set in the list, and no
        // line is written if the sets were not worked out or the list is empty.
        const analysis::SetList& why = f.conducts ? f.wholePaths : f.completeCuts;
        if (f.setsWorkedOut && !why.first.empty())
            sec.blocks.push_back(Paragraph{tx(f.conducts ? K::WhyPaths : K::WhyCuts, L).arg(count(why.count), setText(why.first.front()))});
    }
    if (asked.sets() && !f.setsWorkedOut) sec.blocks.push_back(Paragraph{setsNote(f, L), Tone::Plain, true});
    if (f.setsWorkedOut && (asked(FigureKind::Paths) || asked(FigureKind::Cuts))) {
        const Elements working = workingOf(s);
        Table sets;
        // A path is good when taking away the working elements leaves nothing. With element 2
        // failed, {1, 4} is good and {2, 5} is bad.
        const auto whole = [&](const Elements& set) { return tone((set - working).empty()); };
        // A cut is bad only when all its elements have failed. With {1, 2} failed, the cut {1, 2}
        // leaves nothing and is bad, while {1, 3, 5} still has 3 and 5 and is good.
        const auto complete = [&](const Elements& set) { return tone(!(set - s.request.failed).empty()); };
        if (asked(FigureKind::Paths)) sets.columns.push_back({tx(K::PathsHead, L).arg(count(f.minimalPaths.count)), 0});
        if (asked(FigureKind::Cuts)) sets.columns.push_back({tx(K::CutsHead, L).arg(count(f.minimalCuts.count)), 0});
        // The shares wait until the number of columns is known: one list takes the full width, two
        // take half each.
        for (Column& c : sets.columns) c.share = 1.0 / double(sets.columns.size());
        std::size_t column = 0;
        // The column index advances only if paths are shown, so the cuts land in column 1 beside
        // them or in column 0 alone.
        if (asked(FigureKind::Paths)) addSetRows(sets, column++, f.minimalPaths, whole, L);
        if (asked(FigureKind::Cuts)) addSetRows(sets, column, f.minimalCuts, complete, L);
        sets.compact = true;
        sec.blocks.push_back(std::move(sets));
    }
    if (asked(FigureKind::Reliability)) {
        Paragraph r{tx(K::Reliability, L).arg(number(f.reliability))};
        r.strong = true;
        sec.blocks.push_back(std::move(r));
    }
    // The mean time for equal rates rests on the polynomial too, so its absence is explained when
    // either figure is asked for.
    if (asked(FigureKind::Polynomial) || asked(FigureKind::Mttf)) {
        if (!f.polynomialWorkedOut) sec.blocks.push_back(Paragraph{polynomialNote(f, L), Tone::Plain, true});
    }
    if (asked(FigureKind::Polynomial) && f.polynomialWorkedOut) {
        // Trimming comes first because the long form takes the degree as the size less one.
        const analysis::IntegerPolynomial r = trimmed(f.polynomial);
        // The limit is on non-zero terms, not on the degree: a single high power of p is still
        // written out.
        sec.blocks.push_back(Paragraph{nonZero(r) <= std::size_t(kWrittenTerms)
                                           ? tx(K::Polynomial, L).arg(polynomialText(r))
                                           : tx(K::LongPolynomial, L).arg(r.size() - 1).arg(nonZero(r))});
    }
    if (asked(FigureKind::Mttf)) {
        QStringList lines;
        // A structure that works with every element failed has no finite mean time, so this
        // sentence replaces both of the others.
        if (f.neverFails) {
            lines << tx(K::MttfNever, L);
        } else {
            if (f.mttfTimesRate) {
                const double lambda = lesson.defaults.lambda;
                const mpq_class& t = *f.mttfTimesRate;
                // The exact value is a fraction in units of 1/λ, with a denominator of 1 left out.
                // 49/60 at λ = 0.001 adds 816.6666667 hours; at λ = 0 the hours are dropped, which
                // also avoids dividing by zero.
                const QString exact = count(t.get_num()) + (t.get_den() == 1 ? QString() : QLatin1Char('/') + count(t.get_den()));
                lines << tx(K::MttfEqual, L).arg(exact, lambda > 0 ? tx(K::Hours, L).arg(number(t.get_d() / lambda)) : QString());
            }
            // The order of the tests matters: a value is printed if there is one, then size is
            // given as the reason, and only what remains is put down to an element with zero rate.
            lines << (f.mttfOwnRates ? tx(K::MttfOwn, L).arg(number(*f.mttfOwnRates))
                      : f.mttfTooLarge ? tx(K::MttfTooLarge, L).arg(f.walkStates)
                                       : tx(K::MttfZeroRate, L));
        }
        sec.blocks.push_back(Paragraph{lines.join(QLatin1Char('\n'))});
    }
    if (asked(FigureKind::Importance)) {
        sec.blocks.push_back(Heading{tx(K::ImportanceTitle, L), 3});
        // There is no state column here, so the name takes its share as well: 0.08 + 0.22 + 0.46
        // leaves 0.24 for the importance.
        Table t{{{tx(K::HeadNumber, L), kNumberShare, true},
                 {tx(K::HeadId, L), kIdShare},
                 {tx(K::HeadName, L), kNameShare + kStateShare},
                 {tx(K::HeadBirnbaum, L), 1 - kNumberShare - kIdShare - kNameShare - kStateShare, true}},
                {}};
        t.compact = true;
        // Only elements the structure uses get a row, but birnbaum is indexed by the lesson's
        // numbering. Element numbers start at 1, hence e - 1 in both lookups.
        for (int e : f.used.members()) {
            const structure::Element& el = lesson.elements[std::size_t(e - 1)];
            t.rows.push_back({{QString::number(e)}, {el.id}, {nameOf(el.nameRu, el.nameEn, L)}, {number(f.birnbaum[std::size_t(e - 1)])}});
        }
        sec.blocks.push_back(std::move(t));
    }
    return sec;
}

// Lists every element of the lesson, even those outside the chosen structures. The p and λ shown
// are the effective ones, its own or the common value, which the reliability and mean time
// sentences refer to.
Section elementSection(const LessonState& s) {
    const Language L = s.request.lang;
    Section sec;
    sec.blocks.push_back(Heading{tx(K::ElementsTitle, L), 2});
    Table t{{{tx(K::HeadNumber, L), kNumberShare, true},
             {tx(K::HeadId, L), kIdShare},
             {tx(K::HeadName, L), kNameShare},
             {tx(K::HeadState, L), kStateShare, true},
             {QStringLiteral("p"), kValueShare, true},
             {tx(K::HeadLambda, L), 1 - kNumberShare - kIdShare - kNameShare - kStateShare - kValueShare, true}},
            {}};
    t.compact = true;
    for (int e = 1; e <= int(s.lesson.elements.size()); ++e) {
        const structure::Element& el = s.lesson.elements[std::size_t(e - 1)];
        const bool works = !s.request.failed.contains(e);
        t.rows.push_back({{QString::number(e)},
                          {el.id},
                          {nameOf(el.nameRu, el.nameEn, L)},
                          {tx(works ? K::Working : K::FailedState, L), tone(works)},
                          {number(pOf(s.lesson, e))},
                          {number(lambdaOf(s.lesson, e))}});
    }
    sec.blocks.push_back(std::move(t));
    return sec;
}

}  // namespace

// Assembles the document used for PDF, HTML and printing. Its figures still refer to the lesson in
// s, so it has to be rendered while s is alive.
Document lessonDocument(const LessonState& s) {
    const Language L = s.request.lang;
    Document d;
    d.title = tx(K::Title, L).arg(s.lesson.title);
    d.runningHead = text(W::RunningHead, L);
    d.date = dateText(s.request.created);
    d.lang = L;
    const std::vector<int> structures = chosen(s);
    const Asked asked(s.request.figures);
    std::vector<StructureFigures> figures;
    // Worked out once per chosen structure, before any section is built, because the summary needs
    // the figures of all of them. Passing what was asked for lets unrequested figures be left out
    // of the work.
    for (int index : structures) figures.push_back(structureFigures(s.lesson, index, s.request.failed, asked));
    // The report's parts in reading order.
    d.sections.push_back(overview(s, structures, figures));
    for (std::size_t i = 0; i < structures.size(); ++i) d.sections.push_back(structureSection(s, structures[i], int(i + 1), figures[i]));
    d.sections.push_back(elementSection(s));
    addLessonResults(d, s.exercise, L);
    return d;
}

void addLessonResults(Document&, const std::optional<exercise::Results>&, language::Language) {
    // A lesson's own series has no results yet; when it has, they become a section here.
}

// Stacks captioned structures in one picture of fixed width. The heights are added up first, since
// the figure must state its size before anything is painted.
Figure lessonDrawing(const LessonState& s) {
    const Language L = s.request.lang;
    const std::vector<int> all = chosen(s);
    // Takes the first kDrawnStructures at most; the minimum keeps the end iterator within a
    // shorter list.
    const std::vector<int> drawn(all.begin(), all.begin() + std::min<std::ptrdiff_t>(std::ptrdiff_t(all.size()), kDrawnStructures));
    const Elements working = workingOf(s);
    // What was measured for a structure is kept for the painter, so the reserved height and the
    // painted height come from the same numbers.
    struct Panel {
        int index;
        QSizeF own;
        double height;  // of its drawing, scaled to the panel's width at most
        QString caption;
    };
    std::vector<Panel> panels;
    double height = 0;
    QStringList said;
    for (int index : drawn) {
        const structure::Structure& st = s.lesson.structures[std::size_t(index)];
        const QSizeF own = plot::structureArea(structure::routeOf(st)).size();
        // Height after fitting the width, without enlarging: 1600 x 400 becomes 400 * 800 / 1600 =
        // 200 high, while 400 x 200 stays at 200. The maximum with 1 guards against a zero width.
        const double h = std::min(own.height(), own.height() * kPanelWidth / std::max(own.width(), 1.0));
        // Evaluated directly from the structure's logic, so a picture costs no path sets, cut sets
        // or probabilities.
        const bool conducts = structure::conducts(st.logic, working);
        const QString caption = QStringLiteral("%1. %2 — %3").arg(int(panels.size()) + 1).arg(structureName(st, L), tx(conducts ? K::Conducts : K::Breaks, L));
        panels.push_back({index, own, h, caption});
        said << caption;
        // This sum must match the steps of y in the painter below: caption, drawing, gap. If they
        // drift apart, the last panels run past the figure or leave a blank strip.
        height += kCaptionBand + h + kPanelGap;
    }
    const int more = int(all.size() - drawn.size());
    const QString moreText = more > 0 ? tx(K::DrawnMore, L).arg(more) : QString();
    if (more > 0) height += kCaptionBand;
    // The painter runs after this function has returned, so it takes a pointer to the caller's
    // lesson and copies of the local values.
    const Lesson* lesson = &s.lesson;
    // At least one caption band high, so that the figure has a positive size even with no
    // structures to draw.
    return Figure{QSizeF(kPanelWidth, std::max(height, kCaptionBand)),
                  [lesson, panels, working, moreText](QPainter& p, QSizeF) {
                      // Paired with the restore at the end, so the font, pen and hints set here do
                      // not leak into whatever the same painter draws next.
                      p.save();
                      p.setRenderHint(QPainter::Antialiasing);
                      p.setRenderHint(QPainter::TextAntialiasing);
                      QFont f = face(true);
                      // Set in pixels rather than points, so the caption keeps its proportion to
                      // the 30-unit band whatever the device's resolution.
                      f.setPixelSize(kCaptionPx);
                      double y = 0;
                      for (const Panel& panel : panels) {
                          p.setFont(f);
                          p.setPen(Qt::black);
                          p.drawText(QRectF(kPanelPad, y, kPanelWidth - kPanelPad, kCaptionBand), Qt::AlignLeft | Qt::AlignVCenter, panel.caption);
                          y += kCaptionBand;
                          paintFitted(p, lesson->structures[std::size_t(panel.index)], working, QRectF(0, y, kPanelWidth, panel.height), panel.own);
                          y += panel.height + kPanelGap;
                      }
                      if (!moreText.isEmpty()) {
                          p.setFont(f);
                          p.setPen(Qt::black);
                          p.drawText(QRectF(kPanelPad, y, kPanelWidth - kPanelPad, kCaptionBand), Qt::AlignLeft | Qt::AlignVCenter, moreText);
                      }
                      p.restore();
                  },
                  tx(K::Title, L).arg(s.lesson.title), QString(), said.join(QStringLiteral("; ")) + moreText};
}

// Paged formats get the full document, image formats only the stacked drawing. JSON is built
// straight from the lesson and the request, so the exercise series is not passed to it.
QByteArray bytes(const LessonState& s, Format f) {
    switch (f) {
    case Format::Pdf: return pdf(lessonDocument(s), s.request.created);
    case Format::Html: return html(lessonDocument(s));
    case Format::Png: return png(lessonDrawing(s));
    case Format::Svg: return svg(lessonDrawing(s));
    case Format::Json: return lessonJson(s.lesson, s.request);
    }
    // A value that matches no case yields an empty array.
    return {};
}

// The content is built only when writeReport calls back with a format. The messages language is
// handed to writeReport and is separate from the report's own language in the request.
QString writeFile(const LessonState& s, const QString& path, language::Language messages) {
    return writeReport(path, messages, [&s](Format f) { return bytes(s, f); });
}

// Builds the same document as the PDF and HTML forms, so printed pages carry the same sections.
bool printPages(const LessonState& s, QPagedPaintDevice& device) { return paintPages(lessonDocument(s), device); }

}  // namespace report
