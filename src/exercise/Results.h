#pragma once
// The results of an exercise as a small JSON file a teacher can keep and open again.
//
// Version 1 of the file:
// {
//   "format": "korvidan-exercise",         this program's results and nothing else
//   "version": 1,
//   "source": "seed" | "stored",           dealt from a seed, or the caller's stored combinations
//   "seed": "20240917",                    source "seed" only; decimal digits in a string, since a
//                                          JSON number loses integers above 2^53
//   "date": "2025-03-01T09:30:00.000Z",    ISO 8601
//   "tasks": [                             1 to 32, in the order they were given
//     { "failed": [1, 3],                  failed elements 1..5, ascending
//       "seen": false,                     Build ran or a report was made before the answer
//       "answers": null | {                null until the task is checked
//         "bridge":  {"conducts": false, "cut": [1, 2]},   cut: the picked elements,
//         "shuttle": {"conducts": true,  "cut": []},       empty when said to conduct
//         "plant":   {...} } } ],
//   "score": {                             right answers of those given, for readers of the file;
//     "bridge":  {"right": 1, "answered": 2},    on loading it must agree with the answers
//     "shuttle": {...}, "plant": {...}, "overall": {...} }
// }
// Loading refuses, with one line saying why and no partial result: an empty, truncated or
// non-JSON file, another program's JSON, another version, a missing field or one of the wrong
// type, an element outside 1..5 or listed twice, 0 or more than 32 tasks, tasks that are not the
// series the seed deals, a cut given for a scheme said to conduct, and a score that disagrees
// with the answers. Keys the file holds besides these are ignored.
#include <QByteArray>
#include <QString>

#include "exercise/Exercise.h"

namespace exercise {

inline constexpr char kFormat[] = "korvidan-exercise";
inline constexpr int kVersion = 1;

// The results as a file's bytes. The date must be valid (resultsFor is given one).
QByteArray toJson(const Results& results);
Outcome<Results> fromJson(const QByteArray& bytes, language::Language lang);

// Written whole or not at all, over a regular file only (see files/RegularFile.h), and read
// without waiting on anything but a regular file. Empty on success, else why it failed.
QString saveFile(const Results& results, const QString& path, language::Language lang);
Outcome<Results> loadFile(const QString& path, language::Language lang);

}  // namespace exercise
