#pragma once
// A report of what the program shows: the three schemes as drawn, and per scheme the verdict,
// the minimal paths and cuts, the reliability, the importances at the current p, the formulas
// and the fault tree; the reliability charts with their figures; the exercise results when a
// series was given; the structure tables as an appendix. Written from a State that the program
// or the command line gathers, as PDF or printed pages, HTML, the drawing alone (PNG, SVG) or JSON.
#include <QByteArray>
#include <QDateTime>
#include <QPageLayout>
#include <QPainter>
#include <QRect>
#include <QString>
#include <array>
#include <functional>
#include <optional>
#include <vector>

#include "analysis/Figures.h"
#include "language/Bilingual.h"
#include "analysis/Logic.h"
#include "analysis/Structure.h"
#include "exercise/Exercise.h"
#include "schemes/Schemes.h"
#include "session/Session.h"
#include "tracks/Tracks.h"

class QPagedPaintDevice;

namespace report {

using schemes::kElements;
using schemes::Scheme;

// The charts' own settings, as the session holds them.
using TimeSetting = session::TimeSetting;

// Everything a report shows, gathered at one moment.
struct State {
    schemes::States working = schemes::kAllWorking;  // as the squares show them
    std::vector<tracks::DrawnLine> signal;  // green lines drawn since the surfaces were last erased
    QRect plantClip;                        // the plant's drawing surface, in its own coordinates
    std::optional<schemes::Applied> applied;  // the stored combination applied last
    std::optional<schemes::States> runStates;   // the states the signal lines were built from
    analysis::PSetting p;                     // the common p and the elements' own
    TimeSetting time;
    std::optional<exercise::Results> exercise;  // the series given last, with its answers so far
    language::Language lang = language::Russian;
    QDateTime created;  // the report's date; a report is the same bytes for the same State
};

enum class Format { Pdf, Html, Png, Svg, Json };
// The format a file name asks for by its suffix, any case.
std::optional<Format> formatOf(const QString& path);

// The file's contents.
QByteArray bytes(const State& s, Format f);
// Written whole or not at all, over a regular file only (see files/RegularFile.h), so a failure
// leaves no partial file and an earlier file as it was. Empty on success, else one line saying
// why, in the report's language or the one given.
QString writeFile(const State& s, const QString& path);
QString writeFile(const State& s, const QString& path, language::Language messages);
// A4 upright with the report's margins: the PDF's page, and the printer's until the user changes it.
QPageLayout pageLayout();
// The pages of the PDF on any paged device (a printer); false when it could not be started.
bool printPages(const State& s, QPagedPaintDevice& device);

}  // namespace report
