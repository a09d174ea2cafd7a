#pragma once
// Grading a class: the results files of many learners read against one lesson (the built-in one
// or the teacher's), a row per learner with the score per structure and what looks wrong, the
// files that were refused and why, and a class summary: how often each task and structure was
// answered right and which wrong cuts were given most often, with the explanation of each.
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "exercise/LessonSeries.h"
#include "report/Document.h"

namespace report::grading {

// The summary lists at most this many of the wrong cuts given, the most frequent first.
inline constexpr int kMostWrongCuts = 10;

// One learner's graded file.
struct GradeRow {
    QString file;  // the name without its folder
    QString learner, group;
    std::optional<exercise::Seed> seed;  // none: the table's stored combinations
    bool exam = false;
    std::vector<exercise::Tally> structures;  // in the lesson's order
    exercise::Tally overall;
    int seen = 0;        // tasks whose answer was seen before it was given
    int unanswered = 0;  // tasks never checked
    QStringList problems;
};

// A file that could not be graded, with the loader's one line on why.
struct RefusedFile {
    QString file;
    QString why;
};

// A wrong answer that gives a cut (a wrong complete cut, or "fails" where the structure
// conducts), counted over the learners who gave exactly it on the same task.
struct WrongCut {
    std::size_t structure = 0;
    structure::Elements failed;
    structure::Elements cut;
    int learners = 0;
    QString explanation;
};

struct ClassGrades {
    language::Language lang = language::Russian;
    QString lesson;               // its title
    QStringList structureNames;   // in the lesson's order
    std::vector<GradeRow> rows;   // by group, learner, file name
    std::vector<RefusedFile> refused;  // by file name
    std::vector<exercise::Tally> tasks;       // per task number, every structure's answers
    std::vector<exercise::Tally> structures;  // per structure, every task's answers
    exercise::Tally overall;
    std::vector<WrongCut> wrongCuts;  // most learners first, at most kMostWrongCuts
};

// Grades the files against a lesson, or the built-in lesson when there is none. A path given
// twice is graded once.
ClassGrades grade(const QStringList& paths, const exercise::LessonExercise* lesson, language::Language lang);

// The results files a folder holds (*.json), sorted by name.
QStringList resultsFilesIn(const QString& folder);

// A header line and a row per graded learner, then a row per refused file, marked so, with
// why in the problems column. RFC 4180 with CRLF, UTF-8 with a byte order mark; a cell that a
// spreadsheet would take for a formula starts with an apostrophe.
QByteArray gradesCsv(const ClassGrades& grades);
// One cell as the table writes it.
QString csvCell(const QString& text);

// The class summary as a report: the same grades and date, the same bytes.
report::Document classSummary(const ClassGrades& grades, const QDateTime& created);
// The summary as the path's suffix asks (.html or .pdf), written whole or not at all; empty on
// success, else one line in `messages`.
QString writeClassSummary(const ClassGrades& grades, const QDateTime& created, const QString& path,
                          language::Language messages);
QString writeGradesCsv(const ClassGrades& grades, const QString& path, language::Language messages);

// The table's column heads and cells as the file and a window show them.
enum class Head { File, Learner, Group, Seed, Exam, Overall, Seen, Unanswered, Status, Problems };
QString headText(Head head, language::Language lang);
QString seedCell(const GradeRow& row, language::Language lang);
QString examCell(bool exam, language::Language lang);

}  // namespace report::grading
