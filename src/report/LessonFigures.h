#pragma once
// The figures of one structure of a lesson in one state, worked out once by the decision-diagram
// engine for every form of the lesson's report: the JSON and the pages say the same numbers.
#include <QString>
#include <cstddef>
#include <optional>
#include <vector>

#include "analysis/Engine.h"
#include "language/Bilingual.h"
#include "report/LessonReport.h"
#include "structure/Lesson.h"

namespace report {

struct StructureFigures {
    bool coherent = true;
    bool conducts = false;
    bool setsWorkedOut = true;
    bool polynomialWorkedOut = true;
    bool neverFails = false;
    analysis::SetList wholePaths, completeCuts, minimalPaths, minimalCuts;
    double reliability = 0;
    structure::Elements used;
    std::vector<double> birnbaum;  // [e - 1] for e up to the greatest element used
    analysis::IntegerPolynomial polynomial;
    std::optional<mpq_class> mttfTimesRate;  // none where it never fails
    std::optional<double> mttfOwnRates;
    QString mttfMethod;  // how mttfOwnRates was found, or why there is none
    bool mttfTooLarge = false;  // none because the structure is too large to integrate
    std::optional<std::size_t> diagramNodes;  // none where the diagram was not put together
    std::size_t walkStates = 0;               // of a network's frontier walk, else 0
};

// Which figures a report holds.
struct Asked {
    explicit Asked(const std::vector<FigureKind>& figures) : list(figures) {}
    bool operator()(FigureKind f) const;
    bool sets() const { return (*this)(FigureKind::State) || (*this)(FigureKind::Paths) || (*this)(FigureKind::Cuts); }
    bool polynomial() const { return (*this)(FigureKind::Polynomial) || (*this)(FigureKind::Mttf); }
    const std::vector<FigureKind>& list;
};

// Structure `structure` of the lesson with the elements `failed` failed and the rest working, at
// each element's p and λ as the lesson gives them; only the figures asked are worked out.
StructureFigures structureFigures(const structure::Lesson& lesson, int structure, const structure::Elements& failed,
                                  const Asked& asked);

// The notes of a structure's figures in the language given; empty where there is nothing to note.
QString coherenceNote(const StructureFigures& f, language::Language lang);    // a negation in it
QString setsNote(const StructureFigures& f, language::Language lang);         // the sets left out
QString polynomialNote(const StructureFigures& f, language::Language lang);   // R(p) left out

// R(p) up to its degree: elements the structure does not use add no powers.
analysis::IntegerPolynomial trimmed(analysis::IntegerPolynomial r);

}  // namespace report
