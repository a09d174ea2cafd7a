#pragma once
// A series as a quiz for a course platform, in Moodle's question XML: per task and structure a
// single-answer question "does the signal reach the output?" with the structure drawn in the
// task's state, and for a failing one a question on its complete minimal cut; optionally R at a
// common p. Each option's feedback is the exercise window's explanation of that answer.
//
// How a cut question is marked, so that ticking exactly any complete minimal cut earns full
// marks within Moodle's rules (one fixed fraction per option, from its list of allowed values):
// - the state has one complete minimal cut C of k <= 10 elements, and at most kMostOptions
//   failed elements of the structure: the options are those elements, each of C earns 100/k
//   and every other one -100, so C alone earns 100 %, part of C its share, and anything beside it
//   nothing (the window marks a set that holds C as not minimal);
// - the state has several complete minimal cuts (or C is too large to share 100 among its
//   elements): one answer among candidate sets, each complete minimal cut 100 %, sets that are
//   not one (a part of a cut, a cut with one element too many, a cut with a working element) 0.
#include <QByteArray>
#include <QString>
#include <array>
#include <optional>
#include <vector>

#include "exercise/LessonSeries.h"
#include "plot/Picture.h"

namespace handout {

// The fractions Moodle takes for an answer (and their negatives), as it writes them.
inline constexpr std::array<const char*, 21> kMoodleFractions = {
    "100", "90", "83.33333", "80", "75", "70", "66.66667", "60", "50", "40", "33.33333",
    "30", "25", "20", "16.66667", "14.28571", "12.5", "11.11111", "10", "5", "0"};
// 100 shared among k options, k = 1..kMostShares, as one of the values above.
inline constexpr int kMostShares = 10;
// At most this many failed elements are offered to tick; more ask for a set instead.
inline constexpr int kMostOptions = 12;
// A set question lists at most this many complete cuts and this many sets that are not one.
inline constexpr int kMostListedCuts = 6;
inline constexpr int kMostWrongSets = 4;
// R is asked to three decimals: an answer within this of the exact figure is right.
inline constexpr double kReliabilityTolerance = 0.001;

struct QuizRequest {
    exercise::Seed seed = 0;
    std::vector<structure::Elements> tasks;  // the series' failed elements, task by task
    language::Language lang = language::Russian;
    std::optional<double> p;  // asks R of each structure at this p of every element
};

// A structure as a task shows it: its elements in their states, without the signal, whose path
// would give the answer away.
plot::Picture taskPicture(const structure::Structure& s, const structure::Elements& working, language::Language lang);

// The built-in series as sets of the built-in lesson's elements.
std::vector<structure::Elements> tasksOf(const exercise::Series& series);

// The lesson's title as a hand-out prints it: the built-in lesson's in the hand-out's language, a
// lesson of the teacher's own as the teacher wrote it.
QString lessonTitle(const exercise::LessonExercise& lesson, language::Language lang);

// The quiz as XML bytes, the same for the same inputs (the pictures too).
QByteArray moodleQuiz(const exercise::LessonExercise& lesson, const QuizRequest& request);
// Written whole or not at all; empty on success, else one line in `messages`.
QString writeMoodleQuiz(const exercise::LessonExercise& lesson, const QuizRequest& request, const QString& path,
                        language::Language messages);

}  // namespace handout
