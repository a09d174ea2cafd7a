#pragma once
// The figures of any lesson's structures, exact at any size, worked out by the decision-diagram
// engine, and written as JSON for scripts. Version 1 (keys are written in alphabetical order):
// {
//   "format": "korvidan-lesson-report",     this program's lesson report and nothing else
//   "version": 1,
//   "program": "KORVIDAN 1.0.0",
//   "created": "2025-03-01T09:30:00Z",       the report's date, ISO 8601
//   "language": "ru" | "en",                 the language of every name and note below
//   "title": "Bridges and shuttles",         the lesson's
//   "defaults": {"p": 0.9, "lambda": 0.001, "mission": 500},   the lesson's common values
//   "figures": ["state", "paths", "cuts", "reliability", "importance", "polynomial", "mttf"],
//                                            those this report holds (all unless fewer were asked);
//                                            a structure's keys for the others are left out
//   "listed": 100,                           the most sets any list below shows
//   "elements": [                            every element of the lesson, once, numbered 1..n
//     {"number": 1, "id": "pump", "name": "Pump" | null,
//      "p": 0.95,                            the p every figure below uses: its own, else the common
//      "lambda": 0.0002 } ],                 likewise, per hour
//   "state": {"failed": ["pump"],            element ids, in element order
//             "combination": null | {"index": 3, "name": "B3"}},   the stored combination applied
//   "structures": [                          those asked for, in the lesson's order
//     { "id": "bridge", "name": "Bridge scheme" | null,
//       "elements": 5,                       how many elements the structure uses
//       "coherent": true,                    false with a negation in it; then "note" says what
//       "note": null | "…",                  that means for the minimal cut sets
//       "conducts": false,                   in the state above                 [state]
//       "setsNote": null | "…",              why the four lists below are null (see kMostNodesForSets)
//                                            [state, paths or cuts]
//       "wholePaths":   SETS,                the minimal path sets whose elements all work  [state]
//       "completeCuts": SETS,                the minimal cut sets whose elements all failed [state]
//       "minimalPaths": SETS, "minimalCuts": SETS,                              [paths], [cuts]
//       "reliability": 0.97848,              with each element's p              [reliability]
//       "importance": [{"element": "pump", "birnbaum": 0.1062}],   each element it uses   [importance]
//       "polynomial": ["0", "0", "2", "2", "-5", "2"] | null,   R(p), one p for all: coefficient k
//                                            of p^k, up to its degree           [polynomial]
//       "polynomialNote": null | "…",        why "polynomial" is null (see kMostPolynomialTerms)
//                                            [polynomial or mttf]
//       "mttf": {                            mean time to failure with exponential lifetimes [mttf]
//         "equalRates": null | {"timesOneOverLambda": "49/60",   exact, every element at one rate
//                               "hours": 816.67 | null},  at the lesson's lambda (null when 0)
//         "ownRates": null | {"hours": 790.1 | null, "method": "…"} },   each element's own lambda
//                                            both null where the structure never fails
//       "diagramNodes": 12 | null } ],       nodes of its decision diagram: what the size cost; null where
//                                            it was not put together (see kMostWalkStates)
//   "crossings": [                           each pair of the structures above   [polynomial]
//     {"structures": ["bridge", "shuttle"], "identical": false,
//      "points": [{"p": 0.5, "r": 0.5}]} ],  where their R(p) curves meet inside (0, 1), ascending;
//                                            both null where a polynomial is
//   "morePairs": 0                           pairs left out beyond the first "listed" [polynomial]
// }
// SETS is {"count": 4, "first": [["1", "4"], …], "more": 0}: the exact count, the first sets in
// display order (fewer elements first), each as element ids, and how many are left out. A count
// beyond 2^53, where a JSON number stops being exact, is a decimal string.
// The method of "ownRates" is "exact" when every element the structure uses has the same rate
// (and the polynomial is there), else "adaptive Gauss-Legendre quadrature of R(t), relative error below 1e-9"; "hours" is null
// with a method saying why when some element never fails (a rate of 0), or when the structure is
// too large to integrate (see kMostWalkStates).
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <cstddef>
#include <iterator>
#include <optional>
#include <vector>

#include "language/Bilingual.h"
#include "structure/Lesson.h"

namespace report {

inline constexpr char kLessonReportFormat[] = "korvidan-lesson-report";
inline constexpr int kLessonReportVersion = 1;
// Lists of sets, and pairs of curves, are cut here: counts stay exact.
inline constexpr std::size_t kListedSets = 100;
// The minimal sets of a structure are worked out up to this many diagram nodes. Their diagrams
// can grow far faster than the structure's own (a 7 x 7 grid network: 20,752 nodes, about a
// second; 8 x 8: 84,883 nodes, half a minute and growing), so beyond it the four lists are null
// and "setsNote" says why: a report that never comes is worth less than one that says what it
// left out. The other figures come from the structure's own diagram and are always there.
inline constexpr std::size_t kMostNodesForSets = 30000;
// R(p) is worked out with a polynomial at every diagram node: nodes times (elements + 1) big
// integers. Up to this many (an 8 x 8 grid: 9.6 million, a quarter of a GiB); beyond, "polynomial",
// the exact "equalRates" and the curves' crossings are null, "polynomialNote" says why, and the
// mean time to failure is integrated.
inline constexpr std::size_t kMostPolynomialTerms = 25000000;
// A network is answered from its frontier walk, each R one pass over the walk's states (a 10 x 10
// grid: 1.9 million; 12 x 12: 30 million, about a second a pass). Beyond this many its diagram
// is not put together (a 12 x 12 grid's would take tens of seconds and most of a GiB), so
// "diagramNodes" is null and the sets and R(p) are left out with their notes saying why, and the
// mean time to failure, hundreds of passes, is not integrated. R and the importances are always there.
inline constexpr std::size_t kMostWalkStates = 4000000;

// The figures a report can hold, each worked out only when asked: a large model's probability
// and cut sets alone come far sooner than everything.
enum class FigureKind { State, Paths, Cuts, Reliability, Importance, Polynomial, Mttf };
inline constexpr FigureKind kEveryFigure[] = {FigureKind::State,      FigureKind::Paths,      FigureKind::Cuts, FigureKind::Reliability,
                                          FigureKind::Importance, FigureKind::Polynomial, FigureKind::Mttf};
// The name of a figure in "figures" and on the command line.
QString figureName(FigureKind f);
// Figures named in a comma-separated list, or the one name that is none of them (in `unknown`).
std::optional<std::vector<FigureKind>> figuresNamed(const QString& list, QString& unknown);

// What the report is of.
struct LessonReportRequest {
    std::vector<int> structures;           // indices into the lesson's; empty: every one
    structure::Elements failed;            // the state: these elements failed, the rest work
    std::optional<int> combination;        // the stored combination that failed them, if one did
    language::Language lang = language::Russian;
    QDateTime created;
    std::vector<FigureKind> figures{std::begin(kEveryFigure), std::end(kEveryFigure)};
};

// Element e's reliability and failure rate as the lesson gives them: its own, else the common one.
double pOf(const structure::Lesson& lesson, int element);
double lambdaOf(const structure::Lesson& lesson, int element);
// A name in the language asked for, else in the other, else empty.
QString nameOf(const QString& ru, const QString& en, language::Language lang);
// Without a negation anywhere in it.
bool coherent(const structure::Block& b);

QByteArray lessonJson(const structure::Lesson& lesson, const LessonReportRequest& request);

}  // namespace report
