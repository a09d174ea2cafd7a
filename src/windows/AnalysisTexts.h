#pragma once
// The analysis window's own captions in both languages; the 38-entry set of the four windows is
// apart.
#include <QString>

#include "analysis/Structure.h"
#include "windows/Language.h"

namespace analysis_text {

enum class T {
    Title, CommonP, OwnP, OwnPCheck, OwnPName, TabConducts, TabFails, Conducts, Fails, WhyPath, WhyPaths,
    WhyCut, WhyCuts, PathsTitle, CutsTitle, PathWhole, PathBroken, CutComplete, CutOpen, ElementsTitle,
    HeadElement, HeadState, HeadP, HeadImportance, Working, Failed, SchemeR, Polynomial, TableTitle,
    HeadOutput, Yes, No, TableNote, Close, Bridge, Shuttle, Plant, Concealed, TabConcealed,
    Count
};

QString text(T key, language::Language lang);
QString withoutMnemonic(QString s);
QString schemeName(analysis::Scheme s, language::Language lang);

}  // namespace analysis_text
