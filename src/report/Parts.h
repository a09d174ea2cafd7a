#pragma once
// The parts of the report beyond the schemes' own figures: each scheme's logic view, the
// reliability charts, and the exercise results. Each is a list of blocks the writers lay out
// like any other; pictures come from the State's painters, words from the layers that word them
// on screen.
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

// The sizes the windows paint at: a chart's words keep about the size they have on screen.
inline constexpr QSizeF kChartSize(760, 420);
inline constexpr QSizeF kTreeSize(760, 300);

}  // namespace report
