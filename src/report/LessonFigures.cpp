/*
 * Works out the numbers for one structure of a lesson in one state, and the sentences that explain
 * a number left out. One engine is built from the structure's logic and asked for everything. Its
 * walk size decides whether the diagram is put together, and the diagram's size then decides
 * whether the path and cut sets and the polynomial follow. The mean time to failure comes last
 * because it reuses the polynomial's exact result where all rates agree. The note functions read
 * the same flags and sizes afterwards, so a note and the missing figure agree.
 */
#include "report/LessonFigures.h"

#include <algorithm>

namespace report {

namespace {

using structure::Block;
using structure::Elements;
using structure::Lesson;

constexpr language::Bilingual kNotCoherent{
    "Структура не монотонна (в ней есть отрицание): отказ может вызвать и исправный элемент, поэтому минимальные "
    "сечения описывают её отказы не полностью; надёжность, многочлен R(p) и значимости точны.",
    "The structure is not coherent (it holds a negation): a working element can also bring about a failure, so "
    "its minimal cut sets are not the whole story of its failures; R, R(p) and the importances are exact."};

constexpr language::Bilingual kSetsLeftOut{
    "Минимальные пути и сечения не вычислены: диаграмма структуры содержит %1 узлов, больше %2, до которых они "
    "вычисляются.",
    "The minimal path and cut sets are not worked out: the structure's diagram has %1 nodes, more than the %2 up to "
    "which they are."};

// Used when the diagram itself was not put together; %1 is then the walk's state count, since
// there is no node count to quote.
constexpr language::Bilingual kSetsNotBuilt{
    "Минимальные пути и сечения не вычислены: обход сети структуры содержит %1 состояний, больше %2, до которых "
    "строится её диаграмма.",
    "The minimal path and cut sets are not worked out: the structure's network walk has %1 states, more than the %2 up "
    "to which its diagram is put together."};

constexpr language::Bilingual kPolynomialNotBuilt{
    "Многочлен R(p) и точное среднее время безотказной работы при общей интенсивности не вычислены: обход сети "
    "структуры содержит %1 состояний, больше %2, до которых строится её диаграмма.",
    "R(p) as a polynomial and the exact mean time to failure at one rate are not worked out: the structure's network "
    "walk has %1 states, more than the %2 up to which its diagram is put together."};

// Here %2 is a limit on coefficients, not on nodes, unlike in the note on the sets.
constexpr language::Bilingual kPolynomialLeftOut{
    "Многочлен R(p) и точное среднее время безотказной работы при общей интенсивности не вычислены: диаграмма "
    "структуры содержит %1 узлов, а её многочлен потребовал бы больше %2 коэффициентов в узлах.",
    "R(p) as a polynomial and the exact mean time to failure at one rate are not worked out: the structure's diagram "
    "has %1 nodes, and its polynomial would hold more than %2 coefficients over them."};

// These method texts go into the JSON as they are, in English whatever the report's language.
const QString kExact = QStringLiteral("exact");
const QString kQuadrature = QStringLiteral("adaptive Gauss-Legendre quadrature of R(t), relative error below 1e-9");
const QString kZeroRate = QStringLiteral("none: an element it uses has a failure rate of 0");
const QString kTooLarge = QStringLiteral("none: its network walk has %1 states, more than the %2 up to which R(t) is integrated");

}  // namespace

// Searches the caller's vector through a reference, so that vector must outlive the Asked.
bool Asked::operator()(FigureKind f) const { return std::find(list.begin(), list.end(), f) != list.end(); }

QString coherenceNote(const StructureFigures& f, language::Language lang) { return f.coherent ? QString() : kNotCoherent.in(lang); }
// An empty result means the sets were worked out. Otherwise the absence of a node count tells the
// two causes apart: no diagram at all, or a diagram with too many nodes.
QString setsNote(const StructureFigures& f, language::Language lang) {
    if (f.setsWorkedOut) return {};
    if (!f.diagramNodes) return kSetsNotBuilt.in(lang).arg(f.walkStates).arg(kMostWalkStates);
    return kSetsLeftOut.in(lang).arg(*f.diagramNodes).arg(kMostNodesForSets);
}
QString polynomialNote(const StructureFigures& f, language::Language lang) {
    if (f.polynomialWorkedOut) return {};
    if (!f.diagramNodes) return kPolynomialNotBuilt.in(lang).arg(f.walkStates).arg(kMostWalkStates);
    return kPolynomialLeftOut.in(lang).arg(*f.diagramNodes).arg(kMostPolynomialTerms);
}

// Keeps at least one coefficient, so the zero polynomial stays [0] and an empty one stays empty;
// [0, 0, 1, 0] becomes [0, 0, 1]. The size test must come before back(), which is undefined on an
// empty vector.
analysis::IntegerPolynomial trimmed(analysis::IntegerPolynomial r) {
    while (r.size() > 1 && r.back() == 0) r.pop_back();
    return r;
}

// The structure index counts from 0 and is not checked here. The limits are tested whether or not
// a figure was asked for, so the flags and notes are valid for any request.
StructureFigures structureFigures(const Lesson& lesson, int structure, const Elements& failed, const Asked& asked) {
    const Block& logic = lesson.structures[std::size_t(structure)].logic;
    const std::unique_ptr<analysis::Engine> engine = analysis::diagrams(logic);
    const int n = engine->elements();
    StructureFigures f;
    f.coherent = coherent(logic);
    f.used = structure::elementsOf(logic);
    const Elements working = Elements::all(n) - failed;
    f.conducts = engine->conducts(working);
    // The walk's states bound the diagram's nodes: only a diagram that may be small is put together.
    f.walkStates = engine->walkStates();
    // Above the limit diagramNodes stays empty, and everything below that needs the diagram tests
    // it first. A structure without a network has 0 walk states and so passes.
    if (f.walkStates <= kMostWalkStates) f.diagramNodes = engine->diagramNodes();
    f.setsWorkedOut = f.diagramNodes && *f.diagramNodes <= kMostNodesForSets;
    if (f.setsWorkedOut) {
        if (asked(FigureKind::State)) {
            f.wholePaths = engine->wholePaths(working, kListedSets);
            f.completeCuts = engine->completeCuts(working, kListedSets);
        }
        if (asked(FigureKind::Paths)) f.minimalPaths = engine->minimalPaths(kListedSets);
        if (asked(FigureKind::Cuts)) f.minimalCuts = engine->minimalCuts(kListedSets);
    }
    // Elements count from 1 and these vectors from 0: element 3 sits at index 2.
    std::vector<double> p(std::size_t(n), 0.0), rates(std::size_t(n), 0.0);
    for (int e = 1; e <= n; ++e) {
        p[std::size_t(e - 1)] = pOf(lesson, e);
        rates[std::size_t(e - 1)] = lambdaOf(lesson, e);
    }
    if (asked(FigureKind::Reliability)) f.reliability = engine->reliability(p);
    if (asked(FigureKind::Importance)) f.birnbaum = engine->birnbaum(p);
    // Estimates the cost as n + 1 coefficients, powers 0 to n, at each node: 100 nodes over 5
    // elements count as 600.
    f.polynomialWorkedOut = f.diagramNodes && *f.diagramNodes * std::size_t(n + 1) <= kMostPolynomialTerms;
    if (f.polynomialWorkedOut && asked.polynomial()) {
        f.polynomial = engine->polynomial();
        f.mttfTimesRate = analysis::meanTimeToFailureTimesRate(f.polynomial);
    }
    // If the output conducts with every element failed, R(t) does not fall to 0 as the elements
    // die out, so there is no finite mean to integrate.
    f.neverFails = engine->conducts(Elements());
    if (!f.neverFails && asked(FigureKind::Mttf)) {
        // Only the rates of the elements it uses matter; the others stand at the fastest of
        // those, which keeps the integration's bound on its tail tight.
        double lowest = -1, highest = 0;
        // The -1 marks that no rate has been seen yet; a real rate of 0 must replace it and then
        // remain the lowest.
        for (int e : f.used.members()) {
            const double r = rates[std::size_t(e - 1)];
            lowest = lowest < 0 ? r : std::min(lowest, r);
            highest = std::max(highest, r);
        }
        // An element with rate 0 does not fail, so the mean may be unbounded. Leaving here also
        // keeps the division by the lowest rate below from dividing by 0.
        if (!(lowest > 0)) {
            f.mttfMethod = kZeroRate;
        } else if (lowest == highest && f.mttfTimesRate) {
            // With one common rate the mean is the exact factor over that rate: two elements in
            // parallel have the factor 3/2, so 0.001 per hour gives 1500 hours. Equal rates
            // without a polynomial fall through to the branches below.
            f.mttfOwnRates = f.mttfTimesRate->get_d() / lowest;
            f.mttfMethod = kExact;
        } else if (!f.diagramNodes) {
            f.mttfMethod = kTooLarge.arg(f.walkStates).arg(kMostWalkStates);
            f.mttfTooLarge = true;
        } else {
            // Overwrites the rates in place, which is harmless because nothing after the
            // integration reads them.
            for (int e = 1; e <= n; ++e)
                if (!f.used.contains(e)) rates[std::size_t(e - 1)] = highest;
            f.mttfOwnRates = analysis::meanTimeToFailure(*engine, rates);
            f.mttfMethod = kQuadrature;
        }
    }
    return f;
}

}  // namespace report
