#pragma once
// The results of an exercise as a small JSON file a teacher can keep and open again.
//
// Version 2 of the file, the one written:
// {
//   "format": "korvidan-exercise",         this program's results and nothing else
//   "version": 2,
//   "learner": "Иванова Анна",             the learner's name and group as typed, any script;
//   "group": "ИУ5-21",                     "" when not given
//   "exam": true,                          only when the series was taken in exam mode (the
//                                          analysis window locked throughout); absent is false
//   "source": "seed" | "stored",           dealt from a seed, or the table's stored combinations
//   "seed": "20240917",                    source "seed" only; decimal digits in a string, since a
//                                          JSON number loses integers above 2^53
//   "date": "2025-03-01T09:30:00.000Z",    ISO 8601 in UTC to the millisecond, exactly so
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
// Version 1 is the same without "learner" and "group"; it still opens, with both empty.
//
// Version 3 holds a series on a lesson of the teacher's own (see exercise/LessonSeries.h):
// {
//   "format": "korvidan-exercise", "version": 3,
//   "lesson": {"title": "Насосная станция",   the lesson's title as it was
//              "sha256": "9f86d0…"},         64 lowercase hex digits: identityOf(lesson)
//   "learner": "", "group": "", "source": "seed", "seed": "20240917", "date": "…",   as above
//   "tasks": [                                1 to the lesson's longest series, in order
//     { "failed": [3, 17],                    the lesson's elements 1..n, ascending
//       "seen": false,
//       "answers": null | {                   one per structure, by the structure's id
//         "pump-line": {"conducts": false, "cut": [3]}, ... } } ],
//   "score": {"structures": {"pump-line": {"right": 1, "answered": 2}, ...},
//             "overall": {"right": 1, "answered": 2}}
// }
// It is read only against a lesson: one whose hash differs is refused, naming both titles, and
// so is a hash that is not 64 hex digits. Versions 1 and 2 are the built-in lesson's and are
// refused against another; version 3 is refused where the built-in lesson's results are read.
//
// Loading refuses, with one line saying why and no partial result: an empty, truncated or
// non-JSON file, another program's JSON, a version other than 1, 2 or 3, a key given twice in one
// object, a missing field or one of the wrong type, a name with a broken (unpaired surrogate)
// character, a date in any other form than the one written, an element outside 1..5 or listed
// twice, 0 or more than 32 tasks, tasks that are not the series the seed deals or, from stored
// combinations, not the table's six in their order, a cut given for a scheme said to conduct,
// and a score that disagrees with the answers. Keys the file holds besides these are ignored.
// So whatever loads is saved again as a file that loads to the same results and the same bytes.
#include <QByteArray>
#include <QString>

#include "exercise/Exercise.h"
#include "exercise/LessonSeries.h"

namespace exercise {

inline constexpr char kFormat[] = "korvidan-exercise";
inline constexpr int kVersion = 2;  // the version written for the built-in lesson; 1 is read too
inline constexpr int kLessonResultsVersion = 3;  // a lesson of the teacher's own

// The results as a file's bytes. The date must be valid (resultsFor is given one).
QByteArray toJson(const Results& results);
Outcome<Results> fromJson(const QByteArray& bytes, language::Language lang);

// Written whole or not at all, over a regular file only (see files/RegularFile.h), and read
// without waiting on anything but a regular file. Empty on success, else why it failed.
QString saveFile(const Results& results, const QString& path, language::Language lang);
Outcome<Results> loadFile(const QString& path, language::Language lang);

// Results of a series on a lesson, written and read against that lesson.
QByteArray toJson(const LessonResults& results, const LessonExercise& on);
Outcome<LessonResults> fromJson(const QByteArray& bytes, const LessonExercise& on, language::Language lang);
QString saveFile(const LessonResults& results, const LessonExercise& on, const QString& path, language::Language lang);
Outcome<LessonResults> loadFile(const QString& path, const LessonExercise& on, language::Language lang);

}  // namespace exercise
