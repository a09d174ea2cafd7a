#pragma once
// The report's figures as JSON, for scripts. Version 1:
// {
//   "format": "korvidan-report",            this program's report and nothing else
//   "version": 1,
//   "program": "KORVIDAN 1.0.0",
//   "created": "2025-03-01T09:30:00Z",       the report's date, ISO 8601
//   "language": "ru" | "en",                 the language of every text below
//   "p": [0.9, 0.9, 0.9, 0.9, 0.9],          element reliabilities, elements 1..5
//   "applied": null | {"column": "B3", "failed": [1, 3, 5]},   stored combination applied last
//   "schemes": [                             bridge, shuttle, plant, in this order
//     { "scheme": "bridge" | "shuttle" | "plant",
//       "name": "Bridge scheme",
//       "working": [2, 4], "failed": [1, 3, 5],   elements, ascending
//       "conducts": false,
//       "verdict": "✘ No signal reaches the output:\n…",
//       "reasons": [[1, 2]],                 the whole paths when it conducts, else the complete cuts
//       "paths": [{"elements": [1, 4], "whole": false, "failed": [1]}],      minimal path sets
//       "cuts": [{"elements": [1, 2], "complete": true, "working": []}],     minimal cut sets
//       "reliability": 0.97848,              at p, exact to the double
//       "polynomial": [0, 0, 2, 2, -5, 2],   R(p) with one p for all: coefficient k of p^k
//       "elements": [{"element": 1, "works": false, "p": 0.9, "importance": 0.0981}],  Birnbaum
//       "row": 22,                           1..32: the state's row of the structure table
//       "table": [true, …],                  the output of rows 1..32 (element 1 changes slowest,
//                                            a failed element a 1 bit)
//       "failing": 16,                       rows in which every path is cut
//       "signal": [[0, 123, 59, 123, 15]],   green lines drawn: x1, y1, x2, y2, pen width, in the
//                                            pixels of the scheme's surface
//       "logic": {                           the logic view; xi: element i works, ¬xi: it failed
//         "paths": "x1x4 ∨ x2x5 ∨ …",        the structure function over the minimal paths,
//         "cuts": "(x1 ∨ x2)(x4 ∨ x5)…",     over the minimal cuts,
//         "failure": "¬x1¬x2 ∨ …",           and no signal, over the minimal cuts
//         "gates": [{"elements": [1, 2], "fires": true}],   the fault tree's AND gates, one per cut
//         "top": true,                       no signal at the output
//         "text": "…" }                      the view's text as the window shows it
//     } ],
//   "charts": {                              added in the same version; readers of the keys above
//                                            need nothing new
//     "curves": ["bridge", "shuttle", "plant", "element"],   the order of every per-curve array
//     "againstP": {                          reliability against the common p
//       "p": 0.9, "own": [null, 0.55, null, null, null],     an element's own p, held on the axis
//       "atP": [0.97848, …],                 each curve at p
//       "crossings": [{"curves": ["bridge", "element"], "p": 0.5, "r": 0.5, "touching": false}],
//                                            every meeting inside (0, 1), ascending in p
//       "identical": [["shuttle", "plant"]], pairs of curves equal at every p
//       "better": {"bridge": [[0.5, 1]], …}, open intervals of p where the scheme beats one element
//       "text": "…" },                       the figures as the window writes them beside the chart
//     "overTime": {                          exponential lifetimes; rates per hour, times in hours
//       "rate": 0.001, "own": [null, …],     the common failure rate and the elements' own
//       "mission": 500, "span": 3000,        the mission time and the end of the time axis
//       "atMission": [0.68, …],              each curve at the mission time
//       "mttf": [816.67, …],                 mean time to failure, exact; null: never fails
//       "text": "…" },
//     "importance": {                        Birnbaum importance at p
//       "p": 0.9, "own": [null, …],
//       "values": {"bridge": [0.1062, …], …},   elements 1..5
//       "most": {"bridge": [1, 2, 4, 5], …},    the elements that matter most; [] when none does
//       "text": "…" } },
//   "exercise": null | {                     the series given last: the exercise results file's
//                                            object (see exercise/Results.h), and in each task
//     "tasks": [{ …, "marks": null | {"bridge": "right" | "wrong-verdict" | "wrong-cut", …} }] }
// }
#include <QByteArray>

#include "report/Report.h"

namespace report {

inline constexpr char kJsonFormat[] = "korvidan-report";
inline constexpr int kJsonVersion = 1;

QByteArray json(const State& s);

}  // namespace report
