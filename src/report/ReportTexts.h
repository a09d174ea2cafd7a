#pragma once
// The report's own words in both languages. What the analysis window says already (verdicts,
// paths, cuts, element heads) the report takes from there.
#include <QString>

#include "language/Bilingual.h"

namespace report {

enum class W {
    ReportCommand, PrintCommand, ReportButton, PrintButton, Title, RunningHead, Created, LanguageLine, CommonP, OwnP, Applied,
    AppliedFailedOne, AppliedFailed, AppliedNoneFailed, NotApplied, ChangedSince, SchemesTitle, FigureCaption, Legend,
    Signal, HeadScheme, HeadFailed, HeadVerdict, FailedElements, AllWorking, Appendix, CurrentNote,
    FailingCount, HeadRow, Page, SaveTitle, FilterPdf, FilterHtml, FilterPng, FilterSvg, FilterJson,
    WriteFailed, UnknownSuffix, PrintFailed, ChartsTitle, WhyWrong,
    Count
};

QString text(W key, language::Language lang);

}  // namespace report
