#pragma once
// The parts of the report beyond the schemes' own figures: each scheme's logic view, the
// reliability charts, and the exercise results. Each is a list of blocks the writers lay out
// like any other; pictures come from the drawing layer, words from the layers that word them on
// screen, as the windows show them.
#include <optional>
#include <vector>

#include "report/Document.h"

namespace report {

// Adds the structure and failure functions of a scheme and its fault tree lit by the scheme's states.
void addLogic(Section& sec, const State& s, Scheme scheme);
// One section per chart: reliability against p, over time, importance, each with its figures
// as the window writes them beside the chart.
std::vector<Section> chartSections(const State& s);
// The series given last, its answers, marks and score; none without a series.
std::optional<Section> exerciseSection(const State& s);

// The sizes the windows paint at, in their pixels. A page's width takes about 600 of them, which
// prints the smallest words the windows draw (11 pixels on a chart, 10 in a fault tree) at 8 pt or
// more. A chart may grow taller to fill its page.
inline constexpr QSizeF kChartSize(600, 380);
inline constexpr double kChartTallest = 540;
inline constexpr QSizeF kTreeSize(600, 290);

}  // namespace report
