#pragma once
// Worksheets on paper: a sheet per learner, each with its own series from its own seed printed on
// it, the structures drawn in each task's state with boxes to tick (the verdict, the elements of a
// complete cut), and at the end an answer key by seed. The same request gives the same PDF.
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <functional>
#include <vector>

#include "exercise/LessonSeries.h"

namespace handout {

inline constexpr int kMostLearners = 200;
// A sheet of the built-in lesson's three schemes holds this many tasks on one page or two.
inline constexpr int kSheetTasks = 3;

// Learner i (from 0) answers the series of seed + i: seeds a teacher can read off a list in order.
exercise::Seed learnerSeed(exercise::Seed first, int learner);

struct WorksheetRequest {
    exercise::Seed seed = 0;
    int learners = 1;
    int length = kSheetTasks;
    language::Language lang = language::Russian;
    QDateTime created;  // the PDF's date
    // The series of a seed: the built-in one as the exercise window deals it, or the lesson's.
    std::function<std::vector<structure::Elements>(exercise::Seed)> deal;
};

// One line of the answer key: a learner's task and what is right for each structure.
struct KeyLine {
    exercise::Seed seed = 0;
    int task = 0;  // from 1
    structure::Elements failed;
    std::vector<bool> conducts;                           // per structure
    std::vector<std::vector<structure::Elements>> cuts;   // per structure: its complete minimal cuts, the first few
};
std::vector<KeyLine> answerKey(const exercise::LessonExercise& lesson, const WorksheetRequest& request);

QByteArray worksheetsPdf(const exercise::LessonExercise& lesson, const WorksheetRequest& request);
// Written whole or not at all; empty on success, else one line in `messages`.
QString writeWorksheets(const exercise::LessonExercise& lesson, const WorksheetRequest& request, const QString& path,
                        language::Language messages);

}  // namespace handout
