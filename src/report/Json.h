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
//       "signal": [[0, 123, 59, 123, 15]]    green lines drawn: x1, y1, x2, y2, pen width, in the
//     } ]                                    pixels of the scheme's surface
// }
#include <QByteArray>

#include "report/Report.h"

namespace report {

inline constexpr char kJsonFormat[] = "korvidan-report";
inline constexpr int kJsonVersion = 1;

QByteArray json(const State& s);

}  // namespace report
