#pragma once
// How an explanation reads, in both languages: the analysis window's captions, which the report
// words its sections with too; the 38-entry set of the four windows is apart.
#include <QString>

#include "analysis/Explain.h"
#include "language/Bilingual.h"
#include "schemes/Schemes.h"

namespace analysis::texts {

enum class T {
    Title, CommonP, OwnP, OwnPCheck, OwnPName, TabConducts, TabFails, Conducts, Fails, WhyPath, WhyPaths,
    WhyCut, WhyCuts, PathsTitle, CutsTitle, PathWhole, PathBroken, CutComplete, CutOpen, ElementsTitle,
    HeadElement, HeadState, HeadP, HeadImportance, Working, Failed, SchemeR, Polynomial, TableTitle,
    HeadOutput, Yes, No, TableNote, Close, Bridge, Shuttle, Plant, Concealed, TabConcealed, RunChanged,
    RunChangedScheme, Locked, LockedNote,
    Count
};

QString text(T key, language::Language lang);
QString withoutMnemonic(QString s);
QString schemeName(analysis::Scheme s, language::Language lang);

// Figures as the learner reads them: p as the spin boxes take it, a scheme's reliability, an
// importance.
inline constexpr int kPDecimals = 2;
inline constexpr int kPTypedDecimals = 4;  // 0.9999: reliabilities are often given to four nines
// p with the decimals it was typed with, two at the least: "0.90", "0.955", "0.9999".
QString pText(double p);
inline constexpr int kResultDecimals = 5;
inline constexpr int kImportanceDecimals = 4;

// The verdict on a state and what it rests on: "✔ The signal reaches the output:\npath {1, 4} is whole".
QString verdict(const analysis::Explanation& x, language::Language lang);
// A minimal path or cut with its state: "✔ {1, 4} — whole", "✘ {1, 2} — complete: all failed".
QString pathLine(const analysis::PathState& p, language::Language lang);
QString cutLine(const analysis::CutState& c, language::Language lang);

// The lines of a run show the states at its Build: which elements changed since, by scheme, so the
// picture is not taken for the states now. Empty when nothing changed.
QString runChangedText(const schemes::States& atBuild, const schemes::States& now, language::Language lang);

}  // namespace analysis::texts
